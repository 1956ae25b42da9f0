// cDatasheet's printing: one print copy of a datasheet's form, filled and
// printed on the default printer for every component in tag order, with a
// progress display that can be cancelled; and every datasheet of a
// category printed in turn.
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "Forms/Desktop.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowNoDefaultPrinter = 8945;
constexpr const char* kProgressCaption = "Print Datasheets";
constexpr const char* kRecordIdColumn = "_RecordID";

// Whether the system has a default printer, shown as 8945 when it has none.
bool DefaultPrinterFound() {
  try {
    (void)forms::Desktop::Instance().GetPrinter().DeviceName();
    return true;
  } catch (const std::exception&) {
    (void)formbay::ShowMessage(LoadResString(kRowNoDefaultPrinter), corva::kMbCritical);
    return false;
  }
}

// Runs one step of the cleanup after printing; its failure is logged and
// the next step runs.
template <class Step>
void Cleanup(const char* what, Step step) {
  RunLogged(std::string("cDatasheet::PrintDatasheets: ") + what, step);
}

}  // namespace

void cDatasheet::PrintDatasheets(const std::string& datasheet) {
  if (!DefaultPrinterFound()) return;
  bool explorerHidden = false;
  bool failureShown = false;
  std::shared_ptr<tavlo::TavloDocument> copy;
  std::string registeredName;
  std::string tempPath;
  corva::CProgressBar* progress = Context().ProgressBar.get();
  try {
    std::vector<std::string> names = Project().GetFieldList(0, datasheet);
    // Each row's component is read with the fields, for its display values.
    std::vector<std::string> columns = names;
    columns.push_back(kRecordIdColumn);
    ole::SafeArray rows;
    if (!Database().GetDBValuesList(datasheet, "*", "*", columns, rows)) return;
    const std::int32_t count = rows.Count(1);
    if (count == 0) return;
    const FieldInfos infos = ReadFieldInfos(datasheet, names);

    CommandHandler().DoCommand(corva::KSCmd_HideProjectExplorer, nullptr, corva::KS_DoNow);
    explorerHidden = true;
    if (progress) {
      progress->SetFormCaption(kProgressCaption);
      progress->SetMessage(datasheet);
      progress->SetMaxValue(count);
      progress->SetShowCancelButton(true);
      progress->Show();
    }
    std::string formPath;
    OpenRunModeDocument(datasheet, formPath, copy);
    if (!copy) {
      failureShown = true;  // by the opening itself
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::PrintDatasheets");
    }
    registeredName = copy->Name();
    copy->PrintTilesAcross = 1;
    copy->PrintTilesDown = 1;
    copy->PrintFitFlag = true;
    copy->SaveAs(FileSystem().GetTempName());
    tempPath = copy->FilePath();
    const std::int32_t idColumn = rows.UBound(2);
    for (std::int32_t j = rows.LBound(1); j <= rows.UBound(1); ++j) {
      FillFieldShapes(*copy, infos, ReadValues(datasheet, rows.At(j, idColumn).ToString(), names));
      copy->Save();
      copy->Print();
      if (progress && progress->CancelClicked()) break;
      if (progress) progress->Increment();
    }
  } catch (const std::exception& e) {
    if (!failureShown) (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
  if (!explorerHidden) return;
  // Whatever failed above, the display, the copy, its registration, the
  // Explorer, the windows and the temporary file are put right.
  if (progress) Cleanup("Hide", [&] { progress->Hide(); });
  if (copy) Cleanup("Close", [&] { copy->Close(); });
  // Host events are off while printing: the project does not see the copy
  // close and would keep its registration.
  if (!registeredName.empty())
    Cleanup("RemoveDocument", [&] { (void)Project().RemoveDocument(registeredName); });
  Cleanup("ShowProjectExplorer", [] {
    CommandHandler().DoCommand(corva::KSCmd_ShowProjectExplorer, nullptr, corva::KS_DoNow);
  });
  Cleanup("Arrange", [] { AppTavlo().Windows()->Arrange(0); });
  if (!tempPath.empty()) Cleanup("DeleteFile", [&] { FileSystem().DeleteFile(tempPath); });
  Cleanup("Activate", [] {
    const auto windows = AppTavlo().Windows();
    const std::string explorer = Globals().LocNames()->ProjectExplorerWindowName();
    for (std::int32_t i = 1; i <= windows->Count(); ++i) {
      const auto window = windows->Item(i);
      if (ole::EqualsNoCase(window->Caption(), explorer)) window->Activate();
    }
  });
}

void cDatasheet::PrintCategoryDatasheets(const std::string& category) {
  if (!DefaultPrinterFound()) return;
  for (const std::string& datasheet : Project().GetDSByCat(category)) PrintDatasheets(datasheet);
}

}  // namespace formbay
