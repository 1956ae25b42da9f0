// The conversion engine on shapes of a master's page and on shapes inside a
// group: the rows of each type's builder, the page row, the one bulk write
// of the type's cell table, the line ends, the CAD line cell, the jumper,
// the stencils' fragments the engine must reproduce, and the shape data.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <tuple>

#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "TestSupport/MemberError.h"

namespace formbay::test {
namespace {

// Set by the build. The expected cells are read from the stencils' own sources, so there is no
// second copy of them in the tests to keep in step.
const std::filesystem::path kStencilSources = KESMAR_STENCIL_SOURCES;

// The names of a section's rows, in order.
std::vector<std::string> RowNames(tavlo::TavloShape& shape, int section) {
  // A row without a name gives an empty string, so the size of the result is also the row count.
  std::vector<std::string> names;
  for (int r = 0; r < shape.RowCount(section); ++r) names.push_back(shape.Sheet().Row(section, r)->name);
  return names;
}
// Comparing the result with a list of zeros checks two things at once: how many rows there are and
// that each is of kind 0.
std::vector<int> RowKinds(tavlo::TavloShape& shape, int section) {
  std::vector<int> kinds;
  for (int r = 0; r < shape.RowCount(section); ++r) kinds.push_back(shape.Sheet().Row(section, r)->tag);
  return kinds;
}

using ConvertShapesTest = ConversionFixture;

TEST_F(ConvertShapesTest, EachBuilderMakesItsRowsInOrderAndThePageRowOnce) {
  for (const TypeCase& c : TypeCases()) {
    // Each type is built twice, because a shape inside a group must not touch the page, while one
    // directly on the page gives it its row.
    for (bool inGroup : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inGroup ? " in a group" : " on the page"));
      const auto master = NewMaster(c.name);
      const auto page = master->Drawing()->OwnSheet();
      auto shape = inGroup ? Group(master)->Children().front() : Rectangle(master);
      engine.Cells().AddSolutionRows(Wizard(c), shape);
      EXPECT_EQ(shape->IsOneDimensional(), c.line);
      EXPECT_EQ(RowNames(*shape, 242), c.userRows);
      // The engine notes the index of each row under its name. The cell table is later addressed
      // through these numbers, so a wrong one would send formulas to another row.
      for (std::size_t i = 0; i < c.userRows.size(); ++i)
        EXPECT_EQ(*engine.Cells().Rows().Member(c.userRows[i]), static_cast<std::int16_t>(i))
            << c.userRows[i];
      EXPECT_EQ(RowNames(*shape, 7), c.association ? std::vector<std::string>{"Association"}
                                                    : std::vector<std::string>{});
      EXPECT_EQ(RowKinds(*shape, 240), std::vector<int>(static_cast<std::size_t>(c.actionRows), 0));
      EXPECT_EQ(RowKinds(*shape, 9), std::vector<int>(static_cast<std::size_t>(c.controlRows), 0));
      // A line gets none of these rows; the other types get three in section 10 of these kinds and
      // one in section 6.
      const std::vector<int> lineRows = c.line ? std::vector<int>() : std::vector<int>({0, 138, 139});
      const std::vector<int> guardRows = c.line ? std::vector<int>() : std::vector<int>({0});
      EXPECT_EQ(RowKinds(*shape, 10), lineRows);
      EXPECT_EQ(RowKinds(*shape, 6), guardRows);
      if (inGroup) {
        EXPECT_FALSE(page->HasCell("User._HideTag"));
        continue;
      }
      ASSERT_TRUE(page->HasCell("User._HideTag"));
      // The engine must also remember where the page's row is, since SetFormulas writes to it
      // later.
      EXPECT_EQ(engine.Cells().Rows().PageHideTag, page->RowOfCell("User._HideTag"));
      // A second shape on the same page reuses the row.
      engine.Cells().AddSolutionRows(Wizard(c), Rectangle(master));
      // Still one row after the second shape: the builder looks for the row before it adds one.
      EXPECT_EQ(RowNames(*page, 242), std::vector<std::string>{"_HideTag"});
    }
  }
}

TEST_F(ConvertShapesTest, EachTableIsOneBulkWriteOfItsSizeAndThePageRowIsSetBack) {
  for (const TypeCase& c : TypeCases()) {
    for (bool inGroup : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inGroup ? " in a group" : " on the page"));
      const auto master = NewMaster(c.name);
      const auto page = master->Drawing()->OwnSheet();
      // A page whose switch is on and whose row is not the first.
      page->InsertNamedRow(242, "Other", 0);
      // The returned index is used in the checks below, so an engine that took the first row for
      // granted would write into "Other" and be caught.
      const auto row = page->InsertNamedRow(242, "_HideTag", 0);
      // Switched on beforehand, so the "0" found later can only come from the engine.
      page->CellAt(242, row, 0)->SetFormula("1");
      auto shape = inGroup ? Group(master)->Children().front() : Rectangle(master);
      engine.Cells().AddSolutionRows(Wizard(c), shape);
      // The rows have to exist before their cells are written, so AddSolutionRows comes first and
      // its calls are dropped from the count.
      ForgetCalls();
      engine.Cells().SetFormulas(Wizard(c), shape);
      // The whole table goes out in one call of c.cells cells. A shape on the page adds a second
      // call of two cells, the value and the prompt of the page's row.
      std::vector<std::string> writes = {"10, " + std::to_string(c.cells)};
      if (!inGroup) writes.push_back("10, 2");
      EXPECT_EQ(CallsOf("TavloShape.WriteFormulas"), writes);
      // Inside a group the page is left as it was, so the "1" stays.
      EXPECT_EQ(FormulaAt(*page, 242, row, 0), inGroup ? "1" : "0");
      if (!inGroup) {
        EXPECT_EQ(engine.Cells().Rows().PageHideTag, row);
        EXPECT_EQ(FormulaAt(*page, 242, row, 1), "\"Show or hide all the tags on the page.\"");
      }
      if (c.line) {
        // The table puts the ends of a line at fixed points, from (0, 1) to (1, 0), whatever the
        // shape was drawn as.
        EXPECT_DOUBLE_EQ(shape->CellNumber("BeginX"), 0);
        EXPECT_DOUBLE_EQ(shape->CellNumber("BeginY"), 1);
        EXPECT_DOUBLE_EQ(shape->CellNumber("EndX"), 1);
        EXPECT_DOUBLE_EQ(shape->CellNumber("EndY"), 0);
      }
    }
  }
}

TEST_F(ConvertShapesTest, TheCadLineCellIsClearedAtEveryDepthForDwgAndDxfOnly) {
  for (std::int32_t fileType : {kCWFromDwgFamily, kCWFromOtherCad, kCWFromStencil}) {
    SCOPED_TRACE(fileType);
    const auto master = NewMaster("CAD " + std::to_string(fileType));
    const auto drawing = master->Drawing();
    const auto inner = Group(master);
    // A group within a group, so that clearing just the top shape or its direct children would
    // leave cells at "1".
    const auto outer = drawing->Group({inner, drawing->DrawRectangle(2, 2, 3, 3)});
    std::vector<std::shared_ptr<tavlo::TavloShape>> all;
    outer->Walk([&](tavlo::TavloShape& s) {
      s.CellAt(1, 3, 2)->SetFormula("1");
      all.push_back(s.Self());
    });
    // The outer group, the inner one with its two shapes, and the added rectangle.
    ASSERT_EQ(all.size(), 5u);
    engine.Cells().AddSolutionRows(Wizard(kCWEquipment, 0, fileType), outer);
    ForgetCalls();
    engine.Cells().SetFormulas(Wizard(kCWEquipment, 0, fileType), outer);
    for (const auto& s : all) EXPECT_EQ(FormulaAt(*s, 1, 3, 2), fileType == kCWFromDwgFamily ? "0" : "1");
    std::vector<std::string> writes = {"10, 132"};
    // One more write of a single cell for each of the five shapes, between the table's 132 cells
    // and the page's two. Other file types have just those two writes.
    if (fileType == kCWFromDwgFamily) writes.insert(writes.end(), 5, "10, 1");
    writes.push_back("10, 2");
    EXPECT_EQ(CallsOf("TavloShape.WriteFormulas"), writes);
  }
}

TEST_F(ConvertShapesTest, AJumperGetsThePageRowAndThenNoTable) {
  const auto master = NewMaster("Jumper");
  const auto shape = Rectangle(master);
  shape->SetName("Off-page");
  // Counted over all sections, so a row added to any of them would show.
  const std::size_t rowsBefore = shape->Sheet().Rows().size();
  const CCWShape jumper = Wizard(kCWAnnotation, kCWJumper);
  engine.Cells().AddSolutionRows(jumper, shape);
  EXPECT_EQ(shape->Sheet().Rows().size(), rowsBefore);
  EXPECT_TRUE(master->Drawing()->OwnSheet()->HasCell("User._HideTag"));
  ForgetCalls();
  // Empties the log, so the errors read in the loop come from SetFormulas.
  NewLog();
  struct Case {
    CCWShape cw;
    std::string details;
  };
  // A jumper, another special kind and two types without a table all end in the same error. The
  // details differ just in the type and special shape, as in 4 and 2 for the jumper.
  const Case cases[] = {
      {jumper, "CConvertShapes.SetFormulas\r\nNewShape.Name = Off-page\r\nCWShape.ShapeType = 4\r\nCWShape.SpecialShape = 2"},
      {Wizard(kCWAnnotation, 7), "CConvertShapes.SetFormulas\r\nNewShape.Name = Off-page\r\nCWShape.ShapeType = 4\r\nCWShape.SpecialShape = 7"},
      {Wizard(kCWTypeNone), "CConvertShapes.SetFormulas\r\nNewShape.Name = Off-page\r\nCWShape.ShapeType = -1\r\nCWShape.SpecialShape = 0"},
      {Wizard(6), "CConvertShapes.SetFormulas\r\nNewShape.Name = Off-page\r\nCWShape.ShapeType = 6\r\nCWShape.SpecialShape = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.details);
    // The error is both raised and logged: ExpectError takes the raised one and NewErrors the
    // logged one, which alone has the details.
    testsupport::ExpectError([&] { engine.Cells().SetFormulas(c.cw, shape); }, 4501,
                             "Can not determine the Kesmar type of this shape: Off-page",
                             "CConvertShapes.SetFormulas");
    const auto errors = NewErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Can not determine the Kesmar type of this shape: Off-page");
    EXPECT_EQ(errors[0].details, c.details);
  }
  // The type is settled before any cell is written, so a refused shape is not left half done.
  EXPECT_TRUE(CallsOf("TavloShape.WriteFormulas").empty());
}

// The fragment of a type in the stencils' sources.
pugi::xml_document Fragment(const std::string& name) {
  // If the file does not load, the failure is noted and the empty document returned. The test then
  // fails again when its cells are compared.
  pugi::xml_document document;
  const auto loaded = document.load_file((kStencilSources / "fragments" / (name + ".xml")).c_str());
  EXPECT_TRUE(loaded) << name << ": " << loaded.description();
  return document;
}

TEST_F(ConvertShapesTest, AConvertedGroupEqualsItsTypesFragmentInTheStencils) {
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.name);
    const auto master = NewMaster(c.name);
    const auto group = Group(master);
    // Rows first, then formulas, as in a conversion; the formulas use the row numbers noted by the
    // first call.
    engine.Cells().AddSolutionRows(Wizard(c), group);
    engine.Cells().SetFormulas(Wizard(c), group);

    // Every row of the fragment at its index, with its name and kind, and
    // every cell with its formula; the rows the fragment gives are all the
    // builder made.
    const pugi::xml_document fragment = Fragment(c.name);
    // Section, row and column of each cell in the fragment, to be compared with the cells the
    // engine writes.
    std::set<std::tuple<int, int, int>> fragmentCells;
    for (const auto& s : fragment.child("sheet").children("section")) {
      const int section = s.attribute("n").as_int();
      int rows = 0;
      for (const auto& r : s.children("row")) {
        const int row = r.attribute("i").as_int();
        ++rows;
        // ASSERT, because the next lines read through the row.
        ASSERT_TRUE(group->HasRow(section, row)) << section << "/" << row;
        EXPECT_EQ(group->Sheet().Row(section, row)->name, r.attribute("name").value()) << section << "/" << row;
        EXPECT_EQ(group->Sheet().Row(section, row)->tag, r.attribute("tag").as_int()) << section << "/" << row;
        for (const auto& cell : r.children("cell")) {
          const int column = cell.attribute("c").as_int();
          fragmentCells.insert({section, row, column});
          EXPECT_EQ(FormulaAt(*group, section, row, column), cell.attribute("f").value())
              << section << "/" << row << "/" << column;
        }
      }
      // In sections 1, 3 and 4 the rows are compared one by one but not counted. Elsewhere a row
      // beyond the fragment's is an error.
      if (section != 1 && section != 3 && section != 4) {
        EXPECT_EQ(group->RowCount(section), rows) << section;
      }
    }
    // No cell written that the fragment lacks: the engine's arrays for this shape.
    CellArrays arrays = c.table().Build([&](std::string_view name) { return *engine.Cells().Rows().Member(name); },
                                    [](std::int16_t row) { return formbay::LoadResString(row); });
    std::set<std::tuple<int, int, int>> written;
    // The addresses are a flat list from index 1, three numbers to a cell: items 1, 2 and 3 are
    // section, row and column of the first cell, item 4 starts the second.
    for (std::int32_t i = 1; i <= arrays.addresses.UBound(); i += 3)
      written.insert({arrays.addresses.At(i).ToInt32(), arrays.addresses.At(i + 1).ToInt32(),
                      arrays.addresses.At(i + 2).ToInt32()});
    // Equal sets rule out both a cell the fragment lacks and one the engine leaves out.
    EXPECT_EQ(written, fragmentCells);

    // The page row as the installed stencils' master pages hold it.
    const auto installed = host->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils" / (std::string(c.stencil) + ".kxs")).string(), 4);
    const auto theirs = installed->MasterList().front()->Drawing()->OwnSheet();
    const auto ours = master->Drawing()->OwnSheet();
    EXPECT_EQ(RowNames(*ours, 242), RowNames(*theirs, 242));
    // Cell 0 is the switch's value and cell 1 its prompt.
    for (int cell : {0, 1})
      EXPECT_EQ(FormulaAt(*ours, 242, 0, cell), FormulaAt(*theirs, 242, 0, cell));
  }
}

// ---- shape data

std::shared_ptr<CCWCustomProp> AddProp(CCWShape& cw, const std::string& prop, const std::string& field) {
  // An empty field name makes a property that is not mapped.
  auto p = cw.CustomProps->Add(0);
  p->PropName = prop;
  p->FieldName = field;
  return p;
}

TEST_F(ConvertShapesTest, TheShapeDataStatesTypeBehaviourDatasheetAndMapping) {
  struct Case {
    std::int32_t type;
    std::int32_t kind;
    std::int16_t shapeType;
    std::int16_t behavior;
    bool component;
  };
  // For an annotation the kind decides the shape type: 0, 1 and 2 give 3, 2 and 7, with behavior 3
  // each time. The last column tells whether datasheet and mapping are written.
  const Case cases[] = {
      {kCWEquipment, 0, 1, 0, true},  {kCWPipeline, 0, 1, 1, true},   {kCWValve, 0, 1, 2, true},
      {kCWInstrument, 0, 1, 3, true}, {kCWAnnotation, 0, 3, 3, false}, {kCWAnnotation, 1, 2, 3, false},
      {kCWAnnotation, 2, 7, 3, false}, {kCWSignalLine, 0, 3, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.kind));
    const auto master = NewMaster("Data");
    const auto outer = Group(master);
    const auto page = master->Drawing();
    const auto top = page->Group({outer, page->DrawRectangle(3, 3, 4, 4)});
    // Old data on each shape, with a category and a GUID that must be gone afterwards. The
    // literals are split because a hex escape takes in all hex digits after it: "\x061" would be
    // one character.
    top->Walk([](tavlo::TavloShape& s) { s.SetData3(std::string("PID6\x06" "1\x05" "0\x05" "Old\x05" "Cat\x05{GUID}\x06\x06\x06")); });
    CCWShape cw = Wizard(c.type, c.kind);
    cw.DatasheetName = "Valves";
    // Unmapped properties stand before and between the mapped ones, so the lists show that the
    // gaps are left out and that field and property stay paired.
    AddProp(cw, "Size", "");
    AddProp(cw, "Rating", "Pressure Class");
    AddProp(cw, "Body", "");
    AddProp(cw, "Trim", "Body Material");
    engine.ShapeData().WriteShapeData(cw, top);
    ledgery::CShapeParser data;
    data.SetData3(top->Data3());
    EXPECT_EQ(data.Version(), 6);
    EXPECT_EQ(data.ShapeType(), c.shapeType);
    EXPECT_EQ(data.Behavior(), c.behavior);
    EXPECT_EQ(data.GUID(), "");
    EXPECT_EQ(data.CategoryName(), "");
    // The wizard shape names a datasheet in each case, but annotations and signal lines must not
    // carry it on.
    EXPECT_EQ(data.DatasheetName(), c.component ? "Valves" : "");
    const std::vector<std::string> fields = c.component ? std::vector<std::string>({"Pressure Class", "Body Material"})
                                                        : std::vector<std::string>();
    const std::vector<std::string> props =
        c.component ? std::vector<std::string>({"Rating", "Trim"}) : std::vector<std::string>();
    EXPECT_EQ(data.MappedFields().ToStrings(), fields);
    EXPECT_EQ(data.MappedCustProps().ToStrings(), props);
    int below = 0;
    top->Walk([&](tavlo::TavloShape& s) {
      // The top shape has the new data; each shape below must have lost its old string.
      if (&s == top.get()) return;
      ++below;
      EXPECT_EQ(s.Data3(), "") << s.Name();
    });
    EXPECT_EQ(below, 4);  // the inner group, its two shapes and the rectangle
  }
}

TEST_F(ConvertShapesTest, WithoutAMappedPropertyNoListIsWritten) {
  const auto shape = Rectangle(NewMaster("Data"));
  CCWShape cw = Wizard(kCWValve);
  AddProp(cw, "Size", "");
  engine.ShapeData().WriteShapeData(cw, shape);
  ledgery::CShapeParser data;
  data.SetData3(shape->Data3());
  // Both a list that was never allocated and an allocated empty one pass.
  EXPECT_FALSE(data.MappedFields().IsAllocated() && data.MappedFields().Count() > 0);
  EXPECT_EQ(data.DatasheetName(), "");
}

TEST_F(ConvertShapesTest, ANameTheShapeDataCannotCarryIsRefused) {
  struct Case {
    std::string datasheet;
    std::string prop;
    std::string field;
    std::string shown;
  };
  // The message shows a control character as its code in angle brackets, so the line feed at the
  // end of "Size" becomes <10>. Datasheet, property and field names are each tried.
  const Case cases[] = {
      {"Val\x06ves", "Size", "Size", "Val<6>ves"},
      {"Valves", "Si\x03ze", "Size", "Si<3>ze"},
      {"Valves", "Size", "Si\x05ze", "Si<5>ze"},
      {"Valves", "Size\n", "Size", "Size<10>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto shape = Rectangle(NewMaster("Data"));
    shape->SetName("Gate");
    // A marker to show that a refused call has written nothing.
    shape->SetData3("before");
    CCWShape cw = Wizard(kCWValve);
    cw.DatasheetName = c.datasheet;
    AddProp(cw, c.prop, c.field);
    try {
      engine.ShapeData().WriteShapeData(cw, shape);
      // Notes the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Source(), "CConvertShapes.WriteShapeData");
      EXPECT_NE(e.Description().find("\"Gate\""), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("\"" + c.shown + "\""), std::string::npos) << e.Description();
    }
    // The names are checked before the data is set, so the old string is still whole.
    EXPECT_EQ(shape->Data3(), "before");
  }
  // A name the shape does not map is not written, so it is not refused.
  const auto shape = Rectangle(NewMaster("Data"));
  CCWShape cw = Wizard(kCWValve);
  AddProp(cw, "Si\x03ze", "");
  engine.ShapeData().WriteShapeData(cw, shape);
  // True when the string begins with "PID6", which shows that the data was written.
  EXPECT_EQ(shape->Data3().rfind("PID6", 0), 0u);
}

}  // namespace
}  // namespace formbay::test
