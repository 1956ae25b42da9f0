// The default project as a new project gets it: the tag formats of its
// datasheets give the tags a process plant expects, through its
// substitution tables; every field has its field shape on its datasheet
// form; every field's units exist in its unit type.
#include "Automation/SafeArray.h"
#include "Dao/Sql.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "TestSupport/ProjectFixture.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace ledgery::test {
namespace {

using testsupport::RawDatabase;

namespace fs = std::filesystem;

class ProjectDefaultTest : public testsupport::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    // The answer has to be waiting before StartNew, which asks for the new project's file.
    AnswerDialog((home.Path() / "Plant" / "Plant.kxd").string());
    ASSERT_EQ(StartNew(), "True");
    // Opened after StartNew, because the database does not exist until the project has been made.
    raw = std::make_unique<RawDatabase>(fs::path(Folder()) / "Plant.mdb");
  }
  void TearDown() override {
    raw.reset();
    ProjectFixture::TearDown();
  }
  std::unique_ptr<RawDatabase> raw;
};

TEST_F(ProjectDefaultTest, TheShippedTagFormatsGiveTheirTags) {
  struct Case {
    const char* datasheet;
    std::vector<std::string> values;  // in the order of the expression's fields
    std::int32_t counter;
    const char* tag;
  };
  // The substitution tables shorten some values: Pump becomes P, Agitator X and Cooling Water CW.
  // The counter is padded to the width its format asks for, so 12 gives 012 in 200-X012 but 0012
  // in 50-CW0012-A1. The instrument tag shows no counter, so its 0 leaves no trace in PI-101.
  const Case cases[] = {
      {"Equipment", {"100", "Pump"}, 1, "100-P001"},
      {"Equipment", {"200", "Agitator"}, 12, "200-X012"},
      {"Valves", {"300", "GV"}, 7, "300-GV-007"},
      {"Instruments", {"PI", "101"}, 0, "PI-101"},
      {"Pipelines", {"50", "Cooling Water", "A1"}, 12, "50-CW0012-A1"},
  };
  for (const Case& c : cases) {
    std::string format;
    ASSERT_TRUE(ledgery->GetTagFormat(c.datasheet, format)) << c.datasheet;
    CTagExpression tag(ledgery->Context());
    tag.SetSubstitutions(ledgery->Substitutions());
    tag.SetRunTimeMode(true);
    tag.SetDatasheet(c.datasheet);
    tag.SetStorageText(format);
    // Values are matched to fields by position, so the counts must agree before they are filled
    // in. A field the format uses twice takes one value.
    ASSERT_EQ(tag.UniqueFieldNames().size(), c.values.size()) << c.datasheet;
    // One row, numbered 0, with a column per field: three values give columns 0 to 2.
    ole::SafeArray values =
        ole::SafeArray::Matrix(0, 0, 0, static_cast<std::int32_t>(c.values.size()) - 1);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      values.Set(0, static_cast<std::int32_t>(i), c.values[i]);
    tag.SetFieldValues(ole::Variant(std::move(values)));
    tag.SetCounterValue(c.counter);
    // Comes after the format, values and counter are set, since the tag is worked out from them.
    tag.CalculateTagNumber();
    EXPECT_EQ(tag.SingleLineText(), c.tag) << c.datasheet;
    // Every field the format names is a field of the datasheet.
    for (const std::string& field : tag.UniqueFieldNames())
      EXPECT_EQ(project->GetFieldInfo(c.datasheet, {field}).size(), 1u) << field;
  }
}

TEST_F(ProjectDefaultTest, EveryFieldHasItsShapeOnItsForm) {
  std::vector<std::string> datasheets = project->GetDatasheetList();
  // The project's own information form has fields in DSFieldInfo too, so it is checked along with
  // the datasheets.
  datasheets.push_back("Project Information");
  for (const std::string& datasheet : datasheets) {
    const std::string form =
        project->GetFullName(datasheet, datasheet == "Project Information" ? 6 : 2);
    auto document = host->Documents()->OpenWithFlags(form, 0);
    const auto page = document->PageList().front();
    const auto rows =
        raw->Rows("SELECT FieldName, ShapeID FROM DSFieldInfo WHERE DatasheetName = " +
                  dao::Sql::QuoteText(datasheet));
    // Without any rows the loop below would check nothing and the test would pass.
    ASSERT_FALSE(rows.empty()) << datasheet;
    for (const auto& row : rows) {
      // ShapeID is the number of a shape on the form's first page. The shape's Data3 text must in
      // turn name the same field, so the link holds in both directions.
      const auto shape = page->FindByNumber(std::stoi(row[1]));
      ASSERT_TRUE(shape) << datasheet << " " << row[0];
      CShapeParser data;
      data.SetData3(shape->Data3());
      EXPECT_EQ(data.ShapeType(), pidTypeDatasheetField) << row[0];
      EXPECT_EQ(data.FieldName(), row[0]);
    }
    document->Close();
  }
}

TEST_F(ProjectDefaultTest, EveryFieldsUnitsBelongToItsUnitType) {
  // Each unit type needs exactly one unit that converts to itself. A type with none would drop out
  // of the result, and one with two would show "2".
  EXPECT_EQ(
      raw->Rows(
          "SELECT UnitType, count(*) FROM DSUnits WHERE Multiplier = 1 AND Offset = 0 GROUP BY "
          "UnitType ORDER BY UnitType"),
      (std::vector<std::vector<std::string>>{
          {"Flow", "1"}, {"Length", "1"}, {"Pressure", "1"}, {"Temperature", "1"}}));
  // AND binds tighter than OR, so a field counts when either its stored or its display unit is not
  // found. The unit must exist within the field's own type: a Length field with a Flow unit would
  // be counted.
  EXPECT_EQ(
      raw->Scalar(
          "SELECT count(*) FROM DSFieldInfo f WHERE f.UnitType <> 'Unitless' AND NOT EXISTS "
          "(SELECT 1 "
          "FROM DSUnits u WHERE u.UnitType = f.UnitType AND u.UnitName = f.StoredUnit) OR "
          "f.UnitType <> 'Unitless' AND NOT EXISTS (SELECT 1 FROM DSUnits u WHERE u.UnitType = "
          "f.UnitType AND u.UnitName = f.DisplayUnit)"),
      "0");
  // Makes sure the project has a temperature field for the query above to check.
  EXPECT_NE(raw->Scalar("SELECT count(*) FROM DSFieldInfo WHERE UnitType = 'Temperature'"), "0");
}

}  // namespace
}  // namespace ledgery::test
