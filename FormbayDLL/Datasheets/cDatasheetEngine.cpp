// cDatasheet's datasheets and fields made without a dialog, for the
// conversion engine: what New Datasheet and the Datasheet Builder do for a
// person, done from a name and a list of field records. Every answer of the
// project is looked at: a False is a failure like a raised one.
#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloShape.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowUncategorized = 8508;
constexpr std::int32_t kRowFileNotFound = 8534;
constexpr const char* kFormsFolder = "Datasheets/";
constexpr const char* kFormExtension = ".kxt";
constexpr std::int32_t kOpenTemplate = 9;  // a copy of the template, out of sight
constexpr std::int32_t kOpenForm = 8;
constexpr std::int32_t kDocumentOpenedType = 3;  // what the document notice of a form carries

void ShowWarning(const std::string& text) {
  (void)formbay::ShowMessage(text, corva::kMbExclamation, Globals().LocNames()->SolutionName());
}

// A False from the project is refused like a raised failure.
void Require(bool answer, const char* operation, const std::string& what) {
  if (!answer) ole::Raise(ole::hr::kFail, std::string("cProject::") + operation, "The project refused " + what + ".");
}

}  // namespace

bool cDatasheet::AddNewDatasheet(const std::string& dsName) {
  try {
    ledgery::cProject& project = Project();
    // The form of a datasheet the project holds is not written over.
    for (const std::string& existing : project.GetDatasheetList())
      if (ole::EqualsNoCase(existing, dsName))
        ole::Raise(ole::hr::kFail, "cDatasheet::AddNewDatasheet", "The datasheet " + dsName + " exists already.");
    const std::string path = project.ProjectPath() + kFormsFolder + dsName + kFormExtension;
    const auto form =
        AppTavlo().Documents()->OpenWithFlags(project.DefaultProjectPath() + Context().NewDatasheetTemplate,
                                              kOpenTemplate);
    form->SaveAs(path);
    form->Close();
    Require(project.AddDatasheet(dsName, LoadResString(kRowUncategorized)), "AddDatasheet",
            "the datasheet " + dsName);
    Require(project.AddDocument(dsName, path, corva::pidDocTypeDatasheet), "AddDocument",
            "the document " + path);
    return true;
  } catch (const std::exception& e) {
    ShowWarning(DescriptionOf(e));
    return false;
  }
}

bool cDatasheet::AddNewFields(const std::string& dsName,
                              const std::vector<std::shared_ptr<ledgery::cFieldInfo>>& fieldInfos) {
  SetDSName(dsName);
  tavlo::TavloApplication& host = AppTavlo();
  try {
    const std::string path = Project().GetFullName(dsName, corva::pidDocTypeDatasheet);
    try {
      (void)host.Documents()->OpenWithFlags(path, kOpenForm);
    } catch (const ole::AutomationError& e) {
      if (e.Number() != tavlo::kErrorFileNotFound) throw;
      ShowWarning(LoadResString(kRowFileNotFound) + dsName);
      return false;
    }
    NotifyDocumentChange(corva::pidKXLDocOpened, path, kDocumentOpenedType, {});
    host.UpdateFlag = 0;
    for (const auto& record : fieldInfos) {
      fieldInfo_ = record;
      // A shape that cannot be placed shows its own failure and leaves nothing.
      if (!AddFieldShape(true)) {
        host.UpdateFlag = -1;
        return false;
      }
      try {
        Require(Project().AddField(dsName, record->FieldName(), record), "AddField",
                "the field " + record->FieldName());
      } catch (...) {
        // No shape stays on the form for a field the project does not hold.
        const auto shape = newShapes_.back();
        newShapes_.pop_back();
        newFields_.pop_back();
        if (!shape->IsDeleted()) shape->Delete();
        record->SetShapeID(-1);
        throw;
      }
    }
    host.UpdateFlag = -1;
    return true;
  } catch (const std::exception& e) {
    host.UpdateFlag = -1;
    ShowWarning(DescriptionOf(e));
    return false;
  }
}

}  // namespace formbay
