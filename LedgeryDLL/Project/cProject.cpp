/*
 * Holds the state of one open project and answers for it, to C++ callers directly and to
 * late-bound ones through the dispatch table. Requests about documents go on to documents_, those
 * about datasheets and fields to definitions_ and host events to events_, while this class keeps
 * the path, the settings and the order of start and end. Commands come in through Execute:
 * KSCmd_NewOrExistingProject leads by way of AnswerStart to zp_StartProject, and
 * KSCmd_SolutionTerminate closes the documents and then runs Terminate. Flags such as
 * startingProject_ and openingDatabase_ mark the steps during which calls coming back in are
 * treated differently.
 */
#include "LedgeryDLL/Project/cProject.h"

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cDocumentEvents.h"
#include "LedgeryDLL/Project/cNewProject.h"
#include "LedgeryDLL/Project/cOpenProject.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "LedgeryDLL/Project/mProject.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace ledgery {

namespace {

using namespace corva;

constexpr std::int32_t kNoProject = 1007;
constexpr const char* kSaveAsTitle = "Save As";
constexpr const char* kDrawingFilter = "Drawing (*.kxd)|*.kxd";

// Null when there is no data or its object is of another type; the event handlers get that null as
// it is.
std::shared_ptr<tavlo::TavloDocument> DocumentOf(const ICommandDataPtr& data) {
  return data ? std::dynamic_pointer_cast<tavlo::TavloDocument>(data->DataObject()) : nullptr;
}

std::string TextOf(const ICommandDataPtr& data) {
  return data ? data->DataVariant().ToText() : std::string();
}

// Whether a command's value equals False; an empty value counts as False.
bool IsFalse(const ole::Variant& value) {
  // Empty is settled first, without a conversion. After that 0 counts as False and -1 does not. An
  // array or an object is not False either, and a text that cannot be converted raises and ends in
  // the catch as not False.
  if (value.IsEmpty()) return true;
  try {
    return !value.IsArray() && !value.IsObject() && !value.ToBool();
  } catch (const std::exception&) {
    return false;
  }
}


using Args = std::span<ole::Variant>;

ole::Variant TextArray(const std::vector<std::string>& texts) {
  return ole::Variant(ole::SafeArray::OfStrings(texts));
}

// In these helpers n counts from 0, in the order of the member's parameters.
std::string Text(Args a, std::size_t n) { return ole::Arg(a, n).ToText(); }
std::int32_t Number(Args a, std::size_t n) { return ole::Arg(a, n).ToInt32(); }
bool Flag(Args a, std::size_t n) { return ole::Arg(a, n).ToBool(); }

// A null object comes back as null, which the member called has to deal with; an object of the
// wrong type raises a type mismatch. The cast gives null in both cases, so the object itself is
// looked at to tell them apart.
template <class T>
std::shared_ptr<T> ObjectArg(Args a, std::size_t n) {
  const ole::DispatchPtr object = ole::Arg(a, n).ToObject();
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (object && !typed) ole::Raise(ole::rt::kTypeMismatch, "cProject");
  return typed;
}

std::vector<std::string> TextsOf(const ole::Variant& value) {
  // A single value counts as a list of one, so GetFieldInfo can be called with one field name as
  // well as with an array of names.
  if (!value.IsArray()) return {value.ToText()};
  return value.Array().ToStrings();
}

}  // namespace

// Made with make_shared because OpenDatabaseAndModel registers the project through
// shared_from_this, which needs a shared owner.
IProjectModelPtr MakeProject(std::weak_ptr<LedgeryContext> context) {
  return std::make_shared<cProject>(std::move(context));
}

// Most parts get a reference to this project while it is still being built, so their constructors
// may keep it but must not call into it. Members are initialised in the order the class declares
// them, so context_ has to be declared before definitions_, which is made from it.
cProject::cProject(std::weak_ptr<LedgeryContext> context)
    : context_(std::move(context)),
      navBars_(std::make_shared<cKeyedCollection<cNavBar>>()),
      documents_(std::make_unique<cProjectDocuments>(*this)),
      definitions_(std::make_unique<cProjectDefinitions>(context_)),
      events_(std::make_unique<cDocumentEvents>(*this)),
      newProject_(std::make_unique<cNewProject>(*this)),
      openProject_(std::make_unique<cOpenProject>(*this)) {
  LoadResourceTexts();
  // Clears the mark that KSCmd_SolutionTerminate sets, so a new project does not begin as one that
  // is ending. If the context is gone there is nothing to clear.
  if (const auto held = context_.lock()) held->SetSolutionTerminating(false);
}

cProject::~cProject() = default;

// The context is held weakly: the project does not keep it alive, and each use asks for it anew.
LedgeryContext& cProject::Context() const { return ContextOf(context_); }

void cProject::LoadResourceTexts() {
  addDrawingTitle_ = ProjectString(str::kAddDrawingTitle);
  removeDrawingTitle_ = ProjectString(str::kRemoveDrawingTitle);
  // "c:\My Documents\" is the user's home folder here.
  defaultDocumentsFolder_ = DocumentsFolder();
  // Only the part below the host's install folder. zp_StartProject puts that folder before it to
  // make defaultProjectPath_.
  defaultProjectSubPath_ = NativePath(ProjectString(str::kDefaultProjectSubPath));
}

// The path has to end in a slash, because names are put straight after it, as AskDrawingFile does.
// Nothing is checked or added here; the caller sees to it.
void cProject::SetProject(std::string_view projectPath, std::string_view projectName) {
  projectPath_ = projectPath;
  projectName_ = projectName;
}

// --- settings ---------------------------------------------------------------------

void cProject::WriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                    bool changeDisplayUnits) {
  // Settings changed while the project is open go into its database, which
  // stores them here through this same member.
  if (databaseOpen_ && !openingDatabase_ && !writingSettings_ && Context().HasDatabase()) {
    // Set for the length of the database call, so that the call coming back to this member skips
    // the block and goes straight to storing the values. Without it the two would call each other
    // without end.
    const ole::ScopedValue written(writingSettings_, true);
    // Tells whether the database came back here. With the count at 4, the inner call stores the
    // values, announces them and makes it 5; the outer call then finds 4 against 5 and returns, so
    // the change is announced once. If the count is still 4, the outer call stores and announces
    // the values itself.
    const std::uint32_t announced = settingsAnnounced_;
    // The settings are stored even when the tags they call to be worked out
    // again cannot all be: that is logged, and the settings stand.
    if (!Context().Database().DBWriteProjectSettings(intelligentTagsOn, reuseTags,
                                                     changeDisplayUnits))
      Context().LogItem(KSLogTypeError, CLedgery::kNotEveryTagText,
                        "cProject::WriteProjectSettings");
    if (announced != settingsAnnounced_) return;
  }
  // Reached without the block above in three cases: no database is open, one is just being opened,
  // or the database itself is calling back.
  intelligentTagsOn_ = intelligentTagsOn;
  reuseTags_ = reuseTags;
  changeDisplayUnits_ = changeDisplayUnits;
  ++settingsAnnounced_;
  if (Context().HasCommandHandler())
    Context().CommandHandler().ContextChanged(KSContextOptionsSettingsChanged);
}

// --- navigation records -------------------------------------------------------------

void cProject::AddNavBarData(const cNavBarPtr& navBar) {
  // Unlike the three members below, this one raises: on a null record, and once Terminate has
  // released the collection. The key is the window handle as decimal text, so handle 5012 is kept
  // under "5012".
  ole::RequireObject(navBar);
  if (!navBars_) ole::Raise(ole::rt::kObjectNotSet, "cProject::AddNavBarData");
  navBars_->Add(navBar, std::to_string(navBar->handleWindow()));
}

void cProject::RemoveNavBarData(std::string_view handleWindow) {
  try {
    if (navBars_ && navBars_->Contains(handleWindow)) navBars_->Remove(handleWindow);
  } catch (const std::exception&) {
    // A navigation bar that is not kept has nothing to remove.
  }
}

// The handle has to be the same decimal text that AddNavBarData made. Null stands for a window
// without a record and also for a project that has ended.
ole::DispatchPtr cProject::GetNavBarData(const std::string& handleWindow) {
  try {
    if (navBars_) return navBars_->Find(handleWindow);
  } catch (const std::exception&) {
    // A navigation bar that is not kept is none.
  }
  return nullptr;
}

void cProject::UpdateNavBarData(const cNavBarPtr& navBar) {
  try {
    if (!navBar || !navBars_) return;
    const std::string key = std::to_string(navBar->handleWindow());
    // This member only replaces: a window without a record gets none here. The old record is taken
    // out first, which frees the key for the new one.
    if (!navBars_->Contains(key)) return;
    navBars_->Remove(key);
    navBars_->Add(navBar, key);
  } catch (const std::exception&) {
    // A navigation bar that is not kept has nothing to replace.
  }
}

// --- the parts ------------------------------------------------------------------------

bool cProject::IsDocSaved(std::string_view relativeName) const {
  return documents_->IsDocSaved(relativeName);
}
bool cProject::IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>& document) {
  return ledgery::IsDocSigned(Context(), document);
}
void cProject::SignDocument(const std::shared_ptr<tavlo::TavloDocument>& document) const {
  // A document already signed is left as it is. The path and name written into a new signature are
  // those SetProject stored, so SetProject has to run before the first signing.
  if (ledgery::IsDocSigned(Context(), document)) return;
  ledgery::SignDocument(document, projectPath_, projectName_);
}
std::string cProject::RelativeName(std::string_view name) const {
  return documents_->RelativeName(name);
}

std::string cProject::GetFullName(std::string_view bareName, std::int32_t docType) {
  return documents_->GetFullName(bareName, docType);
}
std::int32_t cProject::GetDocType(std::string_view fullName) {
  return documents_->GetDocType(fullName);
}
// Serves callers that hold a std::string, such as the dispatch table, with the same lookup as the
// overload above.
std::int32_t cProject::GetDocType(const std::string& documentName) {
  return documents_->GetDocType(std::string_view(documentName));
}
std::vector<std::string> cProject::GetDocumentList() { return documents_->GetDocumentList(); }
std::vector<std::string> cProject::GetDocListByType(std::int32_t docType) {
  return documents_->GetDocListByType(docType);
}
// Gives drawings only; the project's documents of another kind come from GetDocListByType.
std::vector<std::string> cProject::GetDrawingList() {
  return documents_->GetDocListByType(pidDocTypeDrawing);
}
bool cProject::AddDocument(std::string_view bareName, std::string_view fullName,
                           std::int32_t docType) {
  return documents_->AddDocument(bareName, fullName, docType);
}
bool cProject::RemoveDocument(std::string_view fullName) {
  return documents_->RemoveDocument(fullName);
}
bool cProject::SaveAsDoc(std::string_view oldFullName, std::string_view newFullName) {
  return documents_->SaveAsDoc(oldFullName, newFullName);
}
bool cProject::PurgeProject() { return documents_->PurgeProject(); }
bool cProject::UpdateDocName(std::string_view oldDocName, std::string_view newDocName) {
  return documents_->UpdateDocName(oldDocName, newDocName);
}
bool cProject::ValidateFilename(std::string_view fullName) {
  return documents_->ValidateFilename(fullName);
}
bool cProject::VerifyDocName(std::string_view docName, std::int32_t docType) {
  return documents_->VerifyDocName(docName, docType);
}

std::vector<std::string> cProject::GetCategoryList() { return definitions_->GetCategoryList(); }
std::string cProject::GetCategory(std::string_view datasheet) {
  return definitions_->GetCategory(datasheet);
}
std::vector<std::string> cProject::GetDSByCat(std::string_view category) {
  return definitions_->GetDSByCat(category);
}
std::vector<std::string> cProject::GetDatasheetList() { return definitions_->GetDatasheetList(); }
std::vector<std::string> cProject::GetFieldList(std::int32_t filter, std::string_view datasheet) {
  return definitions_->GetFieldList(filter, datasheet);
}
std::vector<cFieldInfoPtr> cProject::GetFieldInfo(std::string_view datasheet,
                                                  const std::vector<std::string>& fieldNames) {
  return definitions_->GetFieldInfo(datasheet, fieldNames);
}
bool cProject::AddDatasheet(std::string_view datasheet, std::string_view category) {
  return definitions_->AddDatasheet(datasheet, category);
}
bool cProject::AddField(std::string_view datasheet, std::string_view fieldName,
                        const cFieldInfoPtr& fieldInfo) {
  return definitions_->AddField(datasheet, fieldName, fieldInfo);
}
// The new name comes first and the existing datasheet second, the reverse of SaveAsDoc and
// UpdateDocName, which take the old name first.
bool cProject::CopyBaseDatasheet(std::string_view newDatasheet, std::string_view oldDatasheet,
                                 std::string_view category) {
  return definitions_->CopyBaseDatasheet(newDatasheet, oldDatasheet, category);
}
// The datasheet editor renames a field itself: it adds the new field
// (AddField), copies the values with CLedgery.CopyFieldValues and deletes the
// old field (DeleteField), and the model follows those. So RenameField and
// CopyFieldValues of the project answer True and change nothing; they are no
// stubs to fill, and stay for the callers of the project's interface.
bool cProject::RenameField(std::string_view, std::string_view, std::string_view) { return true; }
bool cProject::DeleteCategories(const ole::Variant& categoryNames) {
  return definitions_->DeleteCategories(categoryNames);
}
bool cProject::DeleteField(std::string_view datasheet, std::string_view fieldName) {
  return definitions_->DeleteField(datasheet, fieldName);
}
bool cProject::UpdateCategory(std::string_view datasheet, std::string_view category) {
  return definitions_->UpdateCategory(datasheet, category);
}
bool cProject::UpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                               const cFieldInfoPtr& fieldInfo) {
  return definitions_->UpdateFieldInfo(datasheet, fieldName, fieldInfo);
}
bool cProject::ValidateFieldName(std::string_view datasheet, std::string_view fieldName) {
  return definitions_->ValidateFieldName(datasheet, fieldName);
}
// The field comes first and the datasheet second, while ValidateFieldName takes them the other way
// round. All are texts, so a swapped pair compiles without a warning.
bool cProject::VerifyFieldName(std::string_view fieldName, std::string_view datasheet) {
  return definitions_->VerifyFieldName(fieldName, datasheet);
}
// True, and nothing changed: see RenameField.
bool cProject::CopyFieldValues(std::string_view, std::string_view, std::string_view) {
  return true;
}

bool cProject::zp_RecognizeOpenDocs(std::string_view startupMethod) {
  return openProject_->zp_RecognizeOpenDocs(startupMethod);
}

// --- start ------------------------------------------------------------------------------

void cProject::LoadProjectModel() {
  documents_->Load();
  definitions_->Load();
}

// The order is fixed: open the database, mark it open, load the model, register. A script that
// looks up the running project therefore finds one with its model loaded, and a database that does
// not open leaves no new entry in the table.
void cProject::OpenDatabaseAndModel() {
  bool opened = false;
  {
    // While this is set, WriteProjectSettings only stores what it is given, so settings announced
    // by the database as it opens are not written back into it. The mark ends with the inner
    // block, also when the opening raises.
    const ole::ScopedValue opening(openingDatabase_, true);
    opened = Context().Database().DBOpenProject();
  }
  // The database showed why it did not open; there is no project to go on with.
  if (!opened) throw ole::AutomationError(ole::ObjectError(kNoProject), "", "");
  databaseOpen_ = true;
  LoadProjectModel();
  ole::ClassRegistry& registry = ole::ClassRegistry::Instance();
  registry.RegisterActiveObject(kRunningName, shared_from_this());
  // The table does not keep the database alive: a system released without
  // ending the project (killed) leaves no database behind for scripts.
  registry.RegisterActiveObject(CLedgery::kProgId, Context().Database().shared_from_this(),
                                ole::ClassRegistry::Hold::kWeak);
}

void cProject::CloseDatabase() noexcept {
  // Both entries go first, so that a script asking for the running project or database is not
  // handed one that is closing.
  ole::ClassRegistry::Instance().RevokeActiveObject(kRunningName);
  ole::ClassRegistry::Instance().RevokeActiveObject(CLedgery::kProgId);
  // The function is noexcept, so an exception must not get out. A database that fails to close is
  // logged, and the steps after it still run.
  try {
    if (Context().HasDatabase()) Context().Database().zf_Terminate();
  } catch (const std::exception& e) {
    Context().LogItem(KSLogTypeError, e.what(), "cProject::CloseDatabase");
  }
  databaseOpen_ = false;
  definitions_->Release();
  documents_->Release();
}

// Used at both ends of a project: the start passes lists that begin with the project folder,
// Terminate passes the lists saved before.
void cProject::SetHostPaths(tavlo::TavloApplication& host, const std::string& drawingPaths,
                            const std::string& contentPaths) {
  host.SetDrawingPaths(drawingPaths);
  // Events are off only while the content paths are set. The flag is read first so that its former
  // value comes back, whatever that was, instead of a fixed one.
  const std::int32_t events = host.EventsFlag();
  host.SetEventsFlag(0);
  // The host's events come back however setting the paths ends.
  const ole::ScopeExit eventsBack([&host, events] { host.SetEventsFlag(events); });
  host.SetContentPaths(contentPaths);
}

// A failed start is logged and answered with False. A Cancel by the user, an unknown start word
// and a database that does not open therefore look alike to the caller. The vector holds the start
// word and the start file, and is changed here to a length of three.
bool cProject::zp_StartProject(std::vector<std::string>& start) {
  try {
    tavlo::TavloApplication& host = Context().Host();
    defaultProjectPath_ = host.InstallFolder() + defaultProjectSubPath_;
    // Read before the start can fail, because Terminate puts these two lists back into the host.
    savedDrawingPaths_ = host.DrawingPaths();
    savedContentPaths_ = host.ContentPaths();
    {
      // A start that failed does not keep the solution waiting on it.
      const ole::ScopedValue starting(startingProject_, true);
      // Makes start[0] and start[1] readable when the caller sent fewer texts. The added ones are
      // empty, and an empty start word ends in the raise below.
      start.resize(3);
      // The start words are compared with their case: "new" is neither of the two and ends in the
      // raise below.
      if (start[0] == "NEW") {
        newProject_->NewProject(start[1]);
      } else if (start[0] == "OPEN") {
        openProject_->OpenProject(start[1]);
      } else {
        ole::Raise(ole::ObjectError(kNoProject), "", "");
      }
    }
    // The project folder is known only now that the start has succeeded. With the folder
    // /work/Plant/ and saved paths /lib the list becomes /work/Plant/;/lib, so the project's
    // folder stands first.
    projectDrawingPaths_ = projectPath_ + ";" + savedDrawingPaths_;
    projectContentPaths_ = projectPath_ + ";" + savedContentPaths_;
    SetHostPaths(host, projectDrawingPaths_, projectContentPaths_);
    return true;
  } catch (const std::exception&) {
    Context().LogItem(KSLogTypeError, ProjectString(str::kStartFailed),
                      "cProject::zp_StartProject" + std::string(kLineBreak) +
                          "Error, No Project or Cancel occurred.");
    return false;
  }
}

bool cProject::AnswerStart(const ICommandDataPtr& data) {
  ole::RequireObject(data);
  ole::Variant value = data->DataVariant();
  ole::SafeArray& array = value.Array();
  // The array may begin at any bound. With bounds 1 to 2, elements 1 and 2 are read; the answer
  // belongs in element 3, so the array is grown to 1 to 3 and "True" or "False" set there. With
  // bounds 0 to 4, elements 0 to 2 are read and element 2 is overwritten with the answer, while 3
  // and 4 stay as they were.
  const std::int32_t lower = array.LBound();
  std::vector<std::string> start;
  for (std::int32_t i = lower; i <= array.UBound() && i < lower + 3; ++i)
    start.push_back(array.At(i).ToText());
  const bool started = zp_StartProject(start);
  if (array.UBound() < lower + 2) array.ReDimPreserve(lower, lower + 2);
  array.Set(lower + 2, ole::Variant(started ? "True" : "False"));
  // The array was changed inside the local value, so the answer reaches the caller only when that
  // value is stored back.
  data->SetDataVariant(std::move(value));
  // True says that the command was handled. Whether a project started is told by the third element
  // alone.
  return true;
}

// --- end ------------------------------------------------------------------------------------

bool cProject::CloseProjectDocuments(bool terminating) {
  const auto documents = Context().Host().Documents();
  // Goes from the last to the first, because a closed document leaves the host's list and those
  // after it move up. Counting upwards would pass over the document after each one closed.
  for (std::int32_t i = documents->Count(); i >= 1; --i) {
    if (i > documents->Count()) continue;  // closing one closed others too
    try {
      const auto document = documents->Item(ole::Variant(i));
      const std::int32_t docType = GetDocType(document->FilePath());
      // Documents that are not the project's stay open, with their changes untouched.
      if (docType == pidDocTypeUnknown || docType == pidDocTypeNotInProject) continue;
      if (!document->IsSaved()) {
        const std::string prompt = ProjectString(str::kSaveChanges) + "'" + document->Name() + "'?";
        // When the solution is ending the question offers no Cancel, as the end cannot be stopped.
        // Otherwise Cancel makes the whole function return False; documents closed before that
        // point stay closed.
        const std::int32_t answer = Context().ShowMessage(
            prompt, forms::vbQuestion | (terminating ? forms::vbYesNo : forms::vbYesNoCancel));
        if (answer == forms::vbYes) {
          // A drawing never saved is given its file in the save dialog, in
          // the project folder; a file there is replaced only when the user
          // agrees. Without a file the end goes on without the drawing, and
          // a close that may stop stops.
          const std::string file =
              document->IsUntitled() ? AskDrawingFile(document->Name()) : document->FilePath();
          if (file.empty() || (document->IsUntitled() && !MayReplace(Context(), file))) {
            if (!terminating) return false;
            document->SetIsSaved(true);
          } else {
            document->SaveAs(file);
          }
        } else if (!terminating && answer != forms::vbNo) {
          return false;  // Cancel: the rest stay open
        } else {
          // Marked as saved so that the close below drops the changes the user did not want to
          // keep.
          document->SetIsSaved(true);
        }
      }
      document->Close();
    } catch (const std::exception& e) {
      // At the end of the solution one document that fails to close does not
      // keep the others open or the project from ending.
      if (!terminating) throw;
      Context().LogItem(KSLogTypeError, e.what(), "cProject::CloseProjectDocuments");
    }
  }
  return true;
}

std::string cProject::AskDrawingFile(const std::string& name) {
  forms::CommonDialog dialog;
  dialog.DialogTitle(kSaveAsTitle);
  dialog.Filter(kDrawingFilter);
  dialog.DefaultExt("kxd");
  dialog.InitDir(ProjectPath());
  dialog.FileName(name);
  dialog.Flags(forms::cdlOFNOverwritePrompt | forms::cdlOFNPathMustExist | forms::cdlOFNHideReadOnly);
  // Makes the Cancel button arrive as an error, which the catch below turns into an empty name.
  // The caller reads that as no file; other errors go on to it.
  dialog.CancelError(true);
  try {
    dialog.ShowSave();
  } catch (const ole::AutomationError& e) {
    if (e.Number() == ole::rt::kCancelled) return {};
    throw;
  }
  const std::string& file = dialog.FileName();
  // A name without a leading slash is taken as lying in the project folder: P1.kxd becomes
  // /work/Plant/P1.kxd. An empty name is returned empty, since joining it would give the folder
  // itself as the file.
  return file.empty() || file.front() == '/' ? file : ProjectPath() + file;
}

// Undoes what the start set up. Trouble with the host's paths is logged and does not keep the
// database open. The project's documents are not closed here; the command that ends the solution
// does that before it calls this member.
void cProject::Terminate() {
  Context().LogItem(KSLogTypeWaypoint, "CProject.Sub-Terminate", "");
  try {
    if (Context().HasHost()) SetHostPaths(Context().Host(), savedDrawingPaths_, savedContentPaths_);
  } catch (const std::exception& e) {
    Context().LogItem(KSLogTypeError, e.what(), "cProject::Terminate");
  }
  // The database asks for the datasheet list while it closes: the model
  // goes only after it (CloseDatabase).
  CloseDatabase();
  navBars_.reset();
}

// Answers False, without raising, when there is no document or a step fails. The windows are
// walked in a copy of the host's list, since closing them changes the list itself.
bool cProject::CloseDatasheet(const std::shared_ptr<tavlo::TavloDocument>& document) {
  try {
    ole::RequireObject(document);
    // With the document marked as saved, closing it has no changes to ask about.
    document->SetIsSaved(true);
    // Its windows close first, while the document is still registered: the
    // core reports a run-mode window's close ("NAVCLOS") only for a
    // document it still finds as one, and that report writes the edits back.
    for (const auto& window :
         std::vector<std::shared_ptr<tavlo::TavloWindow>>(Context().Host().WindowList()))
      if (window->Document() == document && !window->IsClosed()) window->Close();
    document->Close();
    Context().Host().Windows()->Arrange(0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// --- command client -------------------------------------------------------------------------

void cProject::ContextChanged(std::int32_t) {}

// The project has no undo of its own, so each request is answered with False.
bool cProject::ExecuteUndoRedo(std::int32_t, const ICommandDataPtr&, std::int32_t) { return false; }

// Stands between the command handler and the members that do the work: an error raised by one of
// them becomes the answer False. During a start the commands are answered True without being run,
// so events from the documents that the start itself opens, saves and closes do not reach events_.
// Only the end of the solution is let through.
bool cProject::Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr&,
                       ICommandDataPtr&) {
  // Commands that arrive while the project starts would act on half a project.
  if (startingProject_ && cmdNum != KSCmd_SolutionTerminate) return true;
  try {
    return RunCommand(cmdNum, data);
  } catch (const std::exception&) {
    return false;
  }
}

bool cProject::RunCommand(std::int32_t cmdNum, const ICommandDataPtr& data) {
  switch (cmdNum) {
    case KSCmd_AddtoProject:
      return events_->zp_AddDrawing(TextOf(data));
    case KSCmd_BeforeDocumentClose:
      return events_->zp_CloseDocument(DocumentOf(data));
    // One handler serves both sides of a save under a new name: True says the save is still to
    // come, and KSCmd_DocumentSavedAs passes False once it is done.
    case KSCmd_BeforeDocumentSaveAs:
      return events_->OnDocumentSaveAs(DocumentOf(data), true);
    case KSCmd_DocumentCreated:
      return events_->zp_DocumentCreated(DocumentOf(data));
    case KSCmd_DocumentOpened:
      return events_->zp_DocumentOpened(DocumentOf(data));
    case KSCmd_DocumentSaved:
      return events_->OnDocumentSaved(TextOf(data));
    case KSCmd_DocumentSavedAs:
      return events_->OnDocumentSaveAs(DocumentOf(data), false);
    case KSCmd_NewOrExistingProject:
      return AnswerStart(data);
    case KSCmd_RemovefromProject:
      return events_->zp_RemoveDrawing(TextOf(data));
    case KSCmd_SolutionTerminate:
      // The mark is set before a document closes, so that code run by the closing can tell that
      // the solution is ending.
      if (const auto held = context_.lock()) held->SetSolutionTerminating(true);
      // An error here is logged and goes no further, because Terminate has to run in either case
      // to give back the host's paths and close the database.
      try {
        (void)CloseProjectDocuments(true);
      } catch (const std::exception& e) {
        Context().LogItem(KSLogTypeError, e.what(), "cProject::Execute");
      }
      Terminate();
      return true;
    case KSCmd_QuerySolutionTerminate:
      // A value that is not False is left alone and no document is closed. Otherwise the project's
      // documents are closed and the value becomes True, or False when the user stopped it.
      // Without data the documents are closed just the same, but the result has nowhere to go.
      if (!data || IsFalse(data->DataVariant())) {
        const bool closed = CloseProjectDocuments(false);
        if (data) data->SetDataVariant(ole::Variant(closed));
      }
      return true;
    case KSCmd_RecognizeOpenDocs:
      return zp_RecognizeOpenDocs(TextOf(data));
    case KSCmd_CloseDatasheet:
      return CloseDatasheet(DocumentOf(data));
    default:
      // A command the project does not know is no failure, so it is answered with True.
      return true;
  }
}

// --- the dispatch table ----------------------------------------------------------
// The members in the order of the interface, each with a fixed dispatch id. The user-interface library calls
// ProjectName, ChangeDisplayUnits and GetFullName by id; the others follow
// on from them in order. Arguments come by reference and are only read.
void cProject::BuildDispatchTable(ole::DispatchTable<cProject>& t) {
  using P = cProject;
  // The property ids run down from 0x68030006 to 0x68030000 and are each written out, so the place
  // of a property in this list does not matter. IsDocSaved is a property that takes an argument.
  t.Property(
      "IsDocSaved", ole::ArgCount{1}, [](P& p, Args a) { return ole::Variant(p.IsDocSaved(Text(a, 0))); }, {},
      0x68030006);
  t.Property(
      "ProjectName", [](P& p, Args) { return ole::Variant(p.ProjectName()); }, {}, 0x68030005);
  t.Property(
      "ProjectPath", [](P& p, Args) { return ole::Variant(p.ProjectPath()); }, {}, 0x68030004);
  t.Property(
      "DefaultProjectPath", [](P& p, Args) { return ole::Variant(p.DefaultProjectPath()); }, {},
      0x68030003);
  t.Property(
      "IntelligentTagsOn", [](P& p, Args) { return ole::Variant(p.IntelligentTagsOn()); }, {},
      0x68030002);
  t.Property(
      "ReuseTags", [](P& p, Args) { return ole::Variant(p.ReuseTags()); }, {}, 0x68030001);
  t.Property(
      "ChangeDisplayUnits", [](P& p, Args) { return ole::Variant(p.ChangeDisplayUnits()); }, {},
      0x68030000);

  // Each id++ hands out the next number, so the place of a method decides its id:
  // WriteProjectSettings has 0x6003000D, GetDocType 0x60030010 and zp_RecognizeOpenDocs, the last,
  // 0x60030031. A method put in or taken out further up shifts the ids after it, and a caller
  // bound by number would reach a different method. A new method belongs at the end.
  ole::DispId id = 0x6003000D;  // GetFullName, third of the methods, is 0x6003000F
  t.Method(
      "WriteProjectSettings",
      [](P& p, Args a) {
        p.WriteProjectSettings(Flag(a, 0), Flag(a, 1), Flag(a, 2));
        return ole::Variant();
      },
      id++);
  t.Method(
      "IsDocSigned",
      [](P& p, Args a) {
        return ole::Variant(p.IsDocSigned(ObjectArg<tavlo::TavloDocument>(a, 0)));
      },
      id++);
  t.Method(
      "GetFullName",
      [](P& p, Args a) { return ole::Variant(p.GetFullName(Text(a, 0), Number(a, 1))); }, id++);
  t.Method(
      "GetDocType", [](P& p, Args a) { return ole::Variant(p.GetDocType(Text(a, 0))); }, id++);
  t.Method(
      "GetDocumentList", [](P& p, Args) { return TextArray(p.GetDocumentList()); }, id++);
  t.Method(
      "GetDocListByType", [](P& p, Args a) { return TextArray(p.GetDocListByType(Number(a, 0))); },
      id++);
  t.Method(
      "GetDrawingList", [](P& p, Args) { return TextArray(p.GetDrawingList()); }, id++);
  t.Method(
      "GetCategoryList", [](P& p, Args) { return TextArray(p.GetCategoryList()); }, id++);
  t.Method(
      "GetCategory", [](P& p, Args a) { return ole::Variant(p.GetCategory(Text(a, 0))); }, id++);
  t.Method(
      "GetDSByCat", [](P& p, Args a) { return TextArray(p.GetDSByCat(Text(a, 0))); }, id++);
  t.Method(
      "GetDatasheetList", [](P& p, Args) { return TextArray(p.GetDatasheetList()); }, id++);
  t.Method(
      "GetFieldList",
      [](P& p, Args a) { return TextArray(p.GetFieldList(Number(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "GetFieldInfo",
      [](P& p, Args a) {
        const std::vector<cFieldInfoPtr> fields =
            p.GetFieldInfo(Text(a, 0), TextsOf(ole::Arg(a, 1)));
        // The upper bound is the count less one: three fields give the bounds 0 to 2, and no
        // fields give 0 to -1, an empty array.
        ole::SafeArray array =
            ole::SafeArray::Vector(0, static_cast<std::int32_t>(fields.size()) - 1);
        for (std::size_t i = 0; i < fields.size(); ++i)
          array.Set(static_cast<std::int32_t>(i), ole::Variant(ole::DispatchPtr(fields[i])));
        return ole::Variant(std::move(array));
      },
      id++);
  // A caller of this method ends the project without its documents being closed or the user being
  // asked about changes.
  t.Method(
      "Terminate",
      [](P& p, Args) {
        p.Terminate();
        return ole::Variant();
      },
      id++);
  t.Method(
      "AddDatasheet",
      [](P& p, Args a) { return ole::Variant(p.AddDatasheet(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "AddField",
      [](P& p, Args a) {
        return ole::Variant(p.AddField(Text(a, 0), Text(a, 1), ObjectArg<cFieldInfo>(a, 2)));
      },
      id++);
  t.Method(
      "CopyBaseDatasheet",
      [](P& p, Args a) {
        return ole::Variant(p.CopyBaseDatasheet(Text(a, 0), Text(a, 1), Text(a, 2)));
      },
      id++);
  // Holds its place in the list although it changes nothing, since the ids of the methods after it
  // count on from its own.
  t.Method(
      "RenameField",
      [](P& p, Args a) { return ole::Variant(p.RenameField(Text(a, 0), Text(a, 1), Text(a, 2))); },
      id++);
  // The argument is passed on unconverted, so it is for the definitions to take apart whatever
  // form the names come in.
  t.Method(
      "DeleteCategories",
      [](P& p, Args a) { return ole::Variant(p.DeleteCategories(ole::Arg(a, 0))); }, id++);
  t.Method(
      "DeleteField",
      [](P& p, Args a) { return ole::Variant(p.DeleteField(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "AddDocument",
      [](P& p, Args a) {
        return ole::Variant(p.AddDocument(Text(a, 0), Text(a, 1), Number(a, 2)));
      },
      id++);
  t.Method(
      "RemoveDocument", [](P& p, Args a) { return ole::Variant(p.RemoveDocument(Text(a, 0))); },
      id++);
  t.Method(
      "SaveAsDoc", [](P& p, Args a) { return ole::Variant(p.SaveAsDoc(Text(a, 0), Text(a, 1))); },
      id++);
  t.Method(
      "PurgeProject", [](P& p, Args) { return ole::Variant(p.PurgeProject()); }, id++);
  t.Method(
      "UpdateCategory",
      [](P& p, Args a) { return ole::Variant(p.UpdateCategory(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "UpdateDocName",
      [](P& p, Args a) { return ole::Variant(p.UpdateDocName(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "UpdateFieldInfo",
      [](P& p, Args a) {
        return ole::Variant(p.UpdateFieldInfo(Text(a, 0), Text(a, 1), ObjectArg<cFieldInfo>(a, 2)));
      },
      id++);
  t.Method(
      "ValidateFieldName",
      [](P& p, Args a) { return ole::Variant(p.ValidateFieldName(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "ValidateFilename", [](P& p, Args a) { return ole::Variant(p.ValidateFilename(Text(a, 0))); },
      id++);
  t.Method(
      "VerifyDocName",
      [](P& p, Args a) { return ole::Variant(p.VerifyDocName(Text(a, 0), Number(a, 1))); }, id++);
  t.Method(
      "VerifyFieldName",
      [](P& p, Args a) { return ole::Variant(p.VerifyFieldName(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "CopyFieldValues",
      [](P& p, Args a) {
        return ole::Variant(p.CopyFieldValues(Text(a, 0), Text(a, 1), Text(a, 2)));
      },
      id++);
  // ObjectArg lets a null object through: AddNavBarData then raises, while UpdateNavBarData
  // ignores it.
  t.Method(
      "AddNavBarData",
      [](P& p, Args a) {
        p.AddNavBarData(ObjectArg<cNavBar>(a, 0));
        return ole::Variant();
      },
      id++);
  t.Method(
      "RemoveNavBarData",
      [](P& p, Args a) {
        p.RemoveNavBarData(Text(a, 0));
        return ole::Variant();
      },
      id++);
  // A window without a record gives a value holding a null object, not an error.
  t.Method(
      "GetNavBarData", [](P& p, Args a) { return ole::Variant(p.GetNavBarData(Text(a, 0))); },
      id++);
  t.Method(
      "UpdateNavBarData",
      [](P& p, Args a) {
        p.UpdateNavBarData(ObjectArg<cNavBar>(a, 0));
        return ole::Variant();
      },
      id++);
  // The argument is the start word. With "NEW", in capitals or not, the call also opens the first
  // drawing of the new project.
  t.Method(
      "zp_RecognizeOpenDocs",
      [](P& p, Args a) { return ole::Variant(p.zp_RecognizeOpenDocs(Text(a, 0))); }, id++);
}

}  // namespace ledgery
