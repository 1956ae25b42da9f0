/*
 * Collects a page's assemblies by the group id stored in each shape's data, then groups them
 * through a hidden window. FindAssemblies fills a vector of assemblies and a dictionary from group
 * id to vector position, and keeps the page. GroupAssemblies works on that page and that vector,
 * so FindAssemblies has to come first.
 */
#include "FormbayDLL/Conversion/CMigrateAssemblies.h"

#include "Automation/ScopeGuard.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

void ShowAssemblyError(const DialogsPart& part) {
  (void)part.ShowMessage(part.LoadResString(str::kAssemblyMigrationFailed), corva::kMbExclamation,
                         part.LoadResString(str::kConvertingDrawing));
}

}  // namespace

void CMigrateAssemblies::FindAssemblies(const std::shared_ptr<tavlo::TavloPage>& page) {
  ids_.RemoveAll();
  assemblies_.clear();
  page_ = page;
  const auto shapes = page->Shapes();
  ledgery::CShapeParser parser;
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(ole::Variant(i));
    parser.SetData3(shape->Data3());
    if (parser.Version() != 5 || parser.Group() == "0") continue;
    const ole::Variant id(parser.Group());
    if (const ole::Variant* at = ids_.Find(id)) {
      assemblies_[static_cast<std::size_t>(at->ToInt32())].Add(shape);
      continue;
    }
    CAssembly assembly(ContextRef());
    assembly.Add(shape);
    // The size is taken before the push_back below, so it is the index this assembly is about to
    // get. With ids A, B, A the first two shapes open positions 0 and 1, and the third joins
    // position 0.
    ids_.Add(id, ole::Variant(static_cast<std::int32_t>(assemblies_.size())));
    assemblies_.push_back(std::move(assembly));
  }
}

const CAssembly* CMigrateAssemblies::Assembly(const std::string& groupId) const {
  const ole::Variant* at = ids_.Find(ole::Variant(groupId));
  // The pointer leads into the vector, so it must not be kept across another FindAssemblies.
  return at ? &assemblies_[static_cast<std::size_t>(at->ToInt32())] : nullptr;
}

void CMigrateAssemblies::GroupAssemblies() {
  tavlo::TavloApplication& app = AppTavlo();
  const ole::ScopedValue<std::int32_t> batch(app.BatchFlag, -1);
  const ole::ScopedValue<std::int32_t> bulk(app.BulkFlag, -1);
  try {
    const auto current = app.CurrentWindow();
    const auto window = page_->ShowInWindow();
    window->SetVisible(false);
    window->Activate();
    bool shown = false;
    for (CAssembly& assembly : assemblies_) {
      // Group() stands left of shown, so it still runs for the assemblies after the first message;
      // with the operands swapped they would be left ungrouped.
      if (assembly.Group() || shown) continue;
      ShowAssemblyError(*this);
      shown = true;
    }
    window->Close();
    if (current) {
      current->Activate();
      current->ClearSelection();
    }
  } catch (const std::exception&) {
    // The page window stays open on this path; the document's owner closes it.
    ShowAssemblyError(*this);
  }
}

}  // namespace formbay
