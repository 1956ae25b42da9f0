/*
 * Checks how InheritValues fills the open fields of a component from the components listed as its
 * parents. The fixture stores one Valve, {V}, whose fields each name a source field, and every
 * test then adds the parents it needs. A test passes InheritValues an association list and reads
 * the stored values back, or looks at the notices that RunQueues returns. The tests cover which
 * parent wins, unit conversion, the notices sent, and what remains stored after a failure.
 */
#include <gtest/gtest.h>

#include "ComponentFixture.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

class InheritanceTest : public ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    AddUnit("Length", "m", 1, 0);
    AddUnit("Length", "mm", 1000, 0);
    MakeDatasheet("Line", "Lines", {{"Service"}, {"Bore", false, "", "Length", "mm", "mm"}});
    MakeDatasheet("Header", "Lines", {{"Service"}, {"Medium"}});
    MakeDatasheet("Gauge", "Instruments", {{"Other"}});
    // The last entry of each field names its source: Fluid takes Service, Media takes Medium and
    // Size takes Bore. No Valve field names Other, so a Gauge has nothing to give.
    MakeDatasheet("Valve", "Valves",
                  {{"Fluid", false, "", "Unitless", "None", "None", 0, "Service"},
                   {"Media", false, "", "Unitless", "None", "None", 0, "Medium"},
                   {"Size", false, "", "Length", "m", "m", 3, "Bore"}});
    AddComponent("Valve", "{V}", "V-1");
    // Empties the queues of what the setup caused, so that a later RunQueues in a test does not
    // return it.
    RunQueues();
  }

  // The association list of {V}: itself, then its parents nearest first.
  static ole::SafeArray Parents(const std::vector<std::pair<std::string, std::string>>& parents) {
    // The bounds are inclusive: two parents give rows 0 to 2, with the GUID in column 0 and the
    // datasheet in column 1. Row 0 is the component itself, hence the i + 1 below.
    ole::SafeArray list =
        ole::SafeArray::Matrix(0, static_cast<std::int32_t>(parents.size()), 0, 1);
    list.Set(0, 0, ole::Variant("{V}"));
    list.Set(0, 1, ole::Variant("Valve"));
    for (std::size_t i = 0; i < parents.size(); ++i) {
      list.Set(static_cast<std::int32_t>(i + 1), 0, ole::Variant(parents[i].first));
      list.Set(static_cast<std::int32_t>(i + 1), 1, ole::Variant(parents[i].second));
    }
    return list;
  }
};

TEST_F(InheritanceTest, TheNearestParentHoldingTheSourceValueGivesIt) {
  AddComponent("Gauge", "{G}", "G-1", {{"Other", "x"}});
  AddComponent("Line", "{L}", "L-1", {{"Service", "Water"}});
  AddComponent("Line", "{E}", "L-2", {{"Service", ""}});
  AddComponent("Header", "{H}", "H-1", {{"Service", "Steam"}, {"Medium", "Gas"}});
  // One parent list, nearest first, with the texts expected in Fluid and Media afterwards;
  // "<null>" stands for a field left NULL.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parents;
    std::string fluid;
    std::string media;
  };
  // Each field is settled on its own. With {L} before {H}, Fluid takes Water from {L}, but a Line
  // has no Medium, so Media still gets Gas from {H}.
  const Case cases[] = {
      {"a parent without the field is passed over",
       {{"{G}", "Gauge"}, {"{H}", "Header"}},
       "Steam",
       "Gas"},
      {"the first parent with a value wins", {{"{L}", "Line"}, {"{H}", "Header"}}, "Water", "Gas"},
      {"an empty value leaves the field open",
       {{"{E}", "Line"}, {"{H}", "Header"}},
       "Steam",
       "Gas"},
      {"a shape without a record is skipped",
       {{"{S}", "None"}, {"{L}", "Line"}},
       "Water",
       "<null>"},
      {"a parent without a row gives nothing",
       {{"{X}", "Line"}, {"{H}", "Header"}},
       "Steam",
       "Gas"},
      {"no parent", {}, "<null>", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Values already held are kept, so without this reset a case would see the result of the one
    // before it.
    raw->Exec("UPDATE Valve SET Fluid = NULL, Media = NULL");
    ledgery->InheritValues("{V}", "Valve", Parents(c.parents));
    EXPECT_EQ(Value("Valve", "{V}", "Fluid"), c.fluid);
    EXPECT_EQ(Value("Valve", "{V}", "Media"), c.media);
  }
}

TEST_F(InheritanceTest, EachParentsValuesAreOneWriteWithItsNotice) {
  AddComponent("Line", "{L}", "L-1", {{"Service", "Water"}});
  AddComponent("Header", "{H}", "H-1", {{"Service", "Steam"}, {"Medium", "Gas"}});
  ledgery->InheritValues("{V}", "Valve", Parents({{"{L}", "Line"}, {"{H}", "Header"}}));
  std::vector<std::string> changed;
  // The second text of a data notice is the GUID of the changed component. {L} fills Fluid and {H}
  // fills Media, yet {V} is expected just once.
  for (const CommandRecorder::Received& notice : RunQueues())
    if (notice.command == corva::KSCmd_KSComponentDataChanged) changed.push_back(notice.texts.at(1));
  // The queue keeps one data notice per component.
  EXPECT_EQ(changed, Texts{"{V}"});

  // Values already held are not written again.
  ledgery->InheritValues("{V}", "Valve", Parents({{"{L}", "Line"}, {"{H}", "Header"}}));
  EXPECT_TRUE(RunQueues().empty());
}

// Between fields of one unit type the value travels in stored units.
TEST_F(InheritanceTest, AValueIsConvertedThroughTheStoredUnits) {
  // Bore is in mm and Size in m, with 1000 mm to the metre, so 1500 becomes 1.5. A plain copy of
  // the text would leave 1500.
  AddComponent("Line", "{L}", "L-1", {{"Bore", "1500"}});
  ledgery->InheritValues("{V}", "Valve", Parents({{"{L}", "Line"}}));
  EXPECT_EQ(Value("Valve", "{V}", "Size"), "1.5");
}

TEST_F(InheritanceTest, TwoFieldsOfOneSourceInheritOnlyIntoTheFirst) {
  // A second field naming the source ends the list of inheriting fields.
  MakeDatasheet("Check", "Valves",
                {{"First", false, "", "Unitless", "None", "None", 0, "Service"},
                 {"Second", false, "", "Unitless", "None", "None", 0, "Service"},
                 {"Later", false, "", "Unitless", "None", "None", 0, "Medium"}});
  AddComponent("Check", "{C}", "C-1");
  AddComponent("Header", "{H}", "H-1", {{"Service", "Steam"}, {"Medium", "Gas"}});
  ole::SafeArray parents = Parents({{"{H}", "Header"}});
  // Parents puts {V} in row 0, so the GUID is replaced here to match the component passed in the
  // call.
  parents.Set(0, 0, ole::Variant("{C}"));
  ledgery->InheritValues("{C}", "Check", parents);
  EXPECT_EQ(Value("Check", "{C}", "First"), "Steam");
  EXPECT_EQ(Value("Check", "{C}", "Second"), "<null>");
  // {H} does hold Medium, so a NULL here shows that the repeated source stops the list instead of
  // just skipping Second.
  EXPECT_EQ(Value("Check", "{C}", "Later"), "<null>");
}

TEST_F(InheritanceTest, FailuresAreTheMembersErrorAndKeepEarlierWrites) {
  AddComponent("Line", "{L}", "L-1", {{"Service", "Water"}});
  AddComponent("Header", "{H}", "H-1", {{"Medium", "Gas"}});
  // A parent whose datasheet the project does not have, after one that gave a value.
  ExpectMemberError(
      [&] {
        // The order matters: {L} has written Fluid before {Q} raises the error, and {H} is not
        // reached, so Media stays NULL. The earlier write is not rolled back.
        ledgery->InheritValues(
            "{V}", "Valve", Parents({{"{L}", "Line"}, {"{Q}", "Nowhere"}, {"{H}", "Header"}}));
      },
      2550, "Unable to inherit values: DS, GUID Valve, {V}", "cLedgery::InheritValues");
  EXPECT_EQ(Value("Valve", "{V}", "Fluid"), "Water");
  EXPECT_EQ(Value("Valve", "{V}", "Media"), "<null>");

  // A write that fails: the component has no row.
  ExpectMemberError(
      [&] {
        // {L} holds a Service value, so there is something to write. The error text carries the
        // GUID from the argument, not the {V} in row 0 of the list.
        ledgery->InheritValues("{Gone}", "Valve", Parents({{"{L}", "Line"}}));
      },
      2550, "Unable to inherit values: DS, GUID Valve, {Gone}", "cLedgery::InheritValues");
}

TEST_F(InheritanceTest, TheMemberIsReachedByName) {
  AddComponent("Line", "{L}", "L-1", {{"Service", "Water"}});
  // The arguments stand in the same order as in a direct call: GUID, datasheet, association list.
  std::vector<ole::Variant> args{ole::Variant("{V}"), ole::Variant("Valve"),
                                 ole::Variant(Parents({{"{L}", "Line"}}))};
  EXPECT_TRUE(ole::CallByName(ledgery, "InheritValues", ole::kMethod, args).ToBool());
  EXPECT_EQ(Value("Valve", "{V}", "Fluid"), "Water");
}

}  // namespace
}  // namespace ledgery::test
