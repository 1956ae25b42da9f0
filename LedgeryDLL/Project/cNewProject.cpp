#include "LedgeryDLL/Project/cNewProject.h"

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "Dao/Workspace.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cDocumentEvents.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "LedgeryDLL/Project/dlgNewProject.h"
#include "LedgeryDLL/Project/mProject.h"
#include "LedgeryDLL/Project/mProjectFolders.h"
#include "LedgeryDLL/Project/mProjectStaging.h"
#include "LedgeryDLL/ProjectStrings.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"

namespace ledgery {

namespace {

constexpr std::int32_t kNoProject = 1007;
constexpr std::int32_t kStartIsDrawing = 1009;
// Error numbers of two failed steps of a new project; their messages come
// from other rows, so they are numbers of their own, not rows of the table.
constexpr std::int32_t kProjectFileNotSaved = 2584;
constexpr std::int32_t kFolderNotMade = 2587;

constexpr std::int32_t kOpenAsCopy = 1;        // a plain drawing with no project
constexpr std::int32_t kOpenFirstDrawing = 9;  // the first drawing of a new project
constexpr std::int32_t kSaveProjectFile = 6;

// The form documents a new project gets: folder in the project ("" for the
// project folder), document type.
struct DocumentKind {
  std::int32_t folderRow;  // 0: the project folder itself
  std::int32_t docType;
};
constexpr DocumentKind kDocumentKinds[] = {
    {str::kDatasheetsFolder, corva::pidDocTypeDatasheet},
    {str::kListsFolder, corva::pidDocTypeList},
    {str::kSheetFormatsFolder, corva::pidDocTypeSheetFormat},
    {0, corva::pidDocTypeProjectInformation},
};

// The errors of the start that carry no text.
[[noreturn]] void RaiseBare(std::int32_t row) {
  throw ole::AutomationError(ole::ObjectError(row), "", "");
}

[[noreturn]] void RaiseStep(std::int32_t row, std::string_view operation, std::string description) {
  ole::Raise(ole::ObjectError(row), operation, description);
}

std::string SubFolder(const DocumentKind& kind) {
  return kind.folderRow == 0 ? std::string() : ProjectString(kind.folderRow) + "/";
}

// The default project keeps the form documents of a kind in "_" & the
// project's folder name; the project-information form lies in its own folder.
std::string DefaultPrefix(std::int32_t docType) {
  return docType == corva::pidDocTypeProjectInformation ? std::string() : std::string("_");
}

}  // namespace

cNewProject::cNewProject(cProject& project) : project_(project) {}
cNewProject::~cNewProject() = default;

void cNewProject::NewProject(std::string_view startFile) {
  const winsys::FileSystem fs;
  project_.SetDefaultProjectPath(WithSlash(fs.GetParentFolderName(startFile) +
                                           NativePath(ProjectString(str::kDefaultProjectFolder))));
  const std::string extension = ".kxd";
  if (startFile.size() >= extension.size() &&
      ole::EqualsNoCase(startFile.substr(startFile.size() - extension.size()), extension))
    RaiseBare(kStartIsDrawing);
  if (!CreateNewProject(startFile)) RaiseBare(kNoProject);
  // The project is made in its scratch folder: its database, opened there,
  // registers the form documents; then all of it moves into the project
  // folder and opens from there.
  const std::string folder = projectFolder_;
  const std::string name = project_.ProjectName();
  try {
    project_.OpenDatabaseAndModel();
    CopyProjectDocuments();
    project_.CloseDatabase();
    MoveIntoPlace(folder, name);
  } catch (...) {
    project_.CloseDatabase();
    project_.SetProject(folder, name);
    ClearInterruptedCreation(folder);
    throw;
  }
  project_.SetProject(folder, name);
  project_.OpenDatabaseAndModel();
}

std::string cNewProject::ProposedProjectFile() const {
  std::string folder;
  try {
    const std::vector<std::string> folders =
        tavlo::TavloApplication::ListFolders(project_.SavedDrawingPaths());
    if (!folders.empty()) folder = folders.front();
  } catch (const std::exception&) {
    // No saved drawing folder: the default folder below is proposed.
  }
  if (folder.empty()) folder = project_.DefaultDocumentsFolder();
  folder = WithSlash(folder);
  const std::string name = FreeProjectFolderName(folder);
  return folder + name + "/" + name + ".kxd";
}

void cNewProject::DropStartDocument() {
  if (!startDocument_) return;
  startDocument_->SetIsSaved(true);
  startDocument_->Close();
}

bool cNewProject::CreateNewProject(std::string_view startFile) {
  const winsys::FileSystem fs;
  startDocument_ = project_.Context().Host().CurrentDocument();
  form_ = forms::Form::New<dlgNewProject>(project_);
  startTemplateName_ = fs.GetBaseName(startFile);
  try {
    newProjectFile_ = ProposedProjectFile();
  } catch (const std::exception&) {
    // No proposal: the dialog starts with an empty project file.
  }
  bool answer = false;
  while (true) {
    bool newProject = false;
    std::string projectFile = newProjectFile_;
    std::string basedOn = basedOnFile_;
    if (!form_->ShowDialog(newProject, projectFile, basedOn)) {
      DropStartDocument();
      break;
    }
    newProjectFile_ = projectFile;
    basedOnFile_ = basedOn;
    if (!newProject) {
      DropStartDocument();
      project_.Context().Host().Documents()->OpenWithFlags(
          project_.DefaultProjectPath() + ProjectString(str::kNewDrawing) + ".kxt", kOpenAsCopy);
      break;
    }
    const std::string name = fs.GetBaseName(newProjectFile_);
    projectFolder_ = WithSlash(fs.GetParentFolderName(newProjectFile_));
    try {
      project_.SetProject(projectFolder_, name);
      ClearInterruptedCreation(projectFolder_);
      zp_CheckForExistingFiles();
      if (!basedOnFile_.empty()) {
        basedOnFolder_ = WithSlash(fs.GetParentFolderName(basedOnFile_));
        basedOnName_ = fs.GetBaseName(basedOnFile_);
        if (!fs.FileExists(basedOnFolder_ + basedOnName_ + ".mdb")) {
          project_.Context().ShowMessage(ProjectString(str::kDatabaseNotFound) +
                                             std::string(kLineBreak) + std::string(kLineBreak) +
                                             basedOnName_ + ".mdb",
                                         forms::vbInformation);
          continue;
        }
      }
      const std::string above = WithSlash(fs.GetParentFolderName(projectFolder_));
      if (MakePath(above) == kMakePathFailed)
        RaiseStep(kFolderNotMade, "MakePath",
                  ProjectString(project_str::kDirectoryNotMade) + above);
      MakeScratchFolder(projectFolder_);
      // Signed for the project folder, made in the scratch folder.
      project_.SignDocument(startDocument_);
      project_.SetProject(ScratchFolder(projectFolder_), name);
      if (basedOnFile_.empty()) {
        zp_CopySystemFiles(project_.DefaultProjectPath(), startTemplateName_);
      } else {
        zp_CopySystemFiles(basedOnFolder_, basedOnName_);
      }
      zp_MakeDirectoryStructure();
      answer = true;
      break;
    } catch (const ole::AutomationError& e) {
      project_.SetProject(projectFolder_, name);
      ClearInterruptedCreation(projectFolder_);
      if (e.Number() == ole::ObjectError(str::kNotThisFolder)) continue;
      project_.Context().ShowMessage(e.Description(), forms::vbCritical);
      break;
    } catch (const std::exception& e) {
      project_.SetProject(projectFolder_, name);
      ClearInterruptedCreation(projectFolder_);
      project_.Context().ShowMessage(e.what(), forms::vbCritical);
      break;
    }
  }
  form_->Unload();
  form_.reset();
  return answer;
}

void cNewProject::zp_CheckForExistingFiles() {
  const std::string& folder = project_.ProjectPath();
  // Another project's database or drawing of this name is never replaced.
  std::string taken;
  for (const char* extension : {".kxd", ".mdb"}) {
    const std::string file = folder + project_.ProjectName() + extension;
    if (PathTaken(file)) taken += std::string(kLineBreak) + file;
  }
  if (!taken.empty()) {
    project_.Context().ShowMessage(ProjectString(project_str::kFolderHoldsProject) + taken +
                                       std::string(kLineBreak) + std::string(kLineBreak) +
                                       ProjectString(project_str::kChooseAnotherFolder),
                                   forms::vbExclamation);
    RaiseStep(str::kNotThisFolder, "zp_CheckForExistingFiles",
              ProjectString(str::kNotThisFolder) + folder);
  }
  if (winsys::FileSystem().ListDirectory(folder, winsys::kAttrDirectory).empty()) return;
  const std::int32_t answer =
      project_.Context().ShowMessage(ProjectString(str::kFolderNotEmpty) + std::string(kLineBreak) +
                                         ProjectString(str::kUseFolderQuestion),
                                     forms::vbExclamation | forms::vbYesNoCancel);
  if (answer == forms::vbYes) return;
  RaiseStep(str::kNotThisFolder, "zp_CheckForExistingFiles",
            ProjectString(str::kNotThisFolder) + folder);
}

void cNewProject::zp_CopySystemFiles(std::string_view sourceFolder, std::string_view sourceName) {
  const winsys::FileSystem fs;
  const std::string projectFile = project_.ProjectPath() + project_.ProjectName() + ".kxd";
  try {
    // The folder was checked: nothing of this name is there to replace.
    if (PathTaken(projectFile)) ole::Raise(ole::rt::kFileExists, "cProject", projectFile);
    ole::RequireObject(startDocument_);
    startDocument_->SaveAsWithFlags(projectFile, kSaveProjectFile);
    startDocument_->Close();
  } catch (const std::exception& e) {
    RaiseStep(kProjectFileNotSaved, "zp_CopySystemFiles",
              std::string(e.what()) + std::string(kLineBreak) +
                  ProjectString(project_str::kProjectFileNotSaved) + std::string(kLineBreak) +
                  ProjectString(project_str::kDestination) + projectFile);
  }
  const std::string source = std::string(sourceFolder) + std::string(sourceName) + ".mdb";
  const std::string target = project_.ProjectPath() + project_.ProjectName() + ".mdb";
  try {
    fs.CopyFile(source, target, false);
  } catch (const std::exception&) {
    RaiseStep(str::kDatabaseNotFound, "zp_CopySystemFiles",
              ProjectString(str::kDatabaseNotFound) + std::string(kLineBreak) +
                  std::string(kLineBreak) + std::string(sourceName) + ".mdb");
  }
}

void cNewProject::zp_MakeDirectoryStructure() {
  const winsys::FileSystem fs;
  for (std::int32_t row : {str::kDatasheetsFolder, str::kListsFolder, str::kSheetFormatsFolder}) {
    const std::string folder = project_.ProjectPath() + ProjectString(row);
    try {
      if (!PathTaken(folder)) fs.CreateFolder(folder);
    } catch (const std::exception& e) {
      RaiseStep(kFolderNotMade, "zp_MakeDirectoryStructure",
                std::string(e.what()) + std::string(kLineBreak) +
                    ProjectString(project_str::kDirectoryNotMade) + folder);
    }
  }
}

void cNewProject::CopyProjectDocuments() {
  if (!basedOnFile_.empty()) {
    for (const DocumentKind& kind : kDocumentKinds)
      CopyBaseDocuments(SubFolder(kind), kind.docType);
    return;
  }
  // The database names the project-information datasheet after its
  // document when it opens: opened again in the project folder, the
  // database and the model know every document registered here.
  for (const DocumentKind& kind : kDocumentKinds)
    CopyDefaultDocuments(SubFolder(kind), kind.docType);
}

bool cNewProject::MayPlace(std::string_view relativeName) const {
  return MayReplace(project_.Context(), projectFolder_ + std::string(relativeName));
}

std::vector<std::string> cNewProject::DefaultDocumentNames(std::string_view subFolder,
                                                           std::int32_t docType) const {
  if (docType == corva::pidDocTypeProjectInformation)
    return {ProjectString(str::kProjectInformationFile)};
  return ListFiles(project_.DefaultProjectPath() + DefaultPrefix(docType) + std::string(subFolder) +
                   "*.kxt");
}

bool cNewProject::PathsFit(std::string_view projectFile) const {
  const winsys::FileSystem fs;
  const std::string name = fs.GetBaseName(projectFile);
  const std::string folder = WithSlash(fs.GetParentFolderName(projectFile));
  std::vector<std::string> files{name + ".kxd"};
  for (const DocumentKind& kind : kDocumentKinds)
    for (const std::string& document : DefaultDocumentNames(SubFolder(kind), kind.docType))
      files.push_back(SubFolder(kind) + document);
  // The project is made in its scratch folder first, a longer path.
  for (const std::string& place : {folder, ScratchFolder(folder)}) {
    // The database, and the companion files the data layer makes beside it.
    if (!PathFits(place + name + ".mdb", dao::MaxPathLength())) return false;
    for (const std::string& file : files)
      if (!PathFits(place + file)) return false;
  }
  return true;
}

void cNewProject::CopyDefaultDocuments(std::string_view subFolder, std::int32_t docType) {
  const winsys::FileSystem fs;
  const std::string prefix = DefaultPrefix(docType);
  for (const std::string& name : DefaultDocumentNames(subFolder, docType)) {
    const std::string source =
        project_.DefaultProjectPath() + prefix + std::string(subFolder) + name;
    const std::string relative = std::string(subFolder) + name;
    if (!MayPlace(relative)) continue;  // the file there stays, and is not this project's
    const std::string target = project_.ProjectPath() + relative;
    fs.CopyFile(source, target, true);
    project_.AddDocument(fs.GetBaseName(target), target, docType);
  }
}

void cNewProject::CopyBaseDocuments(std::string_view subFolder, std::int32_t docType) {
  const winsys::FileSystem fs;
  const std::string targetFolder = project_.ProjectPath() + std::string(subFolder);
  for (const std::string& bareName : project_.GetDocListByType(docType)) {
    const std::string relative = project_.Documents().RegisteredName(bareName, docType);
    const std::string source = basedOnFolder_ + relative;
    const std::string target = targetFolder + bareName + ".kxt";
    // Names come from the copied database: a document outside the based-on
    // project, or a name that would leave the new project's folder, is not copied.
    if (relative.empty() || relative.front() == '/' || !InsideFolder(source, basedOnFolder_) ||
        bareName.find('/') != std::string::npos || !InsideFolder(target, targetFolder)) {
      project_.Context().LogItem(KSLogTypeError,
                                 ProjectMessage(project_str::kDocumentOutsideBase, relative),
                                 "cProject::CopyBaseDocuments");
      project_.Context().ShowMessage(ProjectString(project_str::kDocumentOutsideBase) +
                                         std::string(kLineBreak) + std::string(kLineBreak) +
                                         relative,
                                     forms::vbExclamation);
      continue;
    }
    if (!MayPlace(std::string(subFolder) + bareName + ".kxt")) continue;
    fs.CopyFile(source, target, true);
  }
}

void cNewProject::CreateFirstDrawing() {
  try {
    const auto document = project_.Context().Host().Documents()->OpenWithFlags(
        project_.DefaultProjectPath() + ProjectString(str::kNewDrawing) + ".kxt",
        kOpenFirstDrawing);
    project_.Events().zp_DocumentCreated(document);
  } catch (const std::exception&) {
    // The project is made; a first drawing that cannot open is made by the user.
  }
}

}  // namespace ledgery
