// Cells: names and addresses, formulas and the values read back, units,
// dependants, rows and sections, bulk access, and the errors of each.
#include "HostFixture.h"

#include <cmath>
#include <functional>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/TavloRow.h"
#include "Tavlo/TavloSection.h"

namespace tavlo::testing {
namespace {

class CellTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    shape = page->DrawRectangle(1, 1, 3, 2);
    shape->InsertNamedRow(kSectionUser, "_AssocRow", 0);
    shape->InsertNamedRow(kSectionProperties, "Tag", 0);
    shape->InsertNamedRow(kSectionConnections, "X1Spare", 0);
    shape->InsertNamedRow(kSectionConnections, "Association", 185);
    shape->InsertRow(kSectionControls, 0, 0);
    shape->InsertRow(kSectionControls, 1, 0);
    shape->AppendSection(kSectionGeometry);
    shape->InsertRow(kSectionGeometry, 0, kRowKindDefault);
    shape->InsertRow(kSectionGeometry, 1, kRowKindMoveTo);
    shape->InsertRow(kSectionActions, 0, 0);
    shape->InsertRow(kSectionCharacter, 1, 0);  // after the row every shape has
    events->Clear();
  }
  std::shared_ptr<TavloShape> shape;
};

struct NamedCell {
  const char* name;
  int section, row, column;
  const char* canonical;  // the cell's own name
};

TEST_F(CellTest, NamesFindTheirCellAndEachCellNamesItself) {
  const NamedCell cases[] = {
      {"PinX", 1, 1, 0, "PinX"},
      {"angle", 1, 1, 6, "Angle"},
      {"LockDelete", 1, 15, 5, "LockDelete"},
      {"LockTextEdit", 1, 15, 11, "LockTextEdit"},
      {"LayerMember", 1, 6, 0, "LayerMember"},
      {"TxtHeight", 1, 12, 3, "TxtHeight"},
      {"User._AssocRow", 242, 0, 0, "User._AssocRow"},
      {"User._AssocRow.Value", 242, 0, 0, "User._AssocRow"},
      {"User._AssocRow.Prompt", 242, 0, 1, "User._AssocRow.Prompt"},
      {"Prop.Tag.Label", 243, 0, 2, "Prop.Tag.Label"},
      {"Prop.Tag.Verify", 243, 0, 7, "Prop.Tag.Verify"},
      {"Connections.X1", 7, 0, 0, "Connections.X1Spare"},
      {"Connections.Association", 7, 1, 0, "Connections.Association"},
      {"Connections.Association.Y", 7, 1, 1, "Connections.Association.Y"},
      {"Connections.Y2", 7, 1, 1, "Connections.Association.Y"},
      {"Controls.X1", 9, 0, 0, "Controls.X1"},
      {"Controls.Tip2", 9, 1, 8, "Controls.Tip2"},
      {"Geometry1.NoFill", 10, 0, 0, "Geometry1.NoFill"},
      {"Geometry1.Y1", 10, 1, 1, "Geometry1.Y1"},
      {"Actions.Row_1.Action", 240, 0, 3, "Actions.Row_1.Action"},
      {"Char.Size", 3, 0, 7, "Char.Size"},
      {"Char.Color", 3, 0, 1, "Char.Color"},
      {"Char.Style[2]", 3, 1, 2, "Char.Style[2]"},
  };
  for (const NamedCell& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(shape->HasCell(c.name));
    auto cell = shape->CellByName(c.name);
    EXPECT_EQ(cell->SectionIndex(), c.section);
    EXPECT_EQ(cell->RowIndex(), c.row);
    EXPECT_EQ(cell->ColumnIndex(), c.column);
    EXPECT_EQ(cell->Name(), c.canonical);
    EXPECT_TRUE(shape->CellAt(c.section, c.row, c.column)->SameCell(*cell));
  }
  EXPECT_EQ(shape->CellByName("Connections.Association")->RowLabel(), "Association");
  EXPECT_EQ(shape->CellByName("Actions.Row_1.Menu")->RowLabel(), "Row_1");
}

TEST_F(CellTest, AbsentCellsRowsAndSectionsFailAndChangeNothing) {
  std::string before = SheetDump::Of(*shape);
  const char* names[] = {"NoSuchCell", "User.Missing", "Prop.Tag.Bogus", "Connections.X9", "Char.Size[0]",
                         "Char.Size[3]", "", "PageWidth", "BeginX", "User.", "Geometry1.X5", "Scratch.X1",
                         "Actions.Row_2.Menu", "User.Row_1"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(shape->HasCell(name));
    EXPECT_EQ(ErrorOf([&] { shape->CellByName(name); }), kErrorNoSuchCell);
  }
  EXPECT_EQ(ErrorOf([&] { shape->CellAt(242, 5, 0); }), kErrorNoSuchCell);
  EXPECT_EQ(ErrorOf([&] { shape->CellAt(242, 0, 2); }), kErrorNoSuchCell);
  EXPECT_EQ(ErrorOf([&] { shape->CellAt(1, 10, 0); }), kErrorNoSuchCell);  // the page row is not on shapes
  EXPECT_EQ(ErrorOf([&] { shape->RemoveRow(242, 3); }), kErrorNoSuchRow);
  EXPECT_EQ(ErrorOf([&] { shape->InsertRow(242, 9, 0); }), kErrorNoSuchRow);
  EXPECT_EQ(ErrorOf([&] { shape->RemoveSection(6); }), kErrorNoSuchSection);
  EXPECT_EQ(ErrorOf([&] { shape->SectionAt(6); }), kErrorNoSuchSection);
  EXPECT_EQ(ErrorOf([&] { shape->InsertRow(77, 0, 0); }), kErrorNoSuchSection);
  EXPECT_EQ(ErrorOf([&] { shape->SectionAt(242)->RowAt(4); }), kErrorNoSuchRow);
  EXPECT_EQ(SheetDump::Of(*shape), before);
  EXPECT_TRUE(events->lines.empty());
  EXPECT_FALSE(shape->HasSection(6));
  EXPECT_TRUE(shape->HasSection(1));
  EXPECT_TRUE(shape->HasRow(242, 0));
  EXPECT_FALSE(shape->HasRow(242, 1));
}

struct FormulaCase {
  const char* formula;
  double value;        // Value, internal units
  const char* text;    // ValueText("")
  int unit;            // a unit to read in
  double inUnit;       // ValueIn(unit)
};

TEST_F(CellTest, FormulasAreKeptAsWrittenAndReadBackAsTheSystemExpects) {
  const FormulaCase cases[] = {
      {"60 mm", 60 / 25.4, "2.36220472440945", 70, 60},
      {"1.8 in.", 1.8, "1.8", 65, 1.8},
      {"=2.5", 2.5, "2.5", 32, 2.5},
      {"-1", -1, "-1", 0, -1},
      {"True", 1, "TRUE", 0, 1},
      {"FALSE", 0, "FALSE", 0, 0},
      {"\"PID6\x06/p/Drawing.kxd\"", 0, "PID6\x06/p/Drawing.kxd", 0, 0},
      {"\"say \"\"yes\"\"\"", 0, "say \"yes\"", 0, 0},
      {"", 0, "", 0, 0},
      {"SETF(GetRef(User._Action),9)", 0, "", 0, 0},
      {"DOCMD(1048)", 0, "", 0, 0},
      {"Width*2", 4, "4", 70, 101.6},
      {"GUARD(Height*0.5)", 0.5, "0.5", 0, 0.5},
      {"ThePage!PageWidth/2", 4.25, "4.25", 0, 4.25},
      {"IF(Width>1,\"wide\",\"narrow\")", 0, "wide", 0, 0},
  };
  auto cell = shape->CellByName("User._AssocRow");
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.formula);
    cell->SetFormula(c.formula);
    EXPECT_EQ(cell->Formula(), c.formula);
    EXPECT_NEAR(cell->Value(), c.value, 1e-12);
    EXPECT_EQ(cell->ValueText(ole::Variant("")), c.text);
    EXPECT_NEAR(cell->ValueIn(ole::Variant(c.unit)), c.inUnit, 1e-9);
  }
  auto angle = shape->CellByName("Angle");
  angle->SetFormula("45 deg");
  EXPECT_NEAR(angle->ValueIn(ole::Variant(81)), 45, 1e-12);
  angle->SetValueIn(90, ole::Variant(81));
  EXPECT_NEAR(angle->ValueIn(ole::Variant(81)), 90, 1e-12);
}

TEST_F(CellTest, TextHeightMeasuresTheShapesTextWithItsCharacterSize) {
  shape->SetText("Hello");
  auto height = shape->CellByName("TxtHeight");
  height->WriteFormula("TEXTHEIGHT(TheText,TxtWidth)");
  EXPECT_NEAR(height->Value(), 1.2 * 12.0 / 72.0, 1e-12);  // one line of 12 pt
  shape->SetFormula("Char.Size", "24 pt");
  EXPECT_NEAR(height->Value(), 1.2 * 24.0 / 72.0, 1e-12);
  EXPECT_TRUE(shape->HasCell("Para.HorzAlign"));
}

TEST_F(CellTest, WholeNumbersRoundWithAFlagAndTruncateWithout) {
  auto cell = shape->CellByName("User._AssocRow");
  cell->SetFormula("2.6");
  EXPECT_EQ(cell->ValueInFlagged(ole::Variant(32), -1), 3);
  EXPECT_EQ(cell->ValueInFlagged(ole::Variant(32), 0), 2);
  cell->SetFormula("279.4 mm");
  EXPECT_EQ(cell->ValueInFlagged(ole::Variant(70), 0), 279);
}

TEST_F(CellTest, DependantsFollowAndTellTheirChange) {
  auto locPin = shape->CellByName("LocPinX");
  EXPECT_DOUBLE_EQ(locPin->Value(), 1);
  auto user = shape->CellByName("User._AssocRow");
  user->SetFormula("Width+ThePage!PageWidth");
  events->Clear();
  shape->SetValue("Width", 4);
  std::string n = shape->Name();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"CellChanged " + n + "!Width", "FormulaChanged " + n + "!Width",
                                                     "CellChanged " + n + "!LocPinX",
                                                     "CellChanged " + n + "!User._AssocRow"}));
  EXPECT_DOUBLE_EQ(locPin->Value(), 2);
  EXPECT_DOUBLE_EQ(user->Value(), 12.5);
  events->Clear();
  page->OwnSheet()->SetFormula("PageWidth", "10 in");
  EXPECT_EQ(events->Only("CellChanged " + n), (std::vector<std::string>{"CellChanged " + n + "!User._AssocRow"}));
  EXPECT_DOUBLE_EQ(user->Value(), 14);
  // Another sheet by number; a circle of references reads as neutral instead of looping.
  auto other = page->DrawRectangle(0, 0, 1, 1);
  other->InsertNamedRow(kSectionUser, "Ref", 0);
  other->SetFormula("User.Ref", "Sheet." + std::to_string(shape->Number()) + "!Width*10");
  EXPECT_DOUBLE_EQ(other->CellNumber("User.Ref"), 40);
  other->SetFormula("User.Ref", "Sheet." + std::to_string(shape->Number()) + "!User._AssocRow*10");
  user->SetFormula("Sheet." + std::to_string(other->Number()) + "!User.Ref+1");
  EXPECT_TRUE(std::isfinite(user->Value()));
}

// A reader is told of a change of the cell it reads however its formula
// spells the cell's name (the letter case of its own sheet's cells, of
// another sheet's, and of a row made after the formula was written), and
// follows it; a reader of another shape's cell of the same name is not told.
TEST_F(CellTest, ReadersFollowTheCellTheyReadWhateverTheLetterCaseOfItsName) {
  auto other = page->DrawRectangle(5, 5, 6, 6);
  const std::string sheet = "Sheet." + std::to_string(shape->Number()) + "!";
  struct Case {
    std::shared_ptr<TavloShape> reader;
    const char* row;
    std::string formula;
    double value;  // once Width is 4 and User.Later 3
  };
  const std::vector<Case> cases = {
      {shape, "R0", "width*1", 4},
      {shape, "R1", "WIDTH*2", 8},
      {other, "R2", sheet + "wIdTh*3", 12},
      {other, "R3", "Width*100", 100},  // its own Width, which stays 1
      {shape, "R4", "User.later*2", 6},
  };
  for (const Case& c : cases) {
    c.reader->InsertNamedRow(kSectionUser, c.row, 0);
    c.reader->SetFormula(std::string("User.") + c.row, c.formula);
  }
  shape->InsertNamedRow(kSectionUser, "Later", 0);
  events->Clear();
  shape->SetValue("Width", 4);
  shape->SetFormula("User.Later", "3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const std::string cell = c.reader->Name() + "!User." + c.row;
    EXPECT_DOUBLE_EQ(c.reader->CellNumber(std::string("User.") + c.row), c.value);
    EXPECT_EQ(events->Only("CellChanged " + cell).size(), c.reader == other && c.value == 100 ? 0u : 1u);
  }
}

// A chain of references deeper than the evaluator follows reads as neutral
// at its head; a formula reading no cell at its far end keeps its own value
// all the same, however deep it was first read (a drawing just opened has
// worked out no value yet).
TEST_F(CellTest, AFormulaReadingNoCellKeepsItsValueWhenFirstReadAtTheEndOfATooDeepChain) {
  const int last = CellEvaluator::kMaxDepth + 6;
  const auto name = [](int r) { return "User.C" + std::to_string(r); };
  for (int r = 0; r <= last; ++r) shape->InsertNamedRow(kSectionUser, "C" + std::to_string(r), 0);
  shape->SetFormula(name(last), "5");
  for (int r = last - 1; r >= 0; --r) shape->SetFormula(name(r), name(r + 1));
  const std::string path = (TempFolder() / "Chain.kxd").string();
  doc->SaveAs(path);
  auto other = TavloApplication::Create();
  auto reopened = other->Documents()->OpenWithFlags(path, 8)->PageList().front()->TopShapes().front();
  EXPECT_DOUBLE_EQ(reopened->CellNumber(name(0)), 0);
  EXPECT_DOUBLE_EQ(reopened->CellNumber(name(last)), 5);
  EXPECT_DOUBLE_EQ(reopened->CellNumber(name(last - 1)), 5);
}

// The cells that read a cell are told of its change once each, in row
// order, however often their formulas were written, and a removed row is
// told nothing.
TEST_F(CellTest, EachReaderIsToldOnceHoweverOftenItsFormulaWasWritten) {
  const std::string n = shape->Name();
  std::vector<std::string> expected;
  for (int r = 0; r < 10; ++r) {
    const std::string name = "R" + std::to_string(r);
    shape->InsertNamedRow(kSectionUser, name, 0);
    shape->SetFormula("User." + name, "Width*" + std::to_string(r + 1));
    if (r < 9) expected.push_back("CellChanged " + n + "!User." + name);
  }
  for (int again = 0; again < 50; ++again) shape->SetFormula("User.R0", again % 2 ? "Width*1" : "Width+0");
  shape->RemoveRow(kSectionUser, shape->RowOfCell("User.R9"));
  events->Clear();
  shape->SetValue("Width", 5);
  EXPECT_EQ(events->Only("CellChanged " + n + "!User.R"), expected);
  EXPECT_DOUBLE_EQ(shape->CellNumber("User.R0"), 5);
  EXPECT_DOUBLE_EQ(shape->CellNumber("User.R8"), 45);
}

// Shapes placed from one master hold the master's formula texts, each once
// for all of them, and nobody sees it: a write to one placed shape changes
// neither its sibling nor the master and is told to its own readers only,
// undo takes the first write back, and the drawing saved and opened again
// (whose shapes share their texts as well) is the drawing that was saved.
TEST_F(CellTest, ShapesPlacedFromOneMasterShareItsFormulasAndEachWriteStaysItsOwn) {
  auto master = MakeMaster();
  auto original = master->Drawing()->TopShapes().front();
  original->InsertNamedRow(kSectionUser, "Twice", 0);
  original->SetFormula("User.Twice", "Connections.Association*2");
  const std::string masterSheet = SheetDump::Of(*original);
  auto first = page->Place(master, 2, 2);
  auto second = page->Place(master, 4, 2);
  // The same text object, not an equal copy of it.
  const auto text = [](TavloShape& shape, std::string_view name) {
    const CellLocation at = shape.Locate(name);
    return &at.row->cells[static_cast<std::size_t>(at.column)].formula.Text();
  };
  for (const char* name : {"Connections.Association", "Connections.Association.Y", "User.Twice", "Height"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text(*first, name), text(*original, name));
    EXPECT_EQ(text(*second, name), text(*original, name));
  }
  const std::string secondSheet = SheetDump::Of(*second);
  app->ClearUndo();
  events->Clear();

  first->SetFormula("Connections.Association", "Width*0.25");
  app->Idle();
  EXPECT_DOUBLE_EQ(first->CellNumber("User.Twice"), 0.5);
  EXPECT_DOUBLE_EQ(second->CellNumber("User.Twice"), 1);
  EXPECT_EQ(second->CellByName("Connections.Association")->Formula(), "Width*0.5");
  EXPECT_EQ(SheetDump::Of(*second), secondSheet);
  EXPECT_EQ(SheetDump::Of(*original), masterSheet);
  EXPECT_EQ(events->Only("CellChanged " + first->Name() + "!User.Twice").size(), 1u);
  EXPECT_TRUE(events->Only("CellChanged " + second->Name()).empty());
  EXPECT_TRUE(events->Only("FormulaChanged " + second->Name()).empty());
  // Undo gives the first write back, and the master's text with it; redo writes it again.
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(first->CellByName("Connections.Association")->Formula(), "Width*0.5");
  EXPECT_EQ(text(*first, "Connections.Association"), text(*original, "Connections.Association"));
  EXPECT_DOUBLE_EQ(first->CellNumber("User.Twice"), 1);
  EXPECT_EQ(SheetDump::Of(*second), secondSheet);
  EXPECT_EQ(SheetDump::Of(*original), masterSheet);
  ASSERT_TRUE(app->Redo());
  EXPECT_DOUBLE_EQ(first->CellNumber("User.Twice"), 0.5);
  EXPECT_EQ(SheetDump::Of(*second), secondSheet);
  // Undo and redo read one record of the write: replayed again, it still holds both states.
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(first->CellByName("Connections.Association")->Formula(), "Width*0.5");
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(first->CellByName("Connections.Association")->Formula(), "Width*0.25");
  EXPECT_DOUBLE_EQ(first->CellNumber("User.Twice"), 0.5);

  // The readers of the sibling follow the sibling's own cell.
  second->SetValue("Width", 3);
  app->Idle();
  EXPECT_DOUBLE_EQ(second->CellNumber("User.Twice"), 3);
  EXPECT_DOUBLE_EQ(first->CellNumber("User.Twice"), 0.5);

  const std::string path = (TempFolder() / "Placed.kxd").string();
  doc->SaveAs(path);
  auto other = TavloApplication::Create();
  auto reopened = other->Documents()->OpenWithFlags(path, 8);
  EXPECT_EQ(SheetDump::Of(*reopened), SheetDump::Of(*doc));
  const auto& shapes = reopened->PageList().front()->TopShapes();
  ASSERT_EQ(shapes.size(), 3u);  // the rectangle of the fixture and the two placed
  EXPECT_EQ(text(*shapes[1], "Connections.Association.Y"), text(*shapes[2], "Connections.Association.Y"));
  EXPECT_EQ(shapes[1]->CellByName("Connections.Association")->Formula(), "Width*0.25");
  EXPECT_EQ(shapes[2]->CellByName("Connections.Association")->Formula(), "Width*0.5");

}

// A bulk write that gives a cell the formula it has leaves the cells that
// read it alone, however many there are; a cell written as it was that reads
// a cell the same write changes still passes the change on, in either order.
TEST_F(CellTest, AFormulaWrittenAgainTellsItsReadersOnlyWhenItsValueCanChange) {
  const auto a = static_cast<std::int16_t>(shape->InsertNamedRow(kSectionUser, "A", 0));
  const auto b = static_cast<std::int16_t>(shape->InsertNamedRow(kSectionUser, "B", 0));
  const auto c = static_cast<std::int16_t>(shape->InsertNamedRow(kSectionUser, "C", 0));
  const std::string n = shape->Name();
  struct Write {
    std::int16_t row;
    const char* formula;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    std::vector<std::string> events;
    double c;
  };
  const std::vector<Case> cases = {
      {"the same formula", {{a, "1"}}, {"FormulaChanged " + n + "!User.A"}, 3},
      {"another formula", {{a, "5"}},
       {"CellChanged " + n + "!User.A", "FormulaChanged " + n + "!User.A", "CellChanged " + n + "!User.B",
        "CellChanged " + n + "!User.C"}, 11},
      {"the reader written as it was, then what it reads", {{b, "User.A*2"}, {a, "5"}},
       {"CellChanged " + n + "!User.B", "FormulaChanged " + n + "!User.B", "CellChanged " + n + "!User.A",
        "FormulaChanged " + n + "!User.A", "CellChanged " + n + "!User.C"}, 11},
      {"what it reads, then the reader written as it was", {{a, "5"}, {b, "User.A*2"}},
       {"CellChanged " + n + "!User.A", "FormulaChanged " + n + "!User.A", "CellChanged " + n + "!User.B",
        "FormulaChanged " + n + "!User.B", "CellChanged " + n + "!User.C"}, 11},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    shape->WriteFormulas(Addresses({kSectionUser, a, 0, kSectionUser, b, 0, kSectionUser, c, 0}),
                         ole::SafeArray::Of({ole::Variant("1"), ole::Variant("User.A*2"), ole::Variant("User.B+1")}),
                         0);
    events->Clear();
    std::vector<std::int16_t> addresses;
    std::vector<ole::Variant> formulas;
    for (const Write& write : test.writes) {
      addresses.insert(addresses.end(), {kSectionUser, write.row, 0});
      formulas.emplace_back(write.formula);
    }
    ole::SafeArray list = ole::SafeArray::Vector(1, static_cast<std::int32_t>(addresses.size()), ole::vtInteger);
    for (std::size_t i = 0; i < addresses.size(); ++i) list.Set(static_cast<std::int32_t>(i + 1), ole::Variant(addresses[i]));
    ole::SafeArray texts = ole::SafeArray::Vector(1, static_cast<std::int32_t>(formulas.size()), ole::vtVariant);
    for (std::size_t i = 0; i < formulas.size(); ++i) texts.Set(static_cast<std::int32_t>(i + 1), formulas[i]);
    shape->WriteFormulas(list, texts, 0);
    EXPECT_EQ(events->lines, test.events);
    EXPECT_DOUBLE_EQ(shape->CellNumber("User.C"), test.c);
  }
}

TEST_F(CellTest, RowsInsertRemoveAndRenameAsTheTablesExpect) {
  EXPECT_EQ(shape->InsertNamedRow(kSectionUser, "_Action", 0), 1);
  EXPECT_EQ(shape->InsertNamedRow(kSectionConnections, "PID12BeginX", 185), 2);
  EXPECT_EQ(shape->Sheet().Row(kSectionConnections, 2)->tag, 185);
  shape->InsertRow(kSectionUser, 0, 0);  // new rows stand first
  EXPECT_EQ(shape->RowOfCell("User._Action"), 2);
  EXPECT_EQ(shape->RowCount(kSectionUser), 3);
  auto held = shape->CellByName("User._Action");
  held->SetFormula("9");
  shape->RemoveRow(kSectionUser, 0);  // later rows move up
  EXPECT_EQ(held->RowIndex(), 1);
  EXPECT_DOUBLE_EQ(held->Value(), 9);
  auto renamed = shape->CellByName("Connections.PID12BeginX");
  renamed->SetRowName("PID14BeginX");
  EXPECT_TRUE(shape->HasCell("Connections.PID14BeginX"));
  EXPECT_FALSE(shape->HasCell("Connections.PID12BeginX"));
  shape->SectionAt(kSectionUser)->RowAt(1)->SetName("_Other");
  EXPECT_EQ(held->Name(), "User._Other");
  shape->RemoveRow(kSectionUser, 1);
  EXPECT_EQ(ErrorOf([&] { held->Value(); }), kErrorDeleted);
  shape->InsertRows(kSectionScratch, 0, 0, 3);
  EXPECT_EQ(shape->RowCount(kSectionScratch), 3);
  shape->RemoveSection(kSectionScratch);
  EXPECT_FALSE(shape->HasSection(kSectionScratch));
}

// Many named rows in one section, several of one name written in other
// cases: each name finds its row in any case, the first of a name wins until
// it goes, and a row found by a name it no longer has is never found.
TEST_F(CellTest, EveryNamedRowOfABigSectionIsFoundByItsNameInAnyCase) {
  constexpr int kRows = 70;
  for (int i = 0; i < kRows; ++i) {
    shape->InsertNamedRow(kSectionUser, "Row" + std::to_string(i), 0);
    shape->SetFormula("User.Row" + std::to_string(i), std::to_string(i));
  }
  const int twin = shape->InsertNamedRow(kSectionUser, "ROW7", 0);
  shape->SetFormula(CellLocation{shape->Sheet().Row(kSectionUser, twin), 0}, "700");
  for (int i = 0; i < kRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(shape->CellByName("User.row" + std::to_string(i))->Value(), i);
    EXPECT_DOUBLE_EQ(shape->CellByName("user.ROW" + std::to_string(i))->Value(), i);
  }
  EXPECT_FALSE(shape->HasCell("User.Row" + std::to_string(kRows + 1)));

  // The first "Row7" goes: its twin of the same name is found in its place,
  // and every row behind it still by its own name.
  shape->RemoveRow(kSectionUser, shape->RowOfCell("User.Row7"));
  EXPECT_DOUBLE_EQ(shape->CellByName("User.Row7")->Value(), 700);
  EXPECT_DOUBLE_EQ(shape->CellByName("User.Row69")->Value(), 69);

  shape->CellByName("User.Row30")->SetRowName("Moved");
  EXPECT_FALSE(shape->HasCell("User.Row30"));
  EXPECT_DOUBLE_EQ(shape->CellByName("User.MOVED")->Value(), 30);
  shape->CellByName("User.Row31")->SetRowName("Row30");  // a name another row had
  EXPECT_DOUBLE_EQ(shape->CellByName("User.Row30")->Value(), 31);
  EXPECT_FALSE(shape->HasCell("User.Row31"));
}

TEST_F(CellTest, BulkAccessReadsWritesAndRecordsItsFlags) {
  ole::SafeArray addresses = Addresses({1, 1, 0, 1, 1, 1, 1, 1, 6, 242, 0, 0});
  ole::SafeArray values = ole::SafeArray::Of({ole::Variant(2.0), ole::Variant(3.0), ole::Variant(30.0), ole::Variant(7.0)});
  ole::SafeArray units = ole::SafeArray::Of({ole::Variant(32), ole::Variant(65), ole::Variant(81), ole::Variant("")});
  shape->WriteValues(addresses, values, ole::Variant(units), 2);
  ole::SafeArray read = shape->ReadValues(addresses, 0, ole::Variant(units));
  EXPECT_EQ(read.LBound(), 1);
  EXPECT_DOUBLE_EQ(read.At(1).ToDouble(), 2);
  EXPECT_DOUBLE_EQ(read.At(2).ToDouble(), 3);
  EXPECT_NEAR(read.At(3).ToDouble(), 30, 1e-9);
  EXPECT_DOUBLE_EQ(read.At(4).ToDouble(), 7);

  shape->WriteFormulas(Addresses({242, 0, 0, 243, 0, 0}),
                       ole::SafeArray::Of({ole::Variant(4), ole::Variant("\"Tag-1\"")}), 10);
  ole::SafeArray formulas = shape->ReadFormulas(Addresses({242, 0, 0, 243, 0, 0}));
  EXPECT_EQ(formulas.At(1).ToText(), "4");
  EXPECT_EQ(formulas.At(2).ToText(), "\"Tag-1\"");
  ole::SafeArray asText = shape->ReadValues(Addresses({243, 0, 0}), 3, ole::Variant(ole::SafeArray::Of({ole::Variant("")})));
  EXPECT_EQ(asText.At(1).ToText(), "Tag-1");

  auto writes = app->CallLog().CallsOf("TavloShape.WriteFormulas");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].args, "10, 2");
  EXPECT_EQ(app->CallLog().CallsOf("TavloShape.WriteValues")[0].args, "[32 65 81 \"\"], 2");

  // One bad address: nothing of the batch is written.
  std::string before = SheetDump::Of(*shape);
  EXPECT_EQ(ErrorOf([&] {
              shape->WriteFormulas(Addresses({242, 0, 0, 242, 9, 0}), ole::SafeArray::Of({ole::Variant("1"), ole::Variant("2")}), 0);
            }),
            kErrorNoSuchCell);
  EXPECT_EQ(ErrorOf([&] { shape->ReadValues(Addresses({242, 0}), 0, ole::Variant()); }), ole::rt::kInvalidCall);
  EXPECT_EQ(SheetDump::Of(*shape), before);
}

// A formula that does not parse is refused when it is written, by the cell
// and by the bulk write (which then writes none of its cells); the error
// names the cell, its address and the formula, and nothing changes.
TEST_F(CellTest, AFormulaThatDoesNotParseIsRefusedOnWriteAndChangesNothing) {
  shape->SetFormula("User._AssocRow", "2");
  app->Idle();
  app->ClearUndo();
  events->Clear();
  const std::string before = SheetDump::Of(*shape);
  struct Case {
    const char* formula;
    const char* problem;
  };
  const Case cases[] = {
      {"((1+", "at its end"},
      {"Width *", "at its end"},
      {"FOO(1)", "at character 1"},
      {"\"open", "at character 1"},
      {"IF(1,2)", "IF"},
      {"1 2", "at character 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const auto check = [&](const std::function<void()>& write) {
      try {
        write();
        ADD_FAILURE() << "the formula was taken";
      } catch (const ole::AutomationError& e) {
        EXPECT_EQ(e.Number(), kErrorBadFormula);
        for (const std::string& part : {std::string("User._AssocRow (242, 0, 0)"),
                                        "\"" + std::string(c.formula) + "\"", std::string(c.problem)})
          EXPECT_NE(e.Description().find(part), std::string::npos) << e.Description();
      }
      EXPECT_EQ(SheetDump::Of(*shape), before);
    };
    check([&] { shape->CellByName("User._AssocRow")->SetFormula(c.formula); });
    check([&] {
      shape->WriteFormulas(Addresses({243, 0, 0, 242, 0, 0}),
                           ole::SafeArray::Of({ole::Variant("\"Tag-2\""), ole::Variant(c.formula)}), 10);
    });
  }
  EXPECT_TRUE(events->lines.empty());
  app->Idle();
  EXPECT_EQ(app->UndoManager().UndoCount(), 0u);
  EXPECT_EQ(shape->CellByName("User._AssocRow")->Formula(), "2");
}

TEST_F(CellTest, AValueWrittenToTheActionCellIsUndoneWithItsFormula) {
  auto cell = shape->CellByName("User._AssocRow");
  cell->SetFormula("\"kept\"");
  app->Idle();
  cell->SetValue(2);
  app->Idle();
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(cell->Formula(), "\"kept\"");
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(cell->Formula(), "2");
}

}  // namespace
}  // namespace tavlo::testing
