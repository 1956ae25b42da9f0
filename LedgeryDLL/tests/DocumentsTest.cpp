/*
 * Checks what saving, renaming, removing and purging documents does to the database. SetUp builds
 * a project with one document of each of five types, and the type decides the effect: a drawing
 * takes its component rows along, a datasheet document renames or drops its datasheet, the project
 * information keeps its own table, and a list changes nothing but its registration. The tests read
 * the tables with SQL through raw and the notices through RunQueues. SetUp empties the queues at
 * its end, so a test sees just the notices it caused.
 */
#include <gtest/gtest.h>

#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Guids = std::vector<std::string>;

// A project with a drawing, a datasheet document and the documents of the
// other kinds, each registered; the drawing saved with its rows.
class DocumentsTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    AddRow("Pump", "{P1}", "Plant.kxd", "P-1");
    AddRow("Pump", "{P2}", "Plant.kxd", "P-2");
    const std::string root = folder.string() + "/";
    // Paths under the project folder are given in full and stored relative to it. The later calls
    // therefore name the drawing simply as Plant.kxd.
    ASSERT_TRUE(ledgery->DBAddDocument("Plant", root + "Plant.kxd", corva::pidDocTypeDrawing));
    ASSERT_TRUE(ledgery->DBAddDocument("Pump", root + "Datasheets/Pump.kxd", corva::pidDocTypeDatasheet));
    ASSERT_TRUE(ledgery->DBAddDocument("Parts", root + "Lists/Parts.kxd", corva::pidDocTypeList));
    ASSERT_TRUE(ledgery->DBAddDocument("Project Information", "Project Information.kxd",
                                       corva::pidDocTypeProjectInformation));
    ASSERT_TRUE(ledgery->DBAddDocument("Outside", "/elsewhere/Outside.kxd", corva::pidDocTypeNotInProject));
    // The project information gets its definition and its table by hand. The values follow the
    // column order of DSFieldInfo, and the last one, 5, is the ShapeID checked after the rename.
    raw->Exec("INSERT INTO DSFieldInfo VALUES ('Project Information', 'Title', 100, '', -1, 'Unitless', 'None', "
              "'None', 0, 'None', 'None', -1, 0, 0, '', 'Title', 1, 5)");
    raw->Exec("CREATE TABLE \"Project Information\" (_RecordID TEXT, Title TEXT)");
    raw->Exec("INSERT INTO \"Project Information\" VALUES ('{I}', 'Plant One')");
    // Loading comes after the raw statements, so that it can take in the rows and the table they
    // made.
    project->Load(*ledgery);
    // Saving under the same name commits {P1} and {P2} to the snapshot and marks the drawing as
    // saved.
    ASSERT_TRUE(ledgery->DBSaveAsDoc("Plant.kxd", "Plant.kxd"));
    // Delivers the notices of the set-up, which would otherwise show up in Commands().
    RunQueues();
  }

  // Sorted by type, so that front() is the drawing and index 2 the list.
  Rows Documents() {
    return raw->Rows("SELECT FullName, BareName, DocType, DocSavedStatus FROM KSProjectFiles ORDER BY DocType");
  }

  // Runs the queues and keeps the command numbers in the order they arrived. Running them uses the
  // notices up, so a test calls this once for what it wants to check.
  std::vector<std::int32_t> Commands() {
    std::vector<std::int32_t> commands;
    for (const CommandRecorder::Received& n : RunQueues()) commands.push_back(n.command);
    return commands;
  }
};

TEST_F(DocumentsTest, DocumentsAreRegisteredByTheirNameRelativeToTheProject) {
  // A saved status of -1 means saved, which holds just for the drawing. The outside document keeps
  // its full path, as it has none relative to the project.
  EXPECT_EQ(Documents(), (Rows{{"Plant.kxd", "Plant", "1", "-1"},
                               {"Datasheets/Pump.kxd", "Pump", "2", "0"},
                               {"Lists/Parts.kxd", "Parts", "3", "0"},
                               {"Project Information.kxd", "Project Information", "6", "0"},
                               {"/elsewhere/Outside.kxd", "Outside", "7", "0"}}));
  std::vector<cDocumentPtr> documents;
  ASSERT_TRUE(ledgery->DBGetDocList(documents));
  ASSERT_EQ(documents.size(), 5u);
  // Searches the list, because the order in which documents come back is not part of what is
  // checked.
  EXPECT_TRUE(std::any_of(documents.begin(), documents.end(), [](const cDocumentPtr& d) {
    return d->FullName() == "Plant.kxd" && d->BareName() == "Plant" && d->DocType() == 1 && d->Saved();
  }));
}

TEST_F(DocumentsTest, APlainSaveOfADrawingCommitsItsRows) {
  EXPECT_EQ(RowsOf("_SavedPump", "Plant.kxd"), (Guids{"{P1}", "{P2}"}));
  // {P3} is at first in the current table alone. The plain save has to add it to the snapshot
  // beside the two rows already there.
  AddRow("Pump", "{P3}", "Plant.kxd", "P-3");
  ASSERT_TRUE(ledgery->DBSaveAsDoc("Plant.kxd", "Plant.kxd"));
  EXPECT_EQ(RowsOf("_SavedPump", "Plant.kxd"), (Guids{"{P1}", "{P2}", "{P3}"}));
  EXPECT_EQ(Documents().front(), (std::vector<std::string>{"Plant.kxd", "Plant", "1", "-1"}));
}

TEST_F(DocumentsTest, ADrawingSavedUnderANewNameTakesItsRowsAlong) {
  ASSERT_TRUE(ledgery->DBSaveAsDoc("Plant.kxd", "Drawings/Plant B.kxd"));
  // The bare name is the file name without folder and extension: "Drawings/Plant B.kxd" gives
  // "Plant B".
  EXPECT_EQ(Documents().front(), (std::vector<std::string>{"Drawings/Plant B.kxd", "Plant B", "1", "-1"}));
  EXPECT_EQ(RowsOf("Pump", "Drawings/Plant B.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(RowsOf("_SavedPump", "Drawings/Plant B.kxd"), (Guids{"{P1}", "{P2}"}));
  // The rows are moved, not copied, so nothing is left under the old name.
  EXPECT_EQ(RowsOf("_SavedPump", "Plant.kxd"), Guids{});
}

TEST_F(DocumentsTest, ADatasheetDocumentSavedUnderANewNameRenamesItsDatasheet) {
  // The new datasheet name is the bare name of the new document, here Centrifugal Pump.
  ASSERT_TRUE(ledgery->DBSaveAsDoc("Datasheets/Pump.kxd", "Datasheets/Centrifugal Pump.kxd"));
  const std::string renamed = "Centrifugal Pump";
  EXPECT_FALSE(raw->HasTable("Pump"));
  // The rows still belong to Plant.kxd: the datasheet changed its name, the drawing did not.
  EXPECT_EQ(RowsOf(renamed, "Plant.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(raw->Rows("SELECT DatasheetName FROM DSInfo"), Rows{{renamed}});
  EXPECT_EQ(raw->Rows("SELECT DISTINCT DatasheetName FROM DSFieldInfo WHERE FieldName = 'Tag'"), Rows{{renamed}});
  EXPECT_FALSE(ledgery->DatasheetInfos()->Contains("Pump"));
  EXPECT_EQ(ledgery->DatasheetInfos()->Item(renamed)->DatasheetName(), renamed);
  // Other windows learn of the rename by two commands, and their order is checked as well.
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{corva::KSCmd_RefreshExplorer,
                                                   corva::KSCmd_RefreshDatasheetWindow}));
  // The snapshot follows, so the drawing still reverts and commits.
  EXPECT_TRUE(raw->HasTable("_Saved" + renamed));
  EXPECT_FALSE(raw->HasTable("_SavedPump"));
  project->Load(*ledgery);
  // Emptying the table makes the revert prove that it reads the renamed snapshot.
  raw->Exec("DELETE FROM \"" + renamed + "\"");
  ASSERT_TRUE(ledgery->DBUpdateCurrent("Plant.kxd"));
  EXPECT_EQ(RowsOf(renamed, "Plant.kxd"), (Guids{"{P1}", "{P2}"}));
  // Ending the library drops the snapshot, which works only if it knows the table by its new name.
  ledgery->zf_Terminate();
  EXPECT_FALSE(raw->HasTable("_Saved" + renamed));
}

TEST_F(DocumentsTest, ADatasheetRenameThatFailsLeavesTheDatasheetAsItWas) {
  // Refuses the update of the field definitions, one step within the rename. Table, snapshot,
  // DSInfo row and the list in memory must keep the old name, and no command may go out.
  raw->Exec("CREATE TRIGGER Refuse BEFORE UPDATE ON DSFieldInfo BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(ledgery->DBSaveAsDoc("Datasheets/Pump.kxd", "Datasheets/Gate.kxd"));
  EXPECT_TRUE(raw->HasTable("Pump"));
  EXPECT_TRUE(raw->HasTable("_SavedPump"));
  EXPECT_FALSE(raw->HasTable("Gate"));
  EXPECT_EQ(raw->Rows("SELECT DatasheetName FROM DSInfo"), Rows{{"Pump"}});
  EXPECT_TRUE(ledgery->DatasheetInfos()->Contains("Pump"));
  EXPECT_TRUE(Commands().empty());
}

// SQLite ignores letter case in table names, so Pump and PUMP are the same table to it and the new
// name looks taken. The rename must still go through, for the snapshot too.
TEST_F(DocumentsTest, ARenameThatOnlyChangesLetterCaseIsARename) {
  // While the solution is terminating, a rename sends no refresh commands, unlike the rename test
  // above.
  Context().SetSolutionTerminating(true);
  const bool saved = ledgery->DBSaveAsDoc("Datasheets/Pump.kxd", "Datasheets/PUMP.kxd");
  // The flag is put back before the assertion, because a failed ASSERT leaves the test at once and
  // the flag would stay set.
  Context().SetSolutionTerminating(false);
  ASSERT_TRUE(saved);
  // Reads the names from sqlite_master to see their exact spelling. LIKE ignores the case of ASCII
  // letters, so an old spelling would be found as well.
  EXPECT_EQ(raw->Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%pump' ORDER BY name"),
            (Rows{{"PUMP"}, {"_SavedPUMP"}}));
  EXPECT_EQ(raw->Scalar("SELECT FullName FROM KSProjectFiles WHERE DocType = 2"), "Datasheets/PUMP.kxd");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DocumentsTest, OtherDocumentsSavedUnderANewNameChangeOnlyTheirRow) {
  ASSERT_TRUE(ledgery->DBSaveAsDoc("Lists/Parts.kxd", "Lists/Spares.kxd"));
  // The saved status goes from 0 to -1 along with the new name.
  EXPECT_EQ(Documents()[2], (std::vector<std::string>{"Lists/Spares.kxd", "Spares", "3", "-1"}));
  EXPECT_TRUE(raw->HasTable("Pump"));
}

TEST_F(DocumentsTest, TheProjectInformationKeepsItsDataUnderItsNewName) {
  ASSERT_TRUE(ledgery->DBSaveAsDoc("Project Information.kxd", "Plant Information.kxd"));
  // The name of the project information is the bare name of its document, and table and
  // definitions follow it.
  EXPECT_EQ(ledgery->DBGetProjInfoName(), "Plant Information");
  EXPECT_EQ(raw->Scalar("SELECT Title FROM \"Plant Information\""), "Plant One");
  cFieldsPtr fields;
  ASSERT_TRUE(ledgery->DBGetFieldInfo("Plant Information", fields));
  EXPECT_EQ(fields->Item("Title")->ShapeID(), 5);
  EXPECT_TRUE(ledgery->DatasheetInfos()->Item("Plant Information")->IsProjInfo());
  // The project information has no snapshot, and renaming it must not create one.
  EXPECT_FALSE(raw->HasTable("_SavedPlant Information"));
}

TEST_F(DocumentsTest, RemovingADatasheetDocumentRemovesItsDatasheet) {
  // A full path and a relative one both name the document; the second removal below uses the
  // relative form.
  ASSERT_TRUE(ledgery->DBRemoveDocument(folder.string() + "/Datasheets/Pump.kxd"));
  EXPECT_FALSE(raw->HasTable("Pump"));
  EXPECT_FALSE(raw->HasTable("_SavedPump"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSInfo"), "0");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSFieldInfo WHERE DatasheetName = 'Pump'"), "0");
  EXPECT_FALSE(ledgery->DatasheetInfos()->Contains("Pump"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM KSProjectFiles WHERE DocType = 2"), "0");

  ASSERT_TRUE(ledgery->DBRemoveDocument("Lists/Parts.kxd"));
  // Five documents less the two removed.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM KSProjectFiles"), "3");
}

TEST_F(DocumentsTest, ARemovalThatFailsKeepsTheDatasheetWhole) {
  // The datasheet's definitions cannot be deleted, so its table, its snapshot and its DSInfo row
  // have to stay.
  raw->Exec("CREATE TRIGGER Refuse BEFORE DELETE ON DSFieldInfo BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(ledgery->DBRemoveDocument("Datasheets/Pump.kxd"));
  EXPECT_TRUE(raw->HasTable("Pump"));
  EXPECT_TRUE(raw->HasTable("_SavedPump"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSInfo"), "1");
}

TEST_F(DocumentsTest, ADrawingWithoutComponentsLosesNoRecords) {
  // A drawing that has no rows counts as done. The rows of Plant.kxd must not be touched by it.
  ASSERT_TRUE(ledgery->DBRemoveDocRecords("Empty.kxd"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Pump"), "2");
}

TEST_F(DocumentsTest, APurgeEmptiesTheComponentDataAndKeepsTheDefinitions) {
  // Puts something into the counter and duplicate tables first, since empty ones would prove
  // nothing.
  raw->Exec("INSERT INTO KSCombinations VALUES ('Pump', '\t', 4)");
  raw->Exec("INSERT INTO KSDuplicateTags VALUES ('Pump', '{P1}', 'P-1')");
  ASSERT_TRUE(ledgery->DBPurgeProject());
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Pump"), "0");
  // Purged rows stay gone when a drawing closes unsaved.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM _SavedPump"), "0");
  // Reverting the drawing finds nothing in the snapshot to bring back.
  ASSERT_TRUE(ledgery->DBUpdateCurrent("Plant.kxd"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Pump"), "0");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM KSCombinations"), "0");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM KSDuplicateTags"), "0");
  // The counters held in memory must go too, or new tags would carry on from the purged ones.
  EXPECT_EQ(ledgery->TagNumbers()->CountersDictionary()->Count(), 0);
  // The drawing (1) and the outside document (7) are unregistered, while the datasheet, the list
  // and the project information stay.
  EXPECT_EQ(raw->Rows("SELECT DocType FROM KSProjectFiles ORDER BY DocType"), (Rows{{"2"}, {"3"}, {"6"}}));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSFieldInfo WHERE DatasheetName = 'Pump'"), "1");
}

TEST_F(DocumentsTest, AnEmptyDocumentListLeavesTheArrayAsGiven) {
  raw->Exec("DELETE FROM KSProjectFiles");
  // The vector starts with one element to show that it is left alone: the call succeeds, yet the
  // old entry is still there. A caller must not take the size for the number of documents unless
  // it passed an empty vector.
  std::vector<cDocumentPtr> documents{std::make_shared<cDocument>()};
  ASSERT_TRUE(ledgery->DBGetDocList(documents));
  EXPECT_EQ(documents.size(), 1u);
}

TEST_F(DocumentsTest, PagesAreRenamedInTheirOwnDrawingOnly) {
  // {Q1} sits on a page of the same name in another drawing, so a rename that looked at the page
  // name alone would change it too.
  AddRow("Pump", "{Q1}", "Other.kxd", "Q-1");
  ASSERT_TRUE(ledgery->DBUpdatePageName(folder.string() + "/Plant.kxd", "Page-1", "Process"));
  EXPECT_EQ(raw->Rows("SELECT _RecordID, _PageName FROM Pump ORDER BY _RecordID"),
            (Rows{{"{P1}", "Process"}, {"{P2}", "Process"}, {"{Q1}", "Page-1"}}));
}

TEST_F(DocumentsTest, SettingsAreStoredAndHandedToTheProject) {
  ASSERT_TRUE(ledgery->DBWriteProjectSettings(true, false, false));
  EXPECT_EQ(raw->Rows("SELECT IntelligentTagsOn, ReuseTags, ChangeDisplayUnits FROM KSProjectProperties"),
            (Rows{{"-1", "0", "0"}}));
  // The project has the new values straight after the call, without a load in between.
  EXPECT_FALSE(project->changeDisplayUnits);
  ASSERT_TRUE(ledgery->DBWriteProjectSettings(false, true, true));
  EXPECT_FALSE(project->IntelligentTagsOn());
  EXPECT_TRUE(project->ReuseTags());
}

}  // namespace
}  // namespace ledgery::test
