// The wizard's page of shape types and datasheets through the command
// client, its controls used as a person uses them: the proposals, the
// locked datasheet cells, new datasheet names, the clipboard and Fill
// Down, the checks of Next, Back and the help topic.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "FormbayDLL/Wizard/frm5Datasheets.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Windowing/Keyboard.h"
#include "FormbayDLL/Grid/CGridControl.h"
#include "System/HelpViewer.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::FlexGrid;
using forms::Form;
using forms::OptionButton;

// The tests compare whole message texts, so each of these has to match the page's wording to the
// character, line breaks included.
constexpr const char* kLocked = "Cell is locked from edit";
constexpr const char* kTaken = "This datasheet name already exists.";
// The refused name follows the two line breaks: for "../x" the full message is this text and then
// ../x.
constexpr const char* kInvalid = "You have entered an invalid filename.\r\n\r\n";
constexpr const char* kNoType = "You have not assigned a shape type to any of the shapes.";
constexpr const char* kNamePrompt = "Enter a name for this datasheet:";

// Tests queue their handlers first and then call RunWizard, which shows the pages and so runs the
// handlers. Most checks therefore sit inside lambdas, and whatever those capture by reference must
// still exist while RunWizard runs. The order of the masters is the order of the rows: the first
// name given is row 1.
class DatasheetsPageTest : public WizardFixture {
 protected:
  // The fixture's stencil holds a master of each name; pages 1, 2 and 4
  // lead to the types page from it (in the Shape Conversion Wizard), and
  // each display of the types page is handled by one of `displays` in turn.
  void OnTypesPage(const std::vector<std::string>& masters, std::vector<std::function<void(frm5Datasheets&)>> displays) {
    for (const std::string& name : masters) PlainMaster(name);
    NextToStencilPage(true, true);
    // Copied into the handler by value, because the handler runs long after this function has
    // returned.
    const std::string name = stencil->Name();
    OnPage("frm4Stencil", [name](Form& f) {
      // The stencil is picked when the list shows no text; a choice that is already there is left
      // as it is.
      if (f.Get<forms::ComboBox>("cmbStencilList").Text().empty()) PickOpenStencil(f, name);
      f.Get<CommandButton>("cmdNext").UserClick();
    }, true);
    // Each display gets a handler of its own, holding its own copy of the function, as the vector
    // is gone by the time the page opens. A test that expects the page again can add further
    // handlers after this call, and they are served later.
    for (auto& display : displays)
      OnPage("frm5Datasheets", [display](Form& f) {
        // The cast to a reference throws if the form shown is of another class, so a display never
        // works on the wrong page.
        display(dynamic_cast<frm5Datasheets&>(f));
        // A page the display left open ends the run as Cancel does.
        if (f.Visible()) f.Get<CommandButton>("cmdCancel").UserClick();
      });
  }
  // Answers the library's input box for a new datasheet's name with what
  // `answer` makes of the suggestion.
  void AnswerNameBox(std::function<std::string(const std::string&)> answer, bool always = false) {
    // Without `always` one call answers one box, so a test makes as many calls as it expects
    // boxes, in the order it expects them. `answer` is given the text standing in the box, which
    // is the page's suggestion, and its result replaces that text before OK is pressed.
    auto& expectation = driver->OnForm("dlgInputBox", [answer](Form& f) {
      EXPECT_EQ(f.Get<forms::Label>("lblPrompt").Caption(), kNamePrompt);
      EXPECT_EQ(f.Caption(), "New Datasheet");
      auto& box = f.Get<forms::TextBox>("txtInput");
      // Put as a paste puts it, control characters and all.
      box.Text(answer(box.Text()));
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    // Keeps this one handler for every later box, for tests that don't know or care how many will
    // open.
    if (always) expectation.Always();
  }
  // Row 1 is the first shape. Column 1 holds the shape type and column 2 the datasheet; the tests
  // use these numbers throughout.
  static std::string Cell(frm5Datasheets& page, std::int32_t row, std::int32_t col) {
    return page.Grid().TextRC(row, col);
  }
  // A key pressed with the grid focused, as a person presses it.
  static void Press(frm5Datasheets& page, std::int16_t key, std::int16_t shift = 0) {
    // The key goes to the desktop's keyboard, which is told no target, so the grid must have the
    // focus first or another control would get the key.
    page.Get<FlexGrid>("MSFlexGrid1").SetFocus();
    forms::Desktop::Instance().Keys().Press(key, shift);
  }
  // The first pair is the cell where the selection starts and the second where it ends, so row1
  // may be greater than row2.
  static void Select(frm5Datasheets& page, std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) {
    page.Get<FlexGrid>("MSFlexGrid1").UserSelect(row1, col1, row2, col2);
  }
};

// ---- the proposals of a type

struct ProposalCase {
  // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* name;
  // The name of the one master, and so of the one row, that the page shows.
  const char* shape;
  const char* type;
  const char* before;  // the datasheet cell's text first ("" none)
  // What the datasheet cell must hold once `type` has been chosen.
  const char* proposed;
};

// GoogleTest finds this by its argument's type and prints the case's name in a failure; without it
// the struct would be printed as raw bytes.
void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.name; }

class ProposalTest : public DatasheetsPageTest, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ProposalTest, ChoosingATypeProposesADatasheetForAnEmptyCell) {
  const ProposalCase& c = GetParam();
  OnTypesPage({c.shape}, {[&](frm5Datasheets& page) {
    // A row without a type has its datasheet cell locked, so the row is made Equipment before a
    // datasheet can be put there. In the "Pipelines" case the type then changes from Equipment to
    // Valve while the cell is already filled, and the text must survive.
    if (*c.before) {
      ChooseType(page, 1, "Equipment");
      ChooseDatasheet(page, 1, c.before);
    }
    // The choice under test. With an empty cell it also writes the proposal into column 2, which
    // the next checks read.
    ChooseType(page, 1, c.type);
    EXPECT_EQ(Cell(page, 1, 1), c.type);
    EXPECT_EQ(Cell(page, 1, 2), c.proposed);
    EXPECT_FALSE(page.Grid().CellLocked(1, 2));
  }});
  EXPECT_TRUE(RunWizard(true));
}

// "Gate Valve 2" contains the type name "Valve", so that is proposed. "Pump 1" contains no type
// name and falls back on the row's own type, Equipment. "control valve" has the word in small
// letters, which doesn't match "Valve", so the row's type Instrument is proposed instead.
INSTANTIATE_TEST_SUITE_P(
    Types, ProposalTest,
    ::testing::Values(ProposalCase{"TheTypeNamedInTheShapesName", "Gate Valve 2", "Valve", "", "Valve"},
                      ProposalCase{"TheRowsOwnTypeWhenNoneIsNamed", "Pump 1", "Equipment", "", "Equipment"},
                      ProposalCase{"NamesCompareWithLetterCase", "control valve", "Instrument", "", "Instrument"},
                      ProposalCase{"AFilledCellIsKept", "Gate Valve 2", "Valve", "Pipelines", "Pipelines"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatasheetsPageTest, ATypeWithoutDatasheetEmptiesAndLocksTheSelectedRows) {
  OnTypesPage({"Pump 1", "Pump 2"}, {[&](frm5Datasheets& page) {
    for (const char* type : {"Annotation", "Signal line", ""}) {
      SCOPED_TRACE(type);
      // Both rows go back to Equipment in each round, so their cells are filled and unlocked again
      // and the emptying seen below is the work of this round's type.
      for (std::int32_t row : {1, 2}) ChooseType(page, row, "Equipment");
      EXPECT_EQ(Cell(page, 2, 2), "Equipment");
      EXPECT_FALSE(page.Grid().CellLocked(2, 2));
      // One pick in the type list must reach both selected rows, also when the selection starts at
      // row 2 and ends at row 1.
      Select(page, 2, 1, 1, 1);  // from the active row up
      page.Get<CommandButton>("cmdDropType").UserClick();
      page.Get<forms::ComboBox>("cmbType").UserPick(type);
      for (std::int32_t row : {1, 2}) {
        EXPECT_EQ(Cell(page, row, 2), "");
        EXPECT_TRUE(page.Grid().CellLocked(row, 2));
      }
      // A locked cell takes no list and no typing.
      page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(1, 2);
      EXPECT_FALSE(page.Get<CommandButton>("cmdDropDS").Visible());
      // Shown() is compared with a list of exactly one message, so those of earlier rounds must be
      // dropped first.
      ForgetMessages();
      Press(page, 'A');
      EXPECT_EQ(Shown(), std::vector<std::string>{kLocked});
    }
  }});
  EXPECT_TRUE(RunWizard(true));
}

// Next stores the grid's choices, and Back from the fields page shows the types page again, which
// must rebuild texts and locks from what was stored. The second display has its own handler,
// queued after the one of OnTypesPage.
TEST_F(DatasheetsPageTest, TheGridShowsTheStoredChoicesAndLocksByType) {
  OnTypesPage({"Pump 1", "Note"},
              {[&](frm5Datasheets& page) {
                 ChooseType(page, 1, "Equipment");
                 ChooseType(page, 2, "Annotation");
                 page.Get<CommandButton>("cmdNext").UserClick();
               }});
  OnPage("frm6Fields", [](Form& f) { f.Get<CommandButton>("cmdBack").UserClick(); });
  OnPage("frm5Datasheets", [&](Form& f) {
    auto& page = dynamic_cast<frm5Datasheets&>(f);
    // Each row reads shape|type|datasheet, so "Note|Annotation|" is a row with a type and an empty
    // datasheet cell.
    EXPECT_EQ(GridRows(page), (std::vector<std::string>{"Pump 1|Equipment|Equipment", "Note|Annotation|"}));
    EXPECT_FALSE(page.Grid().CellLocked(1, 2));
    EXPECT_TRUE(page.Grid().CellLocked(2, 2));
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_TRUE(RunWizard(true));
  // The choices stored by Next are still in the model after the later Cancel. Its items count from
  // 1, like the rows.
  const auto& shapes = *wizard->State().Model.WizardShapes;
  EXPECT_EQ(shapes.Item(1)->ShapeType, kCWEquipment);
  EXPECT_EQ(shapes.Item(1)->DatasheetName, "Equipment");
  EXPECT_FALSE(shapes.Item(1)->DatasheetID.empty());
  EXPECT_EQ(shapes.Item(2)->ShapeType, kCWAnnotation);
  // The Annotation row counts as well: a shape is converted when it has a type, whether or not it
  // has a datasheet.
  EXPECT_EQ(wizard->State().Model.ShapesToConvert, 2);
}

// ---- new datasheets

TEST_F(DatasheetsPageTest, TheSuggestedNameCountsTheListsEntries) {
  // Collected outside the handlers, so that the suggestions can be checked as a whole once the
  // wizard has ended.
  std::vector<std::string> suggested;
  AnswerNameBox([&](const std::string& suggestion) {
    suggested.push_back(suggestion);
    return suggestion;
  }, true);
  OnTypesPage({"Pump 1", "Pump 2"}, {[&](frm5Datasheets& page) {
    // Taken before anything is added. With the project's four datasheets it is 4, so row 1 is
    // offered "Datasheet5"; adding that makes the count 5, and row 2 is offered "Datasheet6".
    const std::int16_t before = wizard->State().Model.WizardDatasheets->Count();
    for (std::int32_t row : {1, 2}) {
      ChooseType(page, row, "Equipment");
      ChooseDatasheet(page, row, "<New Datasheet>");
    }
    EXPECT_EQ(Cell(page, 1, 2), "Datasheet" + std::to_string(before + 1));
    EXPECT_EQ(Cell(page, 2, 2), "Datasheet" + std::to_string(before + 2));
    // New datasheets go to the end of the collection, so this is the one added for row 2.
    const auto& added = wizard->State().Model.WizardDatasheets->Item(before + 2);
    EXPECT_TRUE(added->NewDatasheet);
    EXPECT_NE(added->Fields, nullptr);
    EXPECT_TRUE(wizard->State().Model.NewDatasheetsAdded);
  }});
  EXPECT_TRUE(RunWizard(true));
  EXPECT_EQ(suggested.size(), 2u);
  EXPECT_EQ(wizard->State().Model.WizardDatasheets->Count(), 4 + 2);  // the project's four and the two added
  EXPECT_EQ(suggested, (std::vector<std::string>{"Datasheet5", "Datasheet6"}));
}

TEST_F(DatasheetsPageTest, ATakenOrUnfitNameIsRefusedAndNothingIsAdded) {
  struct Case {
    const char* name;
    const char* entered;
    std::string message;
  };
  // The last name holds a control character: the escape \x06 ends before the n, which is no
  // hexadecimal digit, so the name is "Ta", that character and "nks".
  const std::vector<Case> cases = {
      {"a datasheet of the project", "Equipment", kTaken},
      {"one added on the page, in other letters", "tanks", kTaken},
      {"a step out of the form folder", "../x", std::string(kInvalid) + "../x"},
      {"the parent folder", "..", std::string(kInvalid) + ".."},
      {"a delimiter of the shape data string", "Ta\x06nks", std::string(kInvalid) + "Ta\x06nks"},
  };
  // The first box adds "Tanks", which the case "tanks" needs in order to collide. The cases'
  // answers follow in the order of the loop below; the two orders must stay the same.
  AnswerNameBox([](const std::string&) { return "Tanks"; });
  for (const Case& c : cases) AnswerNameBox([&c](const std::string&) { return std::string(c.entered); });
  OnTypesPage({"Pump 1"}, {[&](frm5Datasheets& page) {
    ChooseType(page, 1, "Equipment");
    ChooseDatasheet(page, 1, "<New Datasheet>");
    // A fatal check, as the cases below rest on this datasheet being there; a failure leaves the
    // handler at once.
    ASSERT_EQ(Cell(page, 1, 2), "Tanks");
    // Both counts are taken after "Tanks" was added, so a refused name that slipped into the model
    // or into the list would show as one more.
    const std::int16_t count = wizard->State().Model.WizardDatasheets->Count();
    const std::int16_t entries = page.Get<forms::ComboBox>("cmbDS").ListCount();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ForgetMessages();
      ChooseDatasheet(page, 1, "<New Datasheet>");
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
      // A refusal puts back the cell's former datasheet; neither the refused name nor "<New
      // Datasheet>" may stay in it.
      EXPECT_EQ(Cell(page, 1, 2), "Tanks");
      EXPECT_EQ(wizard->State().Model.WizardDatasheets->Count(), count);
      EXPECT_EQ(page.Get<forms::ComboBox>("cmbDS").ListCount(), entries);
    }
  }});
  EXPECT_TRUE(RunWizard(true));
}

// ---- the clipboard and Fill Down

TEST_F(DatasheetsPageTest, PasteGoesOnlyIntoTheCopiedColumnBelowTheFirstRow) {
  // Only row 1 gets a type. Rows 2 and 3 start empty, so any text found in them later was pasted.
  OnTypesPage({"Pump 1", "Pump 2", "Pump 3"}, {[&](frm5Datasheets& page) {
    ChooseType(page, 1, "Equipment");
    page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(1, 1);
    Press(page, 'C', forms::vbCtrlMask);
    // The page remembers which column the text came from, and this decides where a paste is
    // accepted.
    EXPECT_EQ(page.CopiedColumn, 1);
    Press(page, 'V', forms::vbCtrlMask);  // the first row takes none
    page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(2, 2);
    Press(page, 'V', forms::vbCtrlMask);  // another column takes none
    EXPECT_EQ(GridRows(page), (std::vector<std::string>{"Pump 1|Equipment|Equipment", "Pump 2||", "Pump 3||"}));
    // Row 3 is below the first row and column 1 is the copied one, so both conditions hold and the
    // paste goes through.
    page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(3, 1);
    Press(page, 'V', forms::vbCtrlMask);
    // Pasted text is written as it is: no proposal, no change of locks.
    EXPECT_EQ(Cell(page, 3, 1), "Equipment");
    EXPECT_EQ(Cell(page, 3, 2), "");
    EXPECT_TRUE(page.Grid().CellLocked(3, 2));
    // Cut empties the cell it copied.
    page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(3, 1);
    Press(page, 'X', forms::vbCtrlMask);
    EXPECT_EQ(Cell(page, 3, 1), "");
  }});
  EXPECT_TRUE(RunWizard(true));
}

TEST_F(DatasheetsPageTest, FillDownCopiesTheTopRowIntoTheSelectedColumn) {
  // Queued before the right click, because the menu is answered while it is open.
  driver->OnPopupMenu("frm5Datasheets", "Fill Down");
  OnTypesPage({"Pump 1", "Note", "Pump 3"}, {[&](frm5Datasheets& page) {
    ChooseType(page, 1, "Equipment");
    ChooseDatasheet(page, 1, "Pipelines");
    ChooseType(page, 2, "Annotation");
    ChooseType(page, 3, "Valve");
    // Written straight into the grid, which empties the cell and leaves it unlocked. "Pipelines"
    // appearing in row 3 can then only come from Fill Down.
    page.Grid().TextRC(3, 2, "");  // the proposal of row 3 goes
    // The datasheet column, through the context menu: locked cells keep their text.
    Select(page, 1, 2, 3, 2);
    // The click falls inside the selection and must leave it standing, or the fill would not reach
    // row 3. Row 2 is an Annotation, so its locked cell stays empty.
    page.Get<FlexGrid>("MSFlexGrid1").UserClickCell(1, 2, forms::vbRightButton);
    EXPECT_EQ(GridRows(page),
              (std::vector<std::string>{"Pump 1|Equipment|Pipelines", "Note|Annotation|", "Pump 3|Valve|Pipelines"}));
    // The type column, by Ctrl+D: the locks follow the type, nothing is proposed.
    page.Grid().TextRC(3, 2, "");
    Select(page, 1, 1, 3, 1);
    // Row 1's Equipment replaces Annotation and Valve. Row 2 becomes unlocked, since Equipment
    // takes a datasheet, yet its cell stays empty; choosing the type from the list would have
    // proposed one.
    Press(page, 'D', forms::vbCtrlMask);
    EXPECT_EQ(GridRows(page),
              (std::vector<std::string>{"Pump 1|Equipment|Pipelines", "Note|Equipment|", "Pump 3|Equipment|"}));
    EXPECT_FALSE(page.Grid().CellLocked(2, 2));
  }});
  EXPECT_TRUE(RunWizard(true));
}

// ---- Next, Finish and Back

TEST_F(DatasheetsPageTest, NextWithNoTypeAsksAndOnlyYesGoesOn) {
  // The answers are given in this order: No (7) to the first question and Yes (6) to the second.
  driver->OnMessage(kNoType, 7);
  driver->OnMessage(kNoType, 6);
  bool shownAfterNo = false;
  OnTypesPage({"Pump 1", "Pump 2"}, {[&](frm5Datasheets& page) {
    page.Get<CommandButton>("cmdNext").UserClick();
    // NextPage stays 0 as long as the page has not been left. The 6 checked below is the number of
    // the fields page and has nothing to do with the 6 that answers Yes.
    shownAfterNo = page.NextPage == 0;
    page.Get<CommandButton>("cmdNext").UserClick();
    EXPECT_EQ(page.NextPage, 6);
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(true));
  EXPECT_TRUE(shownAfterNo);
  EXPECT_EQ(Shown().size(), 2u);
  // The mask keeps the low sixteen bits of the style, so flags above them don't disturb the
  // comparison; the sum is 292.
  EXPECT_EQ(driver->MessageBoxes().back().style & 0xFFFF, 4 + 32 + 256);  // Yes and No, No the default
  for (const auto& shape : *wizard->State().Model.WizardShapes) EXPECT_EQ(shape->ShapeType, kCWTypeNone);
  EXPECT_EQ(wizard->State().Model.ShapesToConvert, 0);
}

// Row 1 has a datasheet of the project and passes. Row 2 does have text in its cell, but the text
// is not in the list, and the message names that shape.
TEST_F(DatasheetsPageTest, ATypedRowWithoutAListedDatasheetStopsNext) {
  OnTypesPage({"Pump 1", "Gate Valve 2"}, {[&](frm5Datasheets& page) {
    ChooseType(page, 1, "Equipment");
    ChooseType(page, 2, "Valve");  // proposes "Valve", which the project has not
    ForgetMessages();
    page.Get<CommandButton>("cmdNext").UserClick();
    EXPECT_EQ(page.NextPage, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"There is no datasheet assigned to the shape: Gate Valve 2\r\n\r\n"
                                                "Select a datasheet before continuing."});
  }});
  EXPECT_TRUE(RunWizard(true));
}

TEST_F(DatasheetsPageTest, TheAnswersFollowTheWizardsMode) {
  struct Case {
    bool conversion;
    const char* button;
    std::int16_t next;
    bool finishEnabled;
  };
  // Next leads to page 6 when converting and skips to page 7 when assigning, while the finish
  // button goes straight to 9. That button is enabled in the assigning mode alone.
  for (const Case& c : {Case{true, "cmdNext", 6, false}, Case{false, "cmdNext", 7, true},
                        Case{false, "cmdFinsh", 9, true}}) {
    SCOPED_TRACE(std::string(c.button) + (c.conversion ? " converting" : " assigning"));
    const auto valves = Installed("Kesmar Valves");
    NextToTypesPage(c.conversion, "Kesmar Valves.kxs");
    // None of the expected answers is -2, so a handler that never ran makes the comparison fail.
    std::int16_t answered = -2;
    OnPage("frm5Datasheets", [&](Form& f) {
      auto& page = dynamic_cast<frm5Datasheets&>(f);
      EXPECT_EQ(page.Get<CommandButton>("cmdFinsh").Enabled(), c.finishEnabled);
      EXPECT_EQ(page.Get<CommandButton>("cmdNext").Default(), !c.conversion);
      // One typed row keeps the question about missing types away, and Annotation needs no
      // datasheet, so nothing holds the page back.
      ChooseType(page, 1, "Annotation");
      page.Get<CommandButton>(c.button).UserClick();
      answered = page.NextPage;
    });
    EXPECT_TRUE(RunWizard(c.conversion));
    EXPECT_EQ(answered, c.next);
    // A completed Assign Datasheets run puts its converted copy in the source's place.
    if (!valves->IsClosed()) valves->Close();
  }
}

TEST_F(DatasheetsPageTest, BackClosesTheWizardsOwnDocumentsAndKeepsTheUsers) {
  // The user's stencil, open with a change, and a stencil file the wizard opens.
  const auto mine = Installed("Kesmar Valves");
  // Marks the stencil as changed by the user. The run may neither save nor close it, which the
  // last checks confirm.
  mine->SetIsSaved(false);
  // A copy under a name of its own in the test's folder, so the wizard has to open it by path and
  // it can't be mistaken for a stencil already open.
  const std::string file = (home.Path() / "Tanks.kxs").string();
  std::filesystem::copy_file(Solution() / "Stencils" / "Kesmar Equipment.kxs", file);
  NextToTypesPage(false, "Kesmar Valves.kxs");
  // This first Back leaves a page whose source is the user's own open stencil, so there is nothing
  // for the wizard to close.
  OnPage("frm5Datasheets", [](Form& f) { f.Get<CommandButton>("cmdBack").UserClick(); });
  OnPage("frm4Stencil", [&](Form& f) {
    EXPECT_FALSE(wizard->State().Source.SourceChanged);  // nothing was closed
    // Switches the stencil page from the open stencils to a file, whose path goes into the text
    // box.
    f.Get<OptionButton>("optStencil", 1).UserClick();
    f.Get<forms::TextBox>("txtFileList").UserReplace(file);
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  OnPage("frm5Datasheets", [](Form& f) { f.Get<CommandButton>("cmdBack").UserClick(); });
  OnPage("frm4Stencil", [&](Form& f) {
    EXPECT_TRUE(wizard->State().Source.SourceChanged);
    EXPECT_EQ(wizard->State().Stencil.WizardDocuments.Count(), 0);
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  // Read before the run, to check that the host's prompt mode is put back after the closing has
  // changed it.
  const std::int32_t prompt = host->PromptMode();
  ForgetCalls();
  ForgetMessages();
  EXPECT_TRUE(RunWizard(false));
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  // Exactly one document is closed, the file the wizard opened itself, and at that moment the
  // prompt mode is 7.
  EXPECT_EQ(CallsOf("TavloDocument.Close"), std::vector<std::string>{"PromptMode 7, asks nothing"});
  EXPECT_FALSE(mine->IsClosed());
  EXPECT_FALSE(mine->IsSaved());
  EXPECT_EQ(host->PromptMode(), prompt);
}

TEST_F(DatasheetsPageTest, MoreInfoShowsTheTopicOfTheWizard) {
  // The viewer's requests are kept for the whole process, so it is registered once for both rounds
  // and each round clears the list before counting.
  winsys::HelpViewer::Register();
  for (const bool conversion : {true, false}) {
    SCOPED_TRACE(conversion);
    winsys::HelpViewer::ClearRequests();
    Installed("Kesmar Valves");
    NextToTypesPage(conversion, "Kesmar Valves.kxs");
    OnPage("frm5Datasheets", [](Form& f) {
      f.Get<CommandButton>("cmdHelp").UserClick();
      f.Get<CommandButton>("cmdCancel").UserClick();
    });
    EXPECT_TRUE(RunWizard(conversion));
    // Fatal, because the next line reads the first request and there must be one.
    ASSERT_EQ(winsys::HelpViewer::Requests().size(), 1u);
    EXPECT_EQ(winsys::HelpViewer::Requests()[0].topic, conversion ? 10020 : 10030);
    // The Assign Datasheets Wizard has reopened the stencil it worked on.
    host->Documents()->Item(ole::Variant("Kesmar Valves.kxs"))->Close();
  }
  winsys::HelpViewer::Unregister();
}

}  // namespace
}  // namespace formbay::test
