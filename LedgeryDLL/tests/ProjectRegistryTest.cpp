// The project's document registry: its name forms, the types and lists it
// answers, the documents it registers, removes, renames and marks saved,
// each change made in the registry and in the project file list together,
// and the notices about drawings.
#include "CorvaDLL/KSEnums.h"
#include "Dao/Sql.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "TestSupport/ProjectFixture.h"

namespace ledgery::test {
namespace {

namespace fs = std::filesystem;

using namespace corva;

// Compares what the project answers with what the database holds. The rows are read over the
// fixture's own connection, so a row found there was really written and is not just held in
// memory.
class ProjectRegistryTest : public testsupport::OpenedProjectFixture {
 protected:
  // Each row comes as four texts, such as "Unit 1.kxd", "Unit 1", "1", "0". A saved document has
  // "-1" in the last one. The order by full name keeps comparisons of several rows stable.
  std::vector<std::vector<std::string>> Files() {
    return raw->Rows(
        "SELECT FullName, BareName, DocType, DocSavedStatus FROM KSProjectFiles ORDER BY FullName");
  }
};

TEST_F(ProjectRegistryTest, NamesAreRelativeOnlyBelowTheProjectFolderInItsOwnCase) {
  const std::string folder = Folder();
  EXPECT_EQ(project->RelativeName(folder + "Sub/Unit.kxd"), "Sub/Unit.kxd");
  EXPECT_EQ(project->RelativeName("/elsewhere/Unit.kxd"), "/elsewhere/Unit.kxd");
  // The folder part is compared with case, so a path below the upper-case folder keeps its full
  // form. Look-ups by document name, such as GetDocType, ignore case.
  std::string shouted = folder;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(project->RelativeName(shouted + "Unit.kxd"), shouted + "Unit.kxd");
  // Absolute only when the file is there.
  NewDrawing(folder + "Unit.kxd");
  EXPECT_EQ(project->Documents().AbsoluteName("Unit.kxd"), folder + "Unit.kxd");
  EXPECT_EQ(project->Documents().AbsoluteName("Missing.kxd"), "Missing.kxd");
}

TEST_F(ProjectRegistryTest, AnAddedDrawingIsRegisteredAndAnnounced) {
  const std::string path = Folder() + "Unit 1.kxd";
  // No file exists at this path; adding a document only needs its name.
  ASSERT_TRUE(project->AddDocument("Unit 1", path, pidDocTypeDrawing));
  EXPECT_EQ(project->GetDocType(path), pidDocTypeDrawing);
  // The same entry is found by its relative name and in another case.
  EXPECT_EQ(project->GetDocType("unit 1.KXD"), pidDocTypeDrawing);
  EXPECT_EQ(project->GetDrawingList(), std::vector<std::string>{"Unit 1"});
  EXPECT_EQ(project->GetDocumentList(), std::vector<std::string>{"Unit 1.kxd"});
  // The row holds the name relative to the project folder, and a new document starts as not saved.
  EXPECT_EQ(Files(), (std::vector<std::vector<std::string>>{{"Unit 1.kxd", "Unit 1", "1", "0"}}));
  const auto added = recorder->Of(KSCmd_KSDocumentAdded);
  ASSERT_EQ(added.size(), 1u);
  // The notice carries the absolute path, unlike the row, and its texts are the bare name and the
  // type.
  EXPECT_EQ(added[0].comparisonId, path);
  EXPECT_EQ(added[0].texts, (std::vector<std::string>{"Unit 1", "1"}));

  // The relative name leads to the same entry as the absolute path above, so this is a duplicate.
  // It is refused with an error, not with false, and adds no row.
  ExpectError([&] { project->AddDocument("Unit 1", "Unit 1.kxd", pidDocTypeDrawing); }, 2503,
              "Unable to add document. Unit 1.kxd");
  EXPECT_EQ(Files().size(), 1u);
  // Form documents are registered without a notice.
  project->AddDocument("Pump", Folder() + "Datasheets/Pump.kxt", pidDocTypeDatasheet);
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentAdded).size(), 1u);
}

TEST_F(ProjectRegistryTest, LookUpsByBareName) {
  project->AddDocument("Pump Data", Folder() + "Datasheets/Pump Data.kxt", pidDocTypeDatasheet);
  project->AddDocument("Unit 1", "/elsewhere/Unit 1.kxd", pidDocTypeNotInProject);
  // With a type given the bare name is found in any case; with -1 it must match exactly, so "Unit
  // 1" is found below and "unit 1" is an error.
  EXPECT_EQ(project->GetFullName("PUMP DATA", pidDocTypeDatasheet), "Datasheets/Pump Data.kxt");
  EXPECT_EQ(project->GetFullName("Unit 1", -1), "/elsewhere/Unit 1.kxd");
  ExpectError([&] { project->GetFullName("unit 1", -1); }, 2530,
              "Unable to get the full name for document. unit 1");
  // A file the registry does not hold has the unknown type; asking for it is no error.
  EXPECT_EQ(project->GetDocType("/nowhere/Unknown.kxd"), pidDocTypeUnknown);
  EXPECT_TRUE(project->GetDocListByType(pidDocTypeList).empty());
  // A drawing name must be free outside the project too.
  EXPECT_FALSE(project->VerifyDocName("Unit 1", pidDocTypeDrawing));
  EXPECT_TRUE(project->VerifyDocName("Unit 2", pidDocTypeDrawing));
  // True means that the name is free; here it is taken, although the case differs.
  EXPECT_FALSE(project->VerifyDocName("pump data", pidDocTypeDatasheet));
}

TEST_F(ProjectRegistryTest, TheUserInterfaceReachesTheRegistryLateBound) {
  project->AddDocument("Unit 1", Folder() + "Unit 1.kxd", pidDocTypeDrawing);
  // The file is made on disk because the registry turns a name into an absolute one only when the
  // file exists.
  NewDrawing(Folder() + "Unit 1.kxd");
  const ole::DispatchPtr object = project;
  std::vector<ole::Variant> args{ole::Variant("Unit 1"), ole::Variant(std::int32_t{-1})};
  // Called by its number and not by name, so a changed number fails here even if the member still
  // works.
  EXPECT_EQ(object->Invoke(0x6003000F, ole::kMethod, args).ToText(), Folder() + "Unit 1.kxd");
  const ole::Variant drawings = ole::CallMethod(object, "GetDrawingList");
  EXPECT_EQ(drawings.Array().ToStrings(), std::vector<std::string>{"Unit 1"});
  EXPECT_EQ(drawings.Array().LBound(), 0);
  // An empty list comes back as an array without elements, so a caller can count it like a full
  // one.
  EXPECT_EQ(ole::CallMethod(object, "GetCategoryList").Array().Count(), 0);
}

TEST_F(ProjectRegistryTest, ARemovedDrawingLeavesTheRegistryAndTheFileList) {
  const std::string path = Folder() + "Unit 1.kxd";
  project->AddDocument("Unit 1", path, pidDocTypeDrawing);
  recorder->received.clear();
  ASSERT_TRUE(project->RemoveDocument(path));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(project->GetDocType(path), pidDocTypeUnknown);
  // This notice is sent at once; the two refresh commands checked below arrive only when the queue
  // runs.
  const auto removed = recorder->Of(KSCmd_KSDocumentRemoved);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].comparisonId, path);
  EXPECT_EQ(removed[0].texts, (std::vector<std::string>{"Unit 1", "1"}));
  RunQueues();
  const std::vector<std::int32_t> numbers = recorder->Numbers();
  // The second search starts where the first one ended, so it succeeds only if the datasheet
  // window is refreshed after the explorer.
  const auto explorer = std::find(numbers.begin(), numbers.end(), KSCmd_RefreshExplorer);
  ASSERT_NE(explorer, numbers.end());
  EXPECT_NE(std::find(explorer, numbers.end(), KSCmd_RefreshDatasheetWindow), numbers.end());

  // Removing a document that is no longer registered is an error, not a false answer.
  ExpectError([&] { project->RemoveDocument(path); }, 2508, "Unable to remove document. " + path);
}

TEST_F(ProjectRegistryTest, ARemovedDrawingTakesItsComponentRows) {
  project->AddDatasheet("Pump", "Equipment");
  const std::string path = Folder() + "Unit 1.kxd";
  project->AddDocument("Unit 1", path, pidDocTypeDrawing);
  // One row belongs to the drawing and one to another document. The rows name their document by
  // its relative name, while the removal below is given the absolute path.
  raw->Exec(
      "INSERT INTO Pump (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, "
      "_Counter, "
      "_MultiLineTag, Tag) VALUES ('{A}', 'Unit 1.kxd', '1', 1, 0, 1, 'P-1', 'P-1')");
  raw->Exec(
      "INSERT INTO Pump (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, "
      "_Counter, "
      "_MultiLineTag, Tag) VALUES ('{B}', 'Other.kxd', '1', 1, 0, 2, 'P-2', 'P-2')");
  EXPECT_NO_THROW(project->RemoveDocument(path));
  EXPECT_EQ(raw->Rows("SELECT _RecordID FROM Pump"),
            std::vector<std::vector<std::string>>{{"{B}"}});
  EXPECT_TRUE(Files().empty());
  RunQueues();
  // One notice for the one row removed, sent through the queue.
  EXPECT_EQ(recorder->Of(KSCmd_KSComponentDeleted).size(), 1u);
}

TEST_F(ProjectRegistryTest, ADrawingWhoseRowsCannotBeRemovedStaysRegistered) {
  project->AddDatasheet("Pump", "Equipment");
  const std::string path = Folder() + "Unit 1.kxd";
  project->AddDocument("Unit 1", path, pidDocTypeDrawing);
  // A datasheet table without its document column: the rows cannot be looked up.
  raw->Exec("ALTER TABLE Pump DROP COLUMN _DocumentName");
  ExpectError([&] { project->RemoveDocument(path); }, 2508, "Unable to remove document. " + path);
  // The failure leaves the registry and the file list as they were, so the two still agree.
  EXPECT_EQ(project->GetDocType(path), pidDocTypeDrawing);
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ProjectRegistryTest, ARemovedDatasheetFormTakesItsDatasheet) {
  project->AddDatasheet("Pump", "Equipment");
  // A second datasheet shows that only the one named like the form is removed.
  project->AddDatasheet("Tank", "Equipment");
  project->AddDocument("Pump", Folder() + "Datasheets/Pump.kxt", pidDocTypeDatasheet);
  ASSERT_TRUE(project->RemoveDocument(Folder() + "Datasheets/Pump.kxt"));
  // The datasheet goes completely: its table, its field rows and its entry in the list.
  EXPECT_FALSE(raw->HasTable("Pump"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSFieldInfo WHERE DatasheetName = 'Pump'"), "0");
  EXPECT_EQ(project->GetDatasheetList(), std::vector<std::string>{"Tank"});
}

TEST_F(ProjectRegistryTest, SavesAndSavesUnderANewName) {
  const std::string path = Folder() + "Unit 1.kxd";
  project->AddDocument("Unit 1", path, pidDocTypeDrawing);
  recorder->received.clear();
  // The same path twice is a plain save: the status changes and one saved notice follows, without
  // a rename.
  ASSERT_TRUE(project->SaveAsDoc(path, path));
  EXPECT_TRUE(project->IsDocSaved("Unit 1.kxd"));
  EXPECT_EQ(recorder->Numbers(), std::vector<std::int32_t>{KSCmd_KSDocumentSaved});
  EXPECT_EQ(recorder->received[0].texts, (std::vector<std::string>{"Unit 1", "1"}));

  recorder->received.clear();
  const std::string renamed = Folder() + "Unit 2.kxd";
  // A different path renames the entry. The old name is gone, the bare name comes from the new
  // path, and the renamed notice is sent before the saved one.
  ASSERT_TRUE(project->SaveAsDoc(path, renamed));
  EXPECT_EQ(project->GetDocType(path), pidDocTypeUnknown);
  EXPECT_EQ(project->GetDocType(renamed), pidDocTypeDrawing);
  EXPECT_TRUE(project->IsDocSaved("Unit 2.kxd"));
  EXPECT_EQ(Files(), (std::vector<std::vector<std::string>>{{"Unit 2.kxd", "Unit 2", "1", "-1"}}));
  EXPECT_EQ(recorder->Numbers(),
            (std::vector<std::int32_t>{KSCmd_KSDocumentRenamed, KSCmd_KSDocumentSaved}));
  // The texts are the old and new bare names, the type, and the old and new paths, so a client can
  // follow the rename without asking the project.
  EXPECT_EQ(recorder->received[0].texts,
            (std::vector<std::string>{"Unit 1", "Unit 2", "1", path, renamed}));
  EXPECT_EQ(recorder->received[1].texts, (std::vector<std::string>{"Unit 2", "1"}));
}

TEST_F(ProjectRegistryTest, SavingADocumentTheProjectDoesNotHoldLeavesNoEntry) {
  // The error names the new path, and the failed save must not leave an entry for it in the
  // registry or the file list.
  ExpectError([&] { project->SaveAsDoc("/stencils/Pumps.kxs", "/stencils/More pumps.kxs"); }, 2509,
              "Unable to save document. /stencils/More pumps.kxs");
  EXPECT_EQ(project->GetDocType("/stencils/More pumps.kxs"), pidDocTypeUnknown);
  EXPECT_TRUE(project->GetDocumentList().empty());
  EXPECT_TRUE(Files().empty());
}

TEST_F(ProjectRegistryTest, ADatasheetFormSavedUnderANewNameRenamesItsDatasheet) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddDocument("Pump", Folder() + "Datasheets/Pump.kxt", pidDocTypeDatasheet);
  ASSERT_TRUE(
      project->SaveAsDoc(Folder() + "Datasheets/Pump.kxt", Folder() + "Datasheets/Feed Pump.kxt"));
  EXPECT_EQ(project->GetDatasheetList(), std::vector<std::string>{"Feed Pump"});
  EXPECT_TRUE(raw->HasTable("Feed Pump"));
  // The field information moved along with the table: the tag field is found under the new
  // datasheet name.
  EXPECT_EQ(project->GetFieldInfo("Feed Pump", {"Tag"}).size(), 1u);
}

TEST_F(ProjectRegistryTest, RenamingADocumentMovesItsRowsQuietly) {
  project->AddDatasheet("Pump", "Equipment");
  project->AddDocument("Unit 1", "Unit 1.kxd", pidDocTypeDrawing);
  raw->Exec("INSERT INTO Pump (_RecordID, _DocumentName) VALUES ('{A}', 'Unit 1.kxd')");
  recorder->received.clear();
  // Unlike SaveAsDoc this sends no notice, yet it updates the rows of the datasheets. The bare
  // name is taken from the new path, so "Area/Unit 9.kxd" is listed as "Unit 9".
  ASSERT_TRUE(project->UpdateDocName("Unit 1.kxd", "Area/Unit 9.kxd"));
  EXPECT_EQ(project->GetDocType("Area/Unit 9.kxd"), pidDocTypeDrawing);
  EXPECT_EQ(project->GetDrawingList(), std::vector<std::string>{"Unit 9"});
  EXPECT_EQ(raw->Scalar("SELECT _DocumentName FROM Pump"), "Area/Unit 9.kxd");
  EXPECT_TRUE(recorder->received.empty());
}

TEST_F(ProjectRegistryTest, PurgingKeepsTheRegistry) {
  project->AddDocument("Unit 1", "Unit 1.kxd", pidDocTypeDrawing);
  // Empties the file list in the database but not the registry in memory, so after this call the
  // two differ.
  ASSERT_TRUE(project->PurgeProject());
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(project->GetDrawingList(), std::vector<std::string>{"Unit 1"});
}

TEST_F(ProjectRegistryTest, ValidatingAFileNameLeavesNothingBehind) {
  const fs::path existing = fs::path(Folder()) / "Plant.kxd";
  // The time of the last write shows that checking the name of an existing file does not write to
  // it.
  const auto before = fs::last_write_time(existing);
  EXPECT_TRUE(project->ValidateFilename(existing.string()));
  EXPECT_EQ(fs::last_write_time(existing), before);

  // Every folder the probe made goes again, also those a ".." passes through.
  const struct {
    const char* path;
    const char* made;  // the first folder the path makes
  } fresh[] = {
      {"new folder/Unit.kxd", "new folder"},
      {"outer/inner/Unit.kxd", "outer"},
      {"passed/../reached/Unit.kxd", "passed"},
      {"passed/../reached/Unit.kxd", "reached"},
  };
  // The path through ".." is listed twice because it makes two folders, and each row checks that
  // one of them is gone.
  for (const auto& c : fresh) {
    const fs::path file = home.Path() / c.path;
    EXPECT_TRUE(project->ValidateFilename(file.string())) << c.path;
    EXPECT_FALSE(fs::exists(file)) << c.path;
    EXPECT_FALSE(fs::exists(home.Path() / c.made)) << c.path;
  }

  // A name that cannot be used is answered with false and an entry in the log; no error reaches
  // the caller.
  EXPECT_FALSE(project->ValidateFilename((home.Path() / "Unit*.kxd").string()));
  EXPECT_EQ(Log().back().text,
            "Unable to validate file name. " + (home.Path() / "Unit*.kxd").string());
}

TEST_F(ProjectRegistryTest, TheRegistryIsReadFromTheDatabaseAtOpen) {
  // Written behind the back of the open project, whose registry is filled when it opens; hence the
  // new session below.
  raw->Exec(
      "INSERT INTO KSProjectFiles VALUES ('Unit 1.kxd', 'Unit 1', 1, -1), ('Lists/Pumps.kxt', "
      "'Pumps', 3, 0), "
      "('/tmp/Outside.kxd', 'Outside', 7, 0)");
  Terminate();
  Restart();
  // Only the project file is made again. OpenProject would copy the template database over the
  // rows just inserted.
  ProjectFile(home.Path() / "Plant", "Plant");
  ASSERT_EQ(Start("OPEN", (home.Path() / "Plant" / "Plant.kxd").string()), "True");
  // The document of type 7, outside the project folder, is not in the list. The other two come in
  // the order of their rows, not by name.
  EXPECT_EQ(project->GetDocumentList(),
            (std::vector<std::string>{"Unit 1.kxd", "Lists/Pumps.kxt"}));
  EXPECT_TRUE(project->IsDocSaved("unit 1.kxd"));
  EXPECT_FALSE(project->IsDocSaved("Lists/Pumps.kxt"));
  EXPECT_EQ(project->GetDocType(Folder() + "Lists/Pumps.kxt"), pidDocTypeList);
}

}  // namespace
}  // namespace ledgery::test
