// A component made on each road the user makes one by (dropped, pasted,
// placed by code as the conversion wizard places a converted shape): its
// record is made with its shape's values, so its first tag is worked out
// once, from them, no counter of the datasheet's default combination is
// taken, and its status tells whether its required fields hold values (its
// tag among them) or its tag is another's.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "DropFixture.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/RawDatabase.h"

namespace sheetry::test {
namespace {

class NewComponentTest : public DropFixture {
 public:
  // A road makes a vessel at (x, 5); `last` runs right before the component
  // it answers is made (for a paste: after its source was dropped).
  using Road = CPIDShapePtr (NewComponentTest::*)(double x, const std::function<void()>& last);

  CPIDShapePtr Dropped(double x, const std::function<void()>& last) {
    last();
    return UserDrop("Kesmar Equipment", "Vessel", x, 5);
  }
  CPIDShapePtr Pasted(double x, const std::function<void()>& last) {
    const CPIDShapePtr source = UserDrop("Kesmar Equipment", "Vessel", x, 5);
    last();
    const auto pasted = CopyAndPaste({source});
    return pasted.empty() ? nullptr : pasted.front();
  }
  CPIDShapePtr PlacedByCode(double x, const std::function<void()>& last) {
    last();
    const auto shape = page->Place(MasterOf("Kesmar Equipment", "Vessel"), x, 5);
    auto data = std::make_shared<corva::ICommandData>();
    data->SetDataObject(shape);
    Context().CommandHandler().DoCommand(corva::KSCmd_ShapeAddedThroughCode, data, corva::KS_DoNow);
    Idle();
    return Context().Shapes().ItemfromShape(shape);
  }

 protected:
  // The vessel master's type, as its shapes take it.
  void SetVesselType(const std::string& type) {
    MasterOf("Kesmar Equipment", "Vessel")
        ->Shapes()
        ->Item(ole::Variant(1))
        ->CellByName("Prop.EquipmentType")
        ->SetFormula("\"" + type + "\"");
  }

  // The tag the next vessel of area 100 gets, from the stored counters.
  std::string NextVesselTag() {
    const std::string next = Raw(
        "SELECT NextCounter FROM KSCombinations WHERE DatasheetName = 'Equipment' AND "
        "ValueCombination = '\t100\tVessel\t'");
    char tag[16];
    std::snprintf(tag, sizeof tag, "100-V%03d", next == "<none>" ? 1 : std::stoi(next));
    return tag;
  }

  std::string Raw(const std::string& query) {
    testsupport::RawDatabase raw(folder / "Plant.mdb");
    return raw.Scalar(query);
  }
  std::string Stored(const CPIDShapePtr& shape, const std::string& column) {
    return Raw("SELECT \"" + column + "\" FROM Equipment WHERE _RecordID = '" + shape->GUID() + "'");
  }
};

TEST_F(NewComponentTest, ItsFirstTagIsWorkedOutOnceAndItsStatusIsItsCompleteness) {
  enum Condition { kFilled, kEmptyRequired, kTagHeld };
  struct Case {
    const char* road;
    Road make;
    Condition condition;
    std::string status;
  };
  const Case cases[] = {
      {"dropped", &NewComponentTest::Dropped, kFilled, "1"},
      {"dropped", &NewComponentTest::Dropped, kEmptyRequired, "0"},
      {"dropped", &NewComponentTest::Dropped, kTagHeld, "2"},
      {"pasted", &NewComponentTest::Pasted, kFilled, "1"},
      {"pasted", &NewComponentTest::Pasted, kEmptyRequired, "0"},
      {"pasted", &NewComponentTest::Pasted, kTagHeld, "2"},
      {"placed by code", &NewComponentTest::PlacedByCode, kFilled, "1"},
      {"placed by code", &NewComponentTest::PlacedByCode, kEmptyRequired, "0"},
      {"placed by code", &NewComponentTest::PlacedByCode, kTagHeld, "2"},
  };
  double x = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " " + std::to_string(c.condition));
    x += 0.5;
    SetVesselType(c.condition == kEmptyRequired ? "" : "Vessel");
    // Right before the component is made: the tag it will be given, typed on
    // another component when the case wants it held.
    CPIDShapePtr holder;
    std::string expected;
    const auto last = [&] {
      if (c.condition == kTagHeld) holder = UserDrop("Kesmar Equipment", "Tank", x, 1);
      expected = NextVesselTag();
      if (holder) SetValue(holder, "Tag", expected);
    };
    const CPIDShapePtr made = (this->*c.make)(x, last);
    ASSERT_TRUE(made);
    const std::string tag = Stored(made, "Tag");
    if (c.condition == kEmptyRequired) {
      EXPECT_EQ(Stored(made, "Equipment Type"), "");
    } else {
      EXPECT_EQ(Stored(made, "Equipment Type"), "Vessel");
      EXPECT_EQ(tag, expected);  // counted on from the vessels before it, whatever came between
    }
    EXPECT_EQ(made->TagNumber(), tag);
    EXPECT_EQ(made->TavloShape()->Text(), tag);
    EXPECT_EQ(Stored(made, "_ComponentStatus"), c.status);
    if (holder) {
      EXPECT_EQ(Stored(holder, "_ComponentStatus"), "2");
    }
  }
  SetVesselType("Vessel");
  // Every vessel numbered in turn, and no counter taken for the datasheet's
  // default type: none of the components was ever a pump.
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM KSCombinations WHERE ValueCombination LIKE '%Pump%'"), "0");
  EXPECT_EQ(Raw("SELECT COUNT(*) FROM Equipment WHERE \"Equipment Type\" = 'Vessel'"),
            Raw("SELECT NextCounter - 1 FROM KSCombinations WHERE ValueCombination = '\t100\tVessel\t'"));
}

}  // namespace
}  // namespace sheetry::test
