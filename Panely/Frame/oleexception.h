// The library's exception types, both automation errors that keep the number
// and source of the failure behind them. oleexception: a host call that
// failed. Every call the library makes of the host goes through
// CheckedHostCall, which turns the host's failure (or a missing object) into
// this exception; it carries error kind 6.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Automation/AutomationError.h"

namespace panely {

// A failed host operation: the automation error of the host's failure, its
// number and source kept and its description led by the operation
// ("TavloApplication.MainWindowHandle: ..."); one that failed without an
// error of its own has the general failure from the operation.
class oleexception : public ole::AutomationError {
 public:
  explicit oleexception(const std::string& operation, std::string_view problem = {})
      : AutomationError(ole::hr::kFail, operation,
                        problem.empty() ? operation : operation + ": " + std::string(problem)) {}
  oleexception(const std::string& operation, const std::exception& cause)
      : AutomationError(NumberOf(cause), SourceOf(cause, operation),
                        operation + ": " + ole::DescriptionOf(cause)) {}

 private:
  static ole::ErrorNumber NumberOf(const std::exception& cause) {
    const auto* automation = dynamic_cast<const ole::AutomationError*>(&cause);
    return automation ? automation->Number() : ole::hr::kFail;
  }
  static std::string SourceOf(const std::exception& cause, const std::string& operation) {
    const auto* automation = dynamic_cast<const ole::AutomationError*>(&cause);
    return automation ? automation->Source() : operation;
  }
};

// Runs one host operation; any failure of it raises oleexception naming it.
template <class Call>
auto CheckedHostCall(const char* operation, Call&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const oleexception&) {
    throw;
  } catch (const std::exception& e) {
    throw oleexception(operation, e);
  }
}

// A late-bound call by dispatch id whose callee raised an automation error
// (a call into the project or the database): the callee's error as it raised
// it, error kind 11 where the handlers tell it apart.
class DispatchException : public ole::AutomationError {
 public:
  explicit DispatchException(const ole::AutomationError& cause) : AutomationError(cause) {}
  // The callee's number and source with a description of the library's own.
  DispatchException(const ole::AutomationError& cause, std::string description)
      : AutomationError(cause.Number(), cause.Source(), std::move(description)) {}
  DispatchException(ole::ErrorNumber number, std::string source, std::string description)
      : AutomationError(number, std::move(source), std::move(description)) {}
};

// A host object a call answered, which must be there.
template <class T>
std::shared_ptr<T> Required(const char* operation, std::shared_ptr<T> object) {
  if (!object) throw oleexception(operation, "no object");
  return object;
}

}  // namespace panely
