// CConvertShapes: migrating a whole document of the previous version: its
// top-level shapes, the masters of its own stencil and, on drawings, the
// assemblies its shapes were tied into by group id.

#include <map>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CMigrateAssemblies.h"
#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "FormbayDLL/Conversion/CMigrateShapes.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"

namespace formbay {
namespace {

constexpr std::int32_t kDocDrawing = 1;
constexpr std::int32_t kDocNotInProject = 7;
// Covers the four lowest attribute bits, and one of them is enough to skip a master: 16 & 15 is 0
// and the master is migrated, 17 & 15 is 1 and it is passed over.
constexpr std::int32_t kMasterSkipBits = 15;
constexpr std::int16_t kResetAll = 127;

// What the migration was working on when an error arrived.
enum Severity : std::int16_t { kOnDocument = 0, kOnMaster = 1, kOnShape = 2 };

void Warn(const std::string& text) { (void)formbay::ShowMessage(text, corva::kMbExclamation, LoadResString(8876)); }

// The severity tells which loop the error came from. An exception that is not an automation error
// has no number and is logged with 0.
void LogFailure(Severity severity, const std::exception& error) {
  const auto* automation = dynamic_cast<const ole::AutomationError*>(&error);
  LogItem(corva::KSLogTypeEvent, "Error in MigrateDrawing",
          "iErrorSeverity: " + std::to_string(severity) + "\r\n" +
              std::to_string(automation ? automation->Number() : 0) + "\r\n" + DescriptionOf(error));
}

}  // namespace

// Records the document, finds the assemblies, migrates shapes and then masters, groups the
// assemblies and restores from the record. A failing shape or master only makes the answer False,
// but an error outside those two inner handlers ends the run and skips the stages still to come.
bool CConvertShapes::MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>& document) {
  bool result = true;
  const corva::EventsIgnored ignored(CommandHandler(), "", "MigrateDrawing");
  try {
    if (!document) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateDrawing");
    const auto app = AppTavlo().Self();
    // Taken before anything changes: the reset at the end restores from it.
    CMigrateShapes record;
    record.Add(document);
    // The host's batch flag is 0 during the run and gets its former value back on every way out of
    // this block.
    const ole::ScopedValue<std::int32_t> batch(app->BatchFlag, 0);

    const std::int32_t docType = Project().GetDocType(document->FilePath());
    // For other document types the map stays empty, so the grouping loop further down does
    // nothing.
    const bool assemblies = docType == kDocDrawing || docType == kDocNotInProject;
    std::map<std::int32_t, CMigrateAssemblies> pageAssemblies;
    const auto pages = document->Pages();
    // Pages count from 1 here, while the record's pages and shapes count from 0. The assemblies
    // are looked up before any shape is converted.
    if (assemblies)
      for (std::int32_t n = 1; n <= pages->Count(); ++n) pageAssemblies[n].FindAssemblies(pages->Item(ole::Variant(n)));

    // A shape that could not be migrated is told and counted; the others go on.
    for (std::int32_t p = 0; p < record.PageCount(); ++p)
      for (std::int32_t s = 0; s < record.ShapeCount(p); ++s) {
        // Declared outside the try block so that the handler can name the shape; it is still null
        // when HostShape itself failed.
        std::shared_ptr<tavlo::TavloShape> shape;
        try {
          shape = record.HostShape(p, s);
          if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateDrawing");
          // A False answer becomes an exception here, so both kinds of failure take the same path
          // through the log and the warning.
          if (!MigrateShape(shape))
            ole::Raise(ole::ObjectError(4503), "CConvertShapes.MigrateShape", LoadResString(8924) + shape->Name());
        } catch (const std::exception& e) {
          result = false;
          LogFailure(kOnShape, e);
          Warn(LoadResString(8936) + (shape ? shape->Name() : std::string()));
        }
      }

    const auto masters = document->Masters();
    for (std::int32_t m = 1; m <= masters->Count(); ++m) {
      std::shared_ptr<tavlo::TavloMaster> master;
      try {
        master = masters->Item(ole::Variant(m));
        // A skipped master is not a failure and leaves the result as it is.
        if ((master->Attributes & kMasterSkipBits) != 0) continue;
        const auto copy = master->OpenCopy();
        MigrateMaster(copy);
        copy->CloseCopy();
      } catch (const std::exception& e) {
        result = false;
        LogFailure(kOnMaster, e);
        Warn(LoadResString(8935) + (master ? master->Name() : std::string()));
      }
    }

    // Waits until shapes and masters are converted, so the groups are made of the migrated shapes.
    for (auto& [n, onPage] : pageAssemblies) onPage.GroupAssemblies();

    // MigrateShape has already reset each shape it converted from a record of its own; this pass
    // uses the states taken before the whole run and all seven bits of 127. It also covers shapes
    // whose migration failed, and passes over entries without a state.
    for (std::int32_t p = 0; p < record.PageCount(); ++p)
      for (std::int32_t s = 0; s < record.ShapeCount(p); ++s)
        if (const auto state = record.Item(p, s)) state->ResetShape(kResetAll);
  } catch (const std::exception& e) {
    result = false;
    LogFailure(kOnDocument, e);
    Warn(LoadResString(8937));
  }
  return result;
}

}  // namespace formbay
