/*
 * Collects shapes without duplicates and turns them into one group through the window's selection.
 * Add fills the list and its key index together; Group then selects the members, groups them and
 * writes a formula to the result.
 */
#include "FormbayDLL/Conversion/CAssembly.h"

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

constexpr std::int32_t kSelectAdd = 2;
constexpr std::int32_t kWriteFormulasFlags = 10;

}  // namespace

void CAssembly::Add(const std::shared_ptr<tavlo::TavloShape>& shape) {
  const std::string key = shape->Guid(true);
  if (keys_.Exists(ole::Variant(key))) return;
  // The size is read before the push, so it equals the new shape's position: 0 for the first, 1
  // for the second.
  keys_.Add(ole::Variant(key), ole::Variant(static_cast<std::int32_t>(shapes_.size())));
  shapes_.push_back(shape);
}

bool CAssembly::Group() {
  try {
    const auto window = AppTavlo().CurrentWindow();
    if (!window) ole::Raise(ole::rt::kObjectNotSet, "CAssembly.Group");
    // Anything still selected would otherwise end up in the group.
    window->ClearSelection();
    for (const auto& shape : shapes_) window->SelectShape(shape, kSelectAdd);
    window->GroupSelection();
    // Relies on the new group being the selection after grouping.
    const auto group = window->Selection()->Item(1);
    ole::SafeArray cell = ole::SafeArray::Vector(1, 3, ole::vtInteger);
    std::int32_t i = 1;
    // Indexes 1 to 3 receive 1, 22 and 0, which address the one cell that gets "2".
    for (std::int16_t n : {1, 22, 0}) cell.Set(i++, ole::Variant(n));
    const ole::SafeArray formula = ole::SafeArray::Of({ole::Variant("2")});
    group->WriteFormulas(cell, formula, kWriteFormulasFlags);
    return true;
  } catch (const std::exception& e) {
    // The assembly's log details write the last label without a blank before "=".
    LogItem(KSLogTypeError, LoadResString(str::kAssemblyMigrationFailed),
            "CAssembly.Group\r\n" + ole::CauseLines(e, "Err.Description= "));
    return false;
  }
}

}  // namespace formbay
