// Migrating whole documents of the previous version: the two-page drawing
// with its assemblies, masters and placed pipeline (written at build time
// by MakePreviousVersion.lua), documents without assemblies, failing
// masters and shapes, errors before anything changed, and command 10 through
// the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConversionFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Forms/MessageBox.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

// Checks whole-document migration from the outside, by the versions of shapes and masters, the
// grouping of tanks and the messages shown. Registered copies a fixture into the project folder
// and opens it, Migrate runs the engine and checks that the handler's scope depth is balanced, and
// ExpectMigratedAssemblies holds the result shared by the direct call, the reopened file, command
// 10 and the project conversion. Failures are injected by naming a host member in the host's call
// log, which then fails once. That has to be armed after the document is set up and before the
// migration starts. Old data strings begin with PID5 and current ones with PID6, and VersionOf
// tells them apart as 5 and 6.
const char* const kOldEquipment = "PID5:1,0,0,Equipment,Equipment:::";
// The literal is split because a hex escape takes in as many hex digits as follow it: written
// together, \x06 and the 1 would be one character, and so would \x05 and the E of Equipment.
const char* const kCurrent = "PID6\x06" "1\x05" "0\x05" "Equipment\x05" "Equipment\x06\x06\x06";

class MigrateDrawingTest : public ConversionFixture {
 protected:
  // A fixture document copied into the project folder under a name,
  // registered with the type given (none for 0), and opened.
  std::shared_ptr<tavlo::TavloDocument> Registered(const std::string& fixture, std::int32_t docType,
                                                   const std::string& name = {}) {
    // The optional name lets one fixture be copied several times in a test, so that no round works
    // on a document an earlier round has already changed.
    const std::string file = name.empty() ? fixture : name;
    const std::string path = Folder() + file;
    // Without overwrite_existing the copy reports an error when the file is already in the folder.
    std::filesystem::copy_file(std::filesystem::path(KESMAR_PREVIOUS_VERSION) / fixture, path,
                               std::filesystem::copy_options::overwrite_existing);
    // With 0 the condition stops at its first half and the project never hears of the file.
    // Otherwise the stem is the registered name, so "Old 1.kxd" goes in as "Old 1". A failed
    // registration is recorded but the document is still opened.
    if (docType != 0 && !project->AddDocument(std::filesystem::path(file).stem().string(), path, docType))
      ADD_FAILURE() << "not registered: " << path;
    return host->Documents()->OpenWithFlags(path, 8);
  }
  // Migrates; the solution's scope is back where it was.
  bool Migrate(const std::shared_ptr<tavlo::TavloDocument>& document) {
    // Read before the call and compared after it for failed migrations too, so an error path that
    // leaves a scope open is caught in whichever test runs it.
    const auto depth = handler->ScopeDepth();
    const bool result = engine.MigrateDrawing(document);
    EXPECT_EQ(handler->ScopeDepth(), depth);
    return result;
  }
  // The top-level shape a shape of the page belongs to.
  static std::shared_ptr<tavlo::TavloShape> TopOf(std::shared_ptr<tavlo::TavloShape> shape) {
    while (shape->Parent() && shape->Parent()->Type() != tavlo::TavloShape::kTypeSheet) shape = shape->Parent();
    // A shape lying directly on the page is returned unchanged. The tests rely on this:
    // TopOf(tank) == tank means the tank is in no group.
    return shape;
  }
  // Needs a master with at least one shape, since front() of an empty list is undefined.
  static std::shared_ptr<tavlo::TavloShape> Top(const tavlo::TavloMaster& master) {
    return master.Drawing()->TopShapes().front();
  }
  // What the two-page drawing must look like once migrated.
  void ExpectMigratedAssemblies(tavlo::TavloDocument& document) {
    const auto unit1 = document.PageList()[0];
    const auto unit2 = document.PageList()[1];
    for (const auto& [page, name] : {std::pair{unit1, "Tank A"}, {unit1, "Tank B"}, {unit1, "Tank C"},
                                     std::pair{unit2, "Tank D"}}) {
      SCOPED_TRACE(name);
      const auto tank = page->FindByName(name);
      // A fatal assertion returns from the function it stands in, so a missing tank ends this
      // helper but not the test that called it.
      ASSERT_TRUE(tank);
      EXPECT_EQ(VersionOf(*tank), 6);
      EXPECT_EQ(tank->Text(), "P-101");
      EXPECT_TRUE(tank->HasCell("User._ShapeSelected"));
      // The old "Text" sub-shape must be gone, because its text now belongs to the tank itself, as
      // checked above.
      for (const auto& child : tank->Children()) EXPECT_NE(child->Name(), "Text");
      EXPECT_EQ(tavlo::TavloLayer::MembershipOf(*tank), std::vector<int>{1});  // the page's second layer
      EXPECT_EQ(tank->CellByName("Char.Size")->Formula(), "10 pt");
      // The page must end with two layers; one created a second time while the membership was
      // restored would show here.
      EXPECT_EQ(page->Layers()->Count(), 2);
    }
    const auto assembly = TopOf(unit1->FindByName("Tank A"));
    EXPECT_EQ(TopOf(unit1->FindByName("Tank B")), assembly);
    // Without this check the line above would also pass if Tank B lay inside Tank A, with no group
    // around the two.
    EXPECT_NE(assembly, unit1->FindByName("Tank A"));
    EXPECT_EQ(FormulaAt(*assembly, 1, 22, 0), "2");
    // Tank C stays directly on the page, which shows that tanks are not grouped merely for being
    // converted.
    EXPECT_EQ(TopOf(unit1->FindByName("Tank C")), unit1->FindByName("Tank C"));
    const auto lone = TopOf(unit2->FindByName("Tank D"));
    EXPECT_NE(lone, unit2->FindByName("Tank D"));
    EXPECT_EQ(FormulaAt(*lone, 1, 22, 0), "2");

    const auto masters = document.Masters();
    EXPECT_EQ(VersionOf(*Top(*masters->ItemByName("Old Pump"))), 6);
    // This master stays at the old version, and the migration still has to report success: the
    // tests that call this helper expect no message.
    EXPECT_EQ(VersionOf(*Top(*masters->ItemByName("Locked Pump"))), 5);
    EXPECT_EQ(VersionOf(*Top(*masters->ItemByName("Old Line"))), 6);
    const auto line = unit1->FindByName("Line");
    ASSERT_TRUE(line);
    EXPECT_EQ(VersionOf(*line), 6);
    // Five rows in section 240 is what a converted pipeline has; converted equipment ends with
    // six, as the shape tests show.
    EXPECT_EQ(line->RowCount(240), 5);
  }
};

// The expectations are checked twice, first on the document in memory and then on the file read
// back, so a change that was made but not saved fails the second pass.
TEST_F(MigrateDrawingTest, TheTwoPageDrawingComesOutCurrentAndReadsTheSameWhenOpenedAgain) {
  const auto document = Registered("Previous Assemblies.kxd", corva::pidDocTypeDrawing);
  // A value other than 0 is set first, so a migration that simply cleared the flag at its end
  // would be noticed.
  host->BatchFlag = 1;
  EXPECT_TRUE(Migrate(document));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(host->BatchFlag, 1);
  ExpectMigratedAssemblies(*document);

  // The path is taken while the document is open, because it is needed after Close to open the
  // file again.
  const std::string path = document->FilePath();
  document->Save();
  document->Close();
  const auto again = host->Documents()->OpenWithFlags(path, 8);
  ExpectMigratedAssemblies(*again);
}

TEST_F(MigrateDrawingTest, OnlyDrawingsAndDocumentsOutsideTheProjectGetAssemblies) {
  struct Case {
    const char* what;
    std::int32_t docType;
    // Whether Tank A lies in a group afterwards; the versions must be current in either case.
    bool grouped;
  };
  // The second and fourth cases differ in registration: pidDocTypeNotInProject is a type the
  // project records for the file and leads to groups, while 0 skips registration and leads to
  // none.
  const Case cases[] = {
      {"a drawing of the project", corva::pidDocTypeDrawing, true},
      {"a document outside the project", corva::pidDocTypeNotInProject, true},
      {"a datasheet", corva::pidDocTypeDatasheet, false},
      {"a document the project does not know", 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives the copies the names "Assemblies 1.kxd" to "Assemblies 4.kxd", so each
    // round starts from an unconverted file.
    const auto document =
        Registered("Previous Assemblies.kxd", c.docType, "Assemblies " + std::to_string(++n) + ".kxd");
    EXPECT_TRUE(Migrate(document));
    const auto tank = document->PageList()[0]->FindByName("Tank A");
    EXPECT_EQ(VersionOf(*tank), 6);
    // Compares two booleans, so a group that should not be there fails as surely as a missing one.
    EXPECT_EQ(TopOf(tank) != tank, c.grouped);
    EXPECT_EQ(VersionOf(*Top(*document->Masters()->ItemByName("Old Pump"))), 6);
    document->Close();
  }
}

TEST_F(MigrateDrawingTest, WithoutOldShapesEveryMasterIsStillVisited) {
  const auto document = NewDrawing();
  // The page's one shape is already current, so the list of old shapes is empty; the migration
  // must not stop there before it reaches the masters.
  Shape(document->PageList().front(), kCurrent, "Current");
  struct Master {
    const char* name;
    const char* data3;
    std::int32_t attributes;
    // The version the master's shape must have after the migration.
    double after;
  };
  // Bits 1 and 8 keep an old master from being converted and bit 16 does not, so the attributes
  // have to be tested bit by bit and not just for being other than 0.
  const Master masters[] = {
      {"Old", kOldEquipment, 0, 6},
      {"Old, bit 1", kOldEquipment, 1, 5},
      {"Old, bit 8", kOldEquipment, 8, 5},
      {"Old, bit 16", kOldEquipment, 16, 6},
      {"Current", kCurrent, 0, 6},
  };
  for (const Master& m : masters) {
    const auto master = document->Masters()->Add(m.name);
    master->Drawing()->DrawRectangle(0, 0, 1, 1)->SetData3(m.data3);
    master->Attributes = m.attributes;
  }
  // The version alone cannot show that the current master was left alone, as it is 6 before and
  // after. The row count would give away a second conversion.
  const auto currentRows = Top(*document->Masters()->ItemByName("Current"))->RowCount(242);
  // Two masters remain at version 5, yet the result is true and nothing is told: a skipped master
  // is not a failed one.
  EXPECT_TRUE(Migrate(document));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  for (const Master& m : masters) EXPECT_EQ(VersionOf(*Top(*document->Masters()->ItemByName(m.name))), m.after) << m.name;
  EXPECT_EQ(Top(*document->Masters()->ItemByName("Current"))->RowCount(242), currentRows);
  // A skipped master must not be half converted either, so not even a first row may have been
  // added to it.
  EXPECT_EQ(Top(*document->Masters()->ItemByName("Old, bit 1"))->RowCount(242), 0);
}

TEST_F(MigrateDrawingTest, AFailingMasterIsToldAndTheOthersGoOn) {
  const auto document = NewDrawing();
  // "Broken" is added first so that the single injected failure falls on it, and "Fine" second to
  // show that the loop goes on.
  for (const char* name : {"Broken", "Fine"})
    document->Masters()->Add(name)->Drawing()->DrawRectangle(0, 0, 1, 1)->SetData3(kOldEquipment);
  host->CallLog().FailNext("TavloShape.InsertNamedRow", ole::rt::kInvalidCall, "injected");
  // Reads and drops what was logged so far, so the call further down returns just the entries of
  // the migration.
  NewLog();
  // One failed master is enough for a false result, even though the other was converted.
  EXPECT_FALSE(Migrate(document));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt, "There was an error converting this document's master: Broken");
  EXPECT_EQ(MessageBoxes()[0].title, "Converting drawing");
  // Just the low byte of the style is compared; higher bits are left open.
  EXPECT_EQ(MessageBoxes()[0].style & 0xFF, 48);
  EXPECT_EQ(VersionOf(*Top(*document->Masters()->ItemByName("Fine"))), 6);
  // The data string still carries the old version after the failure, so the master is not taken
  // for a converted one.
  EXPECT_EQ(VersionOf(*Top(*document->Masters()->ItemByName("Broken"))), 5);
  // The flag is needed because a loop that finds no matching entry would pass without checking
  // anything.
  bool logged = false;
  for (const auto& entry : NewLog())
    if (entry.text == "Error in MigrateDrawing") {
      logged = true;
      EXPECT_EQ(entry.type, corva::KSLogTypeEvent);
      // rfind with position 0 can match only at the start, so a result of 0 means that the details
      // begin with this text.
      EXPECT_EQ(entry.details.rfind("iErrorSeverity: 1\r\n", 0), 0u) << entry.details;
      EXPECT_NE(entry.details.find("\r\nAn error occurred while converting this shape: Broken"), std::string::npos)
          << entry.details;
    }
  EXPECT_TRUE(logged);
}

TEST_F(MigrateDrawingTest, AShapeThatCannotBeMigratedIsToldAndLeftAsItWas) {
  const auto document = Registered("Previous Version.kxd", 0);
  const auto page = document->PageList().front();
  // Kept from before the migration, to show afterwards that the data string was not touched.
  const auto before = page->FindByName("Missing Control")->Data3();
  EXPECT_FALSE(Migrate(document));
  // Both failures are told in one run, so the first does not end the loop over the shapes.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"There was an error converting this document's shape: No Number",
                                                  "There was an error converting this document's shape: Missing Control"}));
  EXPECT_EQ(page->FindByName("Missing Control")->Data3(), before);
  // The three sub-shapes are still there, so the failure came before the step that removes the old
  // ones.
  EXPECT_EQ(page->FindByName("No Number")->Children().size(), 3u);
  // These shapes are on the same page as the two that fail and must be converted all the same.
  for (const char* name : {"Free Text", "Placed Text", "No Association Row", "Plain Line", "Line"})
    EXPECT_EQ(VersionOf(*page->FindByName(name)), 6) << name;
}

TEST_F(MigrateDrawingTest, AnErrorBeforeAnythingChangedEndsTheMigrationWithTheDocumentMessage) {
  struct Case {
    const char* what;
    const char* failing;  // the host member that fails once
  };
  // The two members fail while the migration is still collecting what it needs, before a shape or
  // a group is changed.
  const Case cases[] = {
      {"recording the old shapes", "TavloPage.Shapes"},
      {"finding the assemblies", "TavloShape.Guid"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto document =
        Registered("Previous Assemblies.kxd", corva::pidDocTypeDrawing, "Old " + std::to_string(++n) + ".kxd");
    // Clears the previous round's messages, since the list below is compared as a whole.
    ForgetMessages();
    // The value is restored on the error path too; 7 is chosen to differ from the 1 and 0 a
    // migration might leave behind.
    host->BatchFlag = 7;
    host->CallLog().FailNext(c.failing, ole::rt::kInvalidCall, "injected");
    EXPECT_FALSE(Migrate(document));
    // One message for the document replaces the messages for single shapes and masters.
    EXPECT_EQ(Messages(), std::vector<std::string>{"There was an error converting this document."});
    EXPECT_EQ(host->BatchFlag, 7);
    for (const char* tank : {"Tank A", "Tank C"}) {
      const auto shape = document->PageList()[0]->FindByName(tank);
      EXPECT_EQ(VersionOf(*shape), 5) << tank;
      EXPECT_EQ(TopOf(shape), shape) << tank;
    }
    // The masters are not attempted either once the early steps have failed.
    EXPECT_EQ(VersionOf(*Top(*document->Masters()->ItemByName("Old Pump"))), 5);
    document->Close();
  }
}

TEST_F(MigrateDrawingTest, Command10MigratesTheCommandsDocumentThroughTheDispatcher) {
  // Puts the library's own conversion in place, so the command runs the real code and not whatever
  // the fixture has set there.
  Context().Factory.ConvertShapes = LibraryDialogFactory(ContextRef()).ConvertShapes;
  const auto document = Registered("Previous Assemblies.kxd", corva::pidDocTypeDrawing);
  handler->DoCommand(corva::KSCmd_Convert50Drawing, Data(document), corva::KS_DoNow);
  ExpectMigratedAssemblies(*document);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // A command without a document is answered; the migration tells the user.
  EXPECT_TRUE(Execute(corva::KSCmd_Convert50Drawing, Data(nullptr)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"There was an error converting this document."});
}

TEST_F(MigrateDrawingTest, AConvertedProjectComesBackWithItsDrawingCurrent) {
  Context().Factory.ConvertShapes = LibraryDialogFactory(ContextRef()).ConvertShapes;
  const auto folder = MakeProjectFolder("Old");
  // The file and the row added to the project's table below belong together: the row names the
  // drawing by its file name, "Area 1.kxd".
  std::filesystem::copy_file(std::filesystem::path(KESMAR_PREVIOUS_VERSION) / "Previous Assemblies.kxd",
                             folder / "Area 1.kxd");
  testsupport::RawDatabase(folder / "Old.mdb").Exec("INSERT INTO KSProjectFiles VALUES ('Area 1.kxd', 'Area 1', 1, -1)");
  ProjectFile(folder, "Old", false);
  // The answer has to be prepared before Start, because the question comes up while the project is
  // being opened.
  driver->OnMessage("created in a previous version", forms::vbYes);
  ASSERT_EQ(Start("OPEN", (folder / "Old.kxd").string()), "True");
  // The test never calls the migration itself, so a current drawing here can only come from
  // opening the old project.
  const auto document = host->Documents()->OpenWithFlags((folder / "Area 1.kxd").string(), 8);
  ExpectMigratedAssemblies(*document);
}

}  // namespace
}  // namespace formbay::test
