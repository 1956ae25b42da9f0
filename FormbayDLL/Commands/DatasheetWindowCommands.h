// DatasheetWindowCommands: the Datasheet Windows of the command client, one
// per host document window, shown and hidden by command, refreshed when
// component data or tags change, and told when the selection of their
// document window changes. Each command's failure is logged.
#pragma once

#include <cstdint>
#include <string>

#include "FormbayDLL/Commands/cDatasheetWindows.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class DatasheetWindowCommands : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Shows a Datasheet Window for the active document window and registers it.
  void ShowDatasheetWindow();
  // Hides the active document window's Datasheet Window and drops it.
  void HideDatasheetWindow();
  enum class Refresh { All = 0, Data = 1, Tag = 2 };
  void RefreshDatasheetWindows(Refresh kind, const std::string& datasheet, const std::string& guid,
                               const std::string& tag);
  // A change of the selection reaches the active document window's
  // Datasheet Window, when it shows one.
  void ContextChanged(std::int32_t areasChanged);

  const cDatasheetWindows& Windows() const { return datasheetWindows_; }
  // Drops every Datasheet Window (closing them).
  void Clear() { datasheetWindows_.Clear(); }

 private:
  cDatasheetWindows datasheetWindows_;
};

}  // namespace formbay
