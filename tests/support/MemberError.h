// The expectation of an error a library's member raises, as the libraries
// report one: the number of its string-table row (0x80040000 + row), its
// source, its description, and for a member error the same text logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TestSupport/LogCapture.h"

namespace testsupport {

// Runs a call that must raise the error of a string-table row with that
// description (and that source, when one is given).
void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source = {});

// Runs a call that must raise a member's error: number 0x80040000 + row,
// the source and the description given, and the last entry of the log an
// error with the description as its text and the source as its details.
void ExpectMemberError(const std::function<void()>& call, std::int32_t row, const std::string& source,
                       const std::string& description, const LogCapture& log);

}  // namespace testsupport
