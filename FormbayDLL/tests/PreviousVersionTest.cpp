// Migrating the shapes of a drawing and the master of a stencil that the
// previous version made (written at build time by MakePreviousVersion.lua).
#include <gtest/gtest.h>

#include <filesystem>

#include "ConversionFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"

namespace formbay::test {
namespace {

// Documents are copied out of this build-time folder before they are opened, so a migration
// changes the copy and not the input of other tests.
const std::filesystem::path kPreviousVersion = KESMAR_PREVIOUS_VERSION;

class PreviousVersionTest : public ConversionFixture {
 protected:
  // A copy of a document of the previous version, opened.
  std::shared_ptr<tavlo::TavloDocument> Open(const std::string& name) {
    const auto copy = home.Path() / name;
    std::filesystem::copy_file(kPreviousVersion / name, copy, std::filesystem::copy_options::overwrite_existing);
    return host->Documents()->OpenWithFlags(copy.string(), 8);
  }
  std::shared_ptr<tavlo::TavloShape> Shape(const std::string& name) {
    // The drawing is opened at the first lookup and then kept, so later lookups in a test see what
    // an earlier Migrate changed.
    if (!drawing) drawing = Open("Previous Version.kxd");
    auto shape = drawing->PageList().front()->FindByName(name);
    EXPECT_TRUE(shape) << name;
    return shape;
  }
  static double Version(const tavlo::TavloShape& shape) {
    ledgery::CShapeParser data;
    // Parsed from Data3 at each call, so the number is the one the shape carries now, before or
    // after a migration.
    data.SetData3(shape.Data3());
    return data.Version();
  }
  static std::vector<int> RowCounts(tavlo::TavloShape& shape) {
    std::vector<int> counts;
    // The sections stand in a fixed order, so two results can be compared as a whole: an added or
    // lost row shows, a changed cell formula does not.
    for (int section : {3, 4, 6, 7, 9, 10, 240, 242}) counts.push_back(shape.RowCount(section));
    return counts;
  }
  static tavlo::Point PageOf(tavlo::TavloShape& shape, int section, int row) {
    // The row's first two cells are the local x and y. Page coordinates let a point be compared
    // across the migration even where the shape's own frame moves.
    return shape.ToPage({shape.CellNumber(shape.CellAt(section, row, 0)->Name()),
                         shape.CellNumber(shape.CellAt(section, row, 1)->Name())});
  }
  // Migrates a shape; the ignore-events scope is back where it was.
  bool Migrate(const std::shared_ptr<tavlo::TavloShape>& shape) {
    // The depth is compared whatever MigrateShape returns, so a failed migration that leaves a
    // scope open is caught too.
    const auto depth = handler->ScopeDepth();
    const bool migrated = engine.MigrateShape(shape);
    EXPECT_EQ(handler->ScopeDepth(), depth);
    return migrated;
  }

  // Null until the first call of Shape, so a test that reads pages or masters from it must look a
  // shape up first.
  std::shared_ptr<tavlo::TavloDocument> drawing;
};

TEST_F(PreviousVersionTest, CurrentAndFieldShapesNeedNoEngineStep) {
  struct Case {
    const char* name;
    double version;
  };
  for (const Case& c : {Case{"Current", 6}, Case{"Field", 6}}) {
    SCOPED_TRACE(c.name);
    const auto shape = Shape(c.name);
    const auto rows = RowCounts(*shape);
    EXPECT_TRUE(Migrate(shape));
    EXPECT_EQ(RowCounts(*shape), rows);
    EXPECT_EQ(Version(*shape), c.version);
  }
  ledgery::CShapeParser data;
  data.SetData3(Shape("Field")->Data3());
  EXPECT_EQ(data.ShapeType(), 4);
  EXPECT_EQ(data.FieldName(), "Size");
}

TEST_F(PreviousVersionTest, TextNotPlacedByAControlGoesBackToItsPin) {
  const auto shape = Shape("Free Text");
  const auto text = shape->SubShapes()->ByKey("Text");
  // Before the migration the text position is read from the sub-shape "Text", afterwards from the
  // shape itself. Both are taken to the page, since each has its own local coordinates.
  const auto pin = text->ToPage({text->CellNumber("TxtPinX"), text->CellNumber("TxtPinY")});
  const auto association = PageOf(*shape, 9, 0);
  ASSERT_TRUE(Migrate(shape));
  EXPECT_EQ(Version(*shape), 6);
  EXPECT_EQ(shape->RowCount(9), 1);  // the "Reposition Text" row went
  // One control row is left, so the association row is 1 and the two formulas below must name X1
  // and Y1.
  EXPECT_EQ(shape->CellByName("User._AssocRow")->Formula(), "1");
  EXPECT_EQ(shape->CellAt(10, 2, 0)->Formula(), "Controls.X1");
  EXPECT_EQ(shape->CellAt(10, 2, 1)->Formula(), "Controls.Y1");
  const auto now = shape->ToPage({shape->CellNumber("TxtPinX"), shape->CellNumber("TxtPinY")});
  EXPECT_NEAR(now.x, pin.x, 1e-9);
  EXPECT_NEAR(now.y, pin.y, 1e-9);
  EXPECT_NEAR(PageOf(*shape, 9, 0).x, association.x, 1e-9);
  EXPECT_EQ(shape->Text(), "P-101");
  EXPECT_EQ(shape->CellByName("Char.Size")->Formula(), "10 pt");
  EXPECT_EQ(shape->CellByName("LineWeight")->Formula(), "2 pt");
  EXPECT_EQ(shape->CellNumber("User._ShowAssocLine"), 1);
  EXPECT_EQ(shape->RowCount(3), 1);
  EXPECT_EQ(shape->RowCount(4), 1);
  // The drawing page keeps its layers; the shape's own membership is the
  // drawing model's to give again.
  EXPECT_EQ(drawing->PageList().front()->OwnSheet()->RowCount(241), 2);
  EXPECT_TRUE(tavlo::TavloLayer::MembershipOf(*Shape("Placed Text")).size() == 1);
}

TEST_F(PreviousVersionTest, TextPlacedByControlTwoGoesBackToThatControl) {
  const auto shape = Shape("Placed Text");
  // Rows count from 0, so this is the second control. Both rows stay here, unlike those of the
  // free text, which loses one.
  const auto control = PageOf(*shape, 9, 1);
  ASSERT_TRUE(Migrate(shape));
  EXPECT_EQ(shape->RowCount(9), 2);
  EXPECT_NEAR(PageOf(*shape, 9, 1).x, control.x, 1e-9);
  EXPECT_NEAR(PageOf(*shape, 9, 1).y, control.y, 1e-9);
}

TEST_F(PreviousVersionTest, AShapeWhoseExaminationFailsIsLeftAsItWas) {
  for (const char* name : {"No Number", "Missing Control"}) {
    SCOPED_TRACE(name);
    const auto shape = Shape(name);
    const auto rows = RowCounts(*shape);
    // Taken before the attempt: a failed examination must come ahead of any change, so Data3, the
    // row counts and the three children have to match afterwards.
    const std::string data3 = shape->Data3();
    EXPECT_FALSE(Migrate(shape));
    EXPECT_EQ(shape->Data3(), data3);
    EXPECT_EQ(RowCounts(*shape), rows);
    EXPECT_EQ(shape->Children().size(), 3u);
  }
}

TEST_F(PreviousVersionTest, WithoutAnAssociationRowTheOtherStepsRun) {
  const auto shape = Shape("No Association Row");
  ASSERT_TRUE(Migrate(shape));
  EXPECT_EQ(shape->Text(), "P-101");
  EXPECT_EQ(shape->CellByName("Char.Color")->Formula(), "4");
}

TEST_F(PreviousVersionTest, EqualLineFormatsKeepTheGuards) {
  const auto shape = Shape("Plain Line");
  ASSERT_TRUE(Migrate(shape));
  // This formula holds the pattern at 9: with any other value SETF writes 9 back, with 9 it yields
  // 0. The migration must not replace it by a plain value.
  EXPECT_EQ(shape->CellAt(6, 0, 2)->Formula(), "=IF(LinePattern<>9,SETF(\"LinePattern\",9),0)");
  EXPECT_EQ(Shape("Plain Line")->CellByName("LineWeight")->Formula(), "=0.24 pt");
}

TEST_F(PreviousVersionTest, APipelineFollowsItsMasterConvertedThroughItsCopy) {
  const auto line = Shape("Line");
  ASSERT_TRUE(line->Master());
  ASSERT_TRUE(Migrate(line));
  // The master itself must have been converted, not only the line: its top shape carries version 6
  // and the same first row in section 240 as the line.
  const auto master = drawing->Masters()->ItemByName(line->Master()->Name());
  const auto top = master->Drawing()->TopShapes().front();
  EXPECT_EQ(Version(*top), 6);
  EXPECT_EQ(top->CellAt(240, 0, 0)->ValueText(ole::Variant(0)), "Edit Datasheet");
  EXPECT_EQ(line->RowCount(240), 5);
  EXPECT_EQ(line->CellAt(240, 0, 0)->ValueText(ole::Variant(0)), "Edit Datasheet");
  EXPECT_EQ(Version(*line), 6);
}

TEST_F(PreviousVersionTest, AStencilsMasterIsMigratedThroughItsCopy) {
  const auto stencil = Open("Previous Version.kxs");
  const auto master = stencil->MasterList().front();
  const auto copy = master->OpenCopy();
  // The engine changes the open copy, while the checks read the master, so the copy has to be
  // closed in between.
  engine.MigrateMaster(copy);
  copy->CloseCopy();
  const auto top = master->Drawing()->TopShapes().front();
  EXPECT_EQ(Version(*top), 6);
  std::vector<std::string> subs;
  for (const auto& s : top->Children()) subs.push_back(s->Name());
  EXPECT_EQ(subs, std::vector<std::string>{"Body"});
  EXPECT_EQ(top->RowCount(240), 6);
  EXPECT_TRUE(master->Drawing()->OwnSheet()->HasCell("User._HideTag"));
}

}  // namespace
}  // namespace formbay::test
