/*
 * Tests three groups of members on a project database: the check that required fields hold values,
 * the list of a datasheet's components, and the change of a field's display unit. Rows are written
 * straight to the tables, and the results are read from reference arguments, from the tables and
 * from the loaded model. Where a member is called by name, the changed argument comes back in the
 * list of Variants. Failures are checked by error row, text and source.
 */
#include <gtest/gtest.h>

#include "Automation/Locale.h"
#include "ComponentFixture.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Data/cNavBar.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

// --- completeness -------------------------------------------------------------

class CompletenessTest : public ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    // Area has a default of 100, but a default does not stand in for a missing value in an
    // existing row: with Area null the component is incomplete.
    MakeDatasheet("Pump", "Equipment", {{"Service", true}, {"Note"}, {"Area", true, "100"}});
    MakeDatasheet("Note", "Notes", {{"Text"}});
  }
};

TEST_F(CompletenessTest, EveryRequiredFieldMustHoldAValue) {
  struct Case {
    const char* name;
    std::string datasheet;
    std::vector<std::pair<std::string, std::string>> values;
    bool complete;
  };
  // Empty text and null both count as missing. An empty optional field does not matter, and
  // without required fields the bare row is enough.
  const Case cases[] = {
      {"all filled", "Pump", {{"Service", "Water"}, {"Area", "200"}}, true},
      {"an optional field empty",
       "Pump",
       {{"Service", "Water"}, {"Area", "200"}, {"Note", ""}},
       true},
      {"empty text", "Pump", {{"Service", ""}, {"Area", "200"}}, false},
      {"no value", "Pump", {{"Service", "Water"}, {"Area", "<null>"}}, false},
      {"no required field", "Note", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw->Exec("DELETE FROM " + dao::Sql::QuoteName(c.datasheet));
    AddComponent(c.datasheet, "{A}", "T", c.values);
    // The flag goes in as true and as false, so a call that left it untouched would fail one of
    // the two rounds.
    for (const bool before : {true, false}) {
      bool complete = before;
      EXPECT_TRUE(ledgery->IsComplete(c.datasheet, "{A}", complete));
      EXPECT_EQ(complete, c.complete);
    }
    std::int32_t status = -1;
    EXPECT_TRUE(ledgery->CheckRequiredFields(c.datasheet, "{A}", status));
    EXPECT_EQ(status, c.complete ? 1 : 0);
  }
}

// Without a row IsComplete returns False and leaves the caller's flag alone. CheckRequiredFields
// returns False too but turns the status from -1 to 1, so callers must look at the return value
// before they use the status.
TEST_F(CompletenessTest, AComponentWithoutRowIsNeitherCompleteNorIncomplete) {
  for (const std::string datasheet : {"Pump", "Note"}) {
    for (const bool before : {true, false}) {
      bool complete = before;
      EXPECT_FALSE(ledgery->IsComplete(datasheet, "{Nobody}", complete)) << datasheet;
      EXPECT_EQ(complete, before) << datasheet;
    }
  }
  std::int32_t status = -1;
  EXPECT_FALSE(ledgery->CheckRequiredFields("Pump", "{Nobody}", status));
  EXPECT_EQ(status, 1);
}

TEST_F(CompletenessTest, AFailureIsTheMembersError) {
  // A required column the table lost.
  AddComponent("Pump", "{A}", "P-1", {{"Service", "Water"}});
  // The column goes from the table while the field definition still asks for it, so the check
  // raises an error instead of answering False as it does for a missing row.
  raw->Exec("ALTER TABLE Pump DROP COLUMN Service");
  for (const std::string datasheet : {"Pump", "Nowhere"}) {
    bool complete = false;
    ExpectMemberError([&] { (void)ledgery->IsComplete(datasheet, "{A}", complete); }, 2547,
                      "Unable to verify records completeness: DS, GUID. " + datasheet + ", {A}",
                      "cLedgery::IsComplete");
  }
}

// --- the component list -----------------------------------------------------------

class ComponentListTest : public ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    MakeDatasheet("Pump", "Equipment", {});
  }

  // The list's rows as "GUID|tag|document|page|status".
  static Texts Rows(const ole::SafeArray& list) {
    // Follows the array's own bounds. The separator is left out at column 0, which relies on the
    // second dimension starting there.
    Texts rows;
    for (std::int32_t i = list.LBound(1); i <= list.UBound(1); ++i) {
      std::string row;
      for (std::int32_t j = list.LBound(2); j <= list.UBound(2); ++j)
        row += (j ? "|" : "") + list.At(i, j).ToString();
      rows.push_back(row);
    }
    return rows;
  }
};

// Tags compare as text without regard to case: P-10 comes before p-2, and p-10 ties with P-10. The
// three tied rows then follow their GUIDs as {2}, {A}, {b}.
TEST_F(ComponentListTest, ComponentsComeInTagOrderThenGuidOrder) {
  AddComponent("Pump", "{3}", "P-9");
  AddComponent("Pump", "{2}", "P-10");
  AddComponent("Pump", "{5}", "p-2");
  AddComponent("Pump", "{b}", "P-10");
  AddComponent("Pump", "{A}", "p-10");
  raw->Exec(
      "UPDATE Pump SET _ComponentStatus = 2, _PageName = 'Page-2', _DocumentName = 'Area/Unit "
      "2.kxd' "
      "WHERE _RecordID = '{5}'");

  ole::SafeArray list;
  ledgery->KXLGetComponentList("Pump", list);
  EXPECT_EQ(list.LBound(1), 0);
  EXPECT_EQ(list.LBound(2), 0);
  EXPECT_EQ(list.UBound(2), 4);
  EXPECT_EQ(Rows(list), (Texts{"{2}|P-10|Unit 1.kxd|Page-1|1", "{A}|p-10|Unit 1.kxd|Page-1|1",
                               "{b}|P-10|Unit 1.kxd|Page-1|1", "{5}|p-2|Area/Unit 2.kxd|Page-2|2",
                               "{3}|P-9|Unit 1.kxd|Page-1|1"}));
}

TEST_F(ComponentListTest, AnEmptyDatasheetLeavesTheCallersArray) {
  ole::SafeArray list = ole::SafeArray::OfStrings({"kept"});
  ledgery->KXLGetComponentList("Pump", list);
  EXPECT_EQ(list.ToStrings(), Texts{"kept"});

  // Late bound, as the explorer calls it: the datasheet by value, the array by reference.
  std::vector<ole::Variant> args{ole::Variant("Pump"), ole::Variant(std::string("kept"))};
  // With no rows the call still succeeds and the second argument stays a text. Once a row exists,
  // the same argument comes back holding the array.
  EXPECT_TRUE(ole::CallByName(ledgery, "KXLGetComponentList", ole::kMethod, args).ToBool());
  EXPECT_EQ(args[1].ToString(), "kept");
  AddComponent("Pump", "{A}", "P-1");
  EXPECT_TRUE(ole::CallByName(ledgery, "KXLGetComponentList", ole::kMethod, args).ToBool());
  EXPECT_EQ(Rows(args[1].Array()), Texts{"{A}|P-1|Unit 1.kxd|Page-1|1"});
}

// One null in any of the four columns fails the whole list. The good row {A} is not handed out on
// its own: the caller's array stays unallocated.
TEST_F(ComponentListTest, AColumnWithoutValueFailsTheList) {
  for (const std::string column : {"Tag", "_DocumentName", "_PageName", "_ComponentStatus"}) {
    raw->Exec("DELETE FROM Pump");
    AddComponent("Pump", "{A}", "P-1");
    AddComponent("Pump", "{B}", "P-2", {{column, "<null>"}});
    ole::SafeArray list;
    ExpectMemberError([&] { ledgery->KXLGetComponentList("Pump", list); }, 2548,
                      "Unable to get component list.", "cLedgery::KXLGetComponentList");
    EXPECT_FALSE(list.IsAllocated()) << column;
  }
  ole::SafeArray list;
  ExpectMemberError([&] { ledgery->KXLGetComponentList("Nowhere", list); }, 2548,
                    "Unable to get component list.", "cLedgery::KXLGetComponentList");
}

// --- the display unit picked on a datasheet form ---------------------------------------

class ChangeUnitTest : public ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    // The multiplier tells how many of the unit make one m, so 10 m are 10 * 3.28084 = 32.8084 ft.
    AddUnit("Length", "m", 1, 0);
    AddUnit("Length", "ft", 3.28084, 0);
    AddUnit("Length", "in", 39.3701, 0);
    AddUnit("Temperature", "C", 1, 0);
    MakeDatasheet("Pipe", "Lines",
                  {{"Length", false, "", "Length", "m", "m", 2},
                   {"Heat", false, "", "Temperature", "C", "C", 1}});
    // KXLChangeUnit is given a window handle as text and no datasheet name. The navigator stored
    // under "4242" leads from the handle to Pipe.
    auto navigator = std::make_shared<cNavBar>();
    navigator->SetDSName("Pipe");
    navigator->SetHandleWindow(4242);
    project->navBars["4242"] = navigator;
  }

  // The shape data of a field shape with its unit list and the picked index.
  static std::string FieldShape(const std::string& field, const std::string& units,
                                std::int16_t index) {
    CShapeParser parser;
    parser.SetShapeType(pidTypeDatasheetField);
    parser.SetFieldName(field);
    parser.SetUnitList(units);
    parser.SetUnitIndex(index);
    return parser.Data3();
  }
  std::string DisplayUnit(const std::string& field) {
    return raw->Scalar(
        "SELECT DisplayUnit FROM DSFieldInfo WHERE DatasheetName = 'Pipe' AND FieldName = " +
        dao::Sql::QuoteText(field));
  }
};

// The index counts from 0. An index past the end takes the last unit, so 7 picks in and 10 becomes
// 393.701, shown as 393.70 with the field's two decimals. A negative index keeps m and still
// formats 2 as 2.00. Text that is no number is left alone, yet the unit changes to ft.
TEST_F(ChangeUnitTest, ThePickedUnitBecomesTheDisplayUnitAndTheValueFollows) {
  // The literals are split because a hex escape takes in all hex digits that follow: written in
  // one piece, the f of ft would become part of the escape.
  const std::string units =
      "m\x03"
      "ft\x03"
      "in";
  struct Case {
    const char* name;
    std::string value;
    std::int16_t index;
    std::string unit;
    std::string shown;
  };
  const Case cases[] = {
      {"the second unit", "10", 1, "ft", "32.81"},
      {"past the last unit", "10", 7, "in", "393.70"},
      {"the shown unit: formatted only", "2.5", 0, "m", "2.50"},
      {"a negative index keeps the unit", "2", -1, "m", "2.00"},
      {"text stays as it is", "long", 1, "ft", "long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case changes both the stored unit and the loaded one, so both go back to m before the
    // next.
    raw->Exec("UPDATE DSFieldInfo SET DisplayUnit = 'm' WHERE FieldName = 'Length'");
    ledgery->DatasheetInfos()->Item("Pipe")->colFieldInfo()->Item("Length")->SetDisplayUnit("m");
    std::string value = c.value;
    ledgery->KXLChangeUnit(value, FieldShape("Length", units, c.index), "4242");
    EXPECT_EQ(value, c.shown);
    EXPECT_EQ(DisplayUnit("Length"), c.unit);
    EXPECT_EQ(
        ledgery->DatasheetInfos()->Item("Pipe")->colFieldInfo()->Item("Length")->DisplayUnit(),
        c.unit);
  }
}

TEST_F(ChangeUnitTest, TheValueIsReadAndWrittenInTheUsersLocale) {
  ole::Locale comma;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  ole::LocaleScope scope(comma);
  // With a decimal comma "1,5" is read as 1.5, and 1.5 * 3.28084 = 4.92126 is written back as
  // "4,92".
  std::vector<ole::Variant> args{ole::Variant("1,5"),
                                 ole::Variant(FieldShape("Length",
                                                         "m\x03"
                                                         "ft",
                                                         1)),
                                 ole::Variant("4242")};
  EXPECT_TRUE(ole::CallByName(ledgery, "KXLChangeUnit", ole::kMethod, args).ToBool());
  EXPECT_EQ(args[0].ToString(), "4,92");
}

// The error text ends with the field name once the datasheet is found; for an unknown window it
// has no detail. The value stays "3" in each case, but the unit F, which has no row in the unit
// table, is already stored for Heat when the conversion fails.
TEST_F(ChangeUnitTest, FailuresNameTheField) {
  struct Case {
    const char* name;
    std::string shape;
    std::string window;
    std::string detail;
  };
  const Case cases[] = {
      {"no record for the window", FieldShape("Length", "ft", 0), "7", ""},
      {"a field the datasheet lacks", FieldShape("Width", "ft", 0), "4242", " Width"},
      {"a unit without a row", FieldShape("Heat", "F", 0), "4242", " Heat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value = "3";
    ExpectMemberError([&] { ledgery->KXLChangeUnit(value, c.shape, c.window); }, 2549,
                      "Unable to change unit for field." + c.detail, "cLedgery::KXLChangeUnit");
    EXPECT_EQ(value, "3");
  }
  // The unit picked stays picked.
  EXPECT_EQ(DisplayUnit("Heat"), "F");
}

}  // namespace
}  // namespace ledgery::test
