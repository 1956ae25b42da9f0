/*
 * Checks the tab order of a datasheet, kept in the columns TabStop and TabNumber of DSFieldInfo.
 * Tests change those columns through raw or SetTabOrder() and then read them with GetTabOrder(),
 * GetNonTabOrder() or KXLGetTabOrder(), or straight from the table with TabColumns(). The two list
 * readers fill three parallel collections, while the array reader returns bare shape ids, and many
 * of the failure cases come from the keys that the collections need and the array does not.
 * GetNextTabNumber() and the calls by name are tested at the end of the same path.
 */
#include <gtest/gtest.h>

#include "Automation/SafeArray.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The datasheet Pump with its tag field (outside the tab order) and the
// fields A, B, C, all tab stops, numbered 1 to 3 and shown by shapes 11 to 13.
class TabOrderTest : public DatabaseFixture {
 protected:
  // Load() comes last so that the project knows the fields just added; the test that adds a second
  // datasheet has to call it again.
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    raw->Exec("UPDATE DSFieldInfo SET Label = 'Tag No.', ShapeID = 10 WHERE FieldName = 'Tag'");
    AddField("A", "Alpha", true, 1, 11);
    AddField("B", "Beta", true, 2, 12);
    AddField("C", "Gamma", true, 3, 13);
    project->Load(*ledgery);
  }

  // A failing ASSERT leaves this helper but not the test that called it.
  void AddField(const std::string& name, const std::string& label, bool tabStop,
                std::int32_t number, std::int32_t shapeId, const std::string& datasheet = "Pump") {
    cFieldInfo field;
    field.SetLabel(label);
    field.SetTabStop(tabStop);
    field.SetTabNumber(number);
    field.SetShapeID(shapeId);
    ASSERT_TRUE(ledgery->DBAddField(datasheet, name, field));
  }

  // FieldName, TabStop, TabNumber of each field, by name.
  Rows TabColumns(const std::string& datasheet = "Pump") {
    // Read past the library. A true TabStop shows as "-1" and a false one as "0".
    return raw->Rows(
        "SELECT FieldName, TabStop, TabNumber FROM DSFieldInfo WHERE DatasheetName = " +
        dao::Sql::QuoteText(datasheet) + " ORDER BY FieldName");
  }

  // Parallel lists: the same position in all three belongs to the same field.
  struct Lists {
    ole::CollectionPtr labels, fields, shapes;
  };
  Lists TabOrder(const std::string& datasheet = "Pump") {
    Lists lists;
    ledgery->GetTabOrder(datasheet, lists.labels, lists.fields, lists.shapes);
    return lists;
  }
  Lists NonTabOrder(const std::string& datasheet = "Pump") {
    Lists lists;
    ledgery->GetNonTabOrder(datasheet, lists.labels, lists.fields, lists.shapes);
    return lists;
  }
};

TEST_F(TabOrderTest, TheTabStopsComeInTabNumberOrderAndTheOthersApart) {
  // Gives the numbers B 2, C 3, A 9. The gap does no harm, as the numbers serve for sorting and
  // are not returned.
  raw->Exec("UPDATE DSFieldInfo SET TabNumber = 9 WHERE FieldName = 'A'");
  const Lists tabs = TabOrder();
  EXPECT_EQ(TextsOf(*tabs.fields), (Texts{"B", "C", "A"}));
  EXPECT_EQ(TextsOf(*tabs.labels), (Texts{"Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(tabs.labels->Item("c").ToString(), "Gamma");  // labels keyed by field name
  EXPECT_EQ(tabs.fields->Item("a").ToString(), "A");
  EXPECT_EQ(TextsOf(*tabs.shapes), (Texts{"12", "13", "11"}));
  // The key is the shape id as text. "13" is therefore the shape of C and not a position in the
  // list.
  EXPECT_EQ(tabs.shapes->Item("13").ToString(), "13");

  const Lists others = NonTabOrder();
  EXPECT_EQ(TextsOf(*others.fields), (Texts{"Tag"}));
  EXPECT_EQ(others.labels->Item("Tag No.").ToString(), "Tag No.");  // keyed by the label itself
  EXPECT_EQ(TextsOf(*others.shapes), (Texts{"10"}));

  ole::Variant ids;
  ASSERT_TRUE(ledgery->KXLGetTabOrder("Pump", ids));
  ASSERT_TRUE(ids.IsArray());
  // An array from 0 to 2 for three tab stops, with 16-bit integers as elements.
  const ole::SafeArray& array = ids.Array();
  EXPECT_EQ(array.ElementType(), ole::vtInteger);
  EXPECT_EQ(array.LBound(), 0);
  EXPECT_EQ(array.UBound(), 2);
  EXPECT_EQ(array.ToStrings(), (Texts{"12", "13", "11"}));
  EXPECT_TRUE(array.At(0).Type() == ole::vtInteger);
}

TEST_F(TabOrderTest, ADatasheetWithoutTabStopsGivesEmptyListsAndNoArray) {
  raw->Exec("UPDATE DSFieldInfo SET TabStop = 0, TabNumber = 0 WHERE DatasheetName = 'Pump'");
  raw->Exec("UPDATE DSFieldInfo SET Label = FieldName WHERE DatasheetName = 'Pump'");
  const Lists tabs = TabOrder();
  // The collections must exist although they are empty, so a caller can count them without a null
  // check.
  ASSERT_TRUE(tabs.labels && tabs.fields && tabs.shapes);
  EXPECT_EQ(tabs.labels->Count() + tabs.fields->Count() + tabs.shapes->Count(), 0);
  EXPECT_EQ(NonTabOrder().fields->Count(), 4);

  // Without tab stops there is no empty array: the answer is false and the caller's variant stays
  // as it was.
  ole::Variant ids("as it came");
  EXPECT_FALSE(ledgery->KXLGetTabOrder("Pump", ids));
  EXPECT_EQ(ids.ToString(), "as it came");
  EXPECT_TRUE(Log().empty());  // no error was reported
}

TEST_F(TabOrderTest, SetTabOrderNumbersTheNamedFieldsAndTakesTheRestOut) {
  struct Case {
    std::string name;
    Texts order;
    Rows columns;  // FieldName, TabStop, TabNumber, by name
  };
  // A field's number is its position in the list, so {"B", "A"} gives B 1 and A 2, and a field not
  // named gets TabStop 0 and number 0. "b" finds the field B. Tag, which starts outside the order,
  // enters it when named.
  const Case cases[] = {
      {"two of three",
       {"B", "A"},
       {{"A", "-1", "2"}, {"B", "-1", "1"}, {"C", "0", "0"}, {"Tag", "0", "0"}}},
      {"every field",
       {"Tag", "C", "b", "A"},
       {{"A", "-1", "4"}, {"B", "-1", "3"}, {"C", "-1", "2"}, {"Tag", "-1", "1"}}},
      {"none", {}, {{"A", "0", "0"}, {"B", "0", "0"}, {"C", "0", "0"}, {"Tag", "0", "0"}}},
      {"back to one",
       {"C"},
       {{"A", "0", "0"}, {"B", "0", "0"}, {"C", "-1", "1"}, {"Tag", "0", "0"}}},
  };
  // Nothing is reset between the cases. Each starts from the result of the one before, so "back to
  // one" also shows that a field can return after all were taken out.
  for (const Case& c : cases) {
    ledgery->SetTabOrder("Pump", CollectionOf(c.order));
    EXPECT_EQ(TabColumns(), c.columns) << c.name;
  }
}

TEST_F(TabOrderTest, SetTabOrderTouchesNoOtherDatasheet) {
  AddDatasheet("Valve", "Valves");
  // Valve gets a field of the same name as one in Pump. Matching by field name alone would take it
  // out along with Pump's own A.
  AddField("A", "Alpha", true, 1, 21, "Valve");
  project->Load(*ledgery);
  ledgery->SetTabOrder("Pump", CollectionOf({"B"}));
  EXPECT_EQ(TabColumns("Valve"), (Rows{{"A", "-1", "1"}, {"Tag", "0", "0"}}));
}

TEST_F(TabOrderTest, ANameThatIsNoFieldFailsAfterTheFieldsBeforeItWereRenumbered) {
  struct Case {
    std::string name;
    Texts order;
    Rows columns;
  };
  // In "unknown" C becomes 1, "Nope" fails and A is not reached, so A and C both end with 1.
  // Nothing is rolled back. Fields missing from the list, such as B there or A and C in "twice",
  // are still tab stops: taking out the rest comes after the numbering, and the failure prevents
  // it.
  const Case cases[] = {
      {"unknown",
       {"C", "Nope", "A"},
       {{"A", "-1", "1"}, {"B", "-1", "2"}, {"C", "-1", "1"}, {"Tag", "0", "0"}}},
      {"twice",
       {"B", "b"},
       {{"A", "-1", "1"}, {"B", "-1", "2"}, {"C", "-1", "3"}, {"Tag", "0", "0"}}},
  };
  for (const Case& c : cases) {
    // A failed call leaves its partial numbering behind, so all three fields are set back to 1, 2,
    // 3 before each case.
    raw->Exec("UPDATE DSFieldInfo SET TabStop = -1, TabNumber = 1 WHERE FieldName = 'A'");
    raw->Exec("UPDATE DSFieldInfo SET TabStop = -1, TabNumber = 2 WHERE FieldName = 'B'");
    raw->Exec("UPDATE DSFieldInfo SET TabStop = -1, TabNumber = 3 WHERE FieldName = 'C'");
    ExpectMemberError([&] { ledgery->SetTabOrder("Pump", CollectionOf(c.order)); }, 2552,
                      "SetTabOrder", "Unable to set tab order for datasheet. Pump");
    EXPECT_EQ(TabColumns(), c.columns) << c.name;
  }
  ExpectMemberError([&] { ledgery->SetTabOrder("Nowhere", CollectionOf({"A"})); }, 2552,
                    "SetTabOrder", "Unable to set tab order for datasheet. Nowhere");
}

TEST_F(TabOrderTest, TheNextTabNumberFollowsTheHighest) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> numbers;  // the datasheet's TabNumber values
    std::int16_t next;
  };
  // The result is the highest number plus one, whatever the row order, and gaps are not filled: 1,
  // 2, 5 gives 6. Rows that hold just 0 give 1, the same as no rows at all.
  const Case cases[] = {
      {"gap", {1, 2, 5}, 6},
      {"all outside", {0, 0}, 1},
      {"unordered", {3, 1}, 4},
      {"largest short but one", {32766}, 32767},
  };
  for (const Case& c : cases) {
    raw->Exec("DELETE FROM DSFieldInfo WHERE DatasheetName = 'Trial'");
    for (std::int32_t n : c.numbers)
      raw->Exec("INSERT INTO DSFieldInfo (DatasheetName, TabNumber) VALUES ('Trial', " +
                std::to_string(n) + ")");
    std::int16_t next = 0;
    ledgery->GetNextTabNumber("Trial", next);
    EXPECT_EQ(next, c.next) << c.name;
  }
  std::int16_t next = 0;
  ledgery->GetNextTabNumber("No such datasheet", next);
  EXPECT_EQ(next, 1);
  // Trial still has 32766 from the last case. With 32767 added the next number would be 32768,
  // which a 16-bit integer cannot hold, so the member must fail rather than wrap to a negative
  // number.
  raw->Exec("INSERT INTO DSFieldInfo (DatasheetName, TabNumber) VALUES ('Trial', 32767)");
  ExpectMemberError([&] { ledgery->GetNextTabNumber("Trial", next); }, 2557,
                    "GetNextTabNumber", "Unable to get tag info for datasheet. Trial");
}

TEST_F(TabOrderTest, RowsTheListsCannotHoldFailTheRead) {
  struct Case {
    std::string name, change;
    bool tabStops;    // GetTabOrder, or GetNonTabOrder
    bool arrayFails;  // KXLGetTabOrder, which reads the shape ids alone, fails too
  };
  // Shapes are keyed by id, so A and B both on shape 11 clash in the lists but fit in the array. A
  // NULL label likewise stops the lists alone, whereas a NULL shape stops both. The last case
  // gives A the label of Tag: GetNonTabOrder() keys by label and so cannot hold the two, which is
  // no concern of GetTabOrder(), where the key is the field name.
  const Case cases[] = {
      {"two tab stops on one shape", "UPDATE DSFieldInfo SET ShapeID = 11 WHERE FieldName = 'B'",
       true, false},
      {"a tab stop without label", "UPDATE DSFieldInfo SET Label = NULL WHERE FieldName = 'C'",
       true, false},
      {"a tab stop without shape", "UPDATE DSFieldInfo SET ShapeID = NULL WHERE FieldName = 'A'",
       true, true},
      {"two others with one label",
       "UPDATE DSFieldInfo SET TabStop = 0, Label = 'Tag No.' WHERE FieldName = 'A'", false, false},
  };
  for (const Case& c : cases) {
    // Repairs what the previous case changed. TabNumber is untouched by all of them, so 10 +
    // TabNumber brings back the shapes 11, 12 and 13.
    raw->Exec(
        "UPDATE DSFieldInfo SET TabStop = -1, Label = CASE FieldName WHEN 'A' THEN 'Alpha' WHEN "
        "'B' "
        "THEN 'Beta' ELSE 'Gamma' END, ShapeID = 10 + TabNumber WHERE FieldName IN ('A', 'B', "
        "'C')");
    raw->Exec(c.change);
    ole::CollectionPtr labels, fields, shapes;
    if (c.tabStops) {
      ExpectMemberError([&] { ledgery->GetTabOrder("Pump", labels, fields, shapes); }, 2551,
                        "GetTabOrder", "Unable to get tab order for datasheet. Pump");
      ole::Variant ids;
      if (c.arrayFails)
        ExpectMemberError([&] { (void)ledgery->KXLGetTabOrder("Pump", ids); }, 2551,
                          "KXLGetTabOrder", "Unable to get tab order for datasheet. Pump");
      else
        EXPECT_TRUE(ledgery->KXLGetTabOrder("Pump", ids)) << c.name;
    } else {
      ExpectMemberError([&] { ledgery->GetNonTabOrder("Pump", labels, fields, shapes); },
                        2551, "GetNonTabOrder", "Unable to get tab order for datasheet. Pump");
    }
  }
}

TEST_F(TabOrderTest, AShapeIdPastSixteenBitsFailsTheArrayOnly) {
  // 40000 exceeds 32767, the largest 16-bit value, so it cannot become an array element; the
  // collection takes it as it is.
  raw->Exec("UPDATE DSFieldInfo SET ShapeID = 40000 WHERE FieldName = 'B'");
  ole::Variant ids("as it came");
  ExpectMemberError([&] { (void)ledgery->KXLGetTabOrder("Pump", ids); }, 2551, "KXLGetTabOrder",
                    "Unable to get tab order for datasheet. Pump");
  EXPECT_EQ(TextsOf(*TabOrder().shapes), (Texts{"11", "40000", "13"}));
}

// The three readers share number 2551 and its message and differ in the member name; writing the
// order and asking for the next number have numbers of their own.
TEST_F(TabOrderTest, EveryMemberReportsItsOwnFailure) {
  Close();
  ole::CollectionPtr a, b, c;
  ole::Variant ids;
  std::int16_t next = 0;
  const std::string text = " for datasheet. Pump";
  ExpectMemberError([&] { ledgery->GetTabOrder("Pump", a, b, c); }, 2551, "GetTabOrder",
                    "Unable to get tab order" + text);
  ExpectMemberError([&] { (void)ledgery->KXLGetTabOrder("Pump", ids); }, 2551, "KXLGetTabOrder",
                    "Unable to get tab order" + text);
  ExpectMemberError([&] { ledgery->GetNonTabOrder("Pump", a, b, c); }, 2551, "GetNonTabOrder",
                    "Unable to get tab order" + text);
  ExpectMemberError([&] { ledgery->SetTabOrder("Pump", CollectionOf({"A"})); }, 2552,
                    "SetTabOrder", "Unable to set tab order" + text);
  ExpectMemberError([&] { ledgery->GetNextTabNumber("Pump", next); }, 2557,
                    "GetNextTabNumber", "Unable to get tag info" + text);
}

TEST_F(TabOrderTest, TheNavigatorReachesTheShapeIdsByName) {
  const ole::DispatchPtr object = ledgery;
  std::vector<ole::Variant> args{ole::Variant("Pump"), ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "KXLGetTabOrder", ole::kMethod, args).ToBool());
  // The array comes back in the second slot of the argument vector, which the call overwrites.
  EXPECT_EQ(args[1].Array().ToStrings(), (Texts{"11", "12", "13"}));

  auto order = std::make_shared<ole::Collection>(CollectionOf({"C", "A"}));
  EXPECT_TRUE(
      ole::CallMethod(object, "SetTabOrder", {ole::Variant("Pump"), ole::Variant(order)}).ToBool());
  std::vector<ole::Variant> lists{ole::Variant("Pump"), ole::Variant(), ole::Variant(),
                                  ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetTabOrder", ole::kMethod, lists).ToBool());
  // Slot 0 is the datasheet, followed by labels, fields and shapes, so index 2 holds the field
  // names.
  EXPECT_EQ(TextsOf(*std::dynamic_pointer_cast<ole::Collection>(lists[2].ToObject())),
            (Texts{"C", "A"}));
  std::vector<ole::Variant> next{ole::Variant("Pump"), ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetNextTabNumber", ole::kMethod, next).ToBool());
  // SetTabOrder() above numbered C 1 and A 2 and took B out, which makes 3 the next number.
  EXPECT_EQ(next[1].ToInt32(), 3);
  // A text cannot stand in for the collection of names: the call by name must reject it with an
  // error.
  EXPECT_THROW(ole::CallMethod(object, "SetTabOrder", {ole::Variant("Pump"), ole::Variant("A")}),
               ole::AutomationError);
}

}  // namespace
}  // namespace ledgery::test
