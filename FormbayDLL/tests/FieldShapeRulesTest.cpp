// What decides a field shape: the master it is placed from, and how a
// check box's default value reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Automation/AutomationError.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "TestSupport/SystemFixture.h"

namespace formbay::test {
namespace {

class FieldShapeRulesTest : public testsupport::SystemFixture {};

// Runs the choice of master over a table of records. The master depends on the control type first
// and then on which of unit and label are present.
TEST_F(FieldShapeRulesTest, TheMasterFollowsTheControlTypeTheUnitAndTheLabel) {
  struct Case {
    ledgery::dsFieldTypes type;
    const char* unit;
    const char* label;
    const char* master;
  };
  // A check box wins over unit and label: the second row has both and still gets the check box
  // master. For the other types the text "None" counts as no unit and an empty label as no label,
  // so "mm" with "" gives the master without label, and "None" with "" the simple one.
  const Case cases[] = {
      {ledgery::dsCheck, "None", "", "Field shape Check Box"},
      {ledgery::dsCheckWU, "bar", "Insulated", "Field shape Check Box"},
      {ledgery::dsEdit, "bar", "Pressure", "Field shape"},
      {ledgery::dsDropdown, "mm", "", "Field shape no label"},
      {ledgery::dsEditWU, "None", "Note", "Field shape no unit"},
      {ledgery::dsEdit, "None", "", "Field shape simple"},
  };
  for (const Case& c : cases) {
    ledgery::cFieldInfo record;
    record.SetControlType(c.type);
    // Both units get the same text, so the expected master does not depend on which of the two is
    // read.
    record.SetStoredUnit(c.unit);
    record.SetDisplayUnit(c.unit);
    record.SetLabel(c.label);
    EXPECT_EQ(cDatasheetBuilder::MasterName(DialogsPart(DialogsContextRef()), record), c.master) << c.type << " " << c.unit << " " << c.label;
  }
}

TEST_F(FieldShapeRulesTest, ACheckBoxDefaultIsTrueOrANumberOtherThanZero) {
  // Letter case does not matter for the words, and a number counts by its value: "-2.5" is true,
  // while "0.0" is false just as "0" is.
  const std::pair<const char*, bool> readable[] = {
      {"True", true}, {"TRUE", true}, {"false", false}, {"0", false}, {"1", true}, {"-2.5", true}, {"0.0", false},
  };
  for (const auto& [text, value] : readable) EXPECT_EQ(cDatasheetBuilder::ReadsAsTrue(text), value) << text;
  // Text that is neither word nor number must raise a type mismatch. "1x" and "Truely" begin with
  // something readable, so they show that the whole text has to fit.
  for (const char* text : {"", "yes", "1x", "Truely"}) {
    try {
      (void)cDatasheetBuilder::ReadsAsTrue(text);
      // Reached only when the call returned, which means that the text was accepted.
      ADD_FAILURE() << "read: " << text;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kTypeMismatch) << text;
    }
  }
}

}  // namespace
}  // namespace formbay::test
