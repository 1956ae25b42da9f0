// The error kinds of the user-interface library. A failure inside the
// library travels with its kind (UIError); every public operation catches it
// and shows the kind's message box, titled "Kesmar", before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "Forms/Common/WindowDefs.h"

namespace corva {
class CProcessGlobals;
}

namespace panely {

enum UIErrorKind : std::int32_t {
  kUIErrorUnknown = 0,      // a failure that carries no kind: "An exception has occurred."
  kUIErrorMenuUpdate = 4,   // a change of the solution menu's items failed
  kUIErrorOle = 6,          // a host call or an automation call failed
  kUIErrorMemory = 8,       // memory ran out
  kUIErrorDatabase = 11,    // a late-bound call into the project or the database raised
  kUIErrorProjectDll = 13,  // building the solution menu failed, or the navigator could not set up
};

// A failure raised inside the library with its kind.
class UIError : public std::runtime_error {
 public:
  explicit UIError(std::int32_t kind)
      : std::runtime_error("UIErrorKind " + std::to_string(kind)), kind_(kind) {}
  std::int32_t Kind() const { return kind_; }

 private:
  std::int32_t kind_;
};

// The string row of a kind's message, and its message-box icon; a kind not
// in the table has the message of kind 13.
std::int32_t MessageRowOf(std::int32_t kind);
std::uint32_t IconOf(std::int32_t kind);

// Shows the kind's message, titled string 2, with its icon and an OK button,
// owned by the window (none when 0). Shows nothing when the module instance
// is not the library's (the texts cannot be loaded).
void ShowErrorMessage(forms::Hwnd owner, forms::Instance module, std::int32_t kind);

// Logs the failure being handled, as every library logs one (only inside a
// catch block): an error whose text is the kind's message and whose details
// are `source` and the failure's number, source and description on the
// lines after it. Logs nothing without the shared services.
void LogCurrentException(const corva::CProcessGlobals* globals, std::string_view source,
                         std::int32_t kind);

// The handlers' report of the failure being handled: logs it with its kind
// (KindOfCurrentException) and shows the kind's message.
void ReportCurrentException(const corva::CProcessGlobals* globals, std::string_view source,
                            forms::Hwnd owner, forms::Instance module);

// The kind a caught failure takes in the handlers that tell them apart: its
// own for UIError, 6 for oleexception and an automation error, 11 for a
// dispatch exception, 8 for memory, 0 for anything else.
std::int32_t KindOfCurrentException();

// The handling of Initialize and Execute: runs the body; a failure that
// carries a kind (UIError, oleexception) shows its message and answers
// success; an automation error shows kind 6 and any other failure kind 0
// (a failed call into the project or the database too), and both answer
// failure. Every failure is logged from `source` first. Answers the body's
// own outcome when it succeeds. The owner of the box is asked for when the
// box is shown: the body may have found it (the menu takes the host's main
// window when it is built).
[[nodiscard]] bool RunReported(const std::function<forms::Hwnd()>& owner, forms::Instance module,
                               const corva::CProcessGlobals* globals, std::string_view source,
                               const std::function<bool()>& body);

}  // namespace panely
