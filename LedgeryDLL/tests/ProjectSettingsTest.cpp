// The project's settings and navigation records: the three settings as the
// database hands them over and as the settings dialogs change them (stored
// in the project database, so they hold across a close and open), the
// change announced to every command client, and one navigation record per
// datasheet window.
#include "Automation/Dispatch.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "TestSupport/ProjectFixture.h"

namespace ledgery::test {
namespace {

using testsupport::RawDatabase;

namespace fs = std::filesystem;

// The tests move the three settings between the project object, its database row and the context
// events collected by `recorder`, and check each place on its own. Reading happens during a start,
// so stored values are prepared before `Start` is called; writing goes through
// `WriteProjectSettings`, with or without an open project. In the database true is -1 and false is
// 0. The last tests turn to navigation records, which the project looks up by the window handle
// written as decimal text.
class ProjectSettingsTest : public testsupport::ProjectFixture {};

TEST_F(ProjectSettingsTest, NothingIsSetBeforeAProjectStarts) {
  EXPECT_EQ(project->ProjectName(), "");
  EXPECT_EQ(project->ProjectPath(), "");
  EXPECT_EQ(project->DefaultProjectPath(), "");
  EXPECT_FALSE(project->IntelligentTagsOn());
  EXPECT_FALSE(project->ReuseTags());
  EXPECT_FALSE(project->ChangeDisplayUnits());
}

TEST_F(ProjectSettingsTest, OpeningTakesTheStoredSettings) {
  const fs::path folder = MakeProjectFolder("Plant");
  // The row is changed before the start, so the getters can only show these values if opening
  // reads them: 0, -1, 0 must come out as false, true, false.
  RawDatabase(folder / "Plant.mdb")
      .Exec(
          "UPDATE KSProjectProperties SET IntelligentTagsOn = 0, ReuseTags = -1, "
          "ChangeDisplayUnits = 0");
  ProjectFile(folder, "Plant");
  ASSERT_EQ(Start("OPEN", (folder / "Plant.kxd").string()), "True");
  EXPECT_FALSE(project->IntelligentTagsOn());
  EXPECT_TRUE(project->ReuseTags());
  EXPECT_FALSE(project->ChangeDisplayUnits());
  EXPECT_EQ(project->ProjectName(), "Plant");
  // The path ends with a slash, so a file name can be appended to it directly.
  EXPECT_EQ(project->ProjectPath(), folder.string() + "/");
}

TEST_F(ProjectSettingsTest, EachWriteIsAnnouncedOnceToEveryClient) {
  project->WriteProjectSettings(true, false, true);
  EXPECT_TRUE(project->IntelligentTagsOn());
  EXPECT_FALSE(project->ReuseTags());
  EXPECT_TRUE(project->ChangeDisplayUnits());
  // The same values are written again and must still be announced: two writes give two events,
  // whether or not anything changed.
  project->WriteProjectSettings(true, false, true);
  EXPECT_EQ(recorder->contexts,
            (std::vector<std::int32_t>{corva::KSContextOptionsSettingsChanged,
                                       corva::KSContextOptionsSettingsChanged}));
}

TEST_F(ProjectSettingsTest, SettingsChangedInAnOpenProjectHoldAcrossCloseAndOpen) {
  OpenProject();
  // Kept as a path of its own because it is needed again after the session has ended and
  // restarted.
  const fs::path database = fs::path(Folder()) / "Plant.mdb";
  // Drops what was announced while the project opened, so that the comparison below counts this
  // write alone.
  recorder->contexts.clear();
  project->WriteProjectSettings(false, true, false);
  EXPECT_EQ(recorder->contexts, std::vector<std::int32_t>{corva::KSContextOptionsSettingsChanged});
  // Read past the project object, straight from the file: the arguments false, true, false must be
  // stored as 0, -1, 0.
  EXPECT_EQ(
      RawDatabase(database).Rows("SELECT IntelligentTagsOn, ReuseTags, ChangeDisplayUnits FROM "
                                 "KSProjectProperties"),
      (std::vector<std::vector<std::string>>{{"0", "-1", "0"}}));
  Terminate();

  // The next session reads them back.
  Restart();
  ProjectFile(database.parent_path(), "Plant");
  ASSERT_EQ(Start("OPEN", (database.parent_path() / "Plant.kxd").string()), "True");
  EXPECT_FALSE(project->IntelligentTagsOn());
  EXPECT_TRUE(project->ReuseTags());
  EXPECT_FALSE(project->ChangeDisplayUnits());
}

// Settings whose renumbering cannot reach every tag stand as they were
// written: stored, announced, and the failure logged with its cause.
TEST_F(ProjectSettingsTest, SettingsStandWhenTheTagsTheyRenumberCannotAllBe) {
  OpenProject();
  const fs::path database = fs::path(Folder()) / "Plant.mdb";
  // Starts from all settings off, so that the later write turns on just the first one and thereby
  // calls for the renumbering.
  project->WriteProjectSettings(false, false, false);
  ASSERT_TRUE(project->AddDatasheet("Pump", "Equipment"));
  // Removes the datasheet's row behind the project's back: Pump is still a datasheet of the
  // project, but its tags can no longer be recalculated.
  RawDatabase(database).Exec("DELETE FROM DSInfo WHERE DatasheetName = 'Pump'");
  recorder->contexts.clear();
  project->WriteProjectSettings(true, false, false);  // tags calculated again: every datasheet renumbered
  EXPECT_TRUE(project->IntelligentTagsOn());
  EXPECT_EQ(recorder->contexts, std::vector<std::int32_t>{corva::KSContextOptionsSettingsChanged});
  EXPECT_EQ(
      RawDatabase(database).Rows("SELECT IntelligentTagsOn, ReuseTags, ChangeDisplayUnits FROM "
                                 "KSProjectProperties"),
      (std::vector<std::vector<std::string>>{{"-1", "0", "0"}}));
  const std::vector<testsupport::LogEntry> log = Log();
  // Two entries are needed because both are read below: the cause is logged first, then the
  // summary as the last entry.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back().text, "Not every tag could be recalculated.");
  EXPECT_EQ(log.back().details, "cProject::WriteProjectSettings");
  testsupport::ExpectFailedAfterCommit(log[log.size() - 2], "cLedgery::DBWriteProjectSettings", 2557);
}

TEST_F(ProjectSettingsTest, TheUserInterfaceReadsSettingsByTheirFixedIds) {
  project->WriteProjectSettings(false, false, true);
  const ole::DispatchPtr object = project;
  EXPECT_EQ(object->GetIDsOfNames("ProjectName"), 0x68030005);
  EXPECT_EQ(object->GetIDsOfNames("ChangeDisplayUnits"), 0x68030000);
  EXPECT_EQ(object->GetIDsOfNames("GetFullName"), 0x6003000F);
  // The id is the one just looked up for ChangeDisplayUnits, the third argument of the write, so
  // the value returned must be true in its 16-bit form.
  EXPECT_EQ(object->Invoke(0x68030000, ole::kPropertyGet, {}).ToBool16(), ole::kTrue);
  EXPECT_EQ(ole::GetProperty(object, "ProjectPath").ToText(), "");
}

// Makes a record whose handle serves as the key: handle 131076 is found again under "131076".
std::shared_ptr<cNavBar> Record(std::int32_t handle, const std::string& datasheet) {
  auto record = std::make_shared<cNavBar>();
  record->SetHandleWindow(handle);
  record->SetDSName(datasheet);
  return record;
}

TEST_F(ProjectSettingsTest, NavigationRecordsAreKeptOnePerWindow) {
  project->AddNavBarData(Record(131076, "Pump"));
  // The second record has the same handle, so adding it must throw and leave the first in place,
  // which the lookup of "Pump" then confirms.
  EXPECT_THROW(project->AddNavBarData(Record(131076, "Valve")), ole::AutomationError);
  auto first = std::dynamic_pointer_cast<cNavBar>(project->GetNavBarData("131076"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->DSName(), "Pump");

  const auto replacement = Record(131076, "Tank");
  project->UpdateNavBarData(replacement);
  // Compares pointers, so the very object handed over must come back, not just one with equal
  // contents.
  EXPECT_EQ(project->GetNavBarData("131076"), replacement);

  // A record of a window that has none is not added by an update.
  project->UpdateNavBarData(Record(4, "Pump"));
  EXPECT_EQ(project->GetNavBarData("4"), nullptr);

  project->RemoveNavBarData("131076");
  // Removing a key that is already gone must pass silently.
  project->RemoveNavBarData("131076");
  EXPECT_EQ(project->GetNavBarData("131076"), nullptr);
}

TEST_F(ProjectSettingsTest, NavigationRecordsAreGoneAfterTheProjectEnds) {
  project->AddNavBarData(Record(8, "Pump"));
  // Ends the project object itself. The lookup, update and removal that follow must still be
  // harmless calls that find nothing and throw nothing.
  project->Terminate();
  EXPECT_EQ(project->GetNavBarData("8"), nullptr);
  project->UpdateNavBarData(Record(8, "Pump"));
  project->RemoveNavBarData("8");
}

}  // namespace
}  // namespace ledgery::test
