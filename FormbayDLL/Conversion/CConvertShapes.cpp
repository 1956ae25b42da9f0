#include "FormbayDLL/Conversion/CConvertShapes.h"

#include <filesystem>
#include <map>
#include <optional>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/EventsIgnored.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CMigrateAssemblies.h"
#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "FormbayDLL/Conversion/CMigrateShapes.h"
#include "FormbayDLL/Conversion/NewDatasheets.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {

CConvertShapes::~CConvertShapes() = default;

// The wizards' entry. Every wizard shape becomes a master of the converted
// stencil (or, for a drawing's or the CAD import's master, is converted in
// place); then the new datasheets and fields are made and the stencil is
// saved or left for the end of the wizard. The solution's ignore-events scope
// is held, and the host's batch flag kept, for the whole run on every path.

namespace {

constexpr std::int16_t kProgressAbove = 2;  // fewer shapes show no progress display
constexpr std::int16_t kRestoreLook = kResetAssocLine | kResetTextFormat;  // 96
constexpr std::int32_t kEndSaved = 1;
constexpr std::int32_t kEndLeftOpen = 3;

// The master a wizard shape is converted on: its own for a drawing's master
// and the CAD import's (made in the converted stencil), else a copy.
bool ConvertsInPlace(const CCWShape& cwShape) {
  return cwShape.TavloMaster && (cwShape.FileType == kCWFromDrawing || cwShape.FileType == kCWFromDwgFamily ||
                                 cwShape.FileType == kCWFromOtherCad);
}

// The file in the folder whose name is `name` in any letter case; `name`
// itself when there is none.
std::string NameInFolder(const std::string& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string found = entry.path().filename().string();
    if (ole::EqualsNoCase(found, name)) return found;
  }
  return name;
}

}  // namespace

bool CConvertShapes::ConvertShapes() {
  const corva::EventsIgnored ignored(CommandHandler(), "", "SCW");
  const std::string title = state_ ? state_->Start.WizardTitle : std::string();
  corva::CProgressBar* progress = Context().ProgressBar.get();
  const auto hideProgress = [progress] {
    if (progress && progress->MaxValue() > kProgressAbove) progress->Hide();
  };
  bool result = false;
  try {
    if (!state_) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.ConvertShapes", "No wizard run is given.");
    WizardState& state = *state_;
    tavlo::TavloApplication& host = AppTavlo();
    // The host's batch flag is the user's setting; the run only borrows it.
    const ole::ScopedValue<std::int32_t> batch(host.BatchFlag, host.BatchFlag);

    if (!state.Conversion.ConvertedStencil && state.Source.SourceKind != kCWSourceDrawing)
      state.Conversion.ConvertedStencil = host.Documents()->Add("kxs");
    // A conversion run again copies every master again: the copies of the
    // last one go first, so the stencil holds one set.
    if (state.Start.WizardMode)
      for (const auto& master : state.Conversion.CopiedMasters)
        if (!master->IsDeleted()) master->Delete();
    state.Conversion.CopiedMasters.clear();

    if (progress) {
      progress->SetFormCaption(title);
      progress->SetMessage(LoadResString(str::kConvertingShapes));
      progress->SetCurValue(0);
      progress->SetMaxValue(state.Model.ShapesToConvert);
      if (progress->MaxValue() > kProgressAbove) progress->Show();
    }

    bool shapesConverted = true;
    for (std::int32_t n = 1; n <= state.Model.WizardShapes->Count(); ++n) {
      CCWShape& cwShape = *state.Model.WizardShapes->Item(n);
      try {
        ConvertWizardShape(cwShape);
      } catch (const std::exception& e) {
        shapesConverted = false;
        hideProgress();
        LogItem(KSLogTypeError, LoadResString(str::kShapeFunctionsFailed) + cwShape.Name,
                ole::CauseDetails("CConvertShapes.ConvertShapes", e));
        (void)ShowMessage(LoadResString(str::kShapeFunctionsFailed) + cwShape.Name,
                          corva::kMbExclamation, title);
      }
      if (progress) progress->Increment();
    }
    hideProgress();

    if (NewDatasheets(state_).CreateNewDatasheets()) {
      const std::int32_t endAction = SaveConvertedStencil();
      if (state.Conversion.ConvertedStencil) {
        const std::string path = state.Conversion.ConvertedStencil->FilePath();
        if (!state.Stencil.WizardDocuments.Exists(ole::Variant(path)))
          state.Stencil.WizardDocuments.Add(ole::Variant(path), ole::Variant(endAction));
      }
      if (state.Model.NewDatasheetsAdded) Context().Factory.CustDSCategorize()->ShowDialog(true);
      result = shapesConverted;
    }
  } catch (const std::exception& e) {
    result = false;
    hideProgress();
    LogItem(KSLogTypeError, LoadResString(str::kConversionFailed),
            ole::CauseDetails("CConvertShapes.ConvertShapes", e));
    (void)ShowMessage(LoadResString(str::kConversionFailed), corva::kMbExclamation, title);
  }
  return result;
}

void CConvertShapes::ConvertWizardShape(CCWShape& cwShape) {
  WizardState& state = *state_;
  std::shared_ptr<tavlo::TavloMaster> master;
  if (ConvertsInPlace(cwShape)) {
    master = cwShape.TavloMaster;
  } else {
    if (!state.Conversion.ConvertedStencil)
      ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.ConvertShapes", "No stencil receives the masters.");
    const ole::DispatchPtr source = cwShape.TavloMaster ? ole::DispatchPtr(cwShape.TavloMaster)
                                                        : ole::DispatchPtr(cwShape.TavloShape);
    master = state.Conversion.ConvertedStencil->AddMasterFrom(source, 0, 0);
    state.Conversion.CopiedMasters.push_back(master);
  }
  // The grouping step replaces the master's shapes: the top shape is taken anew.
  const auto top = [&master] { return master->Shapes()->Item(ole::Variant(std::int32_t{1})); };
  const std::string data3 = top()->Data3();
  const std::int16_t currentType = CCWShape::CWShapeType(data3);
  const std::int16_t currentKind = CCWShape::CWSpecialShape(data3);

  if (cwShape.ShapeType != kCWTypeNone) {
    const double version = cwShape.OldVersion();
    std::optional<CMigrateShape> recorded;
    if (version == 5 || version == 6) {
      recorded.emplace(ContextRef());
      recorded->ExamineShape(cwShape.TavloShape);
    }
    prepare_.SetProperties(cwShape, master);
    const bool unchanged =
        !state.Start.WizardMode && currentType == cwShape.ShapeType && currentKind == cwShape.SpecialShape;
    if (!unchanged) {
      if (version == 0) prepare_.GroupShapes(cwShape, master);
      prepare_.RemoveSolutionCells(cwShape, top());
      prepare_.RemoveOldSubShapes(cwShape, top());
      cells_.AddSolutionRows(cwShape, top());
      cells_.SetFormulas(cwShape, top());
    }
    // Also for an unchanged shape: its datasheet may have changed.
    data_.WriteShapeData(cwShape, top());
    if (!unchanged && recorded) {
      recorded->ChangeShape(top());
      recorded->ResetShape(kRestoreLook);
    }
  }
  AppTavlo().BatchFlag = -1;
}

std::int32_t CConvertShapes::SaveConvertedStencil() {
  WizardState& state = *state_;
  if (state.Start.WizardMode) {
    if (!state.Finish.SaveStencil) return kEndLeftOpen;
    if (FileSystem().GetExtensionName(state.Finish.TargetStencilFile).empty())
      state.Finish.TargetStencilFile += LoadResString(str::kStencilExtension);
    state.Conversion.ConvertedStencil->SaveAs(state.Finish.TargetStencilFile);
    return kEndSaved;
  }
  if (state.Source.SourceKind != kCWSourceStencil) return kEndLeftOpen;
  // The converted copy goes into the project folder under the source
  // stencil's name as it is written; a file of that name in other letter
  // case is replaced, not set beside.
  if (!state.Stencil.SourceDocument)
    ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.ConvertShapes", "The source stencil is not known.");
  std::string folder = Project().ProjectPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string sourcePath = state.Stencil.SourceDocument->FilePath();
  const ole::Variant sourceKey(sourcePath);
  state.Finish.TargetStencilFile = folder + NameInFolder(folder, state.Stencil.SourceDocument->Name());
  if (state.Finish.TargetStencilFile == sourcePath) {
    // The copy takes the source's own file: the source is closed and forgotten.
    if (!state.Stencil.SourceDocument->IsClosed()) state.Stencil.SourceDocument->Close();
    if (state.Stencil.WizardDocuments.Exists(sourceKey)) state.Stencil.WizardDocuments.Remove(sourceKey);
  } else if (const ole::Variant* code = state.Stencil.WizardDocuments.Find(sourcePath);
             code && code->ToInt32() == kEndSaved) {
    // A source stencil the user had open stays open as it is, unsaved
    // changes and all: the end of the run neither saves nor closes it.
    state.Stencil.WizardDocuments.Remove(sourceKey);
  }
  state.Conversion.ConvertedStencil->SaveAs(state.Finish.TargetStencilFile);
  return kEndSaved;
}

// Migrating a shape or a master of the previous version through the same
// engine steps, keeping what the user had made of it.

namespace {

constexpr std::int16_t kMigrateShapeReset = kResetShapeData | kResetTextPosition | kResetAssocControl |
                                            kResetText | kResetAssocLine | kResetTextFormat;  // 111

// The conversion shape a previous-version shape stands for.
CCWShape WizardShapeOf(const std::string& name, const std::shared_ptr<tavlo::TavloShape>& shape) {
  CCWShape cw;
  cw.Name = name;
  cw.NameU = name;
  cw.ShapeType = CCWShape::CWShapeType(shape->Data3());
  cw.SpecialShape = CCWShape::CWSpecialShape(shape->Data3());
  cw.TavloShape = shape;
  return cw;
}

}  // namespace

void CConvertShapes::ConvertInPlace(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape) {
  prepare_.RemoveSolutionCells(cwShape, shape);
  prepare_.RemoveOldSubShapes(cwShape, shape);
  cells_.AddSolutionRows(cwShape, shape);
  cells_.SetFormulas(cwShape, shape);
}

bool CConvertShapes::MigrateShape(const std::shared_ptr<tavlo::TavloShape>& shape) {
  const corva::EventsIgnored ignored(CommandHandler(), "", "MigrateShape");
  try {
    if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateShape");
    auto parser = std::make_shared<ledgery::CShapeParser>();
    parser->SetData3(shape->Data3());
    CMigrateShape state(ContextRef());
    state.ExamineShape(shape);
    if (parser->Version() != 5) return true;
    // A shape whose examination failed is left as it was, for a later
    // migration: converting it would lose its text and positions.
    if (!state.Shape()) return false;
    if (parser->Behavior() == ledgery::pidBehavPipeline && state.HasMaster()) {
      const auto copy = shape->Master()->OpenCopy();
      MigrateMaster(copy);
      copy->CloseCopy();
    } else if (IsSolutionShapeType(parser->ShapeType())) {
      ConvertInPlace(WizardShapeOf(shape->Name(), shape), shape);
    }
    state.ResetShape(kMigrateShapeReset);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CConvertShapes::MigrateMaster(const std::shared_ptr<tavlo::TavloMaster>& master) {
  try {
    if (!master) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateMaster");
    const auto top = master->Shapes()->Item(ole::Variant(1));
    auto parser = std::make_shared<ledgery::CShapeParser>();
    parser->SetData3(top->Data3());
    if (parser->Version() != 5) return;
    if (IsSolutionShapeType(parser->ShapeType())) {
      CCWShape cw = WizardShapeOf(master->Name(), top);
      cw.TavloMaster = master;
      ConvertInPlace(cw, top);
    }
    top->SetData3(parser->Data3());
  } catch (const std::exception& e) {
    const std::string name = master ? master->Name() : std::string();
    const std::string text = LoadResString(str::kShapeConversionFailed) + name;
    LogItem(KSLogTypeError, text, ole::CauseDetails("CConvertShapes.MigrateMaster", e));
    ole::Raise(ole::ObjectError(4503), "CConvertShapes.MigrateMaster", text);
  }
}

// Migrating a whole document of the previous version: its top-level shapes,
// the masters of its own stencil and, on drawings, the assemblies its shapes
// were tied into by group id.

namespace {

constexpr std::int32_t kDocDrawing = 1;
constexpr std::int32_t kDocNotInProject = 7;
constexpr std::int32_t kMasterSkipBits = 15;
constexpr std::int16_t kResetAll = 127;

// What the migration was working on when an error arrived.
enum Severity : std::int16_t { kOnDocument = 0, kOnMaster = 1, kOnShape = 2 };

void Warn(const DialogsPart& part, const std::string& text) {
  (void)part.ShowMessage(text, corva::kMbExclamation, part.LoadResString(str::kConvertingDrawing));
}

void LogFailure(const DialogsPart& part, Severity severity, const std::exception& error) {
  const auto* automation = dynamic_cast<const ole::AutomationError*>(&error);
  part.LogItem(corva::KSLogTypeEvent, "Error in MigrateDrawing",
          "iErrorSeverity: " + std::to_string(severity) + "\r\n" +
              std::to_string(automation ? automation->Number() : 0) + "\r\n" + DescriptionOf(error));
}

}  // namespace

bool CConvertShapes::MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>& document) {
  bool result = true;
  const corva::EventsIgnored ignored(CommandHandler(), "", "MigrateDrawing");
  try {
    if (!document) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateDrawing");
    const auto app = AppTavlo().Self();
    // Taken before anything changes: the reset at the end restores from it.
    CMigrateShapes record(ContextRef());
    record.Add(document);
    const ole::ScopedValue<std::int32_t> batch(app->BatchFlag, 0);

    const std::int32_t docType = Project().GetDocType(document->FilePath());
    const bool assemblies = docType == kDocDrawing || docType == kDocNotInProject;
    std::map<std::int32_t, CMigrateAssemblies> pageAssemblies;
    const auto pages = document->Pages();
    if (assemblies)
      for (std::int32_t n = 1; n <= pages->Count(); ++n) pageAssemblies.try_emplace(n, ContextRef()).first->second.FindAssemblies(pages->Item(ole::Variant(n)));

    // A shape that could not be migrated is told and counted; the others go on.
    for (std::int32_t p = 0; p < record.PageCount(); ++p)
      for (std::int32_t s = 0; s < record.ShapeCount(p); ++s) {
        std::shared_ptr<tavlo::TavloShape> shape;
        try {
          shape = record.HostShape(p, s);
          if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateDrawing");
          if (!MigrateShape(shape))
            ole::Raise(ole::ObjectError(4503), "CConvertShapes.MigrateShape",
                       LoadResString(str::kShapeConversionFailed) + shape->Name());
        } catch (const std::exception& e) {
          result = false;
          LogFailure(*this, kOnShape, e);
          Warn(*this, LoadResString(str::kDocumentShapeConversionFailed) +
                          (shape ? shape->Name() : std::string()));
        }
      }

    const auto masters = document->Masters();
    for (std::int32_t m = 1; m <= masters->Count(); ++m) {
      std::shared_ptr<tavlo::TavloMaster> master;
      try {
        master = masters->Item(ole::Variant(m));
        if ((master->Attributes & kMasterSkipBits) != 0) continue;
        const auto copy = master->OpenCopy();
        MigrateMaster(copy);
        copy->CloseCopy();
      } catch (const std::exception& e) {
        result = false;
        LogFailure(*this, kOnMaster, e);
        Warn(*this, LoadResString(str::kMasterConversionFailed) +
                        (master ? master->Name() : std::string()));
      }
    }

    for (auto& [n, onPage] : pageAssemblies) onPage.GroupAssemblies();

    for (std::int32_t p = 0; p < record.PageCount(); ++p)
      for (std::int32_t s = 0; s < record.ShapeCount(p); ++s)
        if (const auto state = record.Item(p, s)) state->ResetShape(kResetAll);
  } catch (const std::exception& e) {
    result = false;
    LogFailure(*this, kOnDocument, e);
    Warn(*this, LoadResString(str::kDocumentConversionFailed));
  }
  return result;
}

}  // namespace formbay
