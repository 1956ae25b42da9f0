/*
 * Turns failed file operations into automation errors that name the path concerned. The error_code
 * overload only chooses a number and passes it to the other overload, which builds the text;
 * CheckNewName refuses bad names through the same route.
 */
#include "FileError.h"

#include <string>

namespace winsys {

void RaiseFileError(ole::ErrorNumber number, std::string_view source, std::string_view path) {
  std::string description(ole::StandardDescription(number));
  if (!path.empty()) description += ": " + std::string(path);
  ole::Raise(number, source, description);
}

void RaiseFileError(std::error_code error, std::string_view source, std::string_view path,
                    ole::ErrorNumber missing) {
  using std::errc;
  // Stays in force for codes that no branch below matches, such as directory_not_empty.
  ole::ErrorNumber number = ole::rt::kPathFileAccess;
  if (error == errc::no_such_file_or_directory) {
    number = missing;
  } else if (error == errc::not_a_directory) {
    number = ole::rt::kPathNotFound;
  } else if (error == errc::permission_denied || error == errc::operation_not_permitted ||
             error == errc::read_only_file_system) {
    number = ole::rt::kPermissionDenied;
  } else if (error == errc::file_exists) {
    number = ole::rt::kFileExists;
  } else if (error == errc::filename_too_long || error == errc::invalid_argument) {
    number = ole::rt::kBadFileName;
  } else if (error == errc::no_space_on_device || error == errc::io_error) {
    number = ole::rt::kDeviceIO;
  }
  RaiseFileError(number, source, path);
}

void CheckNewName(std::string_view source, std::string_view path) {
  bool bad = path.empty();
  for (char c : path) {
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
    // would count as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '*' || c == '?') bad = true;
  }
  if (bad) RaiseFileError(ole::rt::kBadFileName, source, path);
}

}  // namespace winsys
