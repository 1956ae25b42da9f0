// The seven cell tables checked by their rules, and what their cells do on
// the host: tag and handle hiding, the association line, the label's
// unavailable items, the action codes of menu items and double clicks, and
// translated texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "Automation/ScopeGuard.h"
#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloUserActions.h"

namespace formbay::test {
namespace {

using Key = std::tuple<int, std::string, int>;

// The row goes into the key as text, so keys sort "10" before "2". Table order therefore has to be
// kept apart from any map or set of keys.
Key KeyOf(const CellEntry& e) { return {e.section, std::string(e.row), e.cell}; }

// For each type, the rows its table uses are collected by section into sets and compared with the
// rows listed in TypeCases(). Since whole sets are compared, a row that is never filled fails just
// as one too many does.
TEST(CellTableRulesTest, EachTableNamesEveryCellOnceAndOnlyRowsItsBuilderMakes) {
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.name);
    const CellTable& table = c.table();
    EXPECT_EQ(table.Size(), c.cells);
    std::set<Key> keys;
    std::set<std::string> userRows, actionRows, controlRows;
    for (const CellEntry& e : table.Entries()) {
      // insert() returns false in second when the key is already there, so a cell listed twice
      // fails here with its section, row and cell.
      EXPECT_TRUE(keys.insert(KeyOf(e)).second) << e.section << "/" << e.row << "/" << e.cell;
      if (e.section == 242) {
        EXPECT_TRUE(e.NamedRow()) << e.row;
        userRows.insert(std::string(e.row));
      }
      if (e.section == 7) {
        EXPECT_EQ(e.row, "Association");
      }
      if (e.section == 240) actionRows.insert(std::string(e.row));
      if (e.section == 9) controlRows.insert(std::string(e.row));
      // Outside sections 242 and 7 a row must be a number written as text. The test of translated
      // texts passes such rows to std::stoi, which would throw on a name.
      if (e.section != 242 && e.section != 7) {
        EXPECT_FALSE(e.NamedRow()) << e.row;
      }
      // Types drawn as a line may have no cells in sections 6, 7 and 10.
      if (c.line) {
        EXPECT_TRUE(e.section != 7 && e.section != 10 && e.section != 6) << e.section;
      }
    }
    // Every row the builder made, and no other, is filled.
    EXPECT_EQ(userRows, std::set<std::string>(c.userRows.begin(), c.userRows.end()));
    // Cell 0 stands for the whole Association row: the type must have it exactly when its case
    // says so. Keys are unique in the set, so the count is 0 or 1.
    EXPECT_EQ(keys.count({7, "Association", 0}) == 1, c.association);
    std::set<std::string> builtActions, builtControls;
    // Rows are numbered from 0 without gaps: three action rows give "0", "1" and "2". A table that
    // filled "0", "1" and "3" would fail on both the gap and the extra row.
    for (int r = 0; r < c.actionRows; ++r) builtActions.insert(std::to_string(r));
    for (int r = 0; r < c.controlRows; ++r) builtControls.insert(std::to_string(r));
    EXPECT_EQ(actionRows, builtActions);
    EXPECT_EQ(controlRows, builtControls);
  }
}

// Checks each entry's text ids against its formula in both directions: the quoted texts must be
// those the ids load, and ids may stand only on the cells the user sees. An id of 0 is an empty
// slot and is skipped.
TEST(CellTableRulesTest, MenuTextsPromptsAndTipsComeFromTheStringTable) {
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.name);
    for (const CellEntry& e : c.table().Entries()) {
      std::vector<std::string> english;
      for (std::int16_t id : e.texts)
        if (id != 0) english.push_back(LoadResString(id));
      // What the table shows is the English text of the rows it names.
      if (!english.empty()) {
        // The order counts too, because two vectors are compared: the first id must load the first
        // quoted text of the formula.
        EXPECT_EQ(QuotedTexts(e.formula), english) << e.formula;
      }
      // In section 240 only cells 0 and 1 carry texts, and a formula that is just a quoted
      // underscore needs none. In section 9 only cell 8 does.
      const bool shown = (e.section == 240 && (e.cell == 0 || e.cell == 1) && e.formula != "\"_\"") ||
                         (e.section == 9 && e.cell == 8);
      // This equality catches both mistakes: a visible cell whose text is written straight into
      // the formula without an id, and an id on a cell that should have none.
      EXPECT_EQ(!english.empty(), shown) << e.section << "/" << e.row << "/" << e.cell << " " << e.formula;
    }
  }
}

// How a table differs from the one it is made from: the cells it lacks, the
// cells it adds, those whose formula changed, and those that moved.
struct Difference {
  // A cell found in both tables can be in changed and in moved at once, as the formula and the
  // position are compared separately.
  std::set<Key> removed, added, changed, moved;
  bool operator==(const Difference&) const = default;
};

// Compares two tables twice over: the maps find cells removed, added or changed by key, and the
// vectors keep the table order, which the maps lose, to find a moved cell. It can name one moved
// cell; anything more tangled gives a marker key.
Difference Compare(const CellTable& base, const CellTable& derived) {
  std::map<Key, std::string> before, after;
  std::vector<Key> order, derivedOrder;
  for (const CellEntry& e : base.Entries()) {
    before[KeyOf(e)] = std::string(e.formula);
    order.push_back(KeyOf(e));
  }
  for (const CellEntry& e : derived.Entries()) {
    after[KeyOf(e)] = std::string(e.formula);
    derivedOrder.push_back(KeyOf(e));
  }
  Difference d;
  for (const auto& [key, formula] : before) {
    if (!after.count(key)) d.removed.insert(key);
    else if (after[key] != formula) d.changed.insert(key);
  }
  for (const auto& [key, formula] : after)
    if (!before.count(key)) d.added.insert(key);
  // The cells both have, in each table's order: a cell whose neighbours in
  // one order are not its neighbours in the other moved.
  std::vector<Key> common, derivedCommon;
  // Both lists end up with the same keys, since each keeps only what the other table has too. With
  // every key unique, as the first test demands, they have equal length, and the loop below can
  // use one index for both.
  for (const Key& k : order)
    if (after.count(k)) common.push_back(k);
  for (const Key& k : derivedOrder)
    if (before.count(k)) derivedCommon.push_back(k);
  for (std::size_t i = 0; i < common.size(); ++i) {
    // Up to the first mismatch the orders agree, so one of the two cells found here must be the
    // moved one if only one has moved.
    if (common[i] == derivedCommon[i]) continue;
    // The one cell taken out and put elsewhere.
    auto without = [&](const Key& k) {
      std::vector<Key> a, b;
      for (const Key& x : common)
        if (x != k) a.push_back(x);
      for (const Key& x : derivedCommon)
        if (x != k) b.push_back(x);
      return a == b;
    };
    // With A B C D against A C D B the first mismatch is B and C; leaving out B gives A C D twice,
    // so B moved. With A B C D against A D B C leaving out B does not help, but leaving out D
    // gives A B C twice. When two neighbours are swapped both would fit, and the cell that comes
    // first in the base table is named.
    if (without(common[i])) d.moved.insert(common[i]);
    else if (without(derivedCommon[i])) d.moved.insert(derivedCommon[i]);
    else d.moved.insert({-1, "more than one cell", -1});
    // The mismatches that follow are the same move seen again, shifted by one place, so the first
    // one settles the result.
    break;
  }
  return d;
}

// Pins the exact differences between a table and the one it is made from. A change to a base table
// that should reach its derived table passes unseen here, but one that reaches only one of them
// shows up as an extra key.
TEST(CellTableRulesTest, TablesMadeFromAnotherDifferOnlyWhereTheirTypeDoes) {
  struct Case {
    const CellTable& derived;
    const CellTable& base;
    Difference difference;
  };
  // Each expected difference lists removed, added, changed and moved in that order. The valve, for
  // example, removes and adds nothing, has three changed formulas and one moved cell.
  const Case cases[] = {
      {ValveTable(), EquipmentTable(),
       {{}, {}, {{7, "Association", 3}, {7, "Association", 4}, {1, "17", 13}}, {{1, "17", 5}}}},
      {InstrumentTable(), EquipmentTable(),
       {{},
        {{242, "_ResizeWithText", 0}, {242, "_ResizeWithText", 1}, {242, "_SetWidth", 0}, {240, "5", 3},
         {240, "5", 1}, {240, "5", 4}, {240, "6", 0}, {1, "15", 0}},
        {{240, "5", 0}, {9, "0", 1}, {9, "1", 8}, {1, "17", 13}, {1, "12", 2}, {1, "12", 6}},
        {{1, "17", 5}}}},
      {SignalLineTable(), PipelineTable(),
       {{{242, "_TagShownInLabel", 0}, {242, "_TagShownInLabel", 1}, {242, "_Action", 0}, {242, "_Action", 1},
         {240, "1", 3}, {240, "1", 1}, {240, "2", 0}, {240, "3", 3}, {240, "3", 0}, {240, "3", 1},
         {240, "3", 4}, {240, "4", 0}},
        {{240, "0", 4}},
        {{242, "_TextCH", 0}, {240, "0", 3}, {240, "0", 0}, {240, "0", 1}, {240, "1", 0}, {1, "15", 13},
         {1, "17", 5}, {1, "5", 2}},
        {}}},
      {LabelTable(), AnnotationTable(),
       {{{240, "0", 4}, {240, "1", 1}, {240, "1", 3}, {240, "1", 4}},
        {{242, "_TagField", 0}, {242, "_TagField", 1}, {242, "_HideShape", 0}, {242, "_HideShape", 1},
         {240, "0", 5}, {240, "2", 3}, {240, "2", 1}, {240, "2", 5}, {240, "3", 3}, {240, "3", 0},
         {240, "3", 1}, {240, "3", 5}, {240, "4", 0}, {240, "5", 3}, {240, "5", 0}, {240, "5", 1},
         {240, "5", 4}, {240, "6", 3}, {240, "6", 0}, {240, "6", 1}, {240, "6", 4}, {240, "7", 0},
         {6, "0", 2}, {6, "0", 3}, {6, "0", 4}},
        {{240, "0", 3}, {240, "0", 0}, {240, "0", 1}, {240, "1", 0}, {240, "2", 0}, {10, "0", 2},
         {1, "15", 11}, {1, "17", 5}, {1, "5", 2}},
        {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.derived.Name());
    // The base goes first: swapping the arguments would turn removed cells into added ones.
    const Difference d = Compare(c.base, c.derived);
    EXPECT_EQ(d.removed, c.difference.removed);
    EXPECT_EQ(d.added, c.difference.added);
    EXPECT_EQ(d.changed, c.difference.changed);
    EXPECT_EQ(d.moved, c.difference.moved);
  }
}

// ---- on the host

class CellTablesTest : public ConversionFixture {
 protected:
  // A shape of a master's page converted to the type, with a tag text.
  std::shared_ptr<tavlo::TavloShape> Converted(const TypeCase& c, const std::string& text = "P-101") {
    const auto master = NewMaster(c.name);
    const auto shape = c.line ? master->Drawing()->DrawLine(0, 0, 2, 0) : Rectangle(master);
    engine.Cells().AddSolutionRows(Wizard(c), shape);
    engine.Cells().SetFormulas(Wizard(c), shape);
    shape->SetText(text);
    return shape;
  }
  // A misspelt type name throws and fails the test that used it, rather than letting it run on
  // some other type.
  static const TypeCase& Type(const std::string& name) {
    for (const TypeCase& c : TypeCases())
      if (name == c.name) return c;
    throw std::logic_error(name);
  }
  // Rows are numbers here, also for named ones, unlike the text rows of the table entries.
  static ole::Variant Value(tavlo::TavloShape& shape, int section, int row, int cell) {
    return shape.CellValue(shape.Locate(section, row, cell));
  }
  static double Number(tavlo::TavloShape& shape, const std::string& name) { return shape.CellNumber(name); }
};

// A hidden tag shows in two cells that must agree: User._TextCH is 5 instead of 0, and cell 5 of
// row 17 in section 1 is true. Each case turns on at most one switch, on the shape or on its page.
TEST_F(CellTablesTest, TagsAndTextHandlesHideByTheShapesThePagesAndTheLabelsSwitch) {
  struct Case {
    const char* type;
    const char* cell;  // the switch turned on
    bool onPage;
    bool hides;
  };
  const Case cases[] = {
      {"Equipment", nullptr, false, false},
      {"Equipment", "User._HideTag", false, true},
      {"Equipment", "User._HideTag", true, true},
      {"Equipment", "User._TagShownInLabel", false, true},
      {"Valve", "User._TagShownInLabel", false, true},
      {"Instrument", "User._HideTag", true, true},
      {"Pipeline", nullptr, false, false},
      {"Pipeline", "User._TagShownInLabel", false, true},
      {"Pipeline", "User._HideTag", true, true},
      {"SignalLine", nullptr, false, false},
      {"SignalLine", "User._HideTag", false, true},
      {"SignalLine", "User._HideTag", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + (c.cell ? c.cell : "no switch") + (c.onPage ? " of the page" : ""));
    const auto shape = Converted(Type(c.type));
    const auto page = shape->Page()->OwnSheet();
    if (c.cell) (c.onPage ? page : shape)->SetFormula(c.cell, "1");
    EXPECT_EQ(Number(*shape, "User._TextCH"), c.hides ? 5 : 0);
    EXPECT_EQ(Value(*shape, 1, 17, 5).ToBool(), c.hides);
    if (c.cell && c.onPage) {
      // The page's switch must work through the shape's formulas, not by being copied into the
      // shape. That is why the shape's own switch still reads 0, and why clearing the page's
      // switch brings the tag back at once.
      EXPECT_EQ(Number(*shape, "User._HideTag"), 0);  // the shape's own switch stays
      page->SetFormula(c.cell, "0");
      EXPECT_EQ(Number(*shape, "User._TextCH"), 0);
    }
  }
  // A signal line knows no label flag; an empty text hides the handle.
  EXPECT_EQ(Number(*Converted(Type("Equipment"), ""), "User._TextCH"), 5);
  EXPECT_EQ(Number(*Converted(Type("SignalLine"), ""), "User._TextCH"), 5);
}

// Cell 2 of row 0 in section 10 is true while the line is hidden. Either of two switches shows it,
// and a label's User._HideShape keeps it hidden.
TEST_F(CellTablesTest, TheAssociationLineShowsWhileSelectedOrAsked) {
  struct Case {
    const char* type;
    const char* cell;
    bool hidden;
  };
  const Case cases[] = {
      {"Equipment", nullptr, true},           {"Equipment", "User._ShapeSelected", false},
      {"Equipment", "User._ShowAssocLine", false}, {"Instrument", "User._ShapeSelected", false},
      {"Annotation", nullptr, true},          {"Annotation", "User._ShowAssocLine", false},
      {"Annotation", "User._ShapeSelected", false}, {"Label", nullptr, true},
      {"Label", "User._ShapeSelected", false}, {"Label", "User._HideShape", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + (c.cell ? c.cell : "-"));
    const auto shape = Converted(Type(c.type));
    if (c.cell) shape->SetFormula(c.cell, "1");
    EXPECT_EQ(Value(*shape, 10, 0, 2).ToBool(), c.hidden);
  }
  // A hidden label hides its line in every case, and its text.
  const auto label = Converted(Type("Label"));
  // The cases above turn on one switch at a time. Here both showing switches are on as well, so
  // the line stays hidden only if User._HideShape outranks them.
  label->SetFormula("User._HideShape", "1");
  label->SetFormula("User._ShowAssocLine", "1");
  label->SetFormula("User._ShapeSelected", "1");
  EXPECT_TRUE(Value(*label, 10, 0, 2).ToBool());
  EXPECT_TRUE(Value(*label, 1, 17, 5).ToBool());
  // The standard annotation never hides its text.
  EXPECT_FALSE(Value(*Converted(Type("Annotation")), 1, 17, 5).ToBool());
}

// A menu item or double click leaves a number in User._Action, and that number is what is checked.
// Every case converts a new shape, so no code is left over from the case before.
TEST_F(CellTablesTest, MenuItemsAndDoubleClicksLeaveTheirActionCodes) {
  struct Case {
    const char* type;
    int row;  // -1: a double click
    double action;
  };
  // The same code can sit on different rows: 1 and 9 come from rows 0 and 1 of equipment but from
  // rows 2 and 3 of a label, whose row 0 and double click both leave 5. A double click on an
  // annotation leaves 0.
  const Case cases[] = {
      {"Equipment", 0, 1}, {"Equipment", 1, 9}, {"Equipment", -1, 10}, {"Valve", 0, 1},
      {"Valve", 1, 9},     {"Valve", -1, 10},   {"Instrument", 0, 1},  {"Instrument", 1, 9},
      {"Instrument", -1, 10}, {"Pipeline", 0, 1}, {"Pipeline", 1, 9}, {"Pipeline", -1, 10},
      {"Label", 0, 5},     {"Label", 2, 1},     {"Label", 3, 9},       {"Label", -1, 5},
      {"Annotation", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " row " + std::to_string(c.row));
    const auto shape = Converted(Type(c.type));
    // A label's rows 0, 2 and 3 cannot be picked while the status is below 3, so without this step
    // those picks would return false.
    if (std::string(c.type) == "Label") shape->SetFormula("User._AssocStatus", "3");
    if (c.row < 0) tavlo::TavloUserActions::DoubleClick(shape);
    else EXPECT_TRUE(tavlo::TavloUserActions::PickShapeMenu(shape, c.row));
    EXPECT_EQ(Number(*shape, "User._Action"), c.action);
  }
  // A signal line has no action cell: its double click opens its text.
  const auto line = Converted(Type("SignalLine"));
  tavlo::TavloUserActions::DoubleClick(line);
  EXPECT_FALSE(line->HasCell("User._Action"));
}

// Picks each item twice, so the switch goes from 0 to 1 and back to 0, which an item that only
// sets its switch would fail. The row differs by type: User._HideTag is on row 4 for equipment, 3
// for a pipeline and 0 for a signal line.
TEST_F(CellTablesTest, TogglesChangeOnlyTheShapesOwnSwitchAndItsCheckMark) {
  struct Case {
    const char* type;
    int row;
    const char* cell;
  };
  const Case cases[] = {
      {"Equipment", 3, "User._ShowAssocLine"}, {"Equipment", 4, "User._HideTag"},
      {"Instrument", 5, "User._ResizeWithText"}, {"Pipeline", 3, "User._HideTag"},
      {"SignalLine", 0, "User._HideTag"},     {"Annotation", 0, "User._ShowAssocLine"},
      {"Annotation", 1, "User._ResizeWithText"}, {"Label", 5, "User._ShowAssocLine"},
      {"Label", 6, "User._ResizeWithText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " row " + std::to_string(c.row));
    const auto shape = Converted(Type(c.type));
    EXPECT_FALSE(Value(*shape, 240, c.row, 4).ToBool());
    EXPECT_TRUE(tavlo::TavloUserActions::PickShapeMenu(shape, c.row));
    EXPECT_EQ(Number(*shape, c.cell), 1);
    EXPECT_TRUE(Value(*shape, 240, c.row, 4).ToBool());
    EXPECT_TRUE(tavlo::TavloUserActions::PickShapeMenu(shape, c.row));
    EXPECT_EQ(Number(*shape, c.cell), 0);
  }
  // The label flag hides a pipeline's tag but leaves its "Hide Tag" unchecked.
  const auto pipe = Converted(Type("Pipeline"));
  // This flag also sets User._TextCH to 5, so the check mark must follow User._HideTag itself and
  // not the hidden state of the tag.
  pipe->SetFormula("User._TagShownInLabel", "1");
  EXPECT_FALSE(Value(*pipe, 240, 3, 4).ToBool());
}

// The limit lies between 2 and 3: at 0, 1 and 2 cell 5 of rows 0, 2 and 3 is true and a pick is
// refused, at 3 and 4 it is false and the pick goes through. Cell and pick are checked together
// because the one must bring about the other.
TEST_F(CellTablesTest, ALabelsComponentItemsWaitForItsAssociation) {
  for (int status : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(status);
    const auto label = Converted(Type("Label"));
    label->SetFormula("User._AssocStatus", std::to_string(status));
    for (int row : {0, 2, 3}) {
      EXPECT_EQ(Value(*label, 240, row, 5).ToBool(), status < 3) << row;
      EXPECT_EQ(tavlo::TavloUserActions::PickShapeMenu(label, row), status >= 3) << row;
    }
    EXPECT_TRUE(tavlo::TavloUserActions::PickShapeMenu(label, 5));  // always available
  }
}

TEST_F(CellTablesTest, TipsResizingAndGuardsAreWrittenAsTheHostKeepsThem) {
  struct Case {
    const char* type;
    int section, row, cell;
    const char* formula;
  };
  // The texts must match to the letter, including the leading equals sign: the width formula of
  // the instrument's row 9 has one, the same formula in the label's row 8 does not. In the
  // annotation's tip the IF turns status 3 into 1 and 4 into 2 and leaves 0 to 2 as they are, so
  // those pairs share a tip.
  const Case cases[] = {
      {"Equipment", 9, 1, 8,
       "=INDEX(User._AssocStatus,\"Glue handle to another shape to form an Association;Drag handle off of "
       "shape to remove Association;Drag shape off of pipeline to remove Association\",,\"Error: Unknown "
       "Association code\")"},
      {"Annotation", 9, 0, 8,
       "=INDEX(IF(User._AssocStatus>2,User._AssocStatus-2,User._AssocStatus),\"Glue handle to another shape "
       "to form an Association;Drag handle off of shape to remove Association;Drag shape off of pipeline to "
       "remove Association\",,\"Error: Unknown Association code\")"},
      {"Instrument", 242, 9, 0,
       "=IF(User._ResizeWithText=1,SETF(\"Width\",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width)"},
      {"Label", 242, 8, 0, "IF(User._ResizeWithText=1,SETF(\"Width\",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width)"},
      {"Label", 6, 0, 3, "=IF(LineWeight<>0.24 pt,SETF(\"LineWeight\",0.24 pt),0)"},
      {"Equipment", 1, 12, 2, "=GUARD(MAX(TEXTWIDTH(TheText),8*Char.Size))"},
      {"Instrument", 1, 12, 2, "=GUARD(MAX(TEXTWIDTH(TheText),2*Char.Size))"},
      {"Pipeline", 1, 12, 2, "=MAX(TEXTWIDTH(TheText),8*Char.Size)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto shape = Converted(Type(c.type));
    EXPECT_EQ(FormulaAt(*shape, c.section, c.row, c.cell), c.formula);
  }
  // The number entries of the association handle are numbers.
  const auto valve = Converted(Type("Valve"));
  ole::SafeArray src, formulas;
  // ValveCells is given no shape, so the rows are added first through the same engine.Cells().
  engine.Cells().AddValveRows(Rectangle(NewMaster("Numbers")));
  engine.Cells().ValveCells(src, formulas);
  EXPECT_EQ(src.LBound(), 1);
  // Each cell takes three numbers in src, its section, row and cell, and one entry in formulas:
  // 132 cells make 396 numbers.
  EXPECT_EQ(src.UBound(), 396);
  EXPECT_EQ(formulas.UBound(), 132);
  int numbers = 0;
  for (std::int32_t i = 1; i <= 132; ++i)
    if (!formulas.At(i).IsString()) {
      ++numbers;
      // With arrays that start at 1, cell i has its section at 3i-2, its row at 3i-1 and its cell
      // at 3i. Cell 1 uses 1 to 3, and cell 132 uses 394 to 396.
      EXPECT_EQ(src.At(3 * i - 2).ToInt32(), 9);
      EXPECT_EQ(src.At(3 * i - 1).ToInt32(), 1);
    }
  EXPECT_EQ(numbers, 2);
  // An entry passed as a number reads back as plain digits, without an equals sign.
  EXPECT_EQ(FormulaAt(*valve, 9, 1, 4), "0");
}

// The arrays come in with other bounds, then serve two calls of different sizes. The bounds
// afterwards must be those of the last call alone: 72 cells with 216 numbers, then 133 cells with
// 399.
TEST_F(CellTablesTest, EachCallFillsFreshArraysOfItsOwnSize) {
  ole::SafeArray src = ole::SafeArray::Vector(0, 999);
  ole::SafeArray formulas = ole::SafeArray::Vector(0, 999);
  engine.Cells().AddSignalLineRows(Rectangle(NewMaster("Fresh")));
  engine.Cells().SignalLineCells(src, formulas);
  EXPECT_EQ(src.LBound(), 1);
  EXPECT_EQ(src.UBound(), 216);
  EXPECT_EQ(formulas.LBound(), 1);
  EXPECT_EQ(formulas.UBound(), 72);
  engine.Cells().AddLabelRows(Rectangle(NewMaster("Fresh")));
  engine.Cells().LabelCells(src, formulas);
  EXPECT_EQ(src.UBound(), 399);
  EXPECT_EQ(formulas.UBound(), 133);
}

// The library's texts of the conversion, with some translated.
std::shared_ptr<const ole::StringTable> Translated(const std::map<std::int16_t, std::string>& changes,
                                                   std::int16_t dropped = 0) {
  // Builds the table as lines of id, tab and text. Ids the library's own table lacks are left out
  // here too, and the default dropped value of 0 drops nothing because the loop starts at 8800.
  std::string source;
  for (std::int16_t row = 8800; row <= 8962; ++row) {
    if (row == dropped || !OwnStringTable().Has(row)) continue;
    const auto changed = changes.find(row);
    source += std::to_string(row) + "\t" + (changed != changes.end() ? changed->second : LoadResString(row)) + "\n";
  }
  return std::make_shared<const ole::StringTable>(source);
}

TEST_F(CellTablesTest, TranslatedTextsGoInQuotedEvenWithQuotesInThem) {
  const auto translated = Translated({{8902, "Datenblatt \"bearbeiten\""},
                                      {8905, "Ziehen \"hier\";Loesen;Abziehen"},
                                      {8894, "Alle \"Tags\" ein/aus"}});
  // The guard is set before the strings are replaced, so they are put back to nullptr however the
  // test ends, also when a conversion throws.
  const ole::ScopeExit restore([this] { Context().ReplacedStrings = nullptr; });
  Context().ReplacedStrings = translated;
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.name);
    const auto shape = Converted(c);
    for (const CellEntry& e : c.table().Entries()) {
      // FormulaAt needs a row number: a named row is looked up by its name, any other is already a
      // number in text form.
      const int row = e.NamedRow() ? *engine.Cells().Rows().Member(e.row) : std::stoi(std::string(e.row));
      const std::string formula = FormulaAt(*shape, e.section, row, e.cell);
      // A quote from a translation that was not doubled would end the string too early, and the
      // rest of the formula would no longer parse.
      EXPECT_NO_THROW(tavlo::Formula::Parse(formula)) << formula;
    }
  }
  const auto equipment = Converted(Type("Equipment"));
  // The formula holds the text with its inner quotes doubled, and its value gives them back
  // single. Checking both shows that the text is quoted once, not twice.
  EXPECT_EQ(FormulaAt(*equipment, 240, 0, 0), tavlo::QuoteText("Datenblatt \"bearbeiten\""));
  EXPECT_EQ(Value(*equipment, 240, 0, 0).ToText(), "Datenblatt \"bearbeiten\"");
  // This row was not among the changes, so the copied English text must still arrive.
  EXPECT_EQ(FormulaAt(*equipment, 240, 1, 0), "\"Edit Tag Number...\"");
  EXPECT_NE(FormulaAt(*equipment, 9, 1, 8).find("\"Ziehen \"\"hier\"\";Loesen;Abziehen\""), std::string::npos);
  EXPECT_EQ(Value(*equipment->Page()->OwnSheet(), 242, 0, 1).ToText(), "Alle \"Tags\" ein/aus");
  // The prompts of the user cells stay English.
  EXPECT_EQ(FormulaAt(*equipment, 242, 0, 1), "\"Determines if the tag should be shown or hidden\"");
}

TEST_F(CellTablesTest, ATextTheTableLacksStopsTheWriteBeforeAnyCell) {
  const ole::ScopeExit restore([this] { Context().ReplacedStrings = nullptr; });
  Context().ReplacedStrings = Translated({}, 8905);
  const auto master = NewMaster("Missing");
  const auto shape = Rectangle(master);
  engine.Cells().AddSolutionRows(Wizard(kCWEquipment), shape);
  // Calls recorded while adding the rows are dropped, so what CallsOf finds later can only come
  // from SetFormulas.
  ForgetCalls();
  try {
    engine.Cells().SetFormulas(Wizard(kCWEquipment), shape);
    ADD_FAILURE() << "written";
  } catch (const ole::AutomationError& e) {
    // The error number is made from the id of the missing text, and the description names it as
    // well, so a caller can tell which row is lacking.
    EXPECT_EQ(e.Number(), ole::ObjectError(8905));
    EXPECT_NE(e.Description().find("8905"), std::string::npos);
  }
  // Two proofs that nothing was written: no write call was recorded, and a cell that needs no
  // missing text is still empty. Texts must therefore be looked up before the write starts.
  EXPECT_TRUE(CallsOf("TavloShape.WriteFormulas").empty());
  EXPECT_EQ(FormulaAt(*shape, 240, 0, 3), "");
  // A pipeline names no association tip, so it converts.
  const auto pipe = master->Drawing()->DrawLine(0, 0, 1, 0);
  engine.Cells().AddSolutionRows(Wizard(kCWPipeline), pipe);
  // The table without 8905 is still in use, so this passes only if a conversion looks up just the
  // texts its own type names.
  engine.Cells().SetFormulas(Wizard(kCWPipeline), pipe);
  EXPECT_EQ(FormulaAt(*pipe, 240, 0, 0), "\"Edit Datasheet\"");
}

}  // namespace
}  // namespace formbay::test
