// LibraryMessages: the database library's own message box and log behind
// IMessages (mDialogGlobals.ShowMessage, mGlobals.LogItem). It holds nothing,
// so one instance serves every part for the life of the library.
#pragma once

#include "LedgeryDLL/Common/IMessages.h"

namespace ledgery {

class LibraryMessages final : public IMessages {
 public:
  // The instance the parts are given when their maker gives them no other.
  static IMessages& Instance();

  void Warn(std::string_view text) override;
  void Log(std::int32_t logType, std::string_view text, std::string_view details) override;
};

}  // namespace ledgery
