/*
 * Passes warnings and log entries on to the library's ShowMessage and LogItem functions, through
 * one static instance made on first use.
 */
#include "LedgeryDLL/Common/LibraryMessages.h"

#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"

namespace ledgery {

IMessages& LibraryMessages::Instance() {
  static LibraryMessages messages;
  return messages;
}

void LibraryMessages::Warn(std::string_view text) { ShowMessage(text, vbExclamation); }

void LibraryMessages::Log(std::int32_t logType, std::string_view text, std::string_view details) {
  LogItem(logType, text, details);
}

}  // namespace ledgery
