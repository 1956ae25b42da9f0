// The expectation of an error a library's member raises, as the libraries
// report one: the number of its string-table row (0x80040000 + row), its
// source, its description (the member's text, then on the next lines the
// error it caught), and for a member error the text logged with the cause in
// its details.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TestSupport/LogCapture.h"

namespace testsupport {

// A raised error's description: the member's own text, then, on the next
// lines, the error it caught ("Err.Number = ", "Err.Source = ",
// "Err.Description = "); the cause is empty for an error raised without one.
struct MemberMessage {
  std::string text;
  std::string cause;
};
MemberMessage SplitCause(const std::string& description);

// Runs a call that must raise the error of a string-table row with that
// text (and that source, when one is given), whatever cause follows it.
void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source = {});

// Runs a call that must raise a member's error: number 0x80040000 + row,
// the source given, the description the text given followed by the lines of
// the error it caught, and the last entry of the log an error with the text
// as its text and the source and the same lines as its details.
void ExpectMemberError(const std::function<void()>& call, std::int32_t row, const std::string& source,
                       const std::string& description, const LogCapture& log);

// Expects the log entry of a failure after a committed change: an error
// logged from `source` ("cLedgery::DBUpdateCurrent") whose cause is the
// object error of `causeRow`.
void ExpectFailedAfterCommit(const LogEntry& entry, const std::string& source, std::int32_t causeRow);

}  // namespace testsupport
