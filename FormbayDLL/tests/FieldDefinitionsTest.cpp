// A datasheet's field definitions as the Datasheet Builder stores them: a
// renamed field keeps its values and its place in the tag format, a failure
// at any step of a rename leaves the old field, its values and the tag
// format as they were, and a deleted field takes its values with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayFixture.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
// Checks how fields are renamed and deleted, by reading the definitions, the value columns and the
// tag format back from the project and the database. The fixture stores two fields, two records
// and this format, then keeps a copy of the tags made from them. Failures are brought about by
// database triggers that refuse one step each, so the tests can see whether the earlier steps are
// undone. The format names the field twice, as the token [size] in lower case and as Size in a
// later part.
const std::string kFormat = "P-[size]-[Counter]\t1\t3\tSize\t<None>";

class FieldDefinitionsTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    ASSERT_TRUE(project->AddDatasheet("Pumps", "Test"));
    // The fields come first, since the values stored below need their columns.
    for (const char* name : {"Size", "Flow"}) ASSERT_TRUE(project->AddField("Pumps", name, Field(name)));
    for (const char* guid : {"{P-1}", "{P-2}"})
      ledgery->AddRecord("Pumps", guid, Folder() + "Unit 1.kxd", "Page-1", false);
    // The two sizes differ, so values copied to the wrong record would show.
    for (const Texts& value : std::vector<Texts>{{"{P-1}", "Size", "40"}, {"{P-2}", "Size", "65"},
                                                  {"{P-1}", "Flow", "12"}, {"{P-2}", "Flow", "12"}}) {
      // A batch has one row per value with record, field and value in columns 1 to 3. The bounds
      // start at 1, hence the i + 1.
      ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
      for (std::int32_t i = 0; i < 3; ++i) batch.Set(1, i + 1, ole::Variant(value[i]));
      ledgery->SetFieldValues("Pumps", batch);
    }
    // The tags made from the values.
    ledgery->SetTagFormat("Pumps", kFormat);
    raw = std::make_unique<testsupport::RawDatabase>(Folder() + "Plant.mdb");
    datasheet.SetDSName("Pumps");
    // Taken last, once the format is stored, as the state that a failed rename must leave.
    tags = Column("Tag");
  }
  void TearDown() override {
    raw.reset();
    FormbayFixture::TearDown();
  }
  static std::shared_ptr<ledgery::cFieldInfo> Field(const std::string& name) {
    auto info = std::make_shared<ledgery::cFieldInfo>();
    info->SetFieldName(name);
    info->SetLabel(name);
    info->SetRequiredField(false);
    return info;
  }
  // The fixed order by record lets a test compare the column as a plain list.
  Texts Column(const std::string& name) {
    Texts values;
    for (const Texts& row : raw->Rows("SELECT \"" + name + "\" FROM Pumps ORDER BY _RecordID"))
      values.push_back(row[0]);
    return values;
  }
  std::string Format() {
    std::string format;
    EXPECT_TRUE(ledgery->GetTagFormat("Pumps", format));
    return format;
  }
  Texts Fields() { return project->GetFieldList(0, "Pumps"); }

  cDatasheetBuilder datasheet{ContextRef()};
  std::unique_ptr<testsupport::RawDatabase> raw;
  Texts tags;
};

TEST_F(FieldDefinitionsTest, ARenamedFieldKeepsItsValuesAndItsPlaceInTheTagFormat) {
  datasheet.RenameField("Size", "Diameter", Field("Diameter"));
  EXPECT_EQ(Fields(), (Texts{"Diameter", "Flow", "Tag"}));
  EXPECT_EQ(Column("Diameter"), (Texts{"40", "65"}));
  EXPECT_EQ(Format(), "P-[Diameter]-[Counter]\t1\t3\tDiameter\t<None>");

  // A field the tag format does not name: the format is not stored again.
  raw->Exec("CREATE TABLE Audit(what TEXT)");
  // Notes each time the format is stored, even with the same text. An empty Audit table thus
  // proves that it was not written at all, which comparing the format could not show.
  raw->Exec("CREATE TRIGGER NoteFormat AFTER UPDATE OF TagFormat ON DSInfo BEGIN "
            "INSERT INTO Audit VALUES (NEW.TagFormat); END");
  datasheet.RenameField("Flow", "Rate", Field("Rate"));
  EXPECT_EQ(Column("Rate"), (Texts{"12", "12"}));
  EXPECT_EQ(raw->Rows("SELECT what FROM Audit"), std::vector<Texts>{});
}

TEST_F(FieldDefinitionsTest, AStepOfARenameThatFailsLeavesTheOldFieldItsValuesAndTheFormat) {
  struct Case {
    const char* step;
    const char* trigger;
    bool formatStored;  // the database recalculates the tags of a stored format
  };
  // One trigger for each step. The later the refused step, the more finished work has to be
  // undone.
  const Case cases[] = {
      {"adding the new field", "BEFORE INSERT ON DSFieldInfo WHEN NEW.FieldName = 'Diameter'", false},
      {"copying the values", "BEFORE UPDATE OF Diameter ON Pumps", false},
      {"rewriting the tag format",
       "BEFORE UPDATE OF TagFormat ON DSInfo WHEN NEW.TagFormat LIKE '%Diameter%'", false},
      {"deleting the old field", "BEFORE DELETE ON DSFieldInfo WHEN OLD.FieldName = 'Size'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    raw->Exec(std::string("CREATE TRIGGER Refuse ") + c.trigger +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(datasheet.RenameField("Size", "Diameter", Field("Diameter")), std::exception);
    // Dropped before the checks, so that the next case can create a trigger of the same name.
    raw->Exec("DROP TRIGGER Refuse");
    EXPECT_EQ(Fields(), (Texts{"Flow", "Size", "Tag"}));
    EXPECT_EQ(Column("Size"), (Texts{"40", "65"}));
    EXPECT_EQ(Format(), kFormat);
    // In the last case the new format had already been stored when the deletion failed, so the
    // tags were recalculated and are not compared with the copy.
    if (!c.formatStored) {
      EXPECT_EQ(Column("Tag"), tags);
    }
  }
  // And the rename goes through once nothing refuses it.
  datasheet.RenameField("Size", "Diameter", Field("Diameter"));
  EXPECT_EQ(Column("Diameter"), (Texts{"40", "65"}));
}

TEST_F(FieldDefinitionsTest, TheTagFormatsTokensAreFoundWithoutRegardToCase) {
  struct Case {
    std::string format;
    std::string renamed;
    bool found;
  };
  // Only a whole token counts: [SIZE] is replaced, [Sizes] is not. The fourth part, after the
  // third tab, is a list with commas, so "Area,size" becomes "Area,Diameter".
  const Case cases[] = {
      {"[Size]/[SIZE]-[Sizes]", "[Diameter]/[Diameter]-[Sizes]", true},
      {"[size][size]", "[Diameter][Diameter]", true},
      {"P-[Counter]\t1\t3\t\t", "P-[Counter]\t1\t3\t\t", false},
      {"[Area]-[Counter]\t1\t0\tArea,size\t<None>", "[Area]-[Counter]\t1\t0\tArea,Diameter\t<None>", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so the function has to set it in both
    // directions.
    bool found = !c.found;
    EXPECT_EQ(cDatasheetBuilder::RenamedTagFormat(c.format, "Size", "Diameter", found), c.renamed) << c.format;
    EXPECT_EQ(found, c.found) << c.format;
  }
}

TEST_F(FieldDefinitionsTest, ADeletedFieldTakesItsValuesAndAFailureIsShown) {
  // The argument is a field; its datasheet is the one given to SetDSName in the set-up.
  datasheet.DeleteDS("Flow");
  EXPECT_EQ(Fields(), (Texts{"Size", "Tag"}));
  const Texts columns = raw->Columns("Pumps");
  // The column itself must be gone from the table, not only the definition.
  EXPECT_EQ(std::find(columns.begin(), columns.end(), "Flow"), columns.end());
  // Unlike RenameField, which throws, this reports the failure in one message box and returns.
  datasheet.DeleteDS("Nothing");
  ASSERT_EQ(Messages().size(), 1u);
  // A search that may only match at position 0 tests the beginning of the text, leaving the rest
  // of the message open.
  EXPECT_EQ(Messages()[0].rfind("An error occurred while deleting a datasheet.\r\n", 0), 0u);
  EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 16);
  EXPECT_EQ(Fields(), (Texts{"Size", "Tag"}));
}

}  // namespace
}  // namespace formbay::test
