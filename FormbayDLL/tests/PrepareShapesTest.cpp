// Preparing a master or shape for conversion: what of the solution's own
// rows is recognised and removed, the page's switch and layers, the old
// sub-shapes, the group decision and the hidden grouping window, the
// custom properties lifted to the group, and the master's name, prompt and
// icon.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Automation/ScopeGuard.h"
#include "ConversionFixture.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "TestSupport/MemberError.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindows.h"

namespace formbay::test {
namespace {

using PrepareShapesTest = ConversionFixture;

// The rows of a section as the texts of one of its cells.
std::vector<std::string> Texts(tavlo::TavloShape& shape, int section, int cell) {
  std::vector<std::string> texts;
  // The cell's value text is read, not its formula, so a text written through QuoteText comes back
  // without quotes and can be compared with the plain literal. A section without rows gives an
  // empty list.
  for (int r = 0; r < shape.RowCount(section); ++r)
    texts.push_back(shape.CellAt(section, r, cell)->ValueText(ole::Variant(0)));
  return texts;
}
// The bare row names, without the "User." or "Prop." that a cell reference puts before them.
std::vector<std::string> Names(tavlo::TavloShape& shape, int section) {
  std::vector<std::string> names;
  for (int r = 0; r < shape.RowCount(section); ++r) names.push_back(shape.Sheet().Row(section, r)->name);
  return names;
}

TEST_F(PrepareShapesTest, TheSolutionsMenuItemsTipsAndUserRowsAreRecognisedExactly) {
  const auto shape = Rectangle(NewMaster("Clean"));
  struct Row {
    const char* text;
    bool removed;
  };
  // Near misses stand beside the real texts: case counts, three dots are not the single ellipsis
  // character, and just one leading "_" is ignored, so "_Hide Tag" goes but "__Hide Tag" stays.
  // The first three rows are adjacent and all go, so a forward loop that skips the row moving up
  // after a delete would leave "Edit Tag Number..." behind.
  const Row menus[] = {
      {"_Hide Tag", true},         {"Edit Tag Number...", true}, {"Show Association Line", true},
      {"hide tag", false},         {"Edit Tag Number\xE2\x80\xA6", false}, {"_", false},
      {"Select Field...", false},  {"Edit Datasheet", true},     {"My own item", false},
      {"__Hide Tag", false},       {"Hide Text", true},
  };
  for (const Row& m : menus) {
    // The row count taken before the insert is the index behind the last row, so the rows keep the
    // table's order, which the comparison with kept() relies on.
    const int r = shape->RowCount(240);
    shape->InsertRow(240, r, 0);
    shape->CellAt(240, r, 0)->SetFormula(tavlo::QuoteText(m.text));
  }
  const Row tips[] = {{"Reposition Text", true}, {"Reposition text", false},
                      {"Drag handle off of shape to remove Association", true}, {"My handle", false},
                      {"Error: Unknown Association code", true}};
  for (const Row& t : tips) {
    const int r = shape->RowCount(9);
    shape->InsertRow(9, r, 0);
    shape->CellAt(9, r, 8)->SetFormula(tavlo::QuoteText(t.text));
  }
  // User rows are judged by the whole name: "_Custom" stays although it begins with "_", and
  // "_hidetag" stays because of its case.
  const Row users[] = {{"_HideFieldBorders", true}, {"Foreign", false}, {"_HideTag", true},
                       {"_Custom", false},          {"_TextCH", true},         {"_hidetag", false}};
  for (const Row& u : users) shape->InsertNamedRow(242, u.text, 0);
  shape->InsertNamedRow(7, "Association", 0);
  shape->InsertNamedRow(7, "Other", 0);

  // One call has to clean all four sections filled above.
  engine.Preparation().RemoveSolutionCells(Wizard(kCWEquipment), shape);
  // Builds the expected texts from the same tables that filled the shape, in table order, so a new
  // table entry needs no second list. It is generic because the tables differ in length.
  const auto kept = [](const auto& rows) {
    std::vector<std::string> texts;
    for (const Row& r : rows)
      if (!r.removed) texts.push_back(r.text);
    return texts;
  };
  EXPECT_EQ(Texts(*shape, 240, 0), kept(menus));
  EXPECT_EQ(Texts(*shape, 9, 8), kept(tips));
  EXPECT_EQ(Names(*shape, 242), kept(users));
  EXPECT_EQ(Names(*shape, 7), std::vector<std::string>{"Other"});
}

TEST_F(PrepareShapesTest, TranslatedTextsAreReadFromTheStringTableEachTime) {
  // Copies every string the library has between 8800 and 8962 into tab-separated lines and changes
  // only 8906, so lookups of the other texts in that range still find their usual wording.
  std::string source;
  for (std::int16_t row = 8800; row <= 8962; ++row)
    if (OwnStringTable().Has(row)) source += std::to_string(row) + "\t" + (row == 8906 ? "Etikett verbergen" : LoadResString(row)) + "\n";
  // The guard is made before the replacement goes in, so the context loses it again on any way out
  // of the test, an exception included.
  const ole::ScopeExit restore([this] { Context().ReplacedStrings = nullptr; });
  Context().ReplacedStrings = std::make_shared<const ole::StringTable>(source);
  const auto shape = Rectangle(NewMaster("Clean"));
  // With the replacement in force the translated text is the solution's own and goes, while the
  // English "Hide Tag" counts as foreign and stays. Texts remembered from before the replacement
  // would give the opposite result.
  for (const char* text : {"Etikett verbergen", "Hide Tag"}) {
    const int r = shape->RowCount(240);
    shape->InsertRow(240, r, 0);
    shape->CellAt(240, r, 0)->SetFormula(tavlo::QuoteText(text));
  }
  engine.Preparation().RemoveSolutionCells(Wizard(kCWEquipment), shape);
  EXPECT_EQ(Texts(*shape, 240, 0), std::vector<std::string>{"Hide Tag"});
}

TEST_F(PrepareShapesTest, LayersAndExtraTextRowsGoAndAMastersPageLosesItsSwitchAndLayers) {
  const auto master = NewMaster("Layers");
  const auto page = master->Drawing();
  const auto shape = Rectangle(master);
  page->Layers()->Add("Old")->Include(shape, 0);
  // The rows go in behind row 0 of each section; the clean-up has to bring both sections back to
  // that one row.
  for (int section : {3, 4})
    for (int r : {1, 2}) shape->InsertRow(section, r, 0);
  // The switch is inserted before and after "Mine", so a removal that stops at the first match, or
  // that clears the whole section, fails the check on the names.
  page->OwnSheet()->InsertNamedRow(242, "_HideTag", 0);
  page->OwnSheet()->InsertNamedRow(242, "Mine", 0);
  page->OwnSheet()->InsertNamedRow(242, "_HideTag", 0);
  engine.Preparation().RemoveSolutionCells(Wizard(kCWEquipment), shape);
  EXPECT_TRUE(tavlo::TavloLayer::MembershipOf(*shape).empty());
  EXPECT_EQ(shape->RowCount(3), 1);
  EXPECT_EQ(shape->RowCount(4), 1);
  EXPECT_EQ(Names(*page->OwnSheet(), 242), std::vector<std::string>{"Mine"});
  // The section itself must be gone from the page sheet, not just be without rows.
  EXPECT_FALSE(page->OwnSheet()->HasSection(241));
  // A master's page without layers loses nothing more.
  EXPECT_NO_THROW(engine.Preparation().RemoveSolutionCells(Wizard(kCWEquipment), Rectangle(master)));
}

TEST_F(PrepareShapesTest, ADrawingPageKeepsItsLayersItsSwitchAndEveryOtherShapesMembership) {
  const auto page = NewDrawing()->PageList().front();
  const auto shape = page->DrawRectangle(1, 1, 2, 2);
  const auto other = page->DrawRectangle(3, 3, 4, 4);
  const auto layers = page->Layers();
  layers->Add("Equipment")->Include(shape, 0);
  layers->Add("Valves")->Include(other, 0);
  // Item counts layers from 1, so this is "Equipment", which now holds both shapes. MembershipOf
  // counts from 0, hence the {0, 1} expected below for the other shape. Removing the first shape
  // must neither empty nor delete the shared layer.
  layers->Item(ole::Variant(1))->Include(other, 0);
  page->OwnSheet()->InsertNamedRow(242, "_HideTag", 0);
  engine.Preparation().RemoveSolutionCells(Wizard(kCWEquipment), shape);
  EXPECT_TRUE(tavlo::TavloLayer::MembershipOf(*shape).empty());
  EXPECT_EQ(layers->Count(), 2);
  EXPECT_EQ(tavlo::TavloLayer::MembershipOf(*other), (std::vector<int>{0, 1}));
  EXPECT_TRUE(page->OwnSheet()->HasCell("User._HideTag"));
  // AddSolutionRows then reuses the page's switch.
  engine.Cells().AddSolutionRows(Wizard(kCWEquipment), shape);
  // A second "_HideTag" row here would mean that the page's existing switch had not been found.
  EXPECT_EQ(Names(*page->OwnSheet(), 242), std::vector<std::string>{"_HideTag"});
}

TEST_F(PrepareShapesTest, SubShapesOfAPlainSourceAreCleanedAndThoseOfAnEngineeringSourceAreNot) {
  struct Case {
    const char* data3;
    bool cleaned;
  };
  // The literals are split because a hex escape takes in every hex digit that follows it: "\x061"
  // would be read as one escape, not as the character 6 followed by "1".
  const Case cases[] = {{"", true}, {"PID5:1,2,0,Valves,Valves:::", false}, {"PID6\x06" "1\x05" "2\x06\x06\x06", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data3);
    const auto group = Group(NewMaster("Nested"));
    const auto inner = group->Children().front();
    // Both levels carry the row. The group loses its own in every case, so only the sub-shape's
    // row shows whether the clean-up went down a level.
    inner->InsertNamedRow(242, "_HideTag", 0);
    group->InsertNamedRow(242, "_HideTag", 0);
    CCWShape cw = Wizard(kCWEquipment);
    cw.TavloShape = group;
    group->SetData3(c.data3);
    engine.Preparation().RemoveSolutionCells(cw, group);
    EXPECT_FALSE(group->HasCell("User._HideTag"));
    EXPECT_EQ(inner->HasCell("User._HideTag"), !c.cleaned);
  }
}

TEST_F(PrepareShapesTest, OldSubShapesGoByTheRecordedType) {
  struct Case {
    const char* data3;
    bool removed;
  };
  // The number after "PID5:" decides: 1, 2, 3, 7 and 8 let the old sub-shapes go, while 4 and an
  // empty record keep all three.
  const Case cases[] = {
      {"PID5:1,0,0,Equipment,Equipment:::", true}, {"PID5:2,3,0,,,,:::", true},
      {"PID5:3,3,0:::", true},                     {"PID5:7,3,0,,,:::", true},
      {"PID5:8,3,0:::", true},                     {"PID5:4,,,,,", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data3);
    const auto master = NewMaster("Old");
    const auto drawing = master->Drawing();
    // The three rectangles are drawn alike and differ only in name, so it is the name that marks
    // "Text" and "Association" for removal and spares "Body".
    const auto text = drawing->DrawRectangle(0, 0, 1, 1);
    text->SetName("Text");
    const auto association = drawing->DrawRectangle(0, 0, 1, 1);
    association->SetName("Association");
    const auto keep = drawing->DrawRectangle(0, 0, 1, 1);
    keep->SetName("Body");
    // "Body" is grouped last, so back() finds it whether one child or three are left.
    const auto group = drawing->Group({text, association, keep});
    group->SetData3(c.data3);
    CCWShape cw = Wizard(kCWEquipment);
    cw.TavloShape = group;
    engine.Preparation().RemoveOldSubShapes(cw, group);
    EXPECT_EQ(group->Children().size(), c.removed ? 1u : 3u);
    EXPECT_EQ(group->Children().back()->Name(), "Body");
    engine.Preparation().RemoveOldSubShapes(cw, group);  // nothing left to delete: no error
  }
}

TEST_F(PrepareShapesTest, MastersAreGroupedByShapeCountTypeAndGroup) {
  struct Case {
    int shapes;       // plain rectangles on the master's page
    bool oneGroup;    // the one shape is a group
    std::int32_t type;
    bool grouped;     // a new group is made
  };
  // A single plain shape is grouped unless it is a pipeline, a single group is not wrapped again,
  // and two or more shapes are grouped even for a pipeline.
  const Case cases[] = {
      {1, false, kCWEquipment, true}, {1, false, kCWPipeline, false}, {1, true, kCWEquipment, false},
      {1, true, kCWPipeline, false},  {2, false, kCWPipeline, true},  {3, false, kCWValve, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shapes) + (c.oneGroup ? " group" : "") + " type " + std::to_string(c.type));
    const auto master = NewMaster("Group");
    // Ends as the last shape drawn. With one shape on the page the same object must still be on
    // top if nothing was grouped; after grouping, the top shape is a new object.
    std::shared_ptr<tavlo::TavloShape> before;
    if (c.oneGroup) before = Group(master);
    else
      for (int i = 0; i < c.shapes; ++i) before = Rectangle(master);
    const std::size_t windows = host->Windows()->Count();
    // Set before ForgetCalls, so the log holds only the changes made by the grouping: 6 while it
    // works, then back to the 3 found at the start.
    host->SetPromptMode(3);
    ForgetCalls();
    engine.Preparation().GroupShapes(Wizard(c.type), master);
    const auto top = master->Drawing()->TopShapes();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top.front() != before, c.grouped);
    EXPECT_EQ(!CallsOf("TavloWindow.GroupSelection").empty(), c.grouped);
    EXPECT_EQ(static_cast<std::size_t>(host->Windows()->Count()), windows);  // the window is closed
    EXPECT_EQ(host->PromptMode(), 3);
    EXPECT_EQ(host->BatchFlag, 0);
    if (c.grouped) {
      EXPECT_EQ(CallsOf("TavloApplication.PromptMode"), (std::vector<std::string>{"6", "3"}));
      // A single plain shape also gets a group around it, with that shape as its one child.
      EXPECT_EQ(top.front()->Children().size(), static_cast<std::size_t>(c.shapes));
    }
    // The group cells are written for a group that was already there as well as for a new one. A
    // lone pipeline shape that stays ungrouped gets no formulas at all.
    if (top.front()->Type() == tavlo::TavloShape::kTypeGroup) {
      EXPECT_EQ(FormulaAt(*top.front(), 1, 22, 0), "0");
      EXPECT_EQ(FormulaAt(*top.front(), 1, 22, 1), "2");
      EXPECT_EQ(FormulaAt(*top.front(), 1, 22, 4), "True");
      EXPECT_EQ(FormulaAt(*top.front(), 1, 1, 9), "1");
    } else {
      EXPECT_TRUE(CallsOf("TavloShape.WriteFormulas").empty());
    }
  }
}

TEST_F(PrepareShapesTest, AMasterWithoutShapesIsLoggedAndRaises) {
  const auto master = NewMaster("Empty");
  NewLog();
  // The same text and source must reach both the caller, as error 4500, and the log, and the log
  // must hold them once.
  testsupport::ExpectError([&] { engine.Preparation().GroupShapes(Wizard(kCWEquipment), master); }, 4500,
                           "There are no shapes in this master: Empty", "CConvertShapes.GroupShapes");
  const auto errors = NewErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "There are no shapes in this master: Empty");
  EXPECT_EQ(errors[0].details, "CConvertShapes.GroupShapes");
}

TEST_F(PrepareShapesTest, AFailureInsideTheGroupingClosesTheHiddenWindow) {
  const auto master = NewMaster("Failing");
  Rectangle(master);
  // With two shapes a group is made whatever the type, so the run is sure to reach the injected
  // failure.
  Rectangle(master);
  const std::size_t windows = host->Windows()->Count();
  host->SetPromptMode(2);
  // The failure strikes after the prompt mode has gone to 6 and the window is open, which is why
  // both must be undone on the error path. ForgetCalls below clears the recorded calls but leaves
  // this failure waiting.
  host->CallLog().FailNext("TavloWindow.GroupSelection", ole::rt::kInvalidCall, "injected");
  ForgetCalls();
  EXPECT_THROW(engine.Preparation().GroupShapes(Wizard(kCWEquipment), master), ole::AutomationError);
  EXPECT_EQ(static_cast<std::size_t>(host->Windows()->Count()), windows);
  EXPECT_EQ(CallsOf("TavloApplication.PromptMode"), (std::vector<std::string>{"6", "2"}));
  EXPECT_EQ(host->PromptMode(), 2);
  EXPECT_EQ(host->BatchFlag, 0);
}

TEST_F(PrepareShapesTest, TheFirstSubShapesPropertiesAreLiftedToTheGroup) {
  const auto master = NewMaster("Props");
  const auto drawing = master->Drawing();
  const auto first = drawing->DrawRectangle(0, 0, 1, 1);
  const auto second = drawing->DrawRectangle(1, 1, 2, 2);
  // A property on the second shape shows that only the first sub-shape's rows are lifted: the
  // group must end with two rows, not three.
  second->InsertNamedRow(243, "Other", 0);
  struct Prop {
    const char* name;
    std::array<const char*, 8> cells;  // cells 0 to 7
  };
  // The cells are formulas, so texts carry their own quotes inside the literal, and an empty text
  // is a pair of quotes.
  const Prop props[] = {
      {"Tag", {"\"P-101\"", "\"Tag\"", "\"Tag number\"", "\"\"", "0", "0", "FALSE", "\"\""}},
      {"Size", {"\"2 in\"", "\"Size\"", "\"Nominal size\"", "\"1 in;2 in\"", "1", "0", "FALSE", "\"\""}},
  };
  for (const Prop& p : props) {
    const auto row = first->InsertNamedRow(243, p.name, 0);
    for (int c = 0; c < 8; ++c) first->CellAt(243, row, c)->SetFormula(p.cells[static_cast<std::size_t>(c)]);
  }
  const auto group = drawing->Group({first, second});
  // The name matters: the sub-shape's values become references that begin with it, such as
  // Pump!Prop.Tag.
  group->SetName("Pump");
  engine.Preparation().MoveCustomPropsToGroup(group);
  ASSERT_EQ(group->RowCount(243), 2);
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(props[r].name);
    EXPECT_EQ(group->Sheet().Row(243, r)->name, props[r].name);
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(FormulaAt(*group, 243, r, c), props[r].cells[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(FormulaAt(*first, 243, r, 0), "Pump!Prop." + std::string(props[r].name));
  }
  EXPECT_EQ(first->CellText(first->Locate(243, 0, 0)), "P-101");
  // The sub-shape follows the group through the reference: its text goes from P-101 to P-202
  // though only the group's cell was written.
  group->SetFormula("Prop.Tag", "\"P-202\"");
  EXPECT_EQ(first->CellText(first->Locate(243, 0, 0)), "P-202");
  EXPECT_EQ(Names(*second, 243), std::vector<std::string>{"Other"});  // the others keep theirs
  engine.Preparation().MoveCustomPropsToGroup(nullptr);  // no group: nothing happens
}

TEST_F(PrepareShapesTest, EachTypeGetsItsPromptNameAndSettings) {
  struct Case {
    std::int32_t type;
    std::int32_t kind;
    const char* prompt;
  };
  // For annotations the kind picks the prompt as well. Where "(kept)" is expected the prompt is
  // left alone, but the name and the three settings are still written.
  const Case cases[] = {
      {kCWEquipment, 0, "Create a process shape that is used in P&ID drawings."},
      {kCWPipeline, 0, "This connector automatically routes between the shapes it connects."},
      {kCWValve, 0, "Create a process shape that is used in P&ID drawings."},
      {kCWInstrument, 0, "Create a process shape that is used in P&ID drawings."},
      {kCWAnnotation, 0, "Use this shape to add text to your diagram."},
      {kCWAnnotation, 1, "Use this shape to automatically display a datasheet field for a pipeline shape."},
      {kCWAnnotation, 2, "(kept)"},
      {kCWSignalLine, 0, "This connector automatically routes between the shapes it connects."},
      {kCWTypeNone, 0, "(kept)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    const auto master = NewMaster("Before");
    master->SetPrompt("(kept)");
    // Starting from 5 each, 15 in all, the sum of 0 below shows that the settings were really
    // reset.
    master->FirstSetting = master->SecondSetting = master->ThirdSetting = 5;
    CCWShape cw = Wizard(c.type, c.kind);
    cw.Name = "Converted";
    engine.Preparation().SetProperties(cw, master);
    EXPECT_EQ(master->Prompt(), c.prompt);
    EXPECT_EQ(master->Name(), "Converted");
    EXPECT_EQ(master->FirstSetting + master->SecondSetting + master->ThirdSetting, 0);
  }
  EXPECT_TRUE(CallsOf("TavloMaster.SaveIconToFile").empty());  // no source master, no icon
  EXPECT_TRUE(NewErrors().empty());
}

TEST_F(PrepareShapesTest, TheIconComesThroughAFileInTheProjectFolder) {
  const auto source = NewMaster("Source");
  source->Icon().assign({'S', 'R', 'C'});
  const auto target = NewMaster("Target");
  CCWShape cw = Wizard(kCWValve);
  cw.Name = "Gate";
  cw.TavloMaster = source;
  ForgetCalls();
  engine.Preparation().SetProperties(cw, target);
  // The log writes the arguments as text, with the path in quotes. The file name is joined
  // directly to Folder(), which therefore has to end in a separator.
  EXPECT_EQ(CallsOf("TavloMaster.SaveIconToFile"), std::vector<std::string>{"\"" + Folder() + "ICONFILE.TMP\", 0"});
  EXPECT_EQ(target->Icon(), source->Icon());
  EXPECT_FALSE(std::filesystem::exists(Folder() + "ICONFILE.TMP"));
  // A master converted in place keeps its own icon.
  cw.TavloMaster = target;
  // Source and target are now one master, and its icon must come through unchanged.
  engine.Preparation().SetProperties(cw, target);
  EXPECT_EQ(target->Icon(), source->Icon());
  EXPECT_TRUE(NewErrors().empty());
}

TEST_F(PrepareShapesTest, AnIconThatCannotBeWrittenIsLoggedAndTheOtherStepsRun) {
  const auto source = NewMaster("Source");
  source->Icon().assign({'S'});
  const auto target = NewMaster("Target");
  // A copy, not a reference, so a change to the target's icon would show in the comparison below.
  const auto before = target->Icon();
  CCWShape cw = Wizard(kCWValve);
  cw.Name = "Gate";
  cw.TavloMaster = source;
  NewLog();
  host->CallLog().FailNext("TavloMaster.SaveIconToFile", ole::rt::kPermissionDenied, "no room");
  engine.Preparation().SetProperties(cw, target);
  // The failed icon step must not stop the others: the icon is as before, yet name and prompt are
  // set.
  EXPECT_EQ(target->Icon(), before);
  EXPECT_EQ(target->Name(), "Gate");
  EXPECT_EQ(target->Prompt(), "Create a process shape that is used in P&ID drawings.");
  const auto errors = NewErrors();
  ASSERT_EQ(errors.size(), 1u);
  // The message says "Target" although the master ends up as "Gate", so it uses the name from
  // before the renaming.
  EXPECT_EQ(errors[0].text, "An error occurred while setting the custom properties for the shape: Target");
  EXPECT_EQ(errors[0].details,
            "CConvertShapes.SetProperties\r\nErr.Number = 70\r\nErr.Source = TavloMaster.SaveIconToFile\r\n"
            "Err.Description = no room");
  // The failure goes to the log alone; the user is not interrupted by a message.
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(PrepareShapesTest, AnIconFileThatCannotBeDeletedStaysAndIsLogged) {
  const auto source = NewMaster("Source");
  source->Icon().assign({'S'});
  const auto target = NewMaster("Target");
  CCWShape cw = Wizard(kCWValve);
  cw.Name = "Gate";
  cw.TavloMaster = source;
  NewLog();
  {
    // Files made now are read-only, so the delete is refused.
    const mode_t saved = ::umask(0222);
    // The mask belongs to the whole process, so it is put back at the end of this block, before
    // anything else creates files.
    const ole::ScopeExit restore([saved] { ::umask(saved); });
    // The new file can still be written through the handle that created it, so the icon is saved
    // and loaded and only the delete fails. On POSIX, unlinking depends on the folder's
    // permissions, so the refusal comes from the delete call's own check of the file.
    engine.Preparation().SetProperties(cw, target);
  }
  const std::string path = Folder() + "ICONFILE.TMP";
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(target->Icon(), source->Icon());
  EXPECT_EQ(target->Name(), "Gate");
  const auto errors = NewErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "An error occurred while setting the custom properties for the shape: Target");
  // Only the source of the error is looked for, which ties the entry to the delete and not to
  // saving or loading the icon.
  EXPECT_NE(errors[0].details.find("Err.Source = FileSystem::DeleteFile"), std::string::npos) << errors[0].details;
  // The next conversion overwrites it.
  source->Icon().assign({'N'});
  // The file left behind is read-only, so without the write permission the next save could not
  // open it. The new icon byte then proves that the old content was replaced.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  engine.Preparation().SetProperties(cw, target);
  EXPECT_EQ(target->Icon(), source->Icon());
}

}  // namespace
}  // namespace formbay::test
