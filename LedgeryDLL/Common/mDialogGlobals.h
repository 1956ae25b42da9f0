// mDialogGlobals: the database library's message box. Warnings and errors
// the user must see go through the shared services' message box, titled
// with the solution name.
#pragma once

#include <cstdint>
#include <string_view>

namespace ledgery {

// Message box styles the library uses.
enum MsgBoxStyle : std::int32_t {
  vbOKOnly = 0,
  vbCritical = 16,
  vbExclamation = 48,
  vbInformation = 64,
};

// Shows a message box and answers the button pressed; an empty title
// becomes the solution name. Answers 0 when the box cannot be shown; never
// raises.
std::int32_t ShowMessage(std::string_view prompt, std::int32_t buttons, std::string_view title = {},
                         std::string_view helpFile = {}, std::int32_t helpContext = 0);

}  // namespace ledgery
