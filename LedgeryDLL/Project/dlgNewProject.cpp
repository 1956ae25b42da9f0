/*
 * Runs the New Project dialog: builds its controls, keeps two remembered file names beside the
 * text boxes, and hands the choice back to the caller. ShowDialog loads the form, shows it modally
 * and reads the result afterwards, which works because OK and Cancel hide the form and do not
 * unload it. The boxes can be emptied by the "no project" option, so the remembered names, not the
 * boxes, supply the returned paths. They are updated by the browse buttons and, once its checks
 * have passed, by OK.
 */
#include "LedgeryDLL/Project/dlgNewProject.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/cNewProject.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/mProject.h"
#include "LedgeryDLL/Project/mProjectFolders.h"
#include "LedgeryDLL/ProjectStrings.h"
#include "System/FileSystem.h"

namespace ledgery {

namespace {

constexpr std::int32_t kHelpTopic = 1045;
constexpr std::int32_t kHelpBitmap = 101;
constexpr const char* kFilter = "Tavlo Files (*.kxd)|*.kxd";
constexpr const char* kDefaultExtension = "*.kxd";
constexpr std::int32_t kSaveFlags = 0x80006;  // explorer style, hide read-only, confirm overwrite
constexpr std::int32_t kOpenFlags = 0x80004;  // explorer style, hide read-only

}  // namespace

dlgNewProject::dlgNewProject(cProject& project) : Form("dlgNewProject"), project_(project) {}

void dlgNewProject::Form_Load() { corva::SetProperFont(*this); }

// Creates the controls and wires their events. The two option buttons share the name "optProject"
// and are told apart by index: 0 for a new project, 1 for a drawing without one.
void dlgNewProject::Build() {
  using namespace forms;
  Caption("New Kesmar Project");
  BorderStyle(vbFixedDialog);
  ControlBox(false);
  MinButton(false);
  MaxButton(false);
  ShowInTaskbar(false);
  StartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 5430, 3990);

  auto newProject = Add<OptionButton>("optProject", 0);
  newProject->Caption("&Create a new project");
  newProject->Move(240, 240, 4935, 255);
  newProject->Click.Connect([this] { optProject_Click(0); });

  auto fileLabel = Add<Label>("lblFile");
  fileLabel->Caption("Project &File:");
  fileLabel->Move(480, 720, 3492, 255);
  auto file = Add<TextBox>("txtFile");
  file->Move(480, 960, 3492, 315);
  // A click into either file box selects the new-project option, since the files matter only for
  // that choice.
  file->Click.Connect([this] { ChooseNewProject(); });
  // Only marks that the text changed; the remembered name is not touched until OK accepts the
  // text.
  file->Change.Connect([this] { fileTyped_ = true; });
  auto browse = Add<CommandButton>("cmdBrowse");
  browse->Caption("&Browse...");
  browse->Move(4080, 960, 1095, 315);
  browse->Click.Connect([this] { cmdBrowse_Click(); });

  auto basedOnLabel = Add<Label>("lblBasedOn");
  basedOnLabel->Caption("Based on &Existing Project:");
  basedOnLabel->Move(480, 1560, 3492, 255);
  auto basedOn = Add<TextBox>("txtBasedOn");
  basedOn->Move(480, 1800, 3492, 315);
  basedOn->Click.Connect([this] { ChooseNewProject(); });
  basedOn->Change.Connect([this] { basedOnTyped_ = true; });
  auto basedOnBrowse = Add<CommandButton>("cmdBasedOnBrowse");
  basedOnBrowse->Caption("Bro&wse...");
  basedOnBrowse->Move(4080, 1800, 1095, 315);
  basedOnBrowse->Click.Connect([this] { cmdBasedOnBrowse_Click(); });

  auto noProject = Add<OptionButton>("optProject", 1);
  noProject->Caption("Create a &drawing with no project");
  noProject->Move(240, 2520, 4935, 255);
  noProject->Click.Connect([this] { optProject_Click(1); });
  auto warning = Add<Label>("lblWarning");
  warning->Caption(
      "Warning: No drawing enhancements or component data is available for drawings created "
      "without a project.");
  warning->Move(480, 2880, 4572, 492);
  warning->WordWrap(true);

  Add<Line>("Line6")->Points(240, 3360, 5235, 3360);
  auto light = Add<Line>("Line5");
  light->Points(240, 3372, 5235, 3372);
  light->BorderColor(kSysWindowBackground);

  auto help = Add<CommandButton>("cmdHelp");
  help->Style(1);
  help->Move(240, 3480, 375, 375);
  help->Click.Connect([this] { cmdHelp_Click(); });
  auto ok = Add<CommandButton>("cmdOK");
  ok->Caption("OK");
  // Makes Enter act as a click on OK.
  ok->Default(true);
  ok->Move(2820, 3480, 1095, 375);
  ok->Click.Connect([this] { cmdOK_Click(); });
  auto cancel = Add<CommandButton>("cmdCancel");
  cancel->Caption("Cancel");
  cancel->Move(4080, 3480, 1095, 375);
  cancel->Click.Connect([this] { cmdCancel_Click(); });

  // Done last because the option's click handler writes to both text boxes, which must exist by
  // then.
  newProject->Value(true);
}

bool dlgNewProject::ShowDialog(bool& newProject, std::string& fullName,
                               std::string& basedOnFullName) {
  using namespace forms;
  // The object can be shown repeatedly, so a cancel from an earlier showing must not carry over.
  cancelled_ = false;
  // Loaded before the controls are fetched, because the lines below need them to exist.
  Load();
  Picture picture;
  picture.resourceId = kHelpBitmap;
  Get<CommandButton>("cmdHelp").Picture(picture);
  Get<TextBox>("txtFile").Text(fullName);
  // Remembered as well as shown, so that switching to "no project" and back brings the proposed
  // name back.
  projectFile_ = fullName;
  HelpContextID(kHelpTopic);
  Show(vbModal);
  // An unloaded form has no controls left to read, so this returns before touching them and leaves
  // the caller's arguments as they were.
  if (!IsLoaded()) return false;  // closed from its window
  // The results are filled in after Cancel too, so the caller must go by the return value and not
  // by changed arguments.
  newProject = Get<OptionButton>("optProject", 0).Value();
  fullName = projectFile_;
  basedOnFullName = basedOnFile_;
  return !cancelled_;
}

void dlgNewProject::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  // An unload requested by the program's own code is not a cancel; any other mode is.
  if (unloadMode != forms::vbFormCode) cancelled_ = true;
}

void dlgNewProject::ChooseNewProject() { Get<forms::OptionButton>("optProject", 0).Value(true); }

void dlgNewProject::optProject_Click(std::int16_t index) {
  using forms::TextBox;
  // Empties only the boxes. If the remembered project file is "/p/a.kxd", choosing option 1 blanks
  // the box and choosing option 0 shows "/p/a.kxd" again.
  if (index == 1) {
    Get<TextBox>("txtFile").Text("");
    Get<TextBox>("txtBasedOn").Text("");
  } else {
    Get<TextBox>("txtFile").Text(projectFile_);
    Get<TextBox>("txtBasedOn").Text(basedOnFile_);
  }
}

void dlgNewProject::BrowseInto(std::string_view textBox, std::string& remembered, bool& typed,
                               bool save) {
  using namespace forms;
  TextBox& box = Get<TextBox>(textBox);
  // With "no project" chosen the box has been blanked, so the remembered name is the better
  // starting point.
  const std::string start = Get<OptionButton>("optProject", 0).Value() ? box.Text() : remembered;
  FileDialogRequest request;
  request.save = save;
  request.title = save ? "Save Project File" : "Base on Existing Project File";
  request.filter = kFilter;
  request.defaultExt = kDefaultExtension;
  request.flags = save ? kSaveFlags : kOpenFlags;
  try {
    const winsys::FileSystem fs;
    // The folder in the box may not exist yet, so the dialog opens at the nearest one above it
    // that does.
    request.initDir = ExistingFolder(fs.GetParentFolderName(start));
    request.fileName = fs.GetBaseName(start);
  } catch (const std::exception&) {
    // A path that cannot be split leaves the dialog at its own folder and name.
  }
  const FileDialogAnswer answer = Desktop::Instance().Driver().AnswerFileDialog(request);
  if (answer.cancelled || answer.files.empty()) return;  // nothing changes
  typed = false;
  // The option is chosen before the box is written: its handler refills both boxes from the
  // remembered names and would otherwise replace the new choice with the old one.
  ChooseNewProject();
  Get<TextBox>(textBox).Text(answer.files.front());
  remembered = answer.files.front();
}

// Uses the save dialog because the project file is still to be created; the based-on file is
// picked with the open dialog.
void dlgNewProject::cmdBrowse_Click() { BrowseInto("txtFile", projectFile_, fileTyped_, true); }

void dlgNewProject::cmdBasedOnBrowse_Click() {
  BrowseInto("txtBasedOn", basedOnFile_, basedOnTyped_, false);
}

// Checks the input step by step and stops at the first failure with a message, leaving the dialog
// open for a correction. The remembered names change only when the checks have passed.
void dlgNewProject::cmdOK_Click() {
  using namespace forms;
  try {
    // A drawing without a project needs no file name, so the checks are skipped.
    if (Get<OptionButton>("optProject", 1).Value()) {
      Hide();
      return;
    }
    const std::string file = Get<TextBox>("txtFile").Text();
    const std::string basedOn = Get<TextBox>("txtBasedOn").Text();
    if (file.empty()) {
      project_.Context().ShowMessage(ProjectString(str::kFileNotFound), forms::vbInformation);
      return;
    }
    // Checked before ValidateFilename, which writes to the folder: a file
    // name that is only an extension (".kxd") names no project, a path too
    // long would leave half a project, and a folder that cannot be written
    // says so.
    const winsys::FileSystem fs;
    // True only when the last dot is also the first character: ".kxd" gives 0 and is refused,
    // "a.kxd" gives 1 and passes, and a name without a dot gives npos and passes.
    if (fs.GetFileName(file).rfind('.') == 0) {
      project_.Context().ShowMessage(ProjectString(str::kBadProjectFile), forms::vbExclamation);
      return;
    }
    if (!project_.NewProjectFlow().PathsFit(file)) {
      project_.Context().ShowMessage(ProjectString(project_str::kPathTooLong),
                                     forms::vbExclamation);
      return;
    }
    if (const std::string folder = fs.GetParentFolderName(file); !CanWriteIn(folder)) {
      project_.Context().ShowMessage(ProjectString(project_str::kFolderNotWritable) +
                                         std::string(kLineBreak) + std::string(kLineBreak) + folder,
                                     forms::vbExclamation);
      return;
    }
    if (!project_.ValidateFilename(file)) {
      project_.Context().ShowMessage(ProjectString(str::kBadProjectFile), forms::vbExclamation);
      return;
    }
    // An empty box means no based-on project. The test shows only that the path is usable: a file
    // that does not exist also passes if it could be created.
    if (!basedOn.empty() && !project_.ValidateFilename(basedOn)) {
      project_.Context().ShowMessage(ProjectString(str::kBadBasedOnFile), forms::vbExclamation);
      return;
    }
    if (fileTyped_) projectFile_ = file;
    if (basedOnTyped_) basedOnFile_ = basedOn;
    // Hiding ends the modal showing but keeps the form loaded, which ShowDialog needs to read the
    // option button.
    Hide();
  } catch (const std::exception& e) {
    // An unexpected error is shown and the dialog stays open.
    project_.Context().ShowMessage(e.what(), forms::vbExclamation);
  }
}

void dlgNewProject::cmdCancel_Click() {
  // Set before hiding, because ShowDialog goes on to read the flag after the form is hidden.
  cancelled_ = true;
  Hide();
}

void dlgNewProject::cmdHelp_Click() {
  const LedgeryContext& context = project_.Context();
  // Without globals there is no help to call, and the button does nothing.
  if (context.HasGlobals())
    context.Globals().ShowHelpTopic(static_cast<std::int32_t>(hWnd()), kHelpTopic);
}

std::string dlgNewProject::ExistingFolder(std::string_view folder) {
  try {
    const winsys::FileSystem fs;
    std::string candidate(folder);
    // Walks up one folder per round. The limit of 101 rounds guarantees an end even if the parent
    // lookup stops making progress; an empty folder skips the loop and gives "/".
    for (int attempt = 0; attempt < 101 && !candidate.empty(); ++attempt) {
      if (fs.FolderExists(candidate)) return candidate;
      // The last character is cut first so that a trailing slash, as in "/a/b/", does not hold the
      // walk at the same folder.
      candidate = fs.GetParentFolderName(candidate.substr(0, candidate.size() - 1));
    }
  } catch (const std::exception&) {
    // A path that cannot be walked up gives the root below.
  }
  return "/";
}

}  // namespace ledgery
