/*
 * Fills the context's start-up cache with localized texts and gives the rest of the library small
 * helpers for messages, arrays and windows. No state is kept here between calls: what lasts is
 * written to the context or to the caller's title variable. The message box asks the context for
 * the solution name itself instead of using the cached copy, so it does not need the cache to be
 * filled first.
 */
#include "SheetryDLL/Model/mGlobals.h"

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Core/Desktop.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry {

void InitDrawingsGlobals(SheetryContext& context) {
  const std::shared_ptr<corva::CLocNames> names = context.Globals().LocNames();
  // Tested before the cache is touched, so this failure leaves the cached texts as they were.
  if (!names)
    ole::Raise(ole::rt::kObjectNotSet, "cSheetry::InitDrawingsGlobals",
               "The localized names are not set.");
  StartupCache& cache = context.MutableCache();
  cache.solutionName = names->SolutionName();
  cache.tagFieldName = names->TagFieldName();
  cache.buildingModel = LoadResString(str::kBuildingModel);
  cache.updatingShapes = LoadResString(str::kUpdatingShapes);
  cache.addingShapes = LoadResString(str::kAddingShapes);
  cache.addShapeTitle = LoadResString(str::kAddShapeTitle);
  cache.associationsTitle = LoadResString(str::kAssociationsTitle);
  cache.layoutTitle = LoadResString(str::kLayoutTitle);
  cache.shapeSelectedCell = names->UserShapeSelectedCell();
  cache.assocRowCell = names->UserAssocRowCell();
  cache.assocStatusCell = names->UserAssocStatusCell();
  cache.tagFieldCell = names->UserTagFieldCell();
  cache.tagShownInLabelCell = names->UserTagShownInLabelCell();
  cache.connectionsAssocCell = names->ConnectionsAssociationCell();
}

// The looked-up name stays in the caller's title, so a second call with the same variable skips
// the lookup.
std::int32_t ShowMessage(const SheetryContext& context, const std::string& prompt,
                         std::int32_t buttons, std::string& title, const std::string& helpFile,
                         std::int32_t helpContext) {
  try {
    // Read anew: the title follows the names the system has now.
    if (title.empty()) title = context.Globals().LocNames()->SolutionName();
  } catch (const std::exception&) {
    // Without the localized names the box takes the caller's title.
  }
  // Through the shared services the library was handed, as the core's own box goes.
  return corva::ShowMessage(context.HasGlobals() ? &context.Globals() : nullptr, prompt, buttons,
                            title, helpFile, helpContext);
}

std::int32_t ShowMessage(const SheetryContext& context, const std::string& prompt,
                         std::int32_t buttons) {
  // The full overload needs a variable it can write to; starting empty, this one triggers the
  // lookup and is then dropped.
  std::string title;
  return ShowMessage(context, prompt, buttons, title);
}

std::int32_t ArrayLength(const ole::Variant& array, std::int32_t dimension) {
  const ole::SafeArray& a = array.Array();
  // The order matters: Count is asked only about a dimension already known to exist.
  if (!a.IsAllocated() || dimension < 1 || dimension > a.Dimensions() || a.Count(dimension) == 0)
    return 0;
  // Widened before subtracting, since extreme bounds would overflow 32 bits: -2147483648 to
  // 2147483647 gives 4294967296, which the next check raises as an overflow. Bounds 0 to 4 give 5.
  const std::int64_t length =
      static_cast<std::int64_t>(a.UBound(dimension)) - a.LBound(dimension) + 1;
  if (length > INT32_MAX) ole::Raise(ole::rt::kOverflow, "mGlobals::ArrayLength");
  return static_cast<std::int32_t>(length);
}

void RestoreDocWindow(const tavlo::TavloWindow& window) {
  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  // WM_MDIRESTORE goes to the MDI client and names the child window in its WParam, so both levels
  // above the drawing window are needed.
  const forms::Hwnd frame = windows.GetParent(window.Handle());
  const forms::Hwnd client = windows.GetParent(frame);
  windows.SendMessage(client, forms::WM_MDIRESTORE, static_cast<forms::WParam>(frame), 0);
}

}  // namespace sheetry
