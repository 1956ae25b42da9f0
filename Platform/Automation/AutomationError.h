// Automation errors: the one exception type that crosses every library
// boundary. It carries what the run-time error object carries (number, source,
// description, help file and context), so a caller can catch it, look at the
// number, and raise it again unchanged.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ole {

// Result and error numbers. Run-time errors are small numbers; object errors
// and host results are 32-bit codes whose top bit is set.
using ErrorNumber = std::int32_t;

constexpr ErrorNumber ToErrorNumber(std::uint32_t code) { return static_cast<ErrorNumber>(code); }

// Object errors of a library: the base plus the row of its string table.
constexpr std::uint32_t kObjectErrorBase = 0x80040000u;
constexpr ErrorNumber ObjectError(int row) { return ToErrorNumber(kObjectErrorBase + static_cast<std::uint32_t>(row)); }

// Run-time errors the system raises, catches or compares.
namespace rt {
constexpr ErrorNumber kInvalidCall = 5;        // invalid procedure call or argument
constexpr ErrorNumber kOverflow = 6;           // overflow
constexpr ErrorNumber kOutOfMemory = 7;        // out of memory
constexpr ErrorNumber kSubscript = 9;          // subscript out of range
constexpr ErrorNumber kDivisionByZero = 11;    // division by zero
constexpr ErrorNumber kTypeMismatch = 13;      // type mismatch
constexpr ErrorNumber kBadFileName = 52;       // bad file name or number
constexpr ErrorNumber kFileNotFound = 53;      // file not found
constexpr ErrorNumber kDeviceIO = 57;          // device I/O error
constexpr ErrorNumber kFileExists = 58;        // file already exists
constexpr ErrorNumber kPermissionDenied = 70;  // permission denied
constexpr ErrorNumber kPathFileAccess = 75;    // path/file access error
constexpr ErrorNumber kPathNotFound = 76;      // path not found
constexpr ErrorNumber kObjectNotSet = 91;      // object variable or With block variable not set
constexpr ErrorNumber kInvalidUseOfNull = 94;  // invalid use of Null
constexpr ErrorNumber kCantCreateObject = 429; // cannot create object
constexpr ErrorNumber kObjectRequired = 424;   // object required
constexpr ErrorNumber kNoSuchMember = 438;     // object doesn't support this property or method
constexpr ErrorNumber kDuplicateKey = 457;     // key already associated with an element
constexpr ErrorNumber kCancelled = 32755;      // a common dialog's Cancel, reported as an error
}  // namespace rt

// Standard result codes of the object model.
namespace hr {
constexpr ErrorNumber kOk = 0;
constexpr ErrorNumber kNotImpl = ToErrorNumber(0x80004001u);
constexpr ErrorNumber kNoInterface = ToErrorNumber(0x80004002u);
constexpr ErrorNumber kPointer = ToErrorNumber(0x80004003u);
constexpr ErrorNumber kFail = ToErrorNumber(0x80004005u);
constexpr ErrorNumber kOutOfMemory = ToErrorNumber(0x8007000Eu);
constexpr ErrorNumber kMemberNotFound = ToErrorNumber(0x80020003u);
constexpr ErrorNumber kTypeMismatch = ToErrorNumber(0x80020005u);
constexpr ErrorNumber kUnknownName = ToErrorNumber(0x80020006u);
constexpr ErrorNumber kException = ToErrorNumber(0x80020009u);
constexpr ErrorNumber kBadParamCount = ToErrorNumber(0x8002000Eu);
constexpr ErrorNumber kNoAggregation = ToErrorNumber(0x80040110u);
constexpr ErrorNumber kNoConnection = ToErrorNumber(0x80040200u);  // CONNECT_E_NOCONNECTION
constexpr ErrorNumber kClassNotRegistered = ToErrorNumber(0x80040154u);
}  // namespace hr

// The standard text of a run-time error or result code ("Subscript out of range").
// Unknown numbers give "Application-defined or object-defined error".
std::string_view StandardDescription(ErrorNumber number);

class AutomationError : public std::runtime_error {
 public:
  AutomationError(ErrorNumber number, std::string source, std::string description,
                  std::string helpFile = {}, std::int32_t helpContext = 0);

  ErrorNumber Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  const std::string& HelpFile() const { return helpFile_; }
  std::int32_t HelpContext() const { return helpContext_; }

 private:
  ErrorNumber number_;       // run-time error number or 32-bit result code
  std::string source_;       // "Class::Operation" of the raiser
  std::string description_;  // text shown to the user
  std::string helpFile_;     // help file of the error, usually empty
  std::int32_t helpContext_; // help topic of the error
};

// Raises an error; an empty description takes the number's standard text.
[[noreturn]] void Raise(ErrorNumber number, std::string_view source = {},
                        std::string_view description = {});

// The text of a caught failure: an automation error's description, any other
// exception's own text.
std::string DescriptionOf(const std::exception& error);

// The label of the description line of CauseLines.
inline constexpr std::string_view kDescriptionLabel = "Err.Description = ";

// The lines that tell a caught failure, as log details and the descriptions
// of errors raised with a cause give it: "Err.Number = " and its number in
// decimal, "Err.Source = " and its source, then the label and its
// description, separated by CR LF. A failure that is no automation error has
// number 0 and an empty source.
std::string CauseLines(const std::exception& cause,
                       std::string_view descriptionLabel = kDescriptionLabel);
// The lines of the failure being handled; only inside a catch block. One that
// is no exception at all tells "an unknown failure".
std::string CurrentCauseLines();
// Log details of a failure: where it was caught ("CAssembly.Group"), then on
// the next lines the cause's lines.
std::string CauseDetails(std::string_view where, const std::exception& cause);

// Raises `number` from `source` with a description of `text` followed, on the
// next lines, by the lines of the failure that caused it.
[[noreturn]] void RaiseWithCause(ErrorNumber number, std::string_view source, std::string_view text,
                                 const std::exception& cause);

}  // namespace ole
