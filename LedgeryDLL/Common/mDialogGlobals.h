// mDialogGlobals: the message box styles of the database library. Warnings
// and errors the user must see go through LedgeryContext::ShowMessage, the
// shared services' message box titled with the solution name.
#pragma once

#include <cstdint>

namespace ledgery {

// Message box styles the library uses.
enum MsgBoxStyle : std::int32_t {
  vbOKOnly = 0,
  vbCritical = 16,
  vbExclamation = 48,
  vbInformation = 64,
};

}  // namespace ledgery
