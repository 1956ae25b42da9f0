/*
 * Opens the project whose file the host already shows, and later takes the open drawing windows
 * into its view. OpenProject first gives the project its folder and name, refuses the default
 * project, opens the database and model, and only then looks at the file's signature: a missing
 * one means a project to convert, which zp_ConvertProject does document by document after a
 * backup. Failures leave OpenProject as exceptions, which the start of the project turns into a
 * False answer. zp_RecognizeOpenDocs belongs to a later command and needs the loaded model to tell
 * the drawings apart.
 */
#include "LedgeryDLL/Project/cOpenProject.h"

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cNewProject.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "LedgeryDLL/Project/mProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace ledgery {

namespace {

constexpr std::int32_t kNoProject = 1007;
constexpr std::int32_t kOpenToConvert = 24;
constexpr std::int32_t kSubTypeDrawingWindow = 128;

// No text goes with the number, since the user has either seen a message or given the answer that
// ends the start.
[[noreturn]] void RaiseNoProject() {
  throw ole::AutomationError(ole::ObjectError(kNoProject), "", "");
}

// The parts are joined with nothing between them, so the caller passes each kLineBreak itself; two
// in a row make a blank line.
std::string Lines(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

void cOpenProject::OpenProject(std::string_view projectFile) {
  const winsys::FileSystem fs;
  const auto projectDocument = project_.Context().Host().CurrentDocument();
  // Set before anything else, as the checks below and the signature work from this path and name.
  // /work/Plant/Plant.kxd gives the path /work/Plant/ and the name Plant.
  project_.SetProject(WithSlash(fs.GetParentFolderName(projectFile)), fs.GetBaseName(projectFile));

  const std::string solutionFolder =
      project_.Context().Host().InstallFolder() + NativePath(ProjectString(str::kSolutionFolder));
  // Both must match, whatever their case: a project that merely shares the default project's name,
  // in another folder, is opened.
  if (ole::EqualsNoCase(project_.ProjectName(), project_.Context().LocNames().SolutionName()) &&
      ole::EqualsNoCase(project_.ProjectPath(), solutionFolder)) {
    project_.Context().ShowMessage(ProjectString(str::kDefaultProjectRefused),
                                   forms::vbExclamation);
    if (projectDocument) {
      projectDocument->SetIsSaved(true);
      projectDocument->Close();
    }
    RaiseNoProject();
  }

  // Comes before the signature check because a conversion walks the document list, which needs the
  // model loaded here.
  project_.OpenDatabaseAndModel();

  if (!project_.IsDocSigned(projectDocument)) {
    const std::string question = Lines({ProjectString(str::kPreviousVersionProject), kLineBreak,
                                        ProjectString(str::kMustBeConverted), kLineBreak,
                                        kLineBreak, ProjectString(str::kConvertQuestion)});
    if (project_.Context().ShowMessage(question, forms::vbQuestion | forms::vbYesNo,
                                       ProjectString(str::kMigratingTitle)) != forms::vbYes)
      RaiseNoProject();
    zp_ConvertProject(projectFile);
    // Signed only once the conversion has returned. If it raises, the project file stays unsigned
    // and the next opening asks again.
    project_.SignDocument(projectDocument);
  }
  projectDocument->Save();
  projectDocument->Close();
}

void cOpenProject::zp_ConvertProject(std::string_view projectFile) {
  const std::string file(projectFile);
  std::shared_ptr<corva::CProgressBar> progress = project_.Context().ProgressBar();
  try {
    const winsys::FileSystem fs;
    const std::string folder = project_.ProjectPath();
    const std::string backup = folder + ProjectString(str::kBackupFolder);
    // The copy goes through a sibling of the project folder, so the backup
    // does not copy itself.
    const std::string temporary = WithSlash(fs.GetParentFolderName(folder)) + fs.GetTempName();
    // Cuts the closing slash off: /work/Plant/ is copied from /work/Plant.
    fs.CopyFolder(folder.substr(0, folder.size() - 1), temporary, true);
    fs.CopyFolder(temporary, backup, true);
    fs.DeleteFolder(temporary, true);

    const std::vector<std::string> documents = project_.GetDocumentList();
    if (progress) {
      progress->SetFormCaption(ProjectString(str::kMigratingTitle));
      progress->SetMaxValue(static_cast<std::int32_t>(documents.size()));
      progress->Show();
    }
    // One data object serves the whole loop; each pass puts its own document in it.
    auto data = std::make_shared<corva::ICommandData>();
    for (const std::string& relative : documents) {
      const std::string fullName = project_.Documents().AbsoluteName(relative);
      if (progress) progress->SetMessage(fullName);
      const auto document =
          project_.Context().Host().Documents()->OpenWithFlags(fullName, kOpenToConvert);
      data->SetDataObject(document);
      // Done at once, so the drawing is already converted when the next lines sign it and save it
      // under its own name. A signature made after the save would not be in the file.
      project_.Context().CommandHandler().DoCommand(corva::KSCmd_Convert50Drawing, data,
                                                    corva::KS_DoNow);
      project_.SignDocument(document);
      document->SaveAs(fullName);
      document->Close();
      if (progress) progress->Increment();
    }
    if (progress) progress->Hide();
    project_.Context().ShowMessage(
        Lines({ProjectString(str::kProjectConverted), kLineBreak, kLineBreak,
               ProjectString(str::kBackupSavedIn), kLineBreak, backup}),
        forms::vbInformation, ProjectString(str::kMigratingTitle));
  } catch (const std::exception& e) {
    try {
      if (progress) progress->Hide();
    } catch (const std::exception&) {
      // The conversion's own failure is raised below; the progress box only goes away.
    }
    RaiseProjectError(project_.Context(), str::kConvertFailed, "zp_ConvertProject", file, e);
  }
}

bool cOpenProject::zp_RecognizeOpenDocs(std::string_view startupMethod) {
  const winsys::FileSystem fs;
  const auto windows = project_.Context().Host().Windows();
  for (std::int32_t i = 1; i <= windows->Count(); ++i) {
    const auto window = windows->Item(i);
    if (window->SubType() != kSubTypeDrawingWindow) continue;
    const auto document = window->Document();
    ole::RequireObject(document);
    const std::string fullName = document->FilePath();
    // Three outcomes: a drawing of the project is announced and queued; a document foreign to it
    // is queued and, if still unknown, registered as not in the project; one of another kind is
    // passed over.
    const std::int32_t docType = project_.GetDocType(fullName);
    if (docType == corva::pidDocTypeDrawing) {
      NotifyDocument(project_.Context(), corva::KSCmd_KSDocumentOpened, fullName,
                     {.Name = fs.GetBaseName(fullName), .Type = corva::pidDocTypeDrawing});
      QueueDrawingOpened(project_.Context(), fullName, document);
    } else if (docType == corva::pidDocTypeUnknown || docType == corva::pidDocTypeNotInProject) {
      // A drawing shown in a second window is registered once.
      if (docType == corva::pidDocTypeUnknown)
        project_.AddDocument(fs.GetBaseName(fullName), fullName, corva::pidDocTypeNotInProject);
      QueueDrawingOpened(project_.Context(), fullName, document);
    }
  }
  // Runs after the loop, so the drawing it opens is not among the windows just visited.
  if (ole::EqualsNoCase(startupMethod, "NEW")) project_.NewProjectFlow().CreateFirstDrawing();
  return true;
}

}  // namespace ledgery
