/*
 * Runs the removal of project documents from a modal dialog. ShowForm fills the controls and hands
 * itself to the dialog as its driver; while the dialog is up, UpdateBassedOn refills the list and
 * RemoveForm works through the selected names. The document type and the by-category flag, set
 * from the type box, decide what is listed and how a chosen name is resolved and checked.
 * m_frmDialog is set only while ShowForm runs, and both driver methods return at once without it.
 * For each document, the checks come first, then removal from the project, and the file last.
 */
#include "FormbayDLL/Customization/cRemoveForm.h"

#include <filesystem>

#include "Automation/SafeArray.h"
#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/dlgCustRemoveDS.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"

namespace formbay {
namespace {

using namespace corva;

constexpr const char* kFormExtension = ".kxt";
constexpr const char* kRecordIDField = "_RecordID";

// Whether a path lies inside a folder, by their names: ".." steps are worked
// out, so "Lists/../../x" is outside. A relative path is outside.
bool LiesInside(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  // Works on the path texts alone and does not touch the disk. With the folder C:/P,
  // "C:/P/Lists/a.kxt" gives "Lists/a.kxt" and is inside, while "C:/P2/a.kxt" gives "../P2/a.kxt"
  // and is outside, which a plain comparison of the leading text would miss. An empty result, as
  // between two drives, means outside, and "." is the folder itself.
  const fs::path file = fs::path(path).lexically_normal();
  const fs::path root = fs::path(folder).lexically_normal();
  if (!file.is_absolute() || !root.is_absolute()) return false;
  const fs::path relative = file.lexically_relative(root);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

cRemoveForm::cRemoveForm(DialogsContextRef context)
    : DialogsPart(std::move(context)), m_nDocType(pidDocTypeDatasheet) { LoadTexts(); }

cRemoveForm::~cRemoveForm() = default;

// These texts are more than captions: UpdateBassedOn compares the type box's text with them to
// find the document type, so the box must be filled from the same members.
void cRemoveForm::LoadTexts() {
  caption_ = LoadResString(str::kRemoveDocumentTitle);
  datasheetText_ = LoadResString(str::kDatasheet);
  listText_ = LoadResString(str::kList);
  sheetFormatText_ = LoadResString(str::kSheetFormat);
  loadErrorText_ = LoadResString(str::kFormLoadFailed);
  inUseText_ = LoadResString(str::kDatasheetInUse);
  removeErrorText_ = LoadResString(str::kRemoveDocumentFailed);
}

void cRemoveForm::ShowForm() {
  try {
    m_frmDialog = forms::Form::New<dlgCustRemoveDS>(ContextRef());
    dlgCustRemoveDS& dialog = *m_frmDialog;
    auto& type = dialog.Get<forms::ComboBox>("cmbType");
    type.Clear();
    // The order has to follow the type numbers, because the list index is the type less the
    // datasheet type: datasheet 2 gives 0, list 3 gives 1, sheet format 4 gives 2.
    type.AddItem(datasheetText_);
    type.AddItem(listText_);
    type.AddItem(sheetFormatText_);
    type.ListIndex(static_cast<std::int16_t>(m_nDocType - pidDocTypeDatasheet));
    auto& category = dialog.Get<forms::ComboBox>("cmbCategory");
    category.Clear();
    for (const std::string& name : Project().GetCategoryList()) category.AddItem(name);
    dialog.Get<forms::ListBox>("lstForms").Clear();
    // Fills the list before the dialog appears, as StartUp returns only after it has been closed.
    UpdateBassedOn();
    dialog.StartUp(this);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::ShowForm");
    (void)ShowMessage(loadErrorText_ + "\r\n" + DescriptionOf(e), kMbExclamation);
  }
  // Stands after the catch so that the dialog is unloaded after an error too. The pointer may
  // still be null when creating the dialog failed.
  if (m_frmDialog) m_frmDialog->Unload();
  m_frmDialog.reset();
}

// A text that matches none of the three leaves type and flag as they were, and the list is filled
// again for the previous type.
void cRemoveForm::UpdateBassedOn() {
  if (!m_frmDialog) return;
  const std::string text = m_frmDialog->Get<forms::ComboBox>("cmbType").Text();
  if (text == datasheetText_) {
    m_nDocType = pidDocTypeDatasheet;
    m_bByCategory = true;
  } else if (text == listText_) {
    m_nDocType = pidDocTypeList;
    m_bByCategory = false;
  } else if (text == sheetFormatText_) {
    m_nDocType = pidDocTypeSheetFormat;
    m_bByCategory = false;
  }
  FillDocumentList();
}

// Needs an existing dialog, which UpdateBassedOn has checked. An error is logged and shown here
// and does not reach the caller.
void cRemoveForm::FillDocumentList() {
  dlgCustRemoveDS& dialog = *m_frmDialog;
  try {
    auto& category = dialog.Get<forms::ComboBox>("cmbCategory");
    auto& categoryLabel = dialog.Get<forms::Label>("lblCategory");
    if (m_bByCategory) {
      category.Enabled(true);
      categoryLabel.Enabled(true);
      category.BackColor(forms::kSysWindowBackground);
    } else {
      // Drops the chosen category, so it does not linger in the disabled box while lists or sheet
      // formats are shown.
      category.ListIndex(-1);
      category.Enabled(false);
      categoryLabel.Enabled(false);
      category.BackColor(forms::kSysButtonFace);
    }
    // Writes the type back to the box, so the box and m_nDocType agree even when the box's text
    // was not recognised.
    dialog.Get<forms::ComboBox>("cmbType").ListIndex(
        static_cast<std::int16_t>(m_nDocType - pidDocTypeDatasheet));
    const std::vector<std::string> names = Project().GetDocListByType(m_nDocType);
    auto& list = dialog.Get<forms::ListBox>("lstForms");
    list.Clear();
    if (m_bByCategory) {
      // With no category chosen no datasheet is listed.
      const std::string chosen = category.Text();
      if (!chosen.empty())
        for (const std::string& name : names)
          if (Project().GetCategory(name) == chosen) list.AddItem(name);
    } else {
      for (const std::string& name : names) list.AddItem(name);
    }
    // A single entry is selected at once, so the user need not pick it.
    if (list.ListCount() == 1) list.Selected(0, true);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::FillDocumentList");
    (void)ShowMessage(loadErrorText_ + "\r\n" + DescriptionOf(e), kMbExclamation);
  }
}

void cRemoveForm::ShowRemoveError(const std::string& text) const {
  (void)ShowMessage(removeErrorText_ + "\r\n" + text, kMbExclamation, caption_);
}

// Compares file names without folder or letter case: "Pump" is looked for as "Pump.kxt" and also
// matches "PUMP.KXT". A document of that name opened from another folder counts as open too.
bool cRemoveForm::IsOpenInHost(const std::string& bareName) const {
  const std::string fileName = bareName + kFormExtension;
  const auto documents = AppTavlo().Documents();
  for (std::int32_t i = 1; i <= documents->Count(); ++i)
    if (ole::EqualsNoCase(documents->Item(ole::Variant(i))->Name(), fileName)) return true;
  return false;
}

// A datasheet is in use while any document holds a component record of it.
// When that cannot be found out, it counts as in use: its tables are not
// dropped on a guess.
bool cRemoveForm::IsDatasheetInUse(const std::string& bareName) const {
  ole::SafeArray records;
  bool found = false;
  try {
    found = Database().GetDBValuesList(bareName, "*", "*", {kRecordIDField}, records);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::RemoveForm");
    ShowRemoveError(bareName);
    return true;
  }
  // Both conditions are needed: a successful query that brings no records leaves the datasheet
  // free for removal.
  if (found && ArrayCount(ole::Variant(records), 1) > 0) {
    (void)ShowMessage(inUseText_ + bareName, kMbInformation, caption_);
    return true;
  }
  return false;
}

// Only a file inside the project folder is deleted: a document registered
// under a path elsewhere (a database from another project) keeps its file.
void cRemoveForm::DeleteDocumentFile(const std::string& fullName) const {
  if (!LiesInside(fullName, Project().ProjectPath())) {
    LogItem(KSLogTypeError, "The file lies outside the project folder: " + fullName,
            "cRemoveForm::RemoveForm");
    ShowRemoveError(fullName);
    return;
  }
  // An error here is not caught in this method; it reaches the outer catch of RemoveForm and ends
  // the run, leaving later selections untouched.
  FileSystem().DeleteFile(fullName);
}

void cRemoveForm::RemoveForm() {
  if (!m_frmDialog) return;
  try {
    auto& list = m_frmDialog->Get<forms::ListBox>("lstForms");
    if (list.SelCount() == 0) return;
    // The list is not refilled inside the loop, so index i and the selection keep matching while
    // documents are removed. A document that is refused or fails in one of the checked steps is
    // skipped, and the loop goes on with the next one.
    for (std::int16_t i = 0; i < list.ListCount(); ++i) {
      if (!list.Selected(i)) continue;
      const std::string name = list.List(i);
      if (IsOpenInHost(name)) {
        (void)ShowMessage(LoadResString(str::kDocumentOpenInHost) + name + kFormExtension,
                                   kMbExclamation);
        continue;
      }
      // Only datasheets are checked for records; lists and sheet formats go straight on. The check
      // shows its own message, so nothing more is said here.
      if (m_nDocType == pidDocTypeDatasheet && IsDatasheetInUse(name)) continue;
      std::string fullName;
      try {
        // The full name is fetched while the document is still registered, and the same path then
        // serves both the removal and the deletion of the file.
        fullName = Project().GetFullName(name, m_nDocType);
      } catch (const std::exception& e) {
        LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::RemoveForm");
        ShowRemoveError(name);
        continue;
      }
      // Stays false both when RemoveDocument answers false and when it throws, so either way the
      // user sees the same message and the file is kept.
      bool removed = false;
      try {
        removed = Project().RemoveDocument(fullName);
      } catch (const std::exception& e) {
        LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::RemoveForm");
      }
      // A document still registered keeps its file.
      if (!removed) {
        ShowRemoveError(fullName);
        continue;
      }
      if (deleteFile_) DeleteDocumentFile(fullName);
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cRemoveForm::RemoveForm");
    (void)ShowMessage(removeErrorText_ + "\r\n" + DescriptionOf(e), kMbExclamation);
  }
}

}  // namespace formbay
