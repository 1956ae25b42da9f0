// The conversion model: the keys of its four collections, the wizard types
// and kinds a shape data string stands for, the custom properties read from
// a host shape and the fields read from the project.
#include <gtest/gtest.h>

#include "Automation/ScopeGuard.h"
#include "Automation/StringTable.h"
#include "FormbayDLL/Conversion/CCWDatasheet.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "FormbayFixture.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloCell.h"
#include "OwnContext.h"

namespace formbay::test {
namespace {

// Runs a call that must raise the run-time error given.
void ExpectRaises(const std::function<void()>& call, ole::ErrorNumber number) {
  // Only automation errors are caught here. An exception of another type goes on to GoogleTest,
  // which fails the test with it.
  try {
    call();
    ADD_FAILURE() << "no error raised";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), number) << e.Description();
  }
}

// Each collection numbers its records from its own counter, which neither
// Clear nor Remove sets back.
template <class Collection>
void CheckKeys(const std::string& prefix) {
  // The template runs for four collections, so the prefix in the trace tells which one a failure
  // belongs to.
  SCOPED_TRACE(prefix);
  Collection list;
  EXPECT_EQ(list.Add(0)->ID(), prefix + "0001");
  list.Add(0);
  list.Add(0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Three records were added before Clear, so the counter goes on with 4 although the list is
  // empty. Keys of removed records are thus not given out again.
  EXPECT_EQ(list.Add(0)->ID(), prefix + "0004");
  list.Add(0);
  list.Add(0);
  // Leaves 0004 and 0006, so position 2 now means 0006: positions close up after a removal, while
  // keys stay with their records.
  list.Remove(prefix + "0005");
  EXPECT_EQ(list.Item(2)->ID(), prefix + "0006");
  // An unknown key and a position out of range raise different errors. Positions start at 1, so
  // with two records both 3 and 0 are outside.
  ExpectRaises([&] { list.Item(prefix + "0005"); }, ole::rt::kInvalidCall);
  ExpectRaises([&] { list.Item(3); }, ole::rt::kSubscript);
  ExpectRaises([&] { list.Item(0); }, ole::rt::kSubscript);
  ExpectRaises([&] { list.Remove(prefix + "0005"); }, ole::rt::kInvalidCall);
  // Before a position: in front of that record.
  EXPECT_EQ(list.Add(1)->ID(), prefix + "0007");
  EXPECT_EQ(list.Item(1)->ID(), prefix + "0007");
  EXPECT_EQ(list.Item(prefix + "0004"), list.Item(2));  // the same record by key and by position
}

TEST(ConversionModelTest, KeysComeFromACounterOfTheirOwnInstance) {
  CheckKeys<CCWShapes>("SH");
  CheckKeys<CCWDatasheets>("DS");
  CheckKeys<CCWFields>("FD");
  CheckKeys<CCWCustomProps>("CP");
}

// Keys are padded to four digits but not cut to them. The counter ends at 32767, the largest
// signed 16-bit number, and the next Add raises instead of wrapping round.
TEST(ConversionModelTest, TheTenThousandthKeyHasFiveDigitsAndTheCounterOverflowsAt32768) {
  CCWShapes shapes;
  for (int i = 1; i < 10000; ++i) shapes.Add(0);
  EXPECT_EQ(shapes.Add(0)->ID(), "SH10000");
  shapes.Clear();
  // Adds 22767 records. Clear has emptied the list but not the counter, so these run from 10001 up
  // to the last possible key.
  for (int i = 10001; i <= 32767; ++i) shapes.Add(0);
  EXPECT_EQ(shapes.Item(shapes.Count())->ID(), "SH32767");
  const auto count = shapes.Count();
  // The count is compared afterwards because the error has to come before a record is put in the
  // list; otherwise one without a valid key would remain.
  ExpectRaises([&] { shapes.Add(0); }, ole::rt::kOverflow);
  EXPECT_EQ(shapes.Count(), count);  // nothing added
}

// Add has already given the record its id, so a later SetID is ignored without raising an error.
TEST(ConversionModelTest, AnIdIsSetOnce) {
  CCWDatasheets sheets;
  const auto sheet = sheets.Add(0);
  sheet->SetID("DS0099");
  EXPECT_EQ(sheet->ID(), "DS0001");
}

// "Tanks" stands at places 3 and 7, and the lookup gives the first, DS0003. Letter case counts,
// and a name that is not found gives an empty text, not an error.
TEST(ConversionModelTest, NamesAreFoundExactlyFirstByIdAndAnywhereByMembership) {
  CCWDatasheets sheets;
  const char* names[] = {"Pumps", "Valves", "Tanks", "Lines", "Heaters", "Coolers", "Tanks"};
  for (const char* name : names) sheets.Add(0)->Name = name;
  EXPECT_EQ(sheets.IDfromName("Tanks"), "DS0003");
  EXPECT_EQ(sheets.IDfromName("tanks"), "");
  EXPECT_EQ(sheets.IDfromName("Mixers"), "");
  EXPECT_TRUE(sheets.IsMember("Tanks"));
  EXPECT_FALSE(sheets.IsMember("TANKS"));

  CCWShapes shapes;
  shapes.Add(0)->ShapeType = kCWValve;
  // A type outside the known ones is put in to show that the search by name passes over it without
  // failing.
  shapes.Add(0)->ShapeType = 9;
  const DialogsPart part{DialogsContextRef()};
  EXPECT_TRUE(shapes.IsMember(part, "Valve"));
  EXPECT_FALSE(shapes.IsMember(part, "valve"));
  EXPECT_FALSE(shapes.IsMember(part, "Pipeline"));
}

// Needs no project or host: OwnContext gives the test a context and a part of its own, whose
// string table can be replaced freely.
class ConversionTypeNamesTest : public testing::Test, protected OwnContext {};

// A translated table set on the context names the types; without one the
// library's own table does.
TEST_F(ConversionTypeNamesTest, TypeNamesComeFromTheContextsStringTable) {
  struct Case {
    std::int32_t type;
    const char* name;
    std::int32_t row;  // of the string table, 0 for none
    const char* translated;
  };
  const Case cases[] = {{-1, "", 0, ""},
                        {0, "Equipment", 8801, "Apparat"},
                        {1, "Pipeline", 8824, "Rohrleitung"},
                        {2, "Valve", 8823, "Armatur"},
                        {3, "Instrument", 8822, "Messgeraet"},
                        {4, "Annotation", 8821, "Anmerkung"},
                        {5, "Signal line", 8802, "Signalleitung"},
                        {9, "", 0, ""}};
  std::string source;
  // Makes one line per named type, number and text parted by a tab, such as 8801 and "Apparat".
  // Types without a name have row 0 and are left out, so they stay empty under both tables.
  for (const Case& c : cases)
    if (c.row != 0) source += std::to_string(c.row) + "\t" + c.translated + "\n";
  const auto translated = std::make_shared<const ole::StringTable>(source);
  for (const bool replaced : {false, true}) {
    // A null pointer stands for the library's own table, so the first pass runs without a
    // replacement and the second with the translated one.
    Context().ReplacedStrings = replaced ? translated : nullptr;
    CCWShapes shapes;
    for (const Case& c : cases) {
      CCWShape shape;
      shape.ShapeType = c.type;
      EXPECT_EQ(shape.ShapeTypeName(Part()), replaced ? c.translated : c.name) << c.type;
      shapes.Add(0)->ShapeType = c.type;
    }
    // Membership compares the names as shown at that moment: "Valve" is found in the first pass
    // and only "Armatur" in the second, though the stored types are the same.
    EXPECT_EQ(shapes.IsMember(Part(), "Armatur"), replaced);
    EXPECT_EQ(shapes.IsMember(Part(), "Valve"), !replaced);
  }
}

// A version-6 shape data string of a type and behaviour.
std::string Data3Of(std::int16_t shapeType, std::int16_t behavior) {
  // Composes the string with the parser itself, so the cases below need not spell out its
  // separators. Only type and behaviour are set.
  ledgery::CShapeParser parser;
  parser.SetShapeType(shapeType);
  parser.SetBehavior(behavior);
  return parser.Data3();
}

// Type and behaviour decide together. Type 1 becomes a pipeline, valve or instrument for behaviour
// 1, 2 or 3 and equipment for 0 or -1; type 3 is a signal line with behaviour 1 and a standard
// annotation with 3.
TEST(ConversionModelTest, AShapeDataStringStandsForAWizardTypeAndKind) {
  struct Case {
    std::string data3;
    std::int16_t type;
    std::int16_t kind;
  };
  const Case cases[] = {
      {Data3Of(1, 0), kCWEquipment, 0},
      {Data3Of(1, -1), kCWEquipment, 0},
      {Data3Of(1, 1), kCWPipeline, 0},
      {Data3Of(1, 2), kCWValve, 0},
      {Data3Of(1, 3), kCWInstrument, 0},
      {Data3Of(2, 3), kCWAnnotation, kCWAutomaticLabel},
      {Data3Of(3, 3), kCWAnnotation, kCWStandardAnnotation},
      {Data3Of(3, 1), kCWSignalLine, kCWKindSignalLine},
      {Data3Of(7, 3), kCWAnnotation, kCWJumper},
      {Data3Of(8, 3), kCWAnnotation, 0},
      {Data3Of(4, -1), kCWTypeNone, 0},  // field shapes
      {Data3Of(5, -1), kCWTypeNone, 0},
      {Data3Of(6, -1), kCWTypeNone, 0},
      {"", kCWTypeNone, 0},
      {"KS6\x06" "1\x05" "0", kCWTypeNone, 0},  // not "PID"
      {"PID5:1,2,0,Valves,Valves:::", kCWValve, 0},  // the previous version's form
  };
  // Both functions take the string alone and need no shape object. An empty string and one that
  // doesn't begin with "PID" give no type, and no error is raised.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data3);
    EXPECT_EQ(CCWShape::CWShapeType(c.data3), c.type);
    EXPECT_EQ(CCWShape::CWSpecialShape(c.data3), c.kind);
  }
}

class WizardStateTest : public testing::Test, protected OwnContext {};

// Fills the state first so that StartRun has something to reset. The list of documents, the close
// list and the changed flag are reset, but the source file stays until EndRun.
TEST_F(WizardStateTest, ANewStateHasEmptyCollectionsAndARunStartsCleanly) {
  WizardState state{ContextRef()};
  state.Model.WizardShapes->Add(0);
  state.Stencil.WizardDocuments.Add(ole::Variant("/a/Stencil.kxs"), ole::Variant(4));
  state.Files.SourceFile = "/a/b.dxf";
  state.Source.SourceChanged = false;
  Context().WizardClose = std::make_shared<WizardCloseList>();
  Context().WizardClose->Add("/a/Open.kxd");

  state.StartRun(false);
  EXPECT_EQ(state.Start.WizardTitle, "Assign Datasheets Wizard");
  EXPECT_TRUE(state.Source.SourceChanged);
  EXPECT_EQ(state.Stencil.WizardDocuments.Count(), 0);
  // The list of paths is optional, so its presence is asserted before it is looked into.
  ASSERT_TRUE(Context().WizardClose->Paths().has_value());
  EXPECT_TRUE(Context().WizardClose->Paths()->empty());  // dropped unclosed
  EXPECT_EQ(state.Files.SourceFile, "/a/b.dxf");                // the pages set it before it is read
  // Paths are keys as they are: another letter case is another document.
  state.Stencil.WizardDocuments.Add(ole::Variant("/a/Stencil.kxs"), ole::Variant(4));
  EXPECT_FALSE(state.Stencil.WizardDocuments.Exists(ole::Variant("/a/stencil.kxs")));
  // The argument picks the wizard: false gives the datasheet assignment seen above, true the shape
  // conversion.
  state.StartRun(true);
  EXPECT_EQ(state.Start.WizardTitle, "Shape Conversion Wizard");
  state.EndRun();
  EXPECT_EQ(state.Files.SourceFile, "");
  // The first state has already added a shape, yet a new state numbers from 1 again: the counter
  // belongs to the collection, not to the class.
  EXPECT_EQ(WizardState(ContextRef()).Model.WizardShapes->Add(0)->ID(), "SH0001");
  Context().WizardClose.reset();
}

class CustomPropsTest : public FormbayFixture {
 protected:
  // A shape with custom properties: (name, value, format, type) per row.
  std::shared_ptr<tavlo::TavloShape> WithProps(
      const std::vector<std::array<std::string, 4>>& rows) {
    // Each call makes a new drawing, so shapes from two calls in one test don't share a page.
    const auto page = NewDrawing()->PageList().front();
    const auto shape = Shape(page, "", "Tank");
    for (const auto& r : rows) {
      // The row number comes from the insertion and addresses the cells that follow: 0 for the
      // value, 3 for the format and 5 for the type. These are formulas, so a text needs quotes of
      // its own, while 150 is a plain number.
      const std::int32_t row = shape->InsertNamedRow(243, r[0], 0);
      shape->CellAt(243, row, 0)->SetFormula(r[1]);
      shape->CellAt(243, row, 3)->SetFormula(r[2]);
      shape->CellAt(243, row, 5)->SetFormula(r[3]);
    }
    return shape;
  }
};

// Reads twice on purpose. Three records with keys from CP0001 show that the second read made a new
// list; appending would give six, and reusing the cleared list would go on with CP0004.
TEST_F(CustomPropsTest, EveryRowIsReadIntoANewListEachCall) {
  CCWShape cw;
  cw.TavloShape = WithProps({{"Size", "\"2 in\"", "", ""},
                             {"Material", "\"Steel\"", "\"Steel;Cast Iron\"", "1"},
                             {"Rating", "150", "", "2"}});
  cw.GetCustomProps(Part(), "Wizard");
  cw.GetCustomProps(Part(), "Wizard");
  EXPECT_TRUE(cw.ReadProps);
  ASSERT_EQ(cw.CustomProps->Count(), 3);
  struct Expected {
    const char* id;
    const char* name;
    std::int16_t row;
    std::int16_t type;
    const char* format;
    const char* value;
  };
  // The row numbers count from 0 like the host's, while Item counts from 1. Values and formats
  // keep the quotes of their formulas, and an empty type reads as 0.
  const Expected expected[] = {{"CP0001", "Size", 0, 0, "", "\"2 in\""},
                               {"CP0002", "Material", 1, 1, "\"Steel;Cast Iron\"", "\"Steel\""},
                               {"CP0003", "Rating", 2, 2, "", "150"}};
  for (int i = 0; i < 3; ++i) {
    const auto prop = cw.CustomProps->Item(i + 1);
    EXPECT_EQ(prop->ID(), expected[i].id);
    EXPECT_EQ(prop->PropName, expected[i].name);
    EXPECT_EQ(prop->PropRow, expected[i].row);
    EXPECT_EQ(prop->PropType, expected[i].type);
    EXPECT_EQ(prop->PropFormat, expected[i].format);
    EXPECT_EQ(prop->PropValue, expected[i].value);
  }
  EXPECT_TRUE(MessageBoxes().empty());
}

// Having no properties is a valid result, so the shape counts as read and no special case is
// needed for it.
TEST_F(CustomPropsTest, AShapeWithoutPropertiesGivesAnEmptyList) {
  CCWShape cw;
  cw.TavloShape = WithProps({});
  cw.GetCustomProps(Part(), "Wizard");
  EXPECT_TRUE(cw.ReadProps);
  EXPECT_EQ(cw.CustomProps->Count(), 0);
}

// Two of the three types are texts. Both read as 0, but only one box is shown, and the third row
// with type 4 is still read correctly.
TEST_F(CustomPropsTest, ATypeThatIsNoNumberIsShownOnceAndReadsAsZero) {
  CCWShape cw;
  cw.TavloShape = WithProps({{"A", "1", "", "\"list\""}, {"B", "2", "", "\"text\""}, {"C", "3", "", "4"}});
  cw.GetCustomProps(Part(), "Shape Conversion Wizard");
  ASSERT_EQ(cw.CustomProps->Count(), 3);
  EXPECT_EQ(cw.CustomProps->Item(1)->PropType, 0);
  EXPECT_EQ(cw.CustomProps->Item(2)->PropType, 0);
  EXPECT_EQ(cw.CustomProps->Item(3)->PropType, 4);
  EXPECT_EQ(cw.CustomProps->Item(2)->PropValue, "2");  // the reading went on
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 tests for a prefix. The prompt goes on with the text of the error, which
  // the test doesn't pin down.
  EXPECT_EQ(boxes[0].prompt.rfind("An error occurred while reading shape custom properties: ", 0), 0u)
      << boxes[0].prompt;
  EXPECT_EQ(boxes[0].title, "Shape Conversion Wizard");
  EXPECT_TRUE(cw.ReadProps);
}

// TavloShape is left null. GetCustomProps shows the failure and sets ReadProps all the same, so
// that flag alone doesn't prove success; OldVersion has no such handling and lets the error
// through.
TEST_F(CustomPropsTest, WithoutAHostShapeNoRowIsReadAndTheFailureIsShown) {
  CCWShape cw;
  cw.GetCustomProps(Part(), "Wizard");
  EXPECT_TRUE(cw.ReadProps);
  EXPECT_EQ(cw.CustomProps->Count(), 0);
  EXPECT_EQ(MessageBoxes().size(), 1u);
  EXPECT_THROW((void)cw.OldVersion(), ole::AutomationError);
}

// Without shape data the answers are 0, 0 and -1. After the string is set on the same host shape
// they become 5, 1 and 2, so nothing from the first read may be cached.
TEST_F(CustomPropsTest, TheOldShapeDataIsParsedAtEachRead) {
  CCWShape cw;
  cw.TavloShape = WithProps({});
  EXPECT_EQ(cw.OldVersion(), 0);
  EXPECT_EQ(cw.OldShapeType(), 0);
  EXPECT_EQ(cw.OldBehaviour(), -1);
  cw.TavloShape->SetData3("PID5:1,2,0,Valves,Valves:::");
  EXPECT_EQ(cw.OldVersion(), 5);
  EXPECT_EQ(cw.OldShapeType(), 1);
  EXPECT_EQ(cw.OldBehaviour(), 2);
}

TEST_F(CustomPropsTest, TheFieldsOfADatasheetAreAppendedAfterThoseItHas) {
  CCWDatasheet sheet;
  sheet.Name = "Valves";
  // The test supplies the list itself, with one field in it, to show that reading adds to a list
  // and doesn't replace it. This is unlike GetCustomProps, which starts anew.
  sheet.Fields = std::make_shared<CCWFields>();
  sheet.Fields->Add(0)->FieldName = "Added by hand";
  sheet.GetDatasheetFields(Part(), "Wizard");
  EXPECT_TRUE(sheet.ReadFields);
  const auto names = project->GetFieldList(0, "Valves");
  ASSERT_EQ(sheet.Fields->Count(), static_cast<std::int16_t>(names.size() + 1));
  EXPECT_EQ(sheet.Fields->Item(1)->FieldName, "Added by hand");
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The field added by hand holds position 1 and positions count from 1, so the first name from
    // the project, at index 0, is found at 2.
    EXPECT_EQ(sheet.Fields->Item(static_cast<std::int32_t>(i + 2))->FieldName, names[i]);
    EXPECT_FALSE(sheet.Fields->Item(static_cast<std::int32_t>(i + 2))->NewField);
  }

  // A datasheet the project doesn't know counts as read with no fields and without a message; only
  // a read that fails is reported.
  CCWDatasheet none;
  none.Name = "No Such Datasheet";
  none.Fields = std::make_shared<CCWFields>();
  none.GetDatasheetFields(Part(), "Wizard");
  EXPECT_TRUE(none.ReadFields);
  EXPECT_EQ(none.Fields->Count(), 0);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(CustomPropsTest, AFailedFieldReadIsShownAndLeavesTheDatasheetUnread) {
  CCWDatasheet sheet;
  sheet.Name = "Valves";
  sheet.Fields = std::make_shared<CCWFields>();
  {
    // Takes the project off the context until the closing brace, which puts it back. The scope has
    // to end before the second read below, as that one needs the project again.
    const ole::ScopedValue noProject(Context().Project, std::shared_ptr<ledgery::cProject>());
    sheet.GetDatasheetFields(Part(), "Shape Conversion Wizard");
  }
  // Staying false is what marks the datasheet for another try, and no field may be left behind
  // from the failed one.
  EXPECT_FALSE(sheet.ReadFields);
  EXPECT_EQ(sheet.Fields->Count(), 0);
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Could not read fields from database.");
  EXPECT_EQ(boxes[0].title, "Shape Conversion Wizard");
  EXPECT_EQ(boxes[0].style & 48, 48);
  sheet.GetDatasheetFields(Part(), "Shape Conversion Wizard");  // the next use tries again
  EXPECT_TRUE(sheet.ReadFields);
}

}  // namespace
}  // namespace formbay::test
