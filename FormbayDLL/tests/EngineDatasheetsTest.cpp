// Datasheets and fields made for the conversion engine, on the real project,
// host and database: the form file, category and document entry of a new
// datasheet, the field shapes and definitions of new fields in order, and
// what a missing form, a refused step or a refused field leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using Records = std::vector<ledgery::cFieldInfoPtr>;
namespace fs = std::filesystem;

// Runs the datasheet builder against a project, its host and its database, and compares what it
// returns, the messages shown, the documents open in the host and the stored rows. A datasheet has
// to be made before fields can be added to it, so most tests begin with AddNewDatasheet. The
// stored rows are read through a connection separate from the builder. That connection is opened
// after the base set-up and closed before the base tear-down.
class EngineDatasheetsTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    raw = std::make_unique<testsupport::RawDatabase>(Folder() + "Plant.mdb");
  }
  void TearDown() override {
    raw.reset();
    FormbayFixture::TearDown();
  }

  std::string FormPath(const std::string& name) { return Folder() + "Datasheets/" + name + ".kxt"; }
  // Compares full paths exactly and gives null when the document is not open, which the tests also
  // use to show that a form is closed.
  std::shared_ptr<tavlo::TavloDocument> OpenDocument(const std::string& path) {
    for (const auto& document : host->DocumentList())
      if (document->FilePath() == path) return document;
    return nullptr;
  }
  static ledgery::cFieldInfoPtr Record(const std::string& name, ledgery::dsFieldTypes type = ledgery::dsEdit) {
    auto record = std::make_shared<ledgery::cFieldInfo>();
    record->SetFieldName(name);
    record->SetLabel(name);
    record->SetControlType(type);
    return record;
  }
  // The datasheet's fields with their shape numbers, in the order they were stored.
  std::vector<Texts> StoredFields(const std::string& datasheet) {
    // The Tag field is left out because no test adds it. The order of rowid is the order of
    // insertion, so the result shows which field was stored first.
    return raw->Rows("SELECT FieldName, ShapeID FROM DSFieldInfo WHERE DatasheetName = '" + datasheet +
                     "' AND FieldName <> 'Tag' ORDER BY rowid");
  }
  // The document must be open. The count takes in shapes the form had already, so compare it with
  // an earlier count.
  std::size_t ShapesOn(const std::string& path) {
    return OpenDocument(path)->PageList().front()->TopShapes().size();
  }

  cDatasheetBuilder datasheet{ContextRef()};
  std::unique_ptr<testsupport::RawDatabase> raw;
};

TEST_F(EngineDatasheetsTest, ANewDatasheetIsAClosedFormInUncategorizedRegisteredAsADatasheet) {
  ASSERT_TRUE(datasheet.AddNewDatasheet("Heat Exchangers"));
  EXPECT_EQ(Messages(), Texts{});
  const std::string path = FormPath("Heat Exchangers");
  EXPECT_TRUE(fs::exists(path));
  // The file exists, but the host no longer holds it open: making a datasheet closes its form,
  // whereas adding fields leaves it open.
  EXPECT_EQ(OpenDocument(path), nullptr);
  EXPECT_EQ(project->GetCategory("Heat Exchangers"), "Uncategorized");
  EXPECT_EQ(project->GetFullName("Heat Exchangers", corva::pidDocTypeDatasheet), path);
  EXPECT_EQ(raw->Rows("SELECT BareName, DocType FROM KSProjectFiles WHERE BareName = 'Heat Exchangers'"),
            (std::vector<Texts>{{"Heat Exchangers", "2"}}));
  EXPECT_EQ(raw->Scalar("SELECT Category FROM DSInfo WHERE DatasheetName = 'Heat Exchangers'"),
            "Uncategorized");
}

TEST_F(EngineDatasheetsTest, AFailingStepShowsItsDescriptionAndKeepsWhatWasDone) {
  ASSERT_TRUE(datasheet.AddNewDatasheet("Empty"));
  // The size of a form just made serves as a yardstick. A form of the same size after a refused
  // call would mean that an empty one had been written over it.
  const auto emptyForm = fs::file_size(FormPath("Empty"));
  struct Case {
    const char* name;
    const char* datasheet;
    std::function<void()> arrange;
    const char* message;  // a part of the one message shown
    bool fileMade;
    bool registered;      // the form is a datasheet document of the project
  };
  const Case cases[] = {
      {"save refused", "Heaters",
       [this] {
         // Makes the next save fail with this description, which must then turn up in the message
         // shown.
         host->CallLog().FailNext("TavloDocument.SaveAs", ole::hr::kFail, "Disk full");
       },
       "Disk full", false, false},
      // Its form is not written over with an empty one.
      {"a datasheet of that name exists", "Valves", [] {}, "Valves", true, true},
      {"template missing", "Coolers",
       [this] {
         // The template is not moved back, so this case has to stay last: a case after it would
         // find no template.
         fs::rename(DefaultProject() / "New Datasheet.kxt", DefaultProject() / "Moved.kxt");
       },
       "New Datasheet.kxt", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetMessages();
    c.arrange();
    EXPECT_FALSE(datasheet.AddNewDatasheet(c.datasheet));
    const Texts messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    // The mask keeps the icon bits of the message box style; 48 is the warning icon.
    EXPECT_EQ(MessageBoxes().back().style & 0x70, 48);  // a warning
    EXPECT_EQ(fs::exists(FormPath(c.datasheet)), c.fileMade);
    if (c.fileMade) {
      EXPECT_NE(fs::file_size(FormPath(c.datasheet)), emptyForm);
    }
    // A count of exactly 1 for the existing datasheet shows that the refused call did not register
    // it a second time.
    EXPECT_EQ(raw->Scalar("SELECT count(*) FROM KSProjectFiles WHERE DocType = 2 AND BareName = '" +
                          std::string(c.datasheet) + "'"),
              c.registered ? "1" : "0");
  }
}

TEST_F(EngineDatasheetsTest, NewFieldsGiveOneShapeAndThenOneDefinitionEachInTheirOrder) {
  ASSERT_TRUE(datasheet.AddNewDatasheet("Coolers"));
  // Clears what making the datasheet raised, so the single opened event checked below belongs to
  // AddNewFields.
  recorder->received.clear();
  const Records records = {Record("Duty"), Record("Medium", ledgery::dsDropdown), Record("Area")};
  // The entries are separated by the character 3. The literal is split because a hex escape takes
  // every hex digit after it: "\x03Air" in one piece would begin with \x3A, a colon, and lose the
  // A.
  records[1]->SetControlList(std::string("Water\x03" "Air"));
  ASSERT_TRUE(datasheet.AddNewFields("Coolers", records));
  EXPECT_EQ(Messages(), Texts{});

  const std::string path = FormPath("Coolers");
  const auto form = OpenDocument(path);
  ASSERT_NE(form, nullptr);  // left open and unsaved for the caller
  EXPECT_FALSE(form->IsSaved());
  // The template's own shapes, then one field shape per record in order.
  const auto& shapes = form->PageList().front()->TopShapes();
  // Asserted because the size is unsigned: with fewer than three shapes the subtraction below
  // would wrap round to a huge index.
  ASSERT_GE(shapes.size(), 3u);
  const std::size_t base = shapes.size() - 3;
  std::vector<Texts> expected;
  // AddNewFields writes the number of each placed shape into the caller's record. With five shapes
  // on the page, base is 2 and the three records match shapes 2, 3 and 4.
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]->ShapeID(), shapes[base + i]->Number());
    expected.push_back({records[i]->FieldName(), std::to_string(shapes[base + i]->Number())});
  }
  // Each definition names the shape placed for it: the shape came first.
  EXPECT_EQ(StoredFields("Coolers"), expected);
  EXPECT_EQ(raw->Scalar("SELECT ControlList FROM DSFieldInfo WHERE FieldName = 'Medium'"),
            std::string("Water\x03" "Air"));
  // The flag must be -1 again when the call returns. The tests of refused calls check the same
  // value, so this holds on failure too.
  EXPECT_EQ(host->UpdateFlag, -1);
  const auto opened = recorder->Of(corva::KSCmd_KSDocumentOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].texts, (Texts{path, "3"}));
}

TEST_F(EngineDatasheetsTest, AMissingFormIsNamedByItsDatasheet) {
  ASSERT_TRUE(datasheet.AddNewDatasheet("Coolers"));
  // Only the file is gone; the project still lists the datasheet. The message gives the
  // datasheet's name, not the path, and no field is stored.
  fs::remove(FormPath("Coolers"));
  EXPECT_FALSE(datasheet.AddNewFields("Coolers", {Record("Duty")}));
  EXPECT_EQ(Messages(), (Texts{"Could not find file: Coolers"}));
  EXPECT_EQ(StoredFields("Coolers"), std::vector<Texts>{});
  EXPECT_EQ(host->UpdateFlag, -1);
}

TEST_F(EngineDatasheetsTest, ARefusedFieldLosesItsShapeAndTheFieldsBeforeItStayWhole) {
  ASSERT_TRUE(datasheet.AddNewDatasheet("Coolers"));
  struct Case {
    const char* name;
    const char* refuse;  // what makes the second field fail
    const char* message;
  };
  const Case cases[] = {
      {"the database refuses the definition",
       "CREATE TRIGGER Refuse BEFORE INSERT ON DSFieldInfo WHEN NEW.FieldName = 'Medium' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END",
       "Unable to add field to datasheet. Medium, Coolers"},
      {"the project holds a field of that name", "", "Unable to add field to datasheet. Medium, Coolers"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetMessages();
    // A name of its own for each round, Duty1 and then Duty2, because the first field of a round
    // stays in the project.
    const std::string first = "Duty" + std::to_string(++round);
    if (*c.refuse) {
      raw->Exec(c.refuse);
    }
    const Records records = {Record(first), Record("Medium"), Record("Area")};
    // In round 1 the form is closed and counts as 0, so one shape is expected afterwards. In round
    // 2 it is still open with the shapes of Duty1 and Medium, so the count goes from 2 to 3.
    const std::size_t before = OpenDocument(FormPath("Coolers")) ? ShapesOn(FormPath("Coolers")) : 0;
    EXPECT_FALSE(datasheet.AddNewFields("Coolers", records));
    // Dropped at once, since the Medium added at the end of round 1 must go through.
    if (*c.refuse) raw->Exec("DROP TRIGGER Refuse");
    const Texts messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    // The first field whole, the refused one without a shape, the third not tried.
    EXPECT_EQ(ShapesOn(FormPath("Coolers")), before + 1);
    // The last stored row is the first field of this round, which shows that neither the refused
    // field nor the third left a definition.
    EXPECT_EQ(StoredFields("Coolers").back(), (Texts{first, std::to_string(records[0]->ShapeID())}));
    // A shape number of -1 means no shape: the refused record has lost its number, and the third
    // never got one.
    EXPECT_EQ(records[1]->ShapeID(), -1);
    EXPECT_EQ(records[2]->ShapeID(), -1);
    EXPECT_EQ(host->UpdateFlag, -1);
    // Stores Medium for good, so that round 2 meets an existing field of that name. The two cases
    // therefore depend on their order.
    if (round == 1) {
      ASSERT_TRUE(datasheet.AddNewFields("Coolers", {Record("Medium")}));
    }
  }
}

TEST_F(EngineDatasheetsTest, FieldsForADatasheetTheProjectDoesNotHoldAreRefused) {
  EXPECT_FALSE(datasheet.AddNewFields("Nowhere", {Record("Duty")}));
  const Texts messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Nowhere"), std::string::npos) << messages[0];
  EXPECT_EQ(host->UpdateFlag, -1);
}

}  // namespace
}  // namespace formbay::test
