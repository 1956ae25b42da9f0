/*
 * Turns error numbers and caught exceptions into text, and throws AutomationError. Raise fills in
 * a missing description from StandardDescription. RaiseWithCause appends the lines that CauseLines
 * makes of the failure behind the new error, and CauseDetails puts the place of the catch above
 * the same lines. Nothing here keeps state; each function works from its arguments, except
 * CurrentCauseLines, which reads the exception being handled.
 */
#include "AutomationError.h"

namespace ole {

// The views point at string literals, so callers may keep them for as long as the program runs.
std::string_view StandardDescription(ErrorNumber number) {
  switch (number) {
    case rt::kInvalidCall: return "Invalid procedure call or argument";
    case rt::kOverflow: return "Overflow";
    case rt::kOutOfMemory: return "Out of memory";
    case rt::kSubscript: return "Subscript out of range";
    case rt::kDivisionByZero: return "Division by zero";
    case rt::kTypeMismatch: return "Type mismatch";
    case rt::kBadFileName: return "Bad file name or number";
    case rt::kFileNotFound: return "File not found";
    case rt::kDeviceIO: return "Device I/O error";
    case rt::kFileExists: return "File already exists";
    case rt::kPermissionDenied: return "Permission denied";
    case rt::kPathFileAccess: return "Path/File access error";
    case rt::kPathNotFound: return "Path not found";
    case rt::kObjectNotSet: return "Object variable or With block variable not set";
    case rt::kInvalidUseOfNull: return "Invalid use of Null";
    case rt::kObjectRequired: return "Object required";
    case rt::kCantCreateObject: return "ActiveX component can't create object";
    case rt::kNoSuchMember: return "Object doesn't support this property or method";
    case rt::kDuplicateKey: return "This key is already associated with an element of this collection";
    case rt::kCancelled: return "Cancel was selected.";
    case hr::kNotImpl: return "Not implemented";
    case hr::kNoInterface: return "No such interface supported";
    case hr::kPointer: return "Invalid pointer";
    case hr::kFail: return "Unspecified error";
    case hr::kOutOfMemory: return "Ran out of memory";
    case hr::kMemberNotFound: return "Member not found.";
    case hr::kTypeMismatch: return "Type mismatch.";
    case hr::kUnknownName: return "Unknown name.";
    case hr::kException: return "Exception occurred.";
    case hr::kBadParamCount: return "Invalid number of parameters.";
    case hr::kNoAggregation: return "Class does not support aggregation";
    case hr::kNoConnection: return "No such connection";
    case hr::kClassNotRegistered: return "Class not registered";
    // Success has no case of its own, so hr::kOk (0) gets this text too.
    default: return "Application-defined or object-defined error";
  }
}

// The base class is initialised first and copies the description before the member takes it by
// move, so what() and Description() give the same text.
AutomationError::AutomationError(ErrorNumber number, std::string source, std::string description,
                                 std::string helpFile, std::int32_t helpContext)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      helpFile_(std::move(helpFile)),
      helpContext_(helpContext) {}

void Raise(ErrorNumber number, std::string_view source, std::string_view description) {
  std::string text(description.empty() ? StandardDescription(number) : description);
  throw AutomationError(number, std::string(source), std::move(text));
}

std::string DescriptionOf(const std::exception& error) {
  // The pointer form of dynamic_cast gives null for another exception type instead of throwing.
  if (const auto* automation = dynamic_cast<const AutomationError*>(&error))
    return automation->Description();
  return error.what();
}

std::string CauseLines(const std::exception& cause, std::string_view descriptionLabel) {
  const auto* automation = dynamic_cast<const AutomationError*>(&cause);
  // The number is printed signed: hr::kFail, 0x80004005, appears as -2147467259.
  std::string lines = "Err.Number = " + std::to_string(automation ? automation->Number() : 0);
  lines += "\r\nErr.Source = ";
  if (automation) lines += automation->Source();
  lines += "\r\n";
  lines += descriptionLabel;
  lines += DescriptionOf(cause);
  return lines;
}

std::string CurrentCauseLines() {
  try {
    // Rethrows the exception being handled so that the handlers below can sort it by type. With
    // none being handled, this statement ends the process through std::terminate.
    throw;
  } catch (const std::exception& e) {
    return CauseLines(e);
  } catch (...) {
    return CauseLines(std::runtime_error("an unknown failure"));
  }
}

std::string CauseDetails(std::string_view where, const std::exception& cause) {
  return std::string(where) + "\r\n" + CauseLines(cause);
}

void RaiseWithCause(ErrorNumber number, std::string_view source, std::string_view text,
                    const std::exception& cause) {
  // The cause's lines become part of the new description. A cause that was itself raised with a
  // cause therefore brings its own lines along, and the text shows the whole chain, newest failure
  // first.
  throw AutomationError(number, std::string(source),
                        std::string(text) + "\r\n" + CauseLines(cause));
}

}  // namespace ole
