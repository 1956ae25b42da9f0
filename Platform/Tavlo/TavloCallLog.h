// TavloCallLog: what tests read back of the host. Members that take flags,
// unit codes or other values only the host interprets record each call with
// its arguments, in order; prints and close prompts are recorded too. A test
// can also make the next call of a member fail with a given number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "Automation/Variant.h"

namespace tavlo {

struct CallRecord {
  std::string member;  // "TavloDocuments.OpenWithFlags"
  std::string args;    // arguments as text, separated by ", "
  bool operator==(const CallRecord&) const = default;
};

class TavloCallLog {
 public:
  // Records a call and raises the failure armed for it, if any. `member` is
  // "Class.Member"; a failure armed for the bare member name matches too.
  void Call(std::string_view member, std::string args = {});

  // The next call of `member` raises `number` (once).
  void FailNext(std::string_view member, ole::ErrorNumber number, std::string description = {});
  // Raises the failure armed for `member` without recording a call.
  void CheckFailure(std::string_view member);

  const std::vector<CallRecord>& Calls() const { return calls_; }
  // Calls of one member ("Class.Member"), in order.
  std::vector<CallRecord> CallsOf(std::string_view member) const;
  void Clear() { calls_.clear(); }

  // A value as a call record shows it.
  static std::string Text(const ole::Variant& value);

 private:
  struct Failure {
    ole::ErrorNumber number;
    std::string description;
  };
  std::vector<CallRecord> calls_;
  std::map<std::string, Failure, ole::NoCaseLess> failures_;
};

}  // namespace tavlo
