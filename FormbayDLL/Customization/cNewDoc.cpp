/*
 * Creates a new drawing, datasheet or sheet format from a template, optionally based on an
 * existing document. ShowForm fills the dialog for the document type and starts it with this
 * object as its driver. AcceptName checks the input and passes on to OpenTemplate, which checks
 * that the name is free, hides the dialog and calls the Make method for the type. The Make methods
 * open through Open, which records the path in opening_ so that OpenTemplate can name a missing
 * file in its message.
 */
#include "FormbayDLL/Customization/cNewDoc.h"

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/cNewPage.h"
#include "FormbayDLL/Customization/dlgCustNewForm.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kOpenNewFromTemplate = 9;
constexpr std::int32_t kOpenBasedOn = 26;
constexpr std::int32_t kSaveNew = 2;
constexpr std::int32_t kPromptModeQuiet = 1;
constexpr std::int32_t kAnyKind = -1;
constexpr const char* kSheetFormatStencil = "Sheet Format.kxs";
constexpr const char* kCrLf = "\r\n";

// What differs between the document types in the dialog. The height and buttonsTop go to Layout
// together and must fit each other.
struct KindSettings {
  const char* caption;
  std::int32_t helpTopic;
  std::int32_t height;
  std::int32_t buttonsTop;
  const char* word;  // the proposed name is this word and a number
};

// A datasheet's dialog is 460 higher than the others and its buttons sit 460 lower, so the space
// from the buttons' top to the height stays 780 (2460 - 1680 and 2000 - 1220). Types without a
// case of their own get the drawing's values.
KindSettings SettingsOf(std::int32_t kind) {
  switch (kind) {
    case pidDocTypeDatasheet:
      return {"New Datasheet", 1038, 2460, 1680, "Datasheet"};
    case pidDocTypeSheetFormat:
      return {"New Sheet Format", 10000, 2000, 1220, "Sheet Format"};
    default:
      return {"New Drawing", 1020, 2000, 1220, "Drawing"};
  }
}

// The name a file is saved under: the typed name without its last extension.
std::string BaseName(const std::string& name) {
  // "Plan.v2.kxd" gives "Plan.v2"; a name without a dot, or with its last dot in front as in
  // ".kxd", is kept whole.
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A name that would reach outside the folder it is meant for.
bool LeavesFolder(const std::string& name) {
  // Two dots in a row are refused wherever they stand, so "a..b" is refused as well.
  return name.find('/') != std::string::npos || name.find("..") != std::string::npos;
}

// The project names a document whose file is missing by its name in the
// project's folder; the message names the whole path.
std::string FullPath(const DialogsPart& part, const std::string& path) {
  // An empty path stays empty, so the message does not name the project folder as the missing
  // file; a path from the root is already whole.
  return path.empty() || path.front() == '/' ? path : part.Project().ProjectPath() + path;
}

}  // namespace

cNewDoc::cNewDoc(DialogsContextRef context) : DialogsPart(std::move(context)) {}

cNewDoc::~cNewDoc() = default;

void cNewDoc::ShowForm() {
  dialog_ = forms::Form::New<dlgCustNewForm>(ContextRef());
  // Unloads the dialog however this method ends. Until then the Make methods can read its
  // controls, even after it was hidden.
  const ole::ScopeExit release([this] {
    dialog_->Unload();
    dialog_.reset();
  });
  dlgCustNewForm& dialog = *dialog_;
  // Read once per opening and kept, since UpdateForm lists the same names again each time it runs.
  sheetFormats_ = Project().GetDocListByType(pidDocTypeSheetFormat);
  // A drawing is saved straight in the project folder, so its free name is looked for there; the
  // other types have subfolders, which UpdateBasedOn handles.
  if (documentType_ == pidDocTypeDrawing) {
    const KindSettings kind = SettingsOf(documentType_);
    dialog.Caption(kind.caption);
    dialog.HelpTopicID(kind.helpTopic);
    dialog.Layout(kind.height, kind.buttonsTop, false);
    dialog.Get<forms::TextBox>("txtName").Text(
        Globals().GetFreeFilename(Project().ProjectPath(), kind.word));
    auto& based = dialog.Get<forms::ComboBox>("cmbBasedOn");
    based.Clear();
    based.AddItem(LoadResString(str::kNone));
    for (const std::string& name : sheetFormats_) based.AddItem(name);
    based.ListIndex(0);
  } else {
    UpdateBasedOn();
  }
  dialog.StartUp(this);
}

// Proposes a free name for the current document type and refills the lists. It does nothing while
// no dialog exists.
void cNewDoc::UpdateBasedOn() {
  if (!dialog_) return;
  const KindSettings kind = SettingsOf(documentType_);
  dialog_->Caption(kind.caption);
  dialog_->HelpTopicID(kind.helpTopic);
  const std::string folder =
      Project().ProjectPath() + LoadResString(documentType_ == pidDocTypeDatasheet
                                                  ? str::kDatasheetsFolder
                                                  : str::kSheetFormatsFolder);
  // Replaces whatever stands in the name box, as the new name must be free in this type's folder.
  dialog_->Get<forms::TextBox>("txtName").Text(Globals().GetFreeFilename(folder, kind.word));
  UpdateForm();
}

void cNewDoc::UpdateForm() {
  if (!dialog_) return;
  const KindSettings kind = SettingsOf(documentType_);
  const bool datasheet = documentType_ == pidDocTypeDatasheet;
  dialog_->Layout(kind.height, kind.buttonsTop, datasheet);
  auto& based = dialog_->Get<forms::ComboBox>("cmbBasedOn");
  based.Clear();
  based.AddItem(LoadResString(str::kNone));
  if (datasheet)
    for (const std::string& name : Project().GetDatasheetList()) based.AddItem(name);
  // A datasheet can be based on a datasheet or on a sheet format, so both share one list;
  // MakeDatasheet finds out later which was picked.
  for (const std::string& name : sheetFormats_) based.AddItem(name);
  based.ListIndex(0);
  auto& category = dialog_->Get<forms::ComboBox>("cmbCategory");
  category.Clear();
  // The category box stays empty for the other types; AcceptName asks for a category just for a
  // datasheet.
  if (!datasheet) return;
  for (const std::string& name : Project().GetCategoryList()) category.AddItem(name);
  if (category.ListCount() > 0) category.ListIndex(0);
}

// Uses the dialog's caption as the message title, so it may be called only while dialog_ exists.
void cNewDoc::ShowCheck(const std::string& text, std::int32_t icon) const {
  (void)ShowMessage(text, kMbOkOnly | icon, dialog_->Caption());
}

void cNewDoc::ShowCheck(std::int32_t row, std::int32_t icon) const {
  ShowCheck(LoadResString(row), icon);
}

// The folder check comes first, so a name with a slash or two dots never reaches the project's own
// check.
bool cNewDoc::IsUsableName(const DialogsPart& part, const std::string& name) {
  return !LeavesFolder(name) && part.Project().ValidateFilename(name);
}

// Goes from the missing name to the missing category to the invalid name and shows one message for
// the first that fails. The project is asked whether the name is in use only after all three pass.
bool cNewDoc::AcceptName() {
  if (!dialog_) return false;
  const std::string name = dialog_->Get<forms::TextBox>("txtName").Text();
  if (name.empty()) {
    ShowCheck(str::kNoDocumentName, kMbInformation);
    return false;
  }
  // UpdateForm selects the first category when there is one, so an empty text goes with a project
  // that has none.
  if (documentType_ == pidDocTypeDatasheet &&
      dialog_->Get<forms::ComboBox>("cmbCategory").Text().empty()) {
    ShowCheck(LoadResString(str::kNoCategories) + kCrLf + LoadResString(str::kMakeCategoryFirst),
              kMbInformation);
    return false;
  }
  if (!IsUsableName(*this, name)) {
    ShowCheck(str::kInvalidFileName, kMbExclamation);
    return false;
  }
  return OpenTemplate();
}

// When the host throws, opening_ keeps the path for the message in OpenTemplate; after success it
// is cleared, so a later error is not blamed on this file.
std::shared_ptr<tavlo::TavloDocument> cNewDoc::Open(const std::string& path, std::int32_t flags) {
  opening_ = path;
  auto document = AppTavlo().Documents()->OpenWithFlags(path, flags);
  opening_.clear();
  return document;
}

// Opens the document the new one is based on, copies its page 1 over to page 1 of the new one and
// closes it again.
void cNewDoc::CarryFirstPage(const std::string& basedOnPath, tavlo::TavloDocument& document) {
  const auto basedOn = Open(basedOnPath, kOpenBasedOn);
  const ole::Variant first(std::int32_t{1});
  // A failure is shown by the page copy itself; the new document is made all the same.
  (void)Context().Factory.NewPage()->NewFirstPage(basedOn->Pages()->Item(first),
                                                  document.Pages()->Item(first));
  // Marked as saved before Close, so the host finds no changes to ask about.
  basedOn->SetIsSaved(true);
  basedOn->Close();
}

// Registered under the host's name for the unsaved document; the project's
// save-as handling moves the entry to the file. The host's notice of the new
// document has already made the project take it for a drawing outside the
// project: that entry goes first, so the form is registered once, as a form.
void cNewDoc::Register(const DialogsPart& part, tavlo::TavloDocument& document, std::int32_t kind) {
  const std::string name = document.Name();
  // A type other than unknown means the project already holds an entry under this name.
  if (part.Project().GetDocType(name) != corva::pidDocTypeUnknown) (void)part.Project().RemoveDocument(name);
  (void)part.Project().AddDocument(name, name, kind);
}

// Makes the drawing from the template, announces it, and then adds the based-on page and saves. It
// does not call Register, as the other two Make methods do.
void cNewDoc::MakeDrawing(const std::string& name, const std::string& based) {
  const auto document =
      Open(Project().DefaultProjectPath() + Context().NewDrawingTemplate, kOpenNewFromTemplate);
  const auto data = std::make_shared<ICommandData>();
  data->SetDataObject(document);
  // Carried out at once, so the command is sent for the template's document before a page is
  // carried over and before it has its file name.
  CommandHandler().DoCommand(KSCmd_DocumentCreated, data, KS_DoNow);
  if (based != LoadResString(str::kNone))
    CarryFirstPage(Project().GetFullName(based, pidDocTypeSheetFormat), *document);
  AppTavlo().Windows()->Arrange(0);
  document->SaveAsWithFlags(Project().ProjectPath() + BaseName(name) + ".kxd", kSaveNew);
  // The save has just set the document's state to saved; this marks it as changed again.
  document->SetIsSaved(false);
}

// Takes one of two ways: a datasheet with a form document is opened as the template and its
// datasheet copied under the new name; for anything else the standard template is used and an
// empty datasheet added.
void cNewDoc::MakeDatasheet(const std::string& name, const std::string& based) {
  std::string basedOnForm;
  try {
    // An exception and an empty path mean the same here: the choice has no datasheet form, and the
    // template branch below is taken.
    basedOnForm = Project().GetFullName(based, pidDocTypeDatasheet);
  } catch (const std::exception&) {
    basedOnForm.clear();  // not a datasheet with a form document
  }
  // Read from the hidden dialog, which is still loaded.
  const std::string category = dialog_->Get<forms::ComboBox>("cmbCategory").Text();
  std::shared_ptr<tavlo::TavloDocument> document;
  if (basedOnForm.empty()) {
    document = Open(Project().DefaultProjectPath() + Context().NewDatasheetTemplate,
                    kOpenNewFromTemplate);
    if (based != LoadResString(str::kNone))
      CarryFirstPage(Project().GetFullName(based, kAnyKind), *document);
    (void)Project().AddDatasheet(name, category);
  } else {
    document = Open(basedOnForm, kOpenNewFromTemplate);
    (void)Project().CopyBaseDatasheet(name, based, category);
  }
  tavlo::TavloApplication& host = AppTavlo();
  host.Windows()->Arrange(0);
  // Must come before the save: the entry goes in under the unsaved document's name, and the
  // save-as handling moves it to the file.
  Register(*this, *document, pidDocTypeDatasheet);
  // The host's prompt mode is kept and put back by the scope guard, also when the save throws, so
  // the quiet mode does not stay on for the user.
  const std::int32_t promptMode = host.PromptMode();
  host.SetPromptMode(kPromptModeQuiet);
  {
    const ole::ScopeExit restore([&] { host.SetPromptMode(promptMode); });
    document->SaveAsWithFlags(
        Project().ProjectPath() + LoadResString(str::kDatasheetsFolder) + BaseName(name) + ".kxt",
        kSaveNew);
  }
  document->Save();
  CommandHandler().DoCommand(KSCmd_RefreshExplorer, nullptr, KS_DoLast);
}

// Like a datasheet, it is registered under its unsaved name before the save moves the entry, but
// no datasheet is added to the project.
void cNewDoc::MakeSheetFormat(const std::string& name, const std::string& based) {
  const auto document = Open(Project().DefaultProjectPath() + Context().NewSheetFormatTemplate,
                             kOpenNewFromTemplate);
  if (based != LoadResString(str::kNone))
    CarryFirstPage(Project().GetFullName(based, pidDocTypeSheetFormat), *document);
  Register(*this, *document, pidDocTypeSheetFormat);
  AppTavlo().Windows()->Arrange(0);
  document->SaveAsWithFlags(
      Project().ProjectPath() + LoadResString(str::kSheetFormatsFolder) + BaseName(name) + ".kxt",
      kSaveNew);
}

// Works in two steps with separate error handling: the name check runs with the dialog still
// visible, the making after it is hidden. True is returned only when the document was made.
bool cNewDoc::OpenTemplate() {
  if (!dialog_) return false;
  const std::string name = dialog_->Get<forms::TextBox>("txtName").Text();
  try {
    // The name is checked for the type, before anything is opened or registered, so a name in use
    // leaves the project unchanged.
    if (!Project().VerifyDocName(name, documentType_)) {
      ShowCheck(str::kDocumentNameInUse, kMbExclamation);
      return false;
    }
  } catch (const std::exception& e) {
    (void)ShowMessage(LoadResString(str::kFormCreateFailed) + DescriptionOf(e),
                               kMbOkOnly | kMbExclamation);
    return false;
  }
  // Hidden, not unloaded: the based-on choice and, for a datasheet, the category are still read
  // from its controls.
  dialog_->Hide();
  const std::string based = dialog_->Get<forms::ComboBox>("cmbBasedOn").Text();
  // Drops a path left by an earlier failed attempt, which would otherwise show up in this one's
  // message.
  opening_.clear();
  try {
    switch (documentType_) {
      case pidDocTypeDrawing:
        MakeDrawing(name, based);
        break;
      case pidDocTypeDatasheet:
        MakeDatasheet(name, based);
        break;
      case pidDocTypeSheetFormat:
        MakeSheetFormat(name, based);
        break;
      default:
        // Raised inside the try block, so an unknown type is logged and shown like any other
        // failure.
        ole::Raise(ole::rt::kInvalidCall, "cNewDoc::OpenTemplate",
                   "There is no new document of type " + std::to_string(documentType_) + ".");
    }
    AppContext().CreateDocWindowForActiveWindow();
    // The sheet format stencil is closed after making a drawing or datasheet and left alone after
    // a sheet format. Asking for a document that is not open throws, which is why this has its own
    // try block.
    if (documentType_ != pidDocTypeSheetFormat) {
      try {
        AppTavlo().Documents()->Item(ole::Variant(std::string(kSheetFormatStencil)))->Close();
      } catch (const std::exception&) {
        // Not open: nothing to close.
      }
    }
    return true;
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewDoc::OpenTemplate");
    // Only a missing file gets the message with the path, taken from opening_; other errors show
    // their own description.
    const auto* error = dynamic_cast<const ole::AutomationError*>(&e);
    if (error && error->Number() == tavlo::kErrorFileNotFound)
      (void)ShowMessage(LoadResString(str::kBasedOnMissing) + FullPath(*this, opening_),
                                 kMbOkOnly | kMbExclamation);
    else
      (void)ShowMessage(LoadResString(str::kFormCreateFailed) + DescriptionOf(e),
                                 kMbOkOnly | kMbExclamation);
    return false;
  }
}

}  // namespace formbay
