// WizardApply: the end of a conversion wizard run on the drawing: selected shapes
// replaced by their converted masters, the shapes of a project drawing
// brought in line with the masters whose datasheets changed, and the
// documents the wizard opened saved, closed, reopened or kept.
//
// A shape that is replaced keeps its component: the new shape takes over
// the old one's GUID, so the drawing model meets a component that comes
// back and keeps its record, tag and values. A record whose datasheet
// changes is moved first; only a move that succeeded changes the shape.
#include "FormbayDLL/Wizard/WizardApply.h"

#include <string>
#include <utility>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

constexpr std::int16_t kProcessShape = 1;  // pidShapeType of a process shape
constexpr double kCurrentVersion = 6.0;
// The delete lock: section 1, row 15, cell 5, written as a plain number.
constexpr std::int32_t kLockSection = 1;
constexpr std::int32_t kLockRow = 15;
constexpr std::int32_t kLockCell = 5;
constexpr std::int32_t kUnitsNumber = 32;
constexpr std::int32_t kWriteNoRecalc = 2;
// End actions of WizardDocuments.
constexpr std::int32_t kReopen = 1;
constexpr std::int32_t kCloseQuietly = 3;
constexpr std::int32_t kKeepSource = 4;
constexpr std::int32_t kCloseWindow = 5;
constexpr std::int32_t kOpenFlagsReopen = 12;
constexpr std::int32_t kPromptNone = 7;  // the host asks nothing and saves nothing

void SendShapeAdded(const DialogsPart& part, const std::shared_ptr<tavlo::TavloShape>& shape) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataObject(shape);
  part.CommandHandler().DoCommand(corva::KSCmd_ShapeAddedThroughCode, data, corva::KS_DoNow);
}

void SendData3Changed(const DialogsPart& part, const std::string& guid) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(ole::Variant(guid));
  part.CommandHandler().DoCommand(corva::KSCmd_Data3Changed, data, corva::KS_DoNow);
}

ledgery::CShapeParser ParserOf(const tavlo::TavloShape& shape) {
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  return parser;
}

// The shape data of a master's top shape.
ledgery::CShapeParser MasterParser(tavlo::TavloMaster& master) {
  return ParserOf(*master.Shapes()->Item(ole::Variant(1)));
}

// Moves a component's record to another datasheet and, only once it is
// there, names that datasheet and its category in the shape's data string,
// moves the shape to the new category's layer and tells the drawing model.
// A move that fails (it raises) or finds no record of the component (it
// answers False, logged), or a datasheet in no category, leaves the shape
// as it was.
void ChangeDatasheet(const DialogsPart& part, const std::shared_ptr<tavlo::TavloShape>& shape, ledgery::CShapeParser& parser,
                     const std::string& datasheet) {
  const std::string oldDatasheet = parser.DatasheetName();
  const std::string oldCategory = parser.CategoryName();
  const std::string category = part.Project().GetCategory(datasheet);
  // The shape follows its record: a record that did not move (the old
  // datasheet has no row of the component) leaves the shape as it was.
  if (!part.Database().MoveRecordDS(parser.GUID(), oldDatasheet, datasheet)) {
    part.LogItem(KSLogTypeError,
            "The record of " + parser.GUID() + " was not moved from " + oldDatasheet + " to " +
                datasheet,
            "CConversionWizard.ApplyDatasheetsToDrawing");
    return;
  }
  parser.SetDatasheetName(datasheet);
  parser.SetCategoryName(category);
  shape->SetData3(parser.Data3());
  // The shape only has to end up in the new layer; host errors here are not reported.
  const auto layers = shape->Page()->Layers();
  try {
    layers->Item(ole::Variant("CAT_" + oldCategory))->Exclude(shape, 0);
  } catch (const std::exception&) {
    // A shape that was not in the old layer has nothing to leave.
  }
  try {
    layers->Item(ole::Variant("CAT_" + category))->Include(shape, 0);
  } catch (const std::exception&) {
    try {
      layers->Add("CAT_" + category)->Include(shape, 0);
    } catch (const std::exception&) {
      // A shape the host keeps out of the layer keeps its data; the layer is display only.
    }
  }
  SendData3Changed(part, parser.GUID());
}

}  // namespace

WizardApply::WizardApply(std::shared_ptr<WizardState> state)
    : DialogsPart(state->ContextRef()), state_(std::move(state)) {}

void WizardApply::UnlockShapeForDelete(tavlo::TavloShape& shape) {
  ole::SafeArray cell = ole::SafeArray::Vector(1, 3, ole::vtInteger);
  std::int32_t i = 1;
  for (std::int32_t n : {kLockSection, kLockRow, kLockCell}) cell.Set(i++, ole::Variant(n));
  shape.WriteValues(cell, ole::SafeArray::Of({ole::Variant(0.0)}), ole::Variant(kUnitsNumber), kWriteNoRecalc);
}

std::shared_ptr<tavlo::TavloShape> WizardApply::ReplaceShape(const DialogsPart& part, tavlo::TavloPage& page,
                                                                   const std::shared_ptr<tavlo::TavloShape>& old,
                                                                   const std::shared_ptr<tavlo::TavloMaster>& master) {
  const double pinX = old->CellByName("PinX")->Value();
  const double pinY = old->CellByName("PinY")->Value();
  const std::string guid = old->Guid(true);
  ledgery::CShapeParser parser = ParserOf(*old);
  // A shape the drawing model took in names its GUID in its data string; a
  // plain shape has none and becomes a new component.
  const bool component = !parser.GUID().empty();
  if (component && parser.ShapeType() == kProcessShape && !parser.DatasheetName().empty()) {
    const ledgery::CShapeParser next = MasterParser(*master);
    if (next.ShapeType() == kProcessShape && !next.DatasheetName().empty() &&
        next.DatasheetName() != parser.DatasheetName())
      ChangeDatasheet(part, old, parser, next.DatasheetName());
  }
  UnlockShapeForDelete(*old);
  // Deleted outside the solution's scope, so the drawing model hears of it;
  // the scope the caller holds is taken up again however the deletion ends.
  {
    part.CommandHandler().StopIgnoreEvents();
    const ole::ScopeExit resume([&part] { part.CommandHandler().StartIgnoreEvents(""); });
    old->Delete();
  }
  auto placed = page.Place(master, pinX, pinY);
  if (component && !page.FindByGuid(guid)) placed->SetGuid(guid);
  SendShapeAdded(part, placed);
  return placed;
}

bool WizardApply::ReplaceSelectedShapes() {
  WizardState& s = *state_;
  try {
    std::vector<std::string> guids;
    for (std::int32_t i = 1; i <= s.Model.WizardShapes->Count(); ++i) {
      const auto& shape = s.Model.WizardShapes->Item(i)->TavloShape;
      if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ReplaceSelectedShapes", "A wizard shape has no shape.");
      guids.push_back(shape->Guid(true));
    }
    s.Model.WizardShapes->Clear();
    if (!s.Source.SourcePage) ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ReplaceSelectedShapes", "There is no source page.");
    if (!s.Conversion.ConvertedStencil) ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ReplaceSelectedShapes", "There is no converted stencil.");
    tavlo::TavloPage& page = *s.Source.SourcePage;
    const auto masters = s.Conversion.ConvertedStencil->Masters();
    for (std::size_t n = 0; n < guids.size(); ++n) {
      const auto old = page.Shapes()->Item(ole::Variant(guids[n]));
      (void)ReplaceShape(*this, page, old, masters->Item(ole::Variant(static_cast<std::int32_t>(n + 1))));
    }
    if (!s.Finish.SaveStencil) {
      s.Conversion.ConvertedStencil->SetIsSaved(true);
      s.Conversion.ConvertedStencil->Close();
    }
    return true;
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "Error replacing the selected shapes",
            ole::CauseDetails("CConversionWizard.ReplaceSelectedShapes", e));
    return false;
  }
}

void WizardApply::ApplyDatasheetsToPage(tavlo::TavloPage& page) {
  tavlo::TavloDocument& drawing = *state_->Stencil.SourceDocument;
  std::vector<std::pair<std::string, std::shared_ptr<tavlo::TavloMaster>>> redrops;
  const std::vector<std::shared_ptr<tavlo::TavloShape>> shapes = page.TopShapes();
  for (const auto& shape : shapes) {
    ledgery::CShapeParser parser = ParserOf(*shape);
    if (parser.Version() != kCurrentVersion || parser.ShapeType() != kProcessShape) continue;
    const auto own = shape->Master();
    if (!own) continue;
    std::shared_ptr<tavlo::TavloMaster> master;
    try {
      master = drawing.Masters()->Item(ole::Variant(own->Name()));
    } catch (const std::exception&) {
      continue;  // the drawing has no master of that name
    }
    const ledgery::CShapeParser next = MasterParser(*master);
    if (parser.ShapeType() != next.ShapeType() || parser.Behavior() != next.Behavior()) {
      redrops.emplace_back(shape->Guid(true), master);
      continue;
    }
    if (parser.DatasheetName() == next.DatasheetName()) continue;
    ChangeDatasheet(*this, shape, parser, next.DatasheetName());
  }
  for (const auto& [guid, master] : redrops) (void)ReplaceShape(*this, page, page.Shapes()->Item(ole::Variant(guid)), master);
}

bool WizardApply::ApplyDatasheetsToDrawing() {
  WizardState& s = *state_;
  tavlo::TavloApplication& app = AppTavlo();
  const ole::ScopedValue<std::int32_t> bulk(app.BulkFlag, 0);
  s.Model.WizardShapes->Clear();
  bool done = true;
  try {
    if (!s.Stencil.SourceDocument) ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ApplyDatasheetsToDrawing", "There is no source drawing.");
    const auto pages = s.Stencil.SourceDocument->Pages();
    for (std::int32_t i = 1; done && i <= pages->Count(); ++i) {
      const auto page = pages->Item(ole::Variant(i));
      const auto window = page->ShowInWindow();
      window->Activate();
      try {
        ApplyDatasheetsToPage(*page);
      } catch (const std::exception& e) {
        LogItem(KSLogTypeError, "Error applying the datasheets to the drawing",
                ole::CauseDetails("CConversionWizard.ApplyDatasheetsToDrawing", e));
        done = false;
      }
      if (!window->IsClosed()) window->Close();
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "Error applying the datasheets to the drawing",
            ole::CauseDetails("CConversionWizard.ApplyDatasheetsToDrawing", e));
    done = false;
  }
  return done;
}

void WizardApply::CloseWizardDocuments(bool cancelled) {
  WizardState& s = *state_;
  const auto attempt = [this](const auto& step) {
    // Every failure here is passed over: the run ends whatever happens.
    try {
      step();
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, "Error closing a document of the wizard",
              ole::CauseDetails("CConversionWizard.CloseWizardDocuments", e));
    }
  };
  attempt([&] {
    tavlo::TavloApplication& app = AppTavlo();
    const ole::SafeArray keys = s.Stencil.WizardDocuments.Keys();
    for (const ole::Variant& key : keys.Elements()) {
      attempt([&] {
        const std::string path = key.ToText();
        std::shared_ptr<tavlo::TavloDocument> document;
        for (const auto& open : app.DocumentList())
          if (!open->IsClosed() && open->FilePath() == path) document = open;
        if (!document) return;  // closed by the user meanwhile
        switch (s.Stencil.WizardDocuments.Item(key).ToInt32()) {
          case kReopen:
            if (!document->IsSaved()) document->Save();
            document->Close();
            (void)app.Documents()->OpenWithFlags(path, kOpenFlagsReopen);
            break;
          case kCloseQuietly: {
            // A document the user had open before page 4 picked it stays, changes and all.
            if (s.Stencil.UserDocuments.count(path)) break;
            const std::int32_t prompt = app.PromptMode();
            app.SetPromptMode(kPromptNone);
            try {
              document->Close();
            } catch (...) {
              app.SetPromptMode(prompt);
              throw;
            }
            app.SetPromptMode(prompt);
            break;
          }
          case kKeepSource:
            if (document == s.Stencil.SourceDocument && !cancelled) {
              Context().WizardClose->Add(path);
            } else {
              document->Close();
            }
            break;
          case kCloseWindow: {
            // Only the window page 4 opened: the host hands back a window the
            // user had open when asked for one, and that one stays.
            const auto noted = s.Stencil.DrawingWindows.find(path);
            if (noted == s.Stencil.DrawingWindows.end() || !noted->second.made) break;
            const auto& window = noted->second.window;
            if (window && !window->IsClosed() && window->Document() == document) window->Close();
            break;
          }
          default:
            break;
        }
      });
    }
    app.Windows()->Arrange(0);
  });
  s.Stencil.WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
  s.Stencil.DrawingWindows.clear();
}

}  // namespace formbay
