/*
 * Builds and runs the wizard's last page, where the user names the stencil for the converted
 * shapes or is told to choose Finish. BuildPage creates the controls, and RefreshPage shows, hides
 * and moves them to suit the wizard mode and the kind of source. The name comes from the text box
 * or from Browse, and NameTyped records whether the replace question is still due. Finish passes
 * through CheckStencilName, which writes the choice into the wizard state and keeps the page open
 * until the name is accepted.
 */
#include "FormbayDLL/Wizard/frm7Finish.h"

#include <array>

#include "Automation/Text.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "Forms/Common/SystemColors.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"

namespace formbay {
namespace {

using forms::CheckBox;
using forms::CommandButton;
using forms::Frame;
using forms::Label;
using forms::TextBox;

// Paired by index with kAchievementTops. BuildPage and RefreshPage both count to 3, so a further
// line needs a change in both arrays and both loops.
constexpr const char* kAchievements[] = {
    "Convert shapes into Kesmar shapes",
    "Assign datasheets to shapes",
    "Copy shape properties into datasheet fields",
};
constexpr std::int32_t kAchievementTops[] = {840, 1200, 1560};

// Where the stencil file group and its name row stand: with the check box
// for shapes selected on a page, without it for the other sources.
struct SaveLayout {
  std::int32_t frameTop, frameHeight;
  bool check;
  std::int32_t labelTop, rowTop;
};
// Both layouts end at the same height, 2040 + 1215 = 3255 and 2520 + 735 = 3255, so the frame
// grows upwards to make room for the check box. The label stands 60 below the top of its row in
// each.
constexpr SaveLayout kSelectionLayout{2040, 1215, true, 780, 720};
constexpr SaveLayout kOtherLayout{2520, 735, false, 300, 240};

// Explorer style, the read-only box hidden, asking before a file is replaced.
constexpr std::int32_t kSaveFlags =
    forms::cdlOFNExplorer | forms::cdlOFNHideReadOnly | forms::cdlOFNOverwritePrompt;

// The replace question's default button: No.
constexpr std::int32_t kDefaultSecond = forms::vbDefaultButton2;

// The folder there, made when it is missing; False when it cannot be made.
bool MadeFolder(const DialogsPart& part, const std::string& folder) {
  const winsys::FileSystem& files = part.FileSystem();
  if (files.FolderExists(folder)) return true;
  // A failure is logged and returned as false, not thrown, so that Browse can go on with another
  // folder.
  try {
    files.CreateFolder(folder);
    return true;
  } catch (const std::exception& e) {
    part.LogItem(KSLogTypeError, "frm7Finish.Browse",
            "The folder " + folder + " could not be made: " + DescriptionOf(e));
    return false;
  }
}

}  // namespace

void frm7Finish::BuildPage() {
  AddLabel(*this, "lblHeading", "", 240, 240, 5910, 1215);
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    AddLabel(*this, "lblBullet" + n, "-", 480, kAchievementTops[i], 135, 255);
    AddLabel(*this, "lblAchievement" + n, kAchievements[i], 720, kAchievementTops[i], 5430, 255);
  }
  // Shares its top, 2520, with the stencil frame; the two never show together because RefreshPage
  // gives them opposite visibility.
  AddLabel(*this, "lblInstructions", "", 240, 2520, 5910, 495);

  auto frame = Add<Frame>("frmSaveShapes");
  frame->Caption("Save Converted Shapes");
  frame->Move(240, kOtherLayout.frameTop, 5910, kOtherLayout.frameHeight);
  auto save = Add<CheckBox>("chkSave");
  save->Container(frame.get());
  save->Caption("&Save the converted shapes in a stencil for later use");
  save->Move(120, 300, 5670, 315);
  save->Value(forms::vbChecked);
  save->Click.Connect([this] { SaveTicked(); });
  AddLabel(*this, "lblFilename", "S&tencil name:", 120, kOtherLayout.labelTop, 1215, 255,
           frame.get());
  auto name = Add<TextBox>("txtFilename");
  name->Container(frame.get());
  name->Move(1380, kOtherLayout.rowTop, 3165, 315);
  // A key pressed in the box makes the name count as typed again, so a name picked in Browse and
  // then edited gets the replace question.
  name->KeyDown.Connect([this](std::int16_t&, std::int16_t) { NameTyped = true; });
  auto browse = AddButton(*this, "cmdBrowse", "Bro&wse...", 4665, kOtherLayout.rowTop, 1125, 315);
  browse->Container(frame.get());
  browse->Click.Connect([this] { Browse(); });

  auto dialog = Add<forms::CommonDialog>("dlgFilename");
  dialog->DialogTitle("Shape Conversion Wizard");
  dialog->Filter("Stencil  (*.kxs)|*.kxs");

  // No button of this page is the default button.
  Get<CommandButton>("cmdNext").Default(false);
  Get<CommandButton>("cmdFinish").Enabled(true);
}

void frm7Finish::RefreshPage() {
  WizardPage::RefreshPage();
  const WizardState& s = State();
  auto& heading = Get<Label>("lblHeading");
  auto& instructions = Get<Label>("lblInstructions");
  auto& frame = Get<Frame>("frmSaveShapes");
  heading.Visible(true);
  instructions.Visible(!s.Start.WizardMode);
  frame.Visible(s.Start.WizardMode);
  for (int i = 1; i <= 3; ++i) {
    Get<Label>("lblBullet" + std::to_string(i)).Visible(s.Start.WizardMode);
    Get<Label>("lblAchievement" + std::to_string(i)).Visible(s.Start.WizardMode);
  }
  if (s.Start.WizardMode) {
    heading.Caption(LoadResString(str::kWizardWill));
    const SaveLayout& layout = s.Source.SourceKind == kCWSourceSelection ? kSelectionLayout : kOtherLayout;
    frame.Move(frame.Left(), layout.frameTop, frame.Width(), layout.frameHeight);
    auto& save = Get<CheckBox>("chkSave");
    save.Visible(layout.check);
    // Ticked again at each refresh, which is why the three name controls are enabled and the box
    // gets its window colour below: an earlier untick must leave no trace.
    if (layout.check) save.Value(forms::vbChecked);
    Get<Label>("lblFilename").Top(layout.labelTop);
    Get<TextBox>("txtFilename").Top(layout.rowTop);
    Get<CommandButton>("cmdBrowse").Top(layout.rowTop);
    for (const char* name : {"lblFilename", "txtFilename", "cmdBrowse"})
      FindControl(name)->Enabled(true);
    Get<TextBox>("txtFilename").BackColor(forms::kSysWindowBackground);
  } else {
    heading.Caption(LoadResString(str::kAllQuestionsAnswered) + "\r\n\r\n" +
                    LoadResString(str::kShapesWillBeAssigned));
    instructions.Caption(LoadResString(str::kChooseFinish));
  }
  ProjectFolder = Project().ProjectPath();
  // A name still in the box from an earlier display counts as typed, so an existing file is asked
  // about again.
  NameTyped = true;
}

void frm7Finish::SaveTicked() {
  const bool ticked = Get<CheckBox>("chkSave").Value() == forms::vbChecked;
  for (const char* name : {"lblFilename", "txtFilename", "cmdBrowse"})
    FindControl(name)->Enabled(ticked);
  Get<TextBox>("txtFilename")
      .BackColor(ticked ? forms::kSysWindowBackground : forms::kSysButtonFace);
}

void frm7Finish::Browse() {
  auto& dialog = Get<forms::CommonDialog>("dlgFilename");
  dialog.Flags(kSaveFlags);
  // The folder of the name stored last, also by an earlier run, else the
  // project folder; one that cannot be made gives way to the project folder.
  std::string folder = FileSystem().GetParentFolderName(State().Finish.TargetStencilFile);
  if (folder.empty() || !MadeFolder(*this, folder)) {
    folder = ProjectFolder;
    // The result is ignored: with no other folder to try, the dialog opens on the project folder
    // whether or not it could be made.
    MadeFolder(*this, folder);
  }
  dialog.InitDir(folder);
  dialog.FileName("");  // a cancelled dialog leaves the name empty
  dialog.ShowSave();
  if (dialog.FileName().empty()) return;
  State().Finish.TargetStencilFile = dialog.FileName();
  Get<TextBox>("txtFilename").Text(dialog.FileName());
  // The save dialog has already asked about replacing the file, so CheckStencilName must not ask a
  // second time.
  NameTyped = false;
}

// Returns false to keep the page open. The state is written before the checks, so after a refusal
// it holds the text as it was typed.
bool frm7Finish::CheckStencilName() {
  WizardState& s = State();
  const auto& save = Get<CheckBox>("chkSave");
  // A hidden check box means that saving is not optional: the sources other than a selection get a
  // stencil whatever value the box holds.
  s.Finish.SaveStencil = !save.Visible() || save.Value() == forms::vbChecked;
  s.Finish.TargetStencilFile = Get<TextBox>("txtFilename").Text();
  const winsys::FileSystem& files = FileSystem();
  if (s.Start.WizardMode && s.Finish.SaveStencil) {
    std::string name = s.Finish.TargetStencilFile;
    bool valid = false;
    try {
      valid = !name.empty() && Project().ValidateFilename(name);
    } catch (const std::exception&) {
      // A name the project cannot check counts as not valid: the message below says so.
    }
    if (!valid) {
      ShowMessage(LoadResString(str::kInvalidFileName) + name, corva::kMbExclamation,
                  s.Start.WizardTitle);
      return false;
    }
    // An unknown extension is kept as part of the name: "valve.v2" gives ".v2", which is none of
    // the three, so the stencil extension is added after it. The extension is case-folded first,
    // so the three table texts must already be in folded form to match.
    const std::string extension = ole::FoldCase("." + files.GetExtensionName(name));
    const std::array<std::string, 3> kept = {LoadResString(str::kDrawingExtension),
                                             LoadResString(str::kTemplateExtension),
                                             LoadResString(str::kStencilExtension)};
    if (extension != kept[0] && extension != kept[1] && extension != kept[2])
      name += LoadResString(str::kStencilExtension);
    // A bare name goes into the project folder. The two are joined without a separator, so
    // ProjectFolder has to end in one.
    if (files.GetParentFolderName(name).empty()) name = ProjectFolder + name;
    s.Finish.TargetStencilFile = name;
  }
  // Runs after the name is completed, so the file looked for is the one that would be written,
  // extension and folder included.
  if (s.Finish.SaveStencil && NameTyped && files.FileExists(s.Finish.TargetStencilFile)) {
    const std::string question = s.Finish.TargetStencilFile + " " +
                                 LoadResString(str::kAlreadyExists) + "\r\n" +
                                 LoadResString(str::kReplaceQuestion);
    if (ShowMessage(question, corva::kMbYesNo | corva::kMbExclamation | kDefaultSecond,
                             s.Start.WizardTitle) != corva::kIdYes)
      return false;
  }
  return true;
}

void frm7Finish::FinishClicked() {
  if (CheckStencilName()) Answer(kConvert);
}

// Leaves without CheckStencilName, so going back neither validates the name nor stores it.
// NextPage is set before the page hides, so the answer is in place when the display ends.
void frm7Finish::BackClicked() {
  NextPage = kBack;
  Get<CommandButton>("cmdFinish").SetFocus();
  Hide();
}

}  // namespace formbay
