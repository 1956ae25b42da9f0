// The New Project dialog on the forms layer, driven as a person would: the
// checks of its OK button, its browse buttons and the nearest existing
// folder they start in.
#include <algorithm>

#include "CorvaDLL/KSEnums.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Core/Form.h"
#include "Forms/MessageBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/dlgNewProject.h"
#include "TestSupport/ProjectFixture.h"

namespace ledgery::test {
namespace {

namespace fs = std::filesystem;

// Each test registers its handlers with driver first and then calls Show (or StartNew), because
// the dialog is worked from inside those handlers while ShowDialog runs. What a handler sees of
// the form has to be copied into a local of the test, since the form has been unloaded by the time
// Show returns.
class ProjectDialogTest : public testsupport::ProjectFixture {
 protected:
  // Shows the dialog once with a proposed file; answers what it gave back.
  struct Shown {
    bool ok = false;
    bool newProject = false;
    std::string file;
    std::string basedOn;
  };
  // The file member carries the proposal in and the answer out, so after an accepted OK it holds
  // what the user left in the dialog, not what was proposed.
  Shown Show(const std::string& proposed) {
    auto dialog = forms::Form::New<dlgNewProject>(*project);
    Shown shown;
    shown.file = proposed;
    shown.ok = dialog->ShowDialog(shown.newProject, shown.file, shown.basedOn);
    dialog->Unload();
    return shown;
  }
};

TEST_F(ProjectDialogTest, OkChecksTheNamesBeforeItCloses) {
  std::vector<std::string> seen;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    auto& file = form.Get<forms::TextBox>("txtFile");
    auto& ok = form.Get<forms::CommandButton>("cmdOK");
    // Three refusals come before the accepted click: an empty name, a name with '*', and a good
    // project file whose based-on file has '?'. Each adds one message, in that order, which is
    // what the indexes 0 to 2 below rely on.
    file.UserReplace("");
    ok.UserClick();
    file.UserReplace((home.Path() / "Bad*Name.kxd").string());
    ok.UserClick();
    file.UserReplace((home.Path() / "Good" / "Good.kxd").string());
    form.Get<forms::TextBox>("txtBasedOn").UserReplace((home.Path() / "Bad?.kxd").string());
    ok.UserClick();
    // Read after the third refusal and before the accepted click, so it shows that a refused OK
    // leaves the dialog open for correction.
    seen.push_back(form.Visible() ? "still shown" : "hidden");
    // An empty based-on name is accepted, so clearing the box removes the last obstacle to OK.
    form.Get<forms::TextBox>("txtBasedOn").UserReplace("");
    ok.UserClick();
  });
  const Shown shown = Show((home.Path() / "Project1" / "Project1.kxd").string());
  EXPECT_TRUE(shown.ok);
  EXPECT_TRUE(shown.newProject);
  EXPECT_EQ(shown.file, (home.Path() / "Good" / "Good.kxd").string());
  EXPECT_EQ(shown.basedOn, "");
  const std::vector<std::string> messages = Messages();
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find("Unable to locate file."), std::string::npos);
  EXPECT_NE(messages[1].find("You have entered an invalid filename for Project File."),
            std::string::npos);
  EXPECT_NE(messages[2].find("invalid filename for Based on Existing Project."), std::string::npos);
  EXPECT_EQ(seen, std::vector<std::string>{"still shown"});
  EXPECT_FALSE(fs::exists(home.Path() / "Good"));  // the check leaves nothing behind
}

TEST_F(ProjectDialogTest, BrowsingChoosesTheProjectFile) {
  const fs::path chosen = home.Path() / "Chosen" / "Chosen.kxd";
  forms::FileDialogRequest asked;
  driver->OnFileDialog("Save Project File", [&](const forms::FileDialogRequest& request) {
    asked = request;
    return forms::FileDialogAnswer::Files({chosen.string()});
  });
  driver->OnForm("dlgNewProject", [](forms::Form& form) {
    // Option 1 is chosen first so that finding option 0 selected after the browse proves the
    // browse itself switched it.
    form.Get<forms::OptionButton>("optProject", 1).UserClick();
    form.Get<forms::CommandButton>("cmdBrowse").UserClick();
    EXPECT_TRUE(form.Get<forms::OptionButton>("optProject", 0).Value());
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  // Neither Missing nor Deeper exists, so the browse has to climb from home/Missing/Deeper through
  // home/Missing to home, the folder expected in initDir.
  const Shown shown = Show((home.Path() / "Missing" / "Deeper" / "Proposed.kxd").string());
  EXPECT_TRUE(asked.save);
  // The file dialog is offered the name without its extension: Proposed.kxd becomes Proposed.
  EXPECT_EQ(asked.fileName, "Proposed");
  EXPECT_EQ(asked.initDir, home.Path().string());
  EXPECT_EQ(asked.flags, 0x80006);
  EXPECT_EQ(asked.filter, "Tavlo Files (*.kxd)|*.kxd");
  EXPECT_EQ(shown.file, chosen.string());
}

TEST_F(ProjectDialogTest, CancellingABrowseChangesNothing) {
  driver->OnFileDialog("Base on Existing Project File", forms::FileDialogAnswer::Cancel());
  std::string basedOn;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    form.Get<forms::TextBox>("txtBasedOn").UserReplace("/typed/Base.kxd");
    form.Get<forms::CommandButton>("cmdBasedOnBrowse").UserClick();
    // Read between the cancelled browse and the Cancel button, so it is the browse alone that is
    // shown to leave the typed path as it was.
    basedOn = form.Get<forms::TextBox>("txtBasedOn").Text();
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_FALSE(Show("/p/Project1/Project1.kxd").ok);
  EXPECT_EQ(basedOn, "/typed/Base.kxd");
}

TEST_F(ProjectDialogTest, AProjectFileThatCannotBeMadeIsRefusedBeforeAnythingIsWritten) {
  const fs::path locked = home.Path() / "Locked";
  fs::create_directories(locked);
  // Each round adds 121 characters, a slash and 120 letters, until the path has at least 520. From
  // a home of 40 characters that takes four rounds: 161, 282, 403, 524. The single folder names
  // stay short, so it is the whole path that is too long, unlike the case with one name of 300
  // letters.
  std::string deep = home.Path().string();
  while (deep.size() < 520) deep += "/" + std::string(120, 'd');
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {(home.Path() / "Plant" / ".kxd").string(),
       "You have entered an invalid filename for Project File."},
      // Too long for the data layer's database path, and for a name of the file system.
      {deep + "/Plant.kxd", "The path you have entered for Project File is too long."},
      {(home.Path() / std::string(300, 'n') / "Plant.kxd").string(),
       "The path you have entered for Project File is too long."},
      {(locked / "Plant" / "Plant.kxd").string(),
       "The folder you have entered for Project File cannot be written to:"},
  };
  // Read-only for every user: root, who could write anyway, is refused too.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Compares paths, not contents. The log file is left out because its appearance is no trace of a
  // project, and the result is sorted because a directory iterator promises no order.
  const auto listing = [&] {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
      if (entry.path() != log.File()) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  const std::vector<std::string> before = listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    bool stayed = false;
    // Registered anew for each case, since the handler types that case's file. It ends with Cancel
    // because the refused OK leaves the dialog open, and StartNew could not return otherwise.
    driver->OnForm("dlgNewProject", [&](forms::Form& form) {
      form.Get<forms::TextBox>("txtFile").UserReplace(c.file);
      form.Get<forms::CommandButton>("cmdOK").UserClick();
      stayed = form.Visible();
      form.Get<forms::CommandButton>("cmdCancel").UserClick();
    });
    // Messages keeps growing over the cases, so the count is taken before StartNew and exactly one
    // more is expected after it.
    const std::size_t shown = Messages().size();
    EXPECT_EQ(StartNew(), "False");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Messages().size(), shown + 1);
    // Guards back(), which must not be called on an empty list if no message came.
    if (Messages().size() > shown) {
      EXPECT_NE(Messages().back().find(c.message), std::string::npos) << Messages().back();
    }
  }
  EXPECT_EQ(listing(), before);
  // Gives the owner write access again. The checks in the loop are EXPECTs, so a failing case does
  // not skip this line and leave the folder locked.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(ProjectDialogTest, TheNearestExistingFolder) {
  fs::create_directories(home.Path() / "a" / "b");
  const std::string root = home.Path().string();
  EXPECT_EQ(dlgNewProject::ExistingFolder(root + "/a/b"), root + "/a/b");
  // Climbs past d and c, which do not exist, and stops at b, the first folder that does.
  EXPECT_EQ(dlgNewProject::ExistingFolder(root + "/a/b/c/d"), root + "/a/b");
  // With no path to climb, the root is the answer, not an empty string.
  EXPECT_EQ(dlgNewProject::ExistingFolder(""), "/");
}

}  // namespace
}  // namespace ledgery::test
