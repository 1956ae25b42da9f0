/*
 * Keeps an in-memory list of host calls and a table of armed failures. Call first adds the record
 * and then looks for a failure, so a call that is made to fail still appears in the list. FailNext
 * arms a member, and CheckFailure raises that failure once.
 */
#include "Tavlo/TavloCallLog.h"

#include "Automation/Locale.h"
#include "Automation/SafeArray.h"

namespace tavlo {

void TavloCallLog::Call(std::string_view member, std::string args) {
  calls_.push_back(CallRecord{std::string(member), std::move(args)});
  CheckFailure(member);
}

void TavloCallLog::FailNext(std::string_view member, ole::ErrorNumber number, std::string description) {
  // Arming the same member again replaces the failure that was waiting.
  failures_[std::string(member)] = Failure{number, std::move(description)};
}

void TavloCallLog::CheckFailure(std::string_view member) {
  if (failures_.empty()) return;
  auto it = failures_.find(member);
  if (it == failures_.end()) {
    std::size_t dot = member.rfind('.');
    // The full name wins; otherwise "TavloDocument.Save" also matches a failure armed as "Save".
    if (dot != std::string_view::npos) it = failures_.find(member.substr(dot + 1));
  }
  if (it == failures_.end()) return;
  // Copied out and erased before Raise, which leaves by exception; otherwise the failure would
  // stay armed.
  Failure failure = it->second;
  failures_.erase(it);
  ole::Raise(failure.number, member, failure.description);
}

std::vector<CallRecord> TavloCallLog::CallsOf(std::string_view member) const {
  std::vector<CallRecord> found;
  for (const CallRecord& call : calls_)
    if (ole::EqualsNoCase(call.member, member)) found.push_back(call);
  return found;
}

std::string TavloCallLog::Text(const ole::Variant& value) {
  if (value.IsMissing()) return "<missing>";
  if (value.IsObject()) return value.IsNothing() ? "Nothing" : "<object>";
  if (value.IsArray()) {
    std::string text = "[";
    const auto& elements = value.Array().Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i) text += " ";
      // Elements are written recursively, so nested arrays give nested brackets, as in "[1 [2
      // 3]]".
      text += Text(elements[i]);
    }
    return text + "]";
  }
  if (value.IsString()) return "\"" + *value.StringIf() + "\"";
  if (value.Type() == ole::vtDouble || value.Type() == ole::vtSingle)
    return ole::FormatNumber(value.ToDouble(), ole::Locale::Invariant());
  return value.ToText();
}

}  // namespace tavlo
