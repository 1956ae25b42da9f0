// The library's exception types. oleexception: a host call that failed.
// Every call the library makes of the host goes through CheckedHostCall,
// which turns the host's failure (or a missing object) into this exception;
// it carries error kind 6.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace panely {

class oleexception : public std::exception {
 public:
  explicit oleexception(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;  // the host operation and the host's own description
};

// Runs one host operation; any failure of it raises oleexception naming it.
template <class Call>
auto CheckedHostCall(const char* operation, Call&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const oleexception&) {
    throw;
  } catch (const std::exception& e) {
    throw oleexception(std::string(operation) + ": " + e.what());
  }
}

// A late-bound call by dispatch id whose callee raised an automation error
// (a call into the project or the database): error kind 11 where the
// handlers tell it apart.
class DispatchException : public std::runtime_error {
 public:
  DispatchException(std::int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  std::int32_t Number() const { return number_; }

 private:
  std::int32_t number_;  // the callee's error number
};

// A host object a call answered, which must be there.
template <class T>
std::shared_ptr<T> Required(const char* operation, std::shared_ptr<T> object) {
  if (!object) throw oleexception(std::string(operation) + ": no object");
  return object;
}

}  // namespace panely
