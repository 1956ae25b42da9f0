// The run-time errors that file operations raise, by number: 52 bad file name, 53 file not found, 57 device I/O error, 58 file
// already exists, 70 permission denied, 75 path/file access error, 76 path
// not found. The description is the standard text and the path concerned.
#pragma once

#include <string_view>
#include <system_error>

#include "Automation/AutomationError.h"

namespace winsys {

[[noreturn]] void RaiseFileError(ole::ErrorNumber number, std::string_view source,
                                 std::string_view path);

// Raises the error that matches a failed system call; `missing` is the number
// for "no such file or directory" (53 for a file, 76 for a folder or path).
[[noreturn]] void RaiseFileError(std::error_code error, std::string_view source,
                                 std::string_view path,
                                 ole::ErrorNumber missing = ole::rt::kFileNotFound);

// Raises 52 when a name cannot be given to a new file or folder: empty, or
// holding a NUL, a control character, or a wildcard ("*", "?") that directory
// listings would read as a pattern.
void CheckNewName(std::string_view source, std::string_view path);

}  // namespace winsys
