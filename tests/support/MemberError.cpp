/*
 * Checks errors in two halves split by SplitCause: the member's own text must match exactly, while
 * the cause is variable. ExpectMemberError then requires the newest log entry to repeat that same
 * cause, so the call must be the last thing that logged.
 */
#include "TestSupport/MemberError.h"

#include <gtest/gtest.h>

#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"

namespace testsupport {

MemberMessage SplitCause(const std::string& description) {
  // The cut is made at the first line starting with "Err.". In "Failed\r\nErr.Number = 5" it is at
  // 6, so the text is "Failed" and the cause starts at 8, past the line break.
  const std::size_t at = description.find("\r\nErr.");
  if (at == std::string::npos) return {description, {}};
  return {description.substr(0, at), description.substr(at + 2)};
}

void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source) {
  try {
    call();
    ADD_FAILURE() << "no error " << row;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row));
    EXPECT_EQ(SplitCause(e.Description()).text, description);
    // An empty source means the caller does not check it.
    if (!source.empty()) {
      EXPECT_EQ(e.Source(), source);
    }
  }
}

void ExpectMemberError(const std::function<void()>& call, std::int32_t row, const std::string& source,
                       const std::string& description, const LogCapture& log) {
  // Declared outside the try because the cause is needed again for the log check below.
  MemberMessage message;
  try {
    call();
    ADD_FAILURE() << source << " raised nothing";
    return;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row)) << source;
    EXPECT_EQ(e.Source(), source);
    message = SplitCause(e.Description());
    EXPECT_EQ(message.text, description) << source;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(message.cause.rfind("Err.Number = ", 0), 0u) << source << " tells no cause";
  }
  const std::vector<LogEntry> entries = log.Entries();
  // Stops here on an empty log, since back() needs an entry.
  ASSERT_FALSE(entries.empty()) << source;
  EXPECT_EQ(entries.back().type, corva::KSLogTypeError) << source;
  EXPECT_EQ(entries.back().text, description) << source;
  EXPECT_EQ(entries.back().details, source + "\r\n" + message.cause);
}

void ExpectFailedAfterCommit(const LogEntry& entry, const std::string& source, std::int32_t causeRow) {
  EXPECT_EQ(entry.type, corva::KSLogTypeError);
  EXPECT_EQ(entry.text, "The change was stored; a step after it failed.");
  const std::string start =
      source + "\r\nErr.Number = " + std::to_string(ole::ObjectError(causeRow)) + "\r\n";
  // Only the source and the error number are compared; whatever follows them in the details is
  // free.
  EXPECT_EQ(entry.details.rfind(start, 0), 0u) << entry.details;
}

}  // namespace testsupport
