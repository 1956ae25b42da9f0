// The wizards' finish page on the real project: its layout by wizard and
// source, the stencil name a person types or browses to and what the page
// makes of it, and the question before a file is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Wizard/frm7Finish.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "Forms/Common/SystemColors.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using forms::CheckBox;
using forms::CommandButton;
using forms::Form;
using forms::TextBox;

// In a Yes/No box the second button is No, so with this style Enter alone does not replace the
// file.
constexpr std::int32_t kDefaultSecond = forms::vbDefaultButton2;

// Tests prepare `state`, act on the page inside the function given to Show, and then read the
// answer, `state` and the recorded messages. An answer of 9 means the page completed, 0 that it
// was left with Cancel.
class FinishPageTest : public PageFixture<frm7Finish> {
 protected:
  // Messages recorded during the base set-up are dropped, because the tests compare the whole
  // message list and not just its end.
  void SetUp() override {
    PageFixture::SetUp();
    ForgetMessages();
  }
  // The source is set after StartRun, so the value given here stands whatever StartRun leaves in
  // it.
  void Mode(bool conversion, std::int32_t source) {
    state->StartRun(conversion);
    state->Source.SourceKind = source;
  }
  // Types the name, then clicks the button; a page kept is left with Cancel.
  std::int16_t Finish(const std::string& typed, const char* button = "cmdFinish",
                      bool clearBox = false) {
    return Show([=](frm7Finish& f) {
      // The click toggles the box, so this clears it only because the page opens with it ticked.
      // It comes before the typing, as a person would do it.
      if (clearBox) f.Get<CheckBox>("chkSave").UserClick();
      // An empty name leaves the text box as the page filled it; it does not type an empty text.
      if (!typed.empty()) f.Get<TextBox>("txtFilename").UserReplace(typed);
      f.Get<CommandButton>(button).UserClick();
      if (f.Visible()) f.Get<CommandButton>("cmdCancel").UserClick();
    });
  }
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before the page looks for it. The folder must already exist.
  static void Touch(const std::string& path) { std::ofstream(path) << "stencil"; }
};

// One row holds what is done (wizard, source, typed text, box) and what must follow. `answer`,
// `save`, `target` and `messages` are expectations; `save` is SaveStencil after the page, not an
// input.
struct NameCase {
  const char* name;
  bool conversion;
  std::int32_t source;
  std::string typed;  // in the project folder when it starts with "@"
  bool clearBox;
  std::int16_t answer;
  bool save;
  std::string target;  // in the project folder when it starts with "@"
  std::vector<std::string> messages;
};

// GoogleTest finds this by argument type and prints the row's name in a failure instead of the
// bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// The table is built on the first call and lives to the end of the program, so the returned
// reference stays valid.
const std::vector<NameCase>& NameCases() {
  // An extension of .kxs or .kxd is kept, in upper case too for .kxs; another one is not replaced
  // but added to, so "notes.txt" gives "notes.txt.kxs". A refused name still reaches the target,
  // but as typed: "Plant.mdb/Shapes" gets no .kxs. Without a conversion the empty name passes,
  // since that wizard saves no stencil.
  static const std::vector<NameCase> cases = {
      {"ABareNameGoesToTheProjectFolder",
       true,
       kCWSourceStencil,
       "MyShapes",
       false,
       9,
       true,
       "@MyShapes.kxs",
       {}},
      {"AnUpperCaseStencilExtensionIsKept",
       true,
       kCWSourceStencil,
       "Plant.KXS",
       false,
       9,
       true,
       "@Plant.KXS",
       {}},
      {"ADrawingExtensionIsKept",
       true,
       kCWSourceStencil,
       "Units.kxd",
       false,
       9,
       true,
       "@Units.kxd",
       {}},
      {"AnotherExtensionGetsTheStencilOne",
       true,
       kCWSourceStencil,
       "notes.txt",
       false,
       9,
       true,
       "@notes.txt.kxs",
       {}},
      {"AFullNameKeepsItsFolder",
       true,
       kCWSourceCad,
       "@Converted/Valves",
       false,
       9,
       true,
       "@Converted/Valves.kxs",
       {}},
      {"AnEmptyNameKeepsThePage",
       true,
       kCWSourceStencil,
       "",
       false,
       0,
       true,
       "",
       {"You have entered an invalid filename."}},
      {"ANameInsideAFileKeepsThePage",
       true,
       kCWSourceStencil,
       "@Plant.mdb/Shapes",
       false,
       0,
       true,
       "@Plant.mdb/Shapes",
       {"You have entered an invalid filename.@Plant.mdb/Shapes"}},
      {"SelectedShapesWithTheBoxClearedNeedNoName",
       true,
       kCWSourceSelection,
       "",
       true,
       9,
       false,
       "",
       {}},
      {"SelectedShapesWithTheBoxTickedNeedOne",
       true,
       kCWSourceSelection,
       "",
       false,
       0,
       true,
       "",
       {"You have entered an invalid filename."}},
      {"SelectedShapesSavedUnderTheName",
       true,
       kCWSourceSelection,
       "Picked",
       false,
       9,
       true,
       "@Picked.kxs",
       {}},
      {"AssignDatasheetsTestsNoName", false, kCWSourceStencil, "", false, 9, true, "", {}},
  };
  return cases;
}

class StencilNameTest : public FinishPageTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  // The folder is joined without a separator, so Folder() has to end in one: "@Picked.kxs" becomes
  // Folder() followed by "Picked.kxs". The empty check comes first because an empty expected
  // target must stay empty.
  std::string InFolder(const std::string& text) const {
    return !text.empty() && text[0] == '@' ? Folder() + text.substr(1) : text;
  }
  std::vector<std::string> InFolder(const std::vector<std::string>& texts) const {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
      const auto at = t.find('@');
      out.push_back(at == std::string::npos ? t : t.substr(0, at) + Folder() + t.substr(at + 1));
    }
    return out;
  }
};

// Both buttons must check the name alike, so each row runs twice in one fixture and what the first
// pass left has to be reset before the second.
TEST_P(StencilNameTest, FinishAndNextCheckAndCompleteTheName) {
  const NameCase& c = GetParam();
  for (const char* button : {"cmdFinish", "cmdNext"}) {
    SCOPED_TRACE(button);
    Mode(c.conversion, c.source);
    // Without this, the target written in the cmdFinish pass could satisfy the check in the
    // cmdNext pass.
    state->Finish.TargetStencilFile.clear();
    // Starts from the opposite of the expected value, so the check below passes only if the page
    // itself wrote SaveStencil.
    state->Finish.SaveStencil = !c.save;
    ForgetMessages();
    EXPECT_EQ(Finish(InFolder(c.typed), button, c.clearBox), c.answer);
    EXPECT_EQ(state->Finish.SaveStencil, c.save);
    EXPECT_EQ(state->Finish.TargetStencilFile, InFolder(c.target));
    EXPECT_EQ(Messages(), InFolder(c.messages));
    if (!c.messages.empty()) {
      // The mask keeps the icon bits only; the buttons are not compared here.
      EXPECT_EQ(MessageBoxes()[0].style & 0x70, corva::kMbExclamation);
      EXPECT_EQ(MessageBoxes()[0].title, "Shape Conversion Wizard");
    }
    DropPage();
  }
  // Checking a name makes no file and leaves no folder behind.
  if (c.answer == 9 && !c.target.empty()) {
    EXPECT_FALSE(fs::exists(InFolder(c.target)));
  }
  // This matters for "@Converted/Valves", whose name is accepted although its folder is absent
  // afterwards.
  EXPECT_FALSE(fs::exists(Folder() + "Converted"));
}

// GoogleTest builds test names from these, so a row's name must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, StencilNameTest, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same name is tried twice: No keeps the page open, and Yes completes it with the existing
// file as target. The typed "Old" has to be completed to the full path before the question can
// name the file.
TEST_F(FinishPageTest, ATypedNameOfAnExistingFileAsksBeforeItIsReplaced) {
  const std::string existing = Folder() + "Old.kxs";
  Touch(existing);
  const std::string question = existing + " already exists.\r\nDo you want to replace it?";
  driver->OnMessage("already exists", forms::vbNo);
  EXPECT_EQ(Show([](frm7Finish& f) {
              f.Get<TextBox>("txtFilename").UserReplace("Old");
              f.Get<CommandButton>("cmdFinish").UserClick();
              EXPECT_TRUE(f.Visible());
              f.Get<CommandButton>("cmdCancel").UserClick();
            }),
            0);
  // ASSERT stops the test here, because the lines below read the first message box.
  ASSERT_EQ(Messages(), std::vector<std::string>{question});
  // The wider mask takes in buttons, icon and default button together, so a box that defaults to
  // Yes would fail.
  EXPECT_EQ(MessageBoxes()[0].style & 0xFFFF,
            corva::kMbYesNo | corva::kMbExclamation | kDefaultSecond);
  EXPECT_EQ(MessageBoxes()[0].title, "Shape Conversion Wizard");

  // The second question has the same text, so the first must go or the list would hold two.
  ForgetMessages();
  driver->OnMessage("already exists", forms::vbYes);
  EXPECT_EQ(Finish("Old"), 9);
  EXPECT_EQ(Messages(), std::vector<std::string>{question});
  EXPECT_EQ(state->Finish.TargetStencilFile, existing);
}

// NameTyped decides whether the page asks. Browse fills the text box and leaves it False, so
// Finish accepts the existing file at once; typing afterwards brings the question back, even when
// the text is the same.
TEST_F(FinishPageTest, AFileChosenByBrowseIsNotAskedAboutAgainUntilAKeyIsTyped) {
  const std::string existing = Folder() + "Old.kxs";
  Touch(existing);
  driver->OnFileDialog("Shape Conversion Wizard", forms::FileDialogAnswer::Files({existing}));
  EXPECT_EQ(Show([](frm7Finish& f) {
              f.Get<CommandButton>("cmdBrowse").UserClick();
              EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), f.ProjectFolder + "Old.kxs");
              EXPECT_FALSE(f.NameTyped);
              f.Get<CommandButton>("cmdFinish").UserClick();
            }),
            9);
  EXPECT_TRUE(Messages().empty());

  // Shown again, the name counts as typed.
  driver->OnMessage("already exists", forms::vbNo);
  driver->OnFileDialog("Shape Conversion Wizard", forms::FileDialogAnswer::Files({existing}));
  EXPECT_EQ(Show([](frm7Finish& f) {
              f.Get<CommandButton>("cmdBrowse").UserClick();
              // Types exactly the text that Browse put there, so it is the typing and not a
              // different name that causes the question.
              f.Get<TextBox>("txtFilename").UserReplace(f.ProjectFolder + "Old.kxs");
              f.Get<CommandButton>("cmdNext").UserClick();
              EXPECT_TRUE(f.Visible());
              f.Get<CommandButton>("cmdCancel").UserClick();
            }),
            0);
  // The first showing left no messages, so this one is the question from the second.
  EXPECT_EQ(Messages().size(), 1u);
}

// The start folder comes from the last saved target and not from the text box, which holds "Typed"
// throughout.
TEST_F(FinishPageTest, BrowseStartsInTheFolderOfTheLastNameAndMakesIt) {
  struct Case {
    const char* name;
    std::string last;   // TargetStencilFile before, in the project folder
    std::string start;  // the dialog's start folder, in the project folder
    bool made;          // the start folder exists afterwards
  };
  // Only one missing level is made. "Saved" lies directly in the project folder and is created,
  // while "Deep/Deeper" lacks two levels, so the dialog starts in the project folder.
  const Case cases[] = {
      {"no name yet: the project folder", "", "", true},
      {"a missing folder is made", "Saved/Old.kxs", "Saved", true},
      {"one that cannot be made gives the project folder", "Deep/Deeper/Old.kxs", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->Finish.TargetStencilFile = c.last.empty() ? "" : Folder() + c.last;
    // Stays empty if the dialog never opens, which the ASSERT below tells apart from a request
    // with wrong values.
    std::optional<forms::FileDialogRequest> request;
    driver->OnFileDialog("Shape Conversion Wizard", [&request](const forms::FileDialogRequest& r) {
      request = r;
      return forms::FileDialogAnswer::Cancel();
    });
    EXPECT_EQ(Show([](frm7Finish& f) {
                f.Get<TextBox>("txtFilename").UserReplace("Typed");
                f.Get<CommandButton>("cmdBrowse").UserClick();
                EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(),
                          "Typed");  // cancelled: nothing changes
                EXPECT_TRUE(f.NameTyped);
                f.Get<CommandButton>("cmdCancel").UserClick();
              }),
              0);
    ASSERT_TRUE(request);
    const std::string start = c.start.empty() ? Folder() : Folder() + c.start;
    EXPECT_EQ(request->initDir, start);
    EXPECT_TRUE(request->save);
    EXPECT_EQ(request->flags, 0x80006);
    EXPECT_EQ(request->filter, "Stencil  (*.kxs)|*.kxs");
    EXPECT_EQ(fs::is_directory(start), c.made);
  }
  // The fallback must not leave the upper level "Deep" behind either.
  EXPECT_FALSE(fs::exists(Folder() + "Deep"));
}

// The positions and `check` are compared for the conversion wizard only; in the datasheet row they
// are zero or false and never read.
struct LayoutCase {
  const char* name;
  bool conversion;
  std::int32_t source;
  const char* heading;
  bool instructions;
  std::int32_t frameTop, frameHeight;
  bool check;
  std::int32_t labelTop, rowTop;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FinishLayoutTest : public FinishPageTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FinishLayoutTest, ThePageFollowsTheWizardAndTheSource) {
  const LayoutCase& c = GetParam();
  Mode(c.conversion, c.source);
  Show([&](frm7Finish& f) {
    EXPECT_EQ(f.Caption(), c.conversion ? "Shape Conversion Wizard" : "Assign Datasheets Wizard");
    EXPECT_EQ(f.Get<forms::Label>("lblHeading").Caption(), c.heading);
    EXPECT_EQ(f.Get<forms::Label>("lblInstructions").Visible(), c.instructions);
    if (c.instructions) {
      EXPECT_EQ(f.Get<forms::Label>("lblInstructions").Caption(),
                "Choose Finish to complete the datasheet assignments.");
    }
    const auto& frame = f.Get<forms::Frame>("frmSaveShapes");
    EXPECT_EQ(frame.Visible(), c.conversion);
    for (const char* label : {"lblBullet1", "lblAchievement2", "lblAchievement3"})
      EXPECT_EQ(f.Get<forms::Label>(label).Visible(), c.conversion) << label;
    // With no default button, Enter does not press one of the page's buttons.
    EXPECT_EQ(f.DefaultButton(), nullptr);
    EXPECT_TRUE(f.Get<CommandButton>("cmdFinish").Enabled());
    EXPECT_EQ(f.ProjectFolder, Folder());
    if (c.conversion) {
      // The frame keeps its bottom edge: 2040 + 1215 and 2520 + 735 both give 3255. Without the
      // check box it starts 480 lower and is 480 shorter, and the label and name row move up by
      // 480 inside it (780 to 300, 720 to 240).
      EXPECT_EQ(frame.Top(), c.frameTop);
      EXPECT_EQ(frame.Height(), c.frameHeight);
      EXPECT_EQ(f.Get<CheckBox>("chkSave").Visible(), c.check);
      EXPECT_EQ(f.Get<forms::Label>("lblFilename").Top(), c.labelTop);
      EXPECT_EQ(f.Get<TextBox>("txtFilename").Top(), c.rowTop);
      EXPECT_EQ(f.Get<CommandButton>("cmdBrowse").Top(), c.rowTop);
    }
    f.Get<CommandButton>("cmdBack").UserClick();
    // Read after Back was clicked: the focus must be on Finish and not on the button just used.
    EXPECT_EQ(f.ActiveControl(), &f.Get<CommandButton>("cmdFinish"));
  });
  // Back is reported as a step of -1.
  EXPECT_EQ(page->NextPage, -1);
}

const char* const kConversionHeading = "The Shape Conversion wizard will:";

INSTANTIATE_TEST_SUITE_P(
    Layouts, FinishLayoutTest,
    ::testing::Values(LayoutCase{"SelectedShapes", true, kCWSourceSelection, kConversionHeading,
                                 false, 2040, 1215, true, 780, 720},
                      LayoutCase{"Stencil", true, kCWSourceStencil, kConversionHeading, false, 2520,
                                 735, false, 300, 240},
                      LayoutCase{"CadFiles", true, kCWSourceCad, kConversionHeading, false, 2520,
                                 735, false, 300, 240},
                      LayoutCase{"AssignDatasheets", false, kCWSourceDrawing,
                                 "You have answered all the questions necessary for this "
                                 "wizard.\r\n\r\nThe shapes you have "
                                 "chosen will be assigned to the datasheets specified.",
                                 true, 0, 0, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The box is clicked three times, so the page is left with it cleared; only then does the second
// showing prove that it is ticked afresh.
TEST_F(FinishPageTest, TheSaveBoxEnablesTheNameRow) {
  Mode(true, kCWSourceSelection);
  Show([](frm7Finish& f) {
    // Label, text box and button must change together, and the text box also takes the button-face
    // colour when disabled.
    const auto row = [&f](bool enabled) {
      for (const char* name : {"lblFilename", "txtFilename", "cmdBrowse"})
        EXPECT_EQ(f.FindControl(name)->Enabled(), enabled) << name;
      EXPECT_EQ(f.Get<TextBox>("txtFilename").BackColor(),
                enabled ? forms::kSysWindowBackground : forms::kSysButtonFace);
    };
    row(true);
    f.Get<CheckBox>("chkSave").UserClick();
    row(false);
    f.Get<CheckBox>("chkSave").UserClick();
    row(true);
    f.Get<CheckBox>("chkSave").UserClick();
    f.Get<CommandButton>("cmdBack").UserClick();
  });
  // Shown again, the box is ticked and the row enabled.
  Show([](frm7Finish& f) {
    EXPECT_EQ(f.Get<CheckBox>("chkSave").Value(), forms::vbChecked);
    EXPECT_TRUE(f.Get<TextBox>("txtFilename").Enabled());
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
}

}  // namespace
}  // namespace formbay::test
