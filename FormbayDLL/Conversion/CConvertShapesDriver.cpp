// CConvertShapes: the wizards' entry. Every wizard shape becomes a master of
// the converted stencil (or, for a drawing's or the CAD import's master, is
// converted in place); then the new datasheets and fields are made and the
// stencil is saved or left for the end of the wizard. The solution's
// ignore-events scope is held, and the host's batch flag kept, for the whole
// run on every path.
#include <filesystem>
#include <optional>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/CProgressBar.h"
#include "FormbayDLL/Commands/DialogFactory.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowStencilExtension = 8521;
constexpr std::int32_t kRowConverting = 8848;
constexpr std::int32_t kRowShapeFailed = 8916;
constexpr std::int32_t kRowRunFailed = 8917;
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
  const std::string title = state_ ? state_->WizardTitle : std::string();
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

    if (!state.ConvertedStencil && state.SourceKind != kCWSourceDrawing)
      state.ConvertedStencil = host.Documents()->Add("kxs");
    // A conversion run again copies every master again: the copies of the
    // last one go first, so the stencil holds one set.
    if (state.WizardMode)
      for (const auto& master : state.CopiedMasters)
        if (!master->IsDeleted()) master->Delete();
    state.CopiedMasters.clear();

    if (progress) {
      progress->SetFormCaption(title);
      progress->SetMessage(LoadResString(kRowConverting));
      progress->SetCurValue(0);
      progress->SetMaxValue(state.ShapesToConvert);
      if (progress->MaxValue() > kProgressAbove) progress->Show();
    }

    bool shapesConverted = true;
    for (std::int32_t n = 1; n <= state.WizardShapes->Count(); ++n) {
      CCWShape& cwShape = *state.WizardShapes->Item(n);
      try {
        ConvertWizardShape(cwShape);
      } catch (const std::exception& e) {
        shapesConverted = false;
        hideProgress();
        LogItem(KSLogTypeError, LoadResString(kRowShapeFailed) + cwShape.Name,
                ole::CauseDetails("CConvertShapes.ConvertShapes", e));
        (void)formbay::ShowMessage(LoadResString(kRowShapeFailed) + cwShape.Name, corva::kMbExclamation, title);
      }
      if (progress) progress->Increment();
    }
    hideProgress();

    if (CreateNewDatasheets()) {
      const std::int32_t endAction = SaveConvertedStencil();
      if (state.ConvertedStencil) {
        const std::string path = state.ConvertedStencil->FilePath();
        if (!state.WizardDocuments.Exists(ole::Variant(path)))
          state.WizardDocuments.Add(ole::Variant(path), ole::Variant(endAction));
      }
      if (state.NewDatasheetsAdded) Context().Factory.CustDSCategorize()->ShowDialog(true);
      result = shapesConverted;
    }
  } catch (const std::exception& e) {
    result = false;
    hideProgress();
    LogItem(KSLogTypeError, LoadResString(kRowRunFailed),
            ole::CauseDetails("CConvertShapes.ConvertShapes", e));
    (void)formbay::ShowMessage(LoadResString(kRowRunFailed), corva::kMbExclamation, title);
  }
  return result;
}

void CConvertShapes::ConvertWizardShape(CCWShape& cwShape) {
  WizardState& state = *state_;
  std::shared_ptr<tavlo::TavloMaster> master;
  if (ConvertsInPlace(cwShape)) {
    master = cwShape.TavloMaster;
  } else {
    if (!state.ConvertedStencil)
      ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.ConvertShapes", "No stencil receives the masters.");
    const ole::DispatchPtr source = cwShape.TavloMaster ? ole::DispatchPtr(cwShape.TavloMaster)
                                                        : ole::DispatchPtr(cwShape.TavloShape);
    master = state.ConvertedStencil->AddMasterFrom(source, 0, 0);
    state.CopiedMasters.push_back(master);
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
      recorded.emplace();
      recorded->ExamineShape(cwShape.TavloShape);
    }
    SetProperties(cwShape, master);
    const bool unchanged =
        !state.WizardMode && currentType == cwShape.ShapeType && currentKind == cwShape.SpecialShape;
    if (!unchanged) {
      if (version == 0) GroupShapes(cwShape, master);
      RemoveSolutionCells(cwShape, top());
      RemoveOldSubShapes(cwShape, top());
      AddSolutionRows(cwShape, top());
      SetFormulas(cwShape, top());
    }
    // Also for an unchanged shape: its datasheet may have changed.
    WriteShapeData(cwShape, top());
    if (!unchanged && recorded) {
      recorded->ChangeShape(top());
      recorded->ResetShape(kRestoreLook);
    }
  }
  AppTavlo().BatchFlag = -1;
}

std::int32_t CConvertShapes::SaveConvertedStencil() {
  WizardState& state = *state_;
  if (state.WizardMode) {
    if (!state.SaveStencil) return kEndLeftOpen;
    if (FileSystem().GetExtensionName(state.TargetStencilFile).empty())
      state.TargetStencilFile += LoadResString(kRowStencilExtension);
    state.ConvertedStencil->SaveAs(state.TargetStencilFile);
    return kEndSaved;
  }
  if (state.SourceKind != kCWSourceStencil) return kEndLeftOpen;
  // The converted copy goes into the project folder under the source
  // stencil's name as it is written; a file of that name in other letter
  // case is replaced, not set beside.
  if (!state.SourceDocument)
    ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.ConvertShapes", "The source stencil is not known.");
  std::string folder = Project().ProjectPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string sourcePath = state.SourceDocument->FilePath();
  const ole::Variant sourceKey(sourcePath);
  state.TargetStencilFile = folder + NameInFolder(folder, state.SourceDocument->Name());
  if (state.TargetStencilFile == sourcePath) {
    // The copy takes the source's own file: the source is closed and forgotten.
    if (!state.SourceDocument->IsClosed()) state.SourceDocument->Close();
    if (state.WizardDocuments.Exists(sourceKey)) state.WizardDocuments.Remove(sourceKey);
  } else if (const ole::Variant* code = state.WizardDocuments.Find(sourcePath);
             code && code->ToInt32() == kEndSaved) {
    // A source stencil the user had open stays open as it is, unsaved
    // changes and all: the end of the run neither saves nor closes it.
    state.WizardDocuments.Remove(sourceKey);
  }
  state.ConvertedStencil->SaveAs(state.TargetStencilFile);
  return kEndSaved;
}

}  // namespace formbay
