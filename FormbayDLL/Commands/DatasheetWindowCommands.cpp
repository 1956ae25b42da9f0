#include "FormbayDLL/Commands/DatasheetWindowCommands.h"

// The Datasheet Window registry's commands: one Datasheet Window per host
// document window, registered under the document window's ID exactly while
// that window's DSWinVisible is True, and the changes passed on to the open
// Datasheet Windows.
#include "CorvaDLL/CAppContext.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {

void DatasheetWindowCommands::ShowDatasheetWindow() {
  try {
    const corva::CDocWindowPtr window = AppContext().ActiveDocWindow();
    if (!window) return;
    // A second Datasheet Window for one document window is refused when it
    // is registered; released then, it closes again and the first one stays.
    const CDatasheetWindowPtr datasheetWindow = Context().Factory.DatasheetWindow();
    datasheetWindow->ShowWindow(window);
    datasheetWindows_.Add(window->ID(), datasheetWindow);
    window->SetDSWinVisible(true);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cFormbay::ShowDatasheetWindow");
  }
}

void DatasheetWindowCommands::HideDatasheetWindow() {
  try {
    const corva::CDocWindowPtr window = AppContext().ActiveDocWindow();
    if (!window) return;
    const CDatasheetWindowPtr datasheetWindow = datasheetWindows_.Find(window->ID());
    if (!datasheetWindow) return;
    datasheetWindow->HideWindow();
    datasheetWindows_.Remove(window->ID());
    window->SetDSWinVisible(false);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cFormbay::HideDatasheetWindow");
  }
}

void DatasheetWindowCommands::RefreshDatasheetWindows(Refresh kind, const std::string& datasheet,
                                                      const std::string& guid,
                                                      const std::string& tag) {
  try {
    for (const CDatasheetWindowPtr& window : datasheetWindows_.Windows()) {
      switch (kind) {
        case Refresh::All:
          window->RefreshData();
          break;
        case Refresh::Data:
          window->DataChanged(datasheet, guid);
          break;
        case Refresh::Tag:
          window->TagChanged(datasheet, guid, tag);
          break;
      }
    }
  } catch (const std::exception& e) {
    // The windows after the one that failed are not refreshed.
    LogItem(KSLogTypeError, DescriptionOf(e), "cFormbay::RefreshDatasheetWindows");
  }
}

void DatasheetWindowCommands::ContextChanged(std::int32_t areasChanged) {
  try {
    if ((areasChanged & corva::KSContextSelectionChanged) == 0) return;
    const corva::CDocWindowPtr window = AppContext().ActiveDocWindow();
    if (!window || !window->DSWinVisible()) return;
    datasheetWindows_.Item(window->ID())->SelectionChanged(window);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cFormbay::ContextChanged");
  }
}

}  // namespace formbay
