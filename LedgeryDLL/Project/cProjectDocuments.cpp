/*
 * Keeps the open project's documents in memory, in one list per document type, and carries changes
 * through to the database. Load builds the lists, keyed by relative full name; the two Find
 * methods walk them, and calls that need a project go through Types, which raises when none is
 * loaded. Paths are reduced with RelativeName on the way in, and GetFullName expands them again
 * with AbsoluteName. Adding, removing and saving under a new name announce drawings only after the
 * database has accepted the change. Operations such as AddDocument run their body inside Guarded,
 * handing it the message row and operation name for a failure.
 */
#include "LedgeryDLL/Project/cProjectDocuments.h"

#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "LedgeryDLL/Project/mProject.h"
#include "LedgeryDLL/Project/mProjectFolders.h"
#include "System/FileSystem.h"

namespace ledgery {

namespace {

using corva::pidDocTypeDatasheet;
using corva::pidDocTypeDrawing;
using corva::pidDocTypeNotInProject;
using corva::pidDocTypeProjectInformation;

// Decides which types are announced with document notices: drawings of the project and drawings
// kept outside it.
bool IsDrawingType(std::int32_t docType) {
  return docType == pidDocTypeDrawing || docType == pidDocTypeNotInProject;
}

std::string BaseName(std::string_view path) { return winsys::FileSystem().GetBaseName(path); }

// The comparison identifier of a notice that does not merge.
constexpr std::string_view kNoComparison = "0";

}  // namespace

// The common gate to the registry: raising here spares the callers a null test. GetDocType tests
// docTypes_ itself first, because it has an answer for the case of no project.
cDocTypes& cProjectDocuments::Types() const {
  if (!docTypes_) ole::Raise(ole::rt::kObjectNotSet, "cProject", "No project is open.");
  return *docTypes_;
}

// The type number is turned into text because Load uses the same text as the key: type 1 is looked
// up as "1". A type that has no list raises.
const cDocumentsPtr& cProjectDocuments::DocumentsOf(std::int32_t docType) {
  return Types().Item(ole::Variant(std::to_string(docType)))->Documents();
}

void cProjectDocuments::Load() {
  std::vector<cDocumentPtr> documents;
  if (!project_.Context().Database().DBGetDocList(documents))
    ole::Raise(ole::ObjectError(str::kGetDocumentListFailed), "cProject::LoadProjectModel",
               ProjectString(str::kGetDocumentListFailed));
  // The new registry is built in a local and moved into place last, so a failure on the way leaves
  // the previous one untouched.
  auto types = std::make_shared<cDocTypes>();
  // The type is added once per document, not once per type, so this relies on Add handing back the
  // existing entry when the key repeats.
  for (const cDocumentPtr& document : documents)
    types->Add(std::to_string(document->DocType()))
        ->Documents()
        ->Add(document, document->FullName());
  docTypes_ = std::move(types);
}

std::string cProjectDocuments::RelativeName(std::string_view name) const {
  const std::string& folder = project_.ProjectPath();
  // With the project folder "/p/job/", "/p/job/a/d1" becomes "a/d1", while "/q/d1" comes back
  // whole. A name shorter than the folder fails the comparison and is also returned unchanged.
  if (name.substr(0, folder.size()) == folder) return std::string(name.substr(folder.size()));
  return std::string(name);
}

std::string cProjectDocuments::AbsoluteName(std::string_view name) const {
  // No separator is inserted, so the project path has to bring its own trailing slash. A name that
  // is already absolute normally gives a joined path that does not exist and so falls through
  // unchanged.
  std::string joined = project_.ProjectPath() + std::string(name);
  try {
    if (winsys::FileSystem().FileExists(joined)) return joined;
  } catch (const std::exception&) {  // a failed test counts as a missing file
  }
  return std::string(name);
}

// Searches across the types, since callers such as GetDocType know the name but not yet the type.
// The argument must already be relative; letter case is ignored.
cDocumentPtr cProjectDocuments::FindByFullName(std::string_view relativeName) const {
  for (const cDocTypePtr& type : Types())
    for (const cDocumentPtr& document : *type->Documents())
      if (ole::EqualsNoCase(document->FullName(), relativeName)) return document;
  return nullptr;
}

cDocumentPtr cProjectDocuments::FindByBareName(std::string_view bareName, std::int32_t docType) {
  // A type from 0 to 9 limits the search to its own list, and DocumentsOf raises if that list is
  // missing. A value such as -1 searches the whole registry.
  if (docType >= 0 && docType <= 9) {
    for (const cDocumentPtr& document : *DocumentsOf(docType))
      if (ole::EqualsNoCase(document->BareName(), bareName)) return document;
    // No fallback to the other types: the same bare name may be registered under several of them.
    return nullptr;
  }
  for (const cDocTypePtr& type : Types())
    for (const cDocumentPtr& document : *type->Documents())
      if (document->BareName() == bareName) return document;
  return nullptr;
}

// Differs from GetFullName in returning the name as registered, without joining the project
// folder, and in raising directly instead of through Guarded.
std::string cProjectDocuments::RegisteredName(std::string_view bareName, std::int32_t docType) {
  const cDocumentPtr document = FindByBareName(bareName, docType);
  if (!document)
    ole::Raise(ole::rt::kInvalidCall, "cProject",
               ProjectMessage(str::kGetFullNameFailed, bareName));
  return document->FullName();
}

// A plain query that never raises a standard exception: an unregistered document and a project
// that is not open both answer false.
bool cProjectDocuments::IsDocSaved(std::string_view relativeName) const {
  try {
    const cDocumentPtr document = FindByFullName(relativeName);
    return document && document->Saved();
  } catch (const std::exception&) {
    return false;
  }
}

// Changes the flag in memory only, with no database call. A name that is not registered is
// ignored, but a call with no project open raises.
void cProjectDocuments::SetSaved(std::string_view relativeName, bool saved) {
  if (const cDocumentPtr document = FindByFullName(relativeName)) document->SetSaved(saved);
}

std::string cProjectDocuments::GetFullName(std::string_view bareName, std::int32_t docType) {
  return Guarded(project_.Context(), str::kGetFullNameFailed, "GetFullName", bareName, [&] {
    const cDocumentPtr document = FindByBareName(bareName, docType);
    if (!document) ole::Raise(ole::rt::kInvalidCall, "cProject::GetFullName");
    // The absolute path is given only when the file exists under the project folder; otherwise the
    // caller gets the registered name.
    return AbsoluteName(document->FullName());
  });
}

std::int32_t cProjectDocuments::GetDocType(std::string_view fullName) {
  // Tested before Guarded so that asking without an open project answers "unknown" instead of
  // raising an error.
  if (!docTypes_) return corva::pidDocTypeUnknown;
  return Guarded(project_.Context(), str::kGetDocTypeFailed, "GetDocType", fullName, [&] {
    const cDocumentPtr document = FindByFullName(RelativeName(fullName));
    return document ? document->DocType() : corva::pidDocTypeUnknown;
  });
}

std::vector<std::string> cProjectDocuments::GetDocumentList() {
  return Guarded(project_.Context(), str::kGetDocumentListFailed, "GetDocumentList", {}, [&] {
    std::vector<std::string> names;
    for (const cDocTypePtr& type : Types())
      for (const cDocumentPtr& document : *type->Documents()) names.push_back(document->FullName());
    return names;
  });
}

// Gives bare names, where GetDocumentList gives relative full names, so the two results cannot be
// used interchangeably as keys.
std::vector<std::string> cProjectDocuments::GetDocListByType(std::int32_t docType) {
  return Guarded(project_.Context(), str::kGetDocumentsByTypeFailed, "GetDocListByType",
                 std::to_string(docType), [&] {
                   std::vector<std::string> names;
                   for (const cDocumentPtr& document : *DocumentsOf(docType))
                     names.push_back(document->BareName());
                   return names;
                 });
}

bool cProjectDocuments::AddDocument(std::string_view bareName, std::string_view fullName,
                                    std::int32_t docType) {
  return Guarded(project_.Context(), str::kAddDocumentFailed, "AddDocument", fullName, [&] {
    const std::string relative = RelativeName(fullName);
    auto document = std::make_shared<cDocument>();
    document->SetBareName(bareName);
    document->SetFullName(relative);
    document->SetDocType(docType);
    // A new document starts as unsaved; SaveAsDoc or SetSaved turns the flag on later.
    document->SetSaved(false);
    const cDocumentsPtr& documents = DocumentsOf(docType);
    documents->Add(document, relative);  // a name already registered fails here
    // The registry is filled first so that a duplicate is refused before the database is touched.
    // If the database then refuses, the entry is taken out again and both sides agree.
    if (!project_.Context().Database().DBAddDocument(bareName, relative, docType)) {
      documents->Remove(relative);
      ole::Raise(ole::ObjectError(str::kAddDocumentFailed), "cProject::AddDocument");
    }
    if (IsDrawingType(docType))
      NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentAdded, fullName,
                     {.Name = std::string(bareName), .Type = docType});
    return true;
  });
}

bool cProjectDocuments::RemoveDocument(std::string_view fullName) {
  return Guarded(project_.Context(), str::kRemoveDocumentFailed, "RemoveDocument", fullName, [&] {
    const std::string bareName = BaseName(fullName);
    const std::string relative = RelativeName(fullName);
    // An unregistered name yields the unknown type here, and the call then fails at the list
    // lookup or at the Contains test, before any database change.
    const std::int32_t docType = GetDocType(fullName);
    const cDocumentsPtr& documents = DocumentsOf(docType);
    if (!documents->Contains(relative))
      ole::Raise(ole::rt::kInvalidCall, "cProject::RemoveDocument");
    // The database goes first: a document whose rows or registration could
    // not be removed stays registered.
    CLedgery& database = project_.Context().Database();
    // Only project drawings have their records removed; a drawing of the not-in-project type goes
    // straight to DBRemoveDocument. Both calls receive the path as the caller passed it, not the
    // relative name.
    if (docType == pidDocTypeDrawing && !database.DBRemoveDocRecords(fullName))
      ole::Raise(ole::ObjectError(str::kRemoveDocumentFailed), "cProject::RemoveDocument");
    if (!database.DBRemoveDocument(fullName))
      ole::Raise(ole::ObjectError(str::kRemoveDocumentFailed), "cProject::RemoveDocument");
    // The notice is sent while the document is still in its list, so the registry can still answer
    // for it at this point.
    if (IsDrawingType(docType))
      NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentRemoved, fullName,
                     {.Name = bareName, .Type = docType});
    documents->Remove(relative);
    if (docType == pidDocTypeDatasheet) project_.Definitions().ForgetDatasheet(bareName);
    // The explorer and datasheet windows are not refreshed while the solution is shutting down.
    if (!project_.Context().SolutionTerminating()) {
      PostRefresh(project_.Context(), corva::KSCmd_RefreshExplorer);
      PostRefresh(project_.Context(), corva::KSCmd_RefreshDatasheetWindow);
    }
    return true;
  });
}

bool cProjectDocuments::SaveAsDoc(std::string_view oldFullName, std::string_view newFullName) {
  // Computed outside the guarded body because Guarded also takes it as the name to show in a
  // failure message.
  const std::string newRelative = RelativeName(newFullName);
  return Guarded(project_.Context(), str::kSaveDocumentFailed, "SaveAsDoc", newRelative, [&] {
    const std::string oldRelative = RelativeName(oldFullName);
    const std::string newBare = BaseName(newRelative);
    const std::string oldBare = BaseName(oldRelative);
    // Only registered documents are recorded: a document the registry does
    // not hold gets no entry and no database row.
    const cDocumentPtr entry = FindByFullName(oldRelative);
    if (!entry) ole::Raise(ole::rt::kInvalidCall, "cProject::SaveAsDoc");
    const std::int32_t docType = entry->DocType();
    const cDocumentsPtr& documents = DocumentsOf(docType);
    // Compares the names as passed. The absolute and the relative form of one file therefore count
    // as a rename, and the holder test below lets that through because the holder is the entry
    // itself.
    const bool renamed = oldFullName != newFullName;
    if (renamed) {
      // A clash with another document of the same type is found before the database is called, so
      // nothing has to be undone.
      const cDocumentPtr holder = documents->Find(newRelative);
      if (holder && holder != entry) ole::Raise(ole::rt::kDuplicateKey, "cProject::SaveAsDoc");
    }
    if (!project_.Context().Database().DBSaveAsDoc(oldRelative, newRelative))
      ole::Raise(ole::ObjectError(str::kSaveDocumentFailed), "cProject::SaveAsDoc");
    // A plain save keeps the entry and its key; just the flag changes and, for drawings, one saved
    // notice goes out.
    if (!renamed) {
      entry->SetSaved(true);
      if (IsDrawingType(docType))
        NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentSaved, kNoComparison,
                       {.Name = oldBare, .Type = docType});
      return true;
    }
    // The renamed document is a new object, so a pointer held to the old one keeps the old names.
    // UpdateDocName, in contrast, renames the object in place.
    auto document = std::make_shared<cDocument>();
    document->SetFullName(newRelative);
    document->SetBareName(newBare);
    document->SetDocType(docType);
    document->SetSaved(true);
    // Removed before the new entry is added, because both keys can be equal when only the form of
    // the path differed.
    documents->Remove(oldRelative);
    documents->Add(document, newRelative);
    // The database renamed the datasheet of a datasheet or project-information
    // form with its file; the definitions follow.
    if ((docType == pidDocTypeDatasheet || docType == pidDocTypeProjectInformation) &&
        oldBare != newBare)
      project_.Definitions().RenameDatasheet(oldBare, newBare,
                                             docType == pidDocTypeProjectInformation);
    if (IsDrawingType(docType)) {
      // The rename is announced before the save, so the saved notice can already use the new bare
      // name.
      NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentRenamed, kNoComparison,
                     {.Form = corva::DocumentNotice::Layout::RenamedWithPaths,
                      .Name = oldBare,
                      .NewName = newBare,
                      .Type = docType,
                      .FullName = std::string(oldFullName),
                      .NewFullName = std::string(newFullName)});
      NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentSaved, kNoComparison,
                     {.Name = newBare, .Type = docType});
    }
    return true;
  });
}

// Works on the database alone; the registry in memory is neither changed nor reloaded.
bool cProjectDocuments::PurgeProject() {
  return Guarded(project_.Context(), str::kPurgeProjectFailed, "PurgeProject", {}, [&] {
    if (!project_.Context().Database().DBPurgeProject())
      ole::Raise(ole::ObjectError(str::kPurgeProjectFailed), "cProject::PurgeProject");
    return true;
  });
}

bool cProjectDocuments::UpdateDocName(std::string_view oldDocName, std::string_view newDocName) {
  return Guarded(
      project_.Context(), str::kUpdateDocumentNameFailed, "UpdateDocName", newDocName, [&] {
        const std::int32_t docType = GetDocType(oldDocName);
        const cDocumentsPtr& documents = DocumentsOf(docType);
        // The list is addressed with the name exactly as passed, so the caller must give the
        // registered relative form; an absolute path would pass GetDocType but not match the key
        // here.
        const cDocumentPtr entry = documents->Item(oldDocName);
        // The old names are copied before the entry is changed, since the handler below needs them
        // to restore it.
        const std::string oldBare = entry->BareName();
        const std::string oldFull = entry->FullName();
        entry->SetFullName(newDocName);
        entry->SetBareName(BaseName(newDocName));
        documents->Remove(oldDocName);
        try {
          documents->Add(entry, newDocName);
          if (!project_.Context().Database().DBUpdateDocName(oldDocName, newDocName))
            ole::Raise(ole::ObjectError(str::kUpdateDocumentNameFailed), "cProject::UpdateDocName");
        } catch (const std::exception&) {
          // Tells the two failures apart. If the database refused, the new key holds this entry
          // and must go; if the key was a duplicate, it belongs to another document and must stay.
          if (documents->Find(newDocName) == entry) documents->Remove(newDocName);
          entry->SetFullName(oldFull);
          entry->SetBareName(oldBare);
          documents->Add(entry, oldDocName);
          throw;
        }
        return true;
      });
}

// Tests a name by creating an empty file there and removing it again, along with folders made for
// it. Failures caught here are logged and answered with false instead of being raised.
bool cProjectDocuments::ValidateFilename(std::string_view fullName) {
  const winsys::FileSystem fs;
  std::string probe;
  std::string folder;
  bool probeMade = false;
  MakePathResult folders = kMakePathExisted;
  std::vector<std::string> made;
  bool answer = false;
  try {
    folder = fs.GetParentFolderName(fullName);
    // A name without a folder is tested in the project folder. Trailing slashes are then cut, but
    // a lone "/" is kept as the root.
    if (folder.empty()) folder = project_.ProjectPath();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string file = fs.GetFileName(fullName);
    folders = MakePath(WithSlash(folder), &made);
    if (folders == kMakePathFailed) return false;
    probe = WithSlash(folder) + file;
    // An existing file is accepted as it stands and is not written to, so its content is not at
    // risk.
    if (fs.FileExists(probe)) {
      answer = true;
    } else {
      fs.CreateEmptyFile(probe);
      // Set only after the creation succeeded, so the cleanup cannot delete a file that was there
      // before.
      probeMade = true;
      answer = true;
    }
  } catch (const ole::AutomationError& e) {
    project_.Context().LogItem(
        KSLogTypeError, ProjectMessage(str::kValidateFileNameFailed, fullName),
        "cProject::ValidateFilename\r\n" + std::to_string(e.Number()) + "\r\n" + e.Description());
  } catch (const std::exception& e) {
    project_.Context().LogItem(KSLogTypeError,
                               ProjectMessage(str::kValidateFileNameFailed, fullName),
                               std::string("cProject::ValidateFilename\r\n") + e.what());
  }
  // Cleanup has its own handler so that a failed deletion does not alter the answer already found.
  try {
    if (probeMade) fs.DeleteFile(probe, true);
  } catch (const std::exception&) {
    // The probe is only a test file; one that stays is overwritten by the next probe.
  }
  // Every folder the probe needed goes again, the deepest first.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    try {
      fs.RemoveFolder(*it);
    } catch (const std::exception&) {
      // A folder that cannot go again is empty and harms nothing.
    }
  }
  return answer;
}

// True means the name is free for use, false that it is taken.
bool cProjectDocuments::VerifyDocName(std::string_view docName, std::int32_t docType) {
  return Guarded(project_.Context(), str::kVerifyDocNameFailed, "VerifyDocName", docName, [&] {
    std::string key(docName);
    // The lists are keyed by full name, so a bare name would miss. Once a document is found, its
    // registered name in relative form becomes the key to test.
    if (const cDocumentPtr found = FindByBareName(docName, docType))
      key = RelativeName(AbsoluteName(found->FullName()));
    bool present = false;
    try {
      present = DocumentsOf(docType)->Contains(key);
    } catch (const std::exception&) {
      // A document type without a list holds no document of that name.
    }
    if (present) return false;
    // A drawing name must also be free among drawings outside the project. The second call passes
    // the other type, so the recursion ends after one step.
    if (docType == pidDocTypeDrawing) return VerifyDocName(docName, pidDocTypeNotInProject);
    return true;
  });
}

}  // namespace ledgery
