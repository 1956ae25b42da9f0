// The common dialog: Cancel reported as an error, multi-selection, and the
// checks the dialog makes of what it is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Controls/CommonDialog.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

namespace fs = std::filesystem;

class FileDialogs : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    driver = std::make_shared<ScriptedDriver>();
    scope = std::make_unique<DriverScope>(driver);
    folder = fs::temp_directory_path() / ("forms_dialog_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const char* name : {"a.kxs", "b.kxs"}) std::ofstream(folder / name) << "x";
    dialog = std::make_shared<CommonDialog>();
  }
  void TearDown() override {
    fs::remove_all(folder);
    scope.reset();
    FreshDesktop::TearDown();
  }
  std::string Path(const char* name) const { return (folder / name).string(); }
  std::shared_ptr<ScriptedDriver> driver;
  std::unique_ptr<DriverScope> scope;
  fs::path folder;
  std::shared_ptr<CommonDialog> dialog;
};

TEST_F(FileDialogs, CancelRaisesTheCancelErrorAndChangesNothing) {
  dialog->CancelError(true);
  dialog->FileName("kept.kxd");
  driver->OnFileDialog("Save Project File", FileDialogAnswer::Cancel());
  dialog->DialogTitle("Save Project File");
  try {
    dialog->ShowSave();
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kCancelled);
  }
  EXPECT_EQ(dialog->FileName(), "kept.kxd");
}

TEST_F(FileDialogs, CancelWithoutCancelErrorReturnsQuietly) {
  driver->OnFileDialog("", FileDialogAnswer::Cancel());
  dialog->FileName("kept.kxd");
  dialog->ShowOpen();
  EXPECT_EQ(dialog->FileName(), "kept.kxd");
}

TEST_F(FileDialogs, TheRequestCarriesEverySetting) {
  FileDialogRequest seen;
  driver->OnFileDialog("Base on", [&](const FileDialogRequest& r) {
    seen = r;
    return FileDialogAnswer::Files({Path("a.kxs")});
  });
  dialog->DialogTitle("Base on Existing Project File");
  dialog->Filter("Tavlo Files (*.kxd)|*.kxd");
  dialog->InitDir(folder.string());
  dialog->Flags(0x80004);
  dialog->ShowOpen();
  EXPECT_FALSE(seen.save);
  EXPECT_EQ(seen.filter, "Tavlo Files (*.kxd)|*.kxd");
  EXPECT_EQ(seen.initDir, folder.string());
  EXPECT_EQ(seen.flags, 0x80004);
  EXPECT_EQ(dialog->FileName(), Path("a.kxs"));
  EXPECT_EQ(dialog->FileTitle(), "a.kxs");
}

TEST_F(FileDialogs, SeveralFilesComeAsFolderAndNamesSeparatedByNul) {
  dialog->Flags(0x81204);  // explorer, must exist, multi-select, hide read-only
  driver->OnFileDialog("", FileDialogAnswer::Files({Path("a.kxs"), Path("b.kxs")}));
  dialog->ShowOpen();
  EXPECT_EQ(dialog->FileName(),
            folder.string() + std::string(1, '\0') + "a.kxs" + std::string(1, '\0') + "b.kxs");
}

TEST_F(FileDialogs, SeveralFilesWithoutMultiSelectionAreRefused) {
  dialog->Flags(0x81004);
  driver->OnFileDialog("", FileDialogAnswer::Files({Path("a.kxs"), Path("b.kxs")}));
  EXPECT_THROW(dialog->ShowOpen(), ole::AutomationError);
}

TEST_F(FileDialogs, AMissingFileIsRefusedWhereItMustExist) {
  dialog->Flags(cdlOFNFileMustExist);
  driver->OnFileDialog("", FileDialogAnswer::Files({Path("missing.kxs")}));
  try {
    dialog->ShowOpen();
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kRefused);
    EXPECT_NE(e.Description().find("missing.kxs"), std::string::npos);
  }
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtension) {
  dialog->DefaultExt("*.kxd");
  dialog->Flags(0x80006);
  driver->OnFileDialog("", FileDialogAnswer::Files({Path("New Project")}));
  driver->OnFileDialog("", FileDialogAnswer::Files({Path("Other.kxd")}));
  dialog->ShowSave();
  EXPECT_EQ(dialog->FileName(), Path("New Project.kxd"));
  dialog->ShowSave();
  EXPECT_EQ(dialog->FileName(), Path("Other.kxd"));
}

TEST_F(FileDialogs, NobodyAnsweringNamesTheDialog) {
  DriverScope none(nullptr);
  dialog->DialogTitle("Convert CAD Library");
  try {
    dialog->ShowOpen();
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kUnanswered);
    EXPECT_NE(e.Description().find("Convert CAD Library"), std::string::npos);
  }
}

}  // namespace
}  // namespace forms::testing
