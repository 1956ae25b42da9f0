/*
 * Checks the plain records for fields, units and navigation bars, with no database behind them.
 * The field tests cover the defaults, the link between display and stored unit and what a
 * duplicate keeps, and one test reaches a field through the automation interface. The collection
 * tests cover look-up by name and by position and the errors for wrong keys.
 */
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "Automation/Collection.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "LedgeryDLL/Data/cUnit.h"

// Declared here by hand. The extern "C" has to match the definition, or the linker does not find
// it.
extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);

namespace ledgery::test {
namespace {

// These defaults also reach the database when a test adds a field from a bare cFieldInfo(). A
// ShapeID of -1 stands beside texts of "None", so unset values are not uniformly empty.
TEST(FieldInfo, ANewFieldHasTheDefaults) {
  const cFieldInfo f;
  EXPECT_EQ(f.FieldName(), "");
  EXPECT_EQ(f.ShapeID(), -1);
  EXPECT_EQ(f.TabNumber(), 0);
  EXPECT_EQ(f.Label(), "None");
  EXPECT_FALSE(f.TagMember());
  EXPECT_TRUE(f.RequiredField());
  EXPECT_TRUE(f.TabStop());
  EXPECT_EQ(f.BasedOn(), "None");
  EXPECT_EQ(f.DefaultValue(), "");
  EXPECT_EQ(f.InheritedFrom(), "None");
  EXPECT_EQ(f.Precision(), 0);
  EXPECT_EQ(f.DisplayUnit(), "None");
  EXPECT_EQ(f.StoredUnit(), "None");
  EXPECT_EQ(f.UnitType(), "Unitless");
  EXPECT_EQ(f.ControlList(), "");
  EXPECT_TRUE(f.QuickData());
  EXPECT_EQ(f.ControlType(), dsEdit);
}

// The stored unit is the one the values are kept in. If a later display unit changed it, the
// numbers already stored would be read in the wrong unit.
TEST(FieldInfo, TheFirstDisplayUnitBecomesTheStoredUnitAndNoLaterOne) {
  cFieldInfo f;
  f.SetDisplayUnit("mm");
  EXPECT_EQ(f.StoredUnit(), "mm");
  f.SetDisplayUnit("in");
  EXPECT_EQ(f.DisplayUnit(), "in");
  EXPECT_EQ(f.StoredUnit(), "mm");
}

TEST(FieldInfo, ADuplicateKeepsBothUnitsAndEveryOtherProperty) {
  cFieldInfo f;
  f.SetFieldName("Size");
  f.SetDisplayUnit("mm");
  // Two different units are set on purpose. A duplicate made through SetDisplayUnit alone would
  // end up with in as its stored unit instead of mm.
  f.SetDisplayUnit("in");
  f.SetControlType(dsDropdownWU);
  f.SetControlList("1\x03" "2");
  f.SetPrecision(3);
  f.SetTagMember(true);
  f.SetRequiredField(false);
  f.SetShapeID(12);
  f.SetTabNumber(4);
  const cFieldInfoPtr copy = f.Duplicate();
  EXPECT_NE(copy.get(), &f);
  EXPECT_EQ(copy->DisplayUnit(), "in");
  EXPECT_EQ(copy->StoredUnit(), "mm");
  EXPECT_EQ(copy->FieldName(), "Size");
  EXPECT_EQ(copy->ControlType(), dsDropdownWU);
  EXPECT_EQ(copy->ControlList(), "1\x03" "2");
  EXPECT_EQ(copy->Precision(), 3);
  EXPECT_TRUE(copy->TagMember());
  EXPECT_FALSE(copy->RequiredField());
  EXPECT_EQ(copy->ShapeID(), 12);
  EXPECT_EQ(copy->TabNumber(), 4);
}

TEST(FieldInfo, LateBoundPropertiesKeepTheirTypes) {
  // The classes have to be registered before CreateObject can find one by its id.
  LedgeryRegisterClasses(ole::ClassRegistry::Instance());
  ole::DispatchPtr f = ole::CreateObject("{AAA447A9-0DC3-11D3-B2DC-00C04F621FA9}");
  ole::Variant name[1] = {ole::Variant("Size")};
  // A put on the default property, which the object must treat as its FieldName.
  f->Invoke(ole::kDispIdValue, ole::kPropertyPut, name);
  EXPECT_EQ(ole::GetProperty(f, "FieldName").ToString(), "Size");
  // 70000 is more than 16 bits can hold. The value has to be refused, not cut down to one that
  // fits.
  EXPECT_THROW(ole::PutProperty(f, "Precision", ole::Variant(70000)), ole::AutomationError);
  ole::PutProperty(f, "TabStop", ole::Variant(false));
  EXPECT_EQ(ole::GetProperty(f, "TabStop"), ole::Variant(false));
  const ole::DispatchPtr copy = ole::CallMethod(f, "Duplicate").ToObject();
  EXPECT_EQ(ole::GetProperty(copy, "FieldName").ToString(), "Size");
}

TEST(Fields, FindsAFieldByItsNameInOtherLetterCase) {
  cFields fields;
  auto size = std::make_shared<cFieldInfo>();
  size->SetFieldName("Size");
  // The key is given apart from the record's own name, and it is the key that look-up and the
  // check for duplicates go by, without regard to letter case.
  fields.Add(size, "Size");
  EXPECT_EQ(fields.Item("SIZE"), size);
  EXPECT_THROW(fields.Add(std::make_shared<cFieldInfo>(), "size"), ole::AutomationError);
  EXPECT_THROW(fields.Item("Rating"), ole::AutomationError);
  // Position 2 lies past the end, as the collection holds one field.
  EXPECT_THROW(fields.Remove(ole::Variant(2)), ole::AutomationError);
}

TEST(Fields, ADuplicateHasNewRecordsInTheSameOrder) {
  cFields fields;
  for (const char* name : {"Tag", "Size", "Rating"}) {
    auto f = std::make_shared<cFieldInfo>();
    f->SetFieldName(name);
    fields.Add(f, name);
  }
  const cFieldsPtr copy = fields.Duplicate();
  ASSERT_EQ(copy->Count(), 3);
  // Positions count from 1, as in an automation collection.
  std::int32_t position = 1;
  for (const cFieldInfoPtr& f : fields) {
    const cFieldInfoPtr c = copy->Item(position++);
    EXPECT_EQ(c->FieldName(), f->FieldName());
    EXPECT_NE(c, f);
    // The copy is keyed by the field names too, so a look-up by name gives the same record as the
    // position.
    EXPECT_EQ(copy->Item(f->FieldName()), c);
  }
  EXPECT_EQ(cFields().Duplicate()->Count(), 0);
}

TEST(Fields, ADuplicateOfTwoFieldsOfOneNameFails) {
  cFields fields;
  for (int i = 0; i < 2; ++i) {
    auto f = std::make_shared<cFieldInfo>();
    f->SetFieldName("Size");
    // Without a key both fields go in. The duplicate keys its records by name, so the second Size
    // collides with the first.
    fields.Add(f, {});
  }
  EXPECT_THROW(fields.Duplicate(), ole::AutomationError);
}

TEST(Unit, ANewUnitIsEmpty) {
  const cUnit unit;
  // A multiplier of 0 shows that the record has not been filled in; it is not a neutral factor of
  // 1.
  EXPECT_EQ(unit.Name(), "");
  EXPECT_EQ(unit.Offset(), 0);
  EXPECT_EQ(unit.Multiplier(), 0);
}

TEST(NavBar, TakesOnlyAnOrderedCollectionOfGuids) {
  cNavBar bar;
  auto guids = std::make_shared<ole::Collection>();
  guids->Add(ole::Variant("{A}"));
  bar.SetColGUIDs(guids);
  EXPECT_EQ(bar.colGUIDs(), guids);
  try {
    bar.SetColGUIDs(std::make_shared<cUnit>());
    // Reached only if the call did not throw, which is itself the failure.
    ADD_FAILURE() << "a unit was taken as the GUIDs";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kTypeMismatch);
  }
  // The refused object must not have replaced the collection set before.
  EXPECT_EQ(bar.colGUIDs(), guids);
}

}  // namespace
}  // namespace ledgery::test
