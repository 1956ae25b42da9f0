/*
 * Checks how CShapeParser turns a delimited shape string into properties and lists, and how it
 * writes them back as a string. A table of cases drives one round-trip test: assign the input,
 * compare the properties, read the string back, then feed that string to a second parser. The
 * remaining tests cover setters, late-bound access through the class registry, and failures. Those
 * that derive from LedgeryFixture also compare the log entries a failure leaves behind. Parsers
 * are created inside each test, so no parser state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryFixture.h"

// Called before CreateObject in the late-bound tests, so that the class can be found by its name
// or its id.
extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);

namespace ledgery::test {
namespace {

// Fixtures are written with visible stand-ins for the control characters of
// the current form: '|' major (6), '^' minor (5), '~' list (3).
std::string V6(std::string text) {
  for (char& c : text) {
    if (c == '|') c = CShapeParser::kMajor6;
    else if (c == '^') c = CShapeParser::kMinor6;
    else if (c == '~') c = CShapeParser::kList6;
  }
  return text;
}

// Maps an unallocated array to an empty vector, so a case can leave a list out and still compare
// equal to a parser that filled nothing.
std::vector<std::string> Texts(const ole::SafeArray& array) {
  return array.IsAllocated() ? array.ToStrings() : std::vector<std::string>{};
}

std::vector<std::vector<std::string>> Records(const ole::SafeArray& array) {
  std::vector<std::vector<std::string>> records;
  if (!array.IsAllocated()) return records;
  // Rows run over the array's own inclusive bounds, but columns are addressed as 0 to 2, so the
  // second dimension has to start at 0 and hold three texts.
  for (std::int32_t i = array.LBound(1); i <= array.UBound(1); ++i)
    records.push_back({array.At(i, 0).ToString(), array.At(i, 1).ToString(), array.At(i, 2).ToString()});
  return records;
}

// One row of the round-trip table. The defaults are what a parser reports for a property its shape
// type does not carry, such as behavior -1, group "0" and control type -1, so a case sets just the
// values that differ.
struct ShapeCase {
  const char* name = "";
  std::string input;     // the string assigned to Data3
  std::string written;   // what Data3 gives back
  std::int16_t shapeType = 0;
  double version = 0;
  std::int16_t behavior = -1;
  std::string group = "0";
  std::string guid;
  std::string datasheet;
  std::string category;
  std::string parent;
  std::string field;
  // Starts at -1 rather than 0, as behavior does, while both indexes start at 0.
  std::int16_t controlType = -1;
  std::string controlList;
  std::int16_t controlIndex = 0;
  std::string unitList;
  std::int16_t unitIndex = 0;
  std::string jump[3];
  std::vector<std::string> custProps;
  std::vector<std::string> mappedFields;
  std::vector<std::string> datasheets;
  std::vector<std::vector<std::string>> associations;
};

// Takes the values each case must state; the caller then fills in the other expectations on the
// returned copy.
ShapeCase Make(const char* name, std::string input, std::string written, std::int16_t shapeType,
               double version) {
  ShapeCase c;
  c.name = name;
  c.input = std::move(input);
  c.written = std::move(written);
  c.shapeType = shapeType;
  c.version = version;
  return c;
}

const std::string kG = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
const std::string kC = "{0B3C1A7E-2D4F-4A10-9C3B-5E6F7A8B9C0D}";

std::vector<ShapeCase> Cases() {
  std::vector<ShapeCase> cases;
  {
    // The type record holds type, behavior, datasheet, category and GUID. The next section holds
    // property^field pairs and the last one associations of three texts, with a list character
    // after each item.
    ShapeCase c = Make("ProcessCurrentForm", V6("PID6|1^0^Pump^Equipment^" + kG + "|Size^Size~|" + kC + "^0^1~|"),
                "", 1, 6);
    c.written = c.input;
    c.behavior = 0, c.guid = kG, c.datasheet = "Pump", c.category = "Equipment";
    c.custProps = {"Size"}, c.mappedFields = {"Size"}, c.associations = {{kC, "0", "1"}};
    cases.push_back(c);
    // The copy keeps the expected string of the current form, so this case proves that
    // previous-form input is rewritten on output. Version still has to report 5, the form that was
    // read.
    ShapeCase old = c;
    old.name = "ProcessPreviousForm";
    old.input = "PID5:1,0,0,Pump,Equipment," + kG + ":Size,Size;:" + kC + ",0,1;";
    old.version = 5;
    cases.push_back(old);
  }
  {
    // The third value of the previous form is the group. It is read as "3" but has no place in the
    // written record, where 1,0,3,Pump becomes 1^0^Pump. The absent GUID is written as an empty
    // field.
    ShapeCase c = Make("ProcessPreviousFormWithGroupAndNoGuid", "PID5:1,0,3,Pump,Equipment",
                V6("PID6|1^0^Pump^Equipment^|||"), 1, 5);
    c.behavior = 0, c.group = "3", c.datasheet = "Pump", c.category = "Equipment";
    cases.push_back(c);
  }
  {
    // A proxy record carries behavior, own GUID, datasheet, parent GUID and field, in that order.
    // The pairs split into two parallel lists: Rating^Size gives "Rating" in custProps and "Size"
    // at the same position in mappedFields.
    ShapeCase c = Make("Proxy", V6("PID6|2^1^" + kG + "^Pump^" + kC + "^Size|Tag^Tag~Rating^Size~||"), "", 2, 6);
    c.written = c.input;
    c.behavior = 1, c.guid = kG, c.datasheet = "Pump", c.parent = kC, c.field = "Size";
    c.custProps = {"Tag", "Rating"}, c.mappedFields = {"Tag", "Size"};
    cases.push_back(c);
  }
  {
    // The record may stop before its GUID; writing then adds the empty GUID field and the empty
    // sections, so the result is longer than the input.
    ShapeCase c = Make("AnnotationWithoutGuid", V6("PID6|3^-1|"), V6("PID6|3^-1^|||"), 3, 6);
    cases.push_back(c);
  }
  {
    ShapeCase c = Make("DatasheetField", V6("PID6|4^101^Size^2\"~4\"~6\"^1^in~mm^1|Pump~Valve~|"), "", 4, 6);
    c.written = c.input;
    // Control and unit lists are kept as one text with the list character between items and none
    // at the end. The datasheet section instead ends each item with it and is read as an array.
    c.controlType = 101, c.field = "Size", c.controlList = V6("2\"~4\"~6\""), c.controlIndex = 1;
    c.unitList = V6("in~mm"), c.unitIndex = 1, c.datasheets = {"Pump", "Valve"};
    cases.push_back(c);
  }
  {
    // The previous form separated list items with ";"; they read as character 3.
    ShapeCase c = Make("DatasheetFieldPreviousForm", "PID5:4,1,Size,A;B,2,mm;in:Pump;",
                V6("PID6|4^1^Size^A~B^2^mm~in^0|Pump~|"), 4, 5);
    // The old record ends after the unit list, so the unit index keeps its default and is written
    // as 0.
    c.controlType = 1, c.field = "Size", c.controlList = V6("A~B"), c.controlIndex = 2;
    c.unitList = V6("mm~in"), c.datasheets = {"Pump"};
    cases.push_back(c);
  }
  {
    // Six fields are the shortest type-4 record read here; the five-field one in the malformed
    // list below is rejected. The unit index that would be the seventh is written as 0.
    ShapeCase c = Make("DatasheetFieldWithoutUnitIndex", V6("PID6|4^102^Ok^^1^|"), V6("PID6|4^102^Ok^^1^^0||"), 4, 6);
    c.controlType = 102, c.field = "Ok", c.controlIndex = 1;
    cases.push_back(c);
  }
  {
    // The leading and the doubled list character produce empty items. They are dropped on reading,
    // so the written string holds just Pump and Valve.
    ShapeCase c = Make("ListFieldSkipsEmptyItems", V6("PID6|5^Tag|~Pump~~Valve~|"), V6("PID6|5^Tag|Pump~Valve~|"), 5, 6);
    c.field = "Tag", c.datasheets = {"Pump", "Valve"};
    cases.push_back(c);
  }
  {
    ShapeCase c = Make("SheetField", V6("PID6|6^Project Information^Title|"), "", 6, 6);
    c.written = c.input;
    c.datasheet = "Project Information", c.field = "Title";
    cases.push_back(c);
    // A record that ends after the datasheet name is still accepted, and writing adds the empty
    // field name and the closing delimiter.
    ShapeCase bare = Make("SheetFieldWithoutField", V6("PID6|6^Project Information"),
                   V6("PID6|6^Project Information^|"), 6, 6);
    bare.datasheet = "Project Information";
    cases.push_back(bare);
  }
  {
    // The three jump texts follow the GUID as document, page and target GUID. The jumper has no
    // mapped properties or associations, yet its empty sections are still written.
    ShapeCase c = Make("Jumper", V6("PID6|7^0^" + kG + "^Drawings/Plant 2.kxd^Page-1^" + kC + "|||"), "", 7, 6);
    c.written = c.input;
    c.behavior = 0, c.guid = kG, c.jump[0] = "Drawings/Plant 2.kxd", c.jump[1] = "Page-1", c.jump[2] = kC;
    cases.push_back(c);
  }
  {
    // As with the process shape, the group (1 here) is read from the previous form and left out of
    // the written record.
    ShapeCase c = Make("DividerPreviousForm", "PID5:8,2,1," + kG, V6("PID6|8^2^" + kG + "|||"), 8, 5);
    c.behavior = 2, c.group = "1", c.guid = kG;
    cases.push_back(c);
  }
  {
    // Unknown types and type 0 keep the string exactly as it was assigned.
    ShapeCase c = Make("UnknownType", V6("PID6|9^anything|else"), "", 9, 6);
    c.written = c.input;
    cases.push_back(c);
    ShapeCase zero = Make("TypeZero", V6("PID6|0^x|"), "", 0, 6);
    zero.written = zero.input;
    cases.push_back(zero);
  }
  cases.push_back(Make("SignatureAlone", "PID", "PID", 0, 0));
  // The version is taken from the signature even when the type record is empty, hence type 0 with
  // version 6.
  cases.push_back(Make("EmptyTypeRecord", V6("PID6|"), V6("PID6|"), 0, 6));
  // The signature is matched by case: "pid6" is not recognised, and both this text and an empty
  // one come back as the bare "PID".
  cases.push_back(Make("NotSolutionData", "pid6" + V6("|1^0^Pump^Equipment|"), "PID", 0, 0));
  cases.push_back(Make("EmptyText", "", "PID", 0, 0));
  return cases;
}

// GoogleTest finds this overload through the namespace of ShapeCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeStrings : public ::testing::TestWithParam<ShapeCase> {};

// The properties are compared before Data3 is read, because reading Data3 runs the write step, and
// a failed write resets the shape type, as AShortAssociationFailsTheWriteAndKeepsTheString shows.
TEST_P(ShapeStrings, ReadAndWrittenBack) {
  const ShapeCase& c = GetParam();
  CShapeParser parser;
  parser.SetData3(c.input);
  EXPECT_EQ(parser.ShapeType(), c.shapeType);
  EXPECT_EQ(parser.Version(), c.version);
  EXPECT_EQ(parser.Behavior(), c.behavior);
  EXPECT_EQ(parser.Group(), c.group);
  EXPECT_EQ(parser.GUID(), c.guid);
  EXPECT_EQ(parser.DatasheetName(), c.datasheet);
  EXPECT_EQ(parser.CategoryName(), c.category);
  EXPECT_EQ(parser.ParentGUID(), c.parent);
  EXPECT_EQ(parser.FieldName(), c.field);
  EXPECT_EQ(parser.ControlType(), c.controlType);
  EXPECT_EQ(parser.ControlList(), c.controlList);
  EXPECT_EQ(parser.ControlIndex(), c.controlIndex);
  EXPECT_EQ(parser.UnitList(), c.unitList);
  EXPECT_EQ(parser.UnitIndex(), c.unitIndex);
  EXPECT_EQ(parser.JumpDocument(), c.jump[0]);
  EXPECT_EQ(parser.JumpPage(), c.jump[1]);
  EXPECT_EQ(parser.JumpGUID(), c.jump[2]);
  EXPECT_EQ(Texts(parser.MappedCustProps()), c.custProps);
  EXPECT_EQ(Texts(parser.MappedFields()), c.mappedFields);
  EXPECT_EQ(Texts(parser.DatasheetList()), c.datasheets);
  EXPECT_EQ(Records(parser.Associations()), c.associations);
  EXPECT_EQ(parser.Data3(), c.written);

  // What was written reads back as the same shape.
  CShapeParser again;
  again.SetData3(parser.Data3());
  // Writing has to be stable: a string already written must come back unchanged. Version and group
  // are not compared, since previous-form cases have by now become version 6 without a group.
  EXPECT_EQ(again.Data3(), c.written);
  EXPECT_EQ(again.ShapeType(), c.shapeType);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(BothForms, ShapeStrings, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeParser, DrawingTypeFollowsTheShapeType) {
  // Pairs of shape type and expected drawing type. Types 1, 2, 3, 7 and 8 share drawing type 1,
  // while 0 and the unknown 9 give 0. One parser takes them all in turn, so the value must follow
  // every change.
  const std::pair<std::int16_t, std::int16_t> expected[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3},
                                                            {6, 4}, {7, 1}, {8, 1}, {0, 0}, {9, 0}};
  CShapeParser parser;
  for (const auto& [shapeType, drawingType] : expected) {
    parser.SetShapeType(shapeType);
    EXPECT_EQ(parser.DrawingType(), drawingType) << shapeType;
  }
}

TEST(ShapeParser, WritesAProcessShapeWithEmptyLists) {
  CShapeParser parser;
  parser.SetShapeType(pidTypeProcess);
  parser.SetDatasheetName("Pump");
  // The behavior was not set and is written as its default, -1; category and GUID become empty
  // fields.
  EXPECT_EQ(parser.Data3(), V6("PID6|1^-1^Pump^^|||"));
}

TEST(ShapeParser, FirstParseKeepsWhatWasSetBeforeItLaterOnesStartAfresh) {
  CShapeParser parser;
  parser.SetGUID(kG);
  // This record stops before the GUID field, so parsing does not overwrite the GUID set above;
  // only a reset could clear it.
  parser.SetData3(V6("PID6|1^0^Pump^Equipment|"));
  EXPECT_EQ(parser.GUID(), kG);
  // Set again so that the empty result below can come only from the reset that a second parse
  // performs.
  parser.SetGUID(kG);
  parser.SetData3(V6("PID6|1^0^Pump^Equipment|"));
  EXPECT_EQ(parser.GUID(), "");
}

TEST(ShapeParser, AssociationsWithoutThreeTextsCannotBeReadOrWritten) {
  CShapeParser parser;
  // The association holds two texts, a GUID and "0". Parsing accepts it and reports type 1; the
  // error is raised later, when the associations are asked for.
  parser.SetData3(V6("PID6|1^0^Pump^Equipment^" + kG + "||" + kC + "^0~|"));
  EXPECT_EQ(parser.ShapeType(), 1);
  try {
    (void)parser.Associations();
    ADD_FAILURE() << "a short association record was read";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kSubscript);
  }
}

TEST(ShapeParser, SettersTakeArraysFromTheirLowerBound) {
  CShapeParser parser;
  parser.SetShapeType(pidTypeDatasheetField);
  // Bounds 3 to 4, so a setter that counted from 0 would miss the names. The stored list is
  // rebuilt and comes back starting at 0.
  ole::SafeArray names = ole::SafeArray::Vector(3, 4, ole::vtString);
  names.Set(3, "Pump");
  names.Set(4, "Valve");
  parser.SetDatasheetList(ole::Variant(names));
  EXPECT_EQ(Texts(parser.DatasheetList()), (std::vector<std::string>{"Pump", "Valve"}));
  EXPECT_EQ(parser.DatasheetList().LBound(), 0);

  // A single row with index 1 and columns 0 to 2; only the row bound is shifted.
  ole::SafeArray links = ole::SafeArray::Matrix(1, 1, 0, 2, ole::vtString);
  links.Set(1, 0, kC), links.Set(1, 1, "1"), links.Set(1, 2, "0");
  parser.SetAssociations(ole::Variant(links));
  EXPECT_EQ(Records(parser.Associations()), (std::vector<std::vector<std::string>>{{kC, "1", "0"}}));
}

TEST(ShapeParser, ArraysOfTheWrongShapeLeaveListsEmptyWithoutError) {
  CShapeParser parser;
  // Stores a list first, so the next line shows that assigning an unallocated array clears it
  // rather than being ignored.
  parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings({"Pump"})));
  parser.SetDatasheetList(ole::Variant(ole::SafeArray(ole::vtString)));
  EXPECT_FALSE(parser.DatasheetList().IsAllocated());
  // Two dimensions where a plain list is expected.
  parser.SetMappedFields(ole::Variant(ole::SafeArray::Matrix(0, 1, 0, 1)));
  EXPECT_FALSE(parser.MappedFields().IsAllocated());
  // One row of two columns, one short of the three texts an association needs.
  parser.SetAssociations(ole::Variant(ole::SafeArray::Matrix(0, 0, 0, 1)));
  EXPECT_FALSE(parser.Associations().IsAllocated());
}

TEST(ShapeParser, ShapeTypeAndBehaviorRefuseValuesPastSixteenBits) {
  LedgeryRegisterClasses(ole::ClassRegistry::Instance());
  ole::DispatchPtr parser = ole::CreateObject("TavloKS6Database.CShapeParser");
  for (const char* name : {"ShapeType", "Behavior"}) {
    try {
      // 40000 exceeds 32767, the largest signed 16-bit value. Going through the late-bound
      // property hands it over as a Variant, so the narrowing has to raise an overflow instead of
      // wrapping.
      ole::PutProperty(parser, name, ole::Variant(40000));
      ADD_FAILURE() << name << " took 40000";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kOverflow);
    }
  }
}

TEST(ShapeParser, Data3IsTheDefaultMemberLateBound) {
  LedgeryRegisterClasses(ole::ClassRegistry::Instance());
  ole::DispatchPtr parser = ole::CreateObject("{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}");
  const std::string text = V6("PID6|4^101^Size^A~B^1^in~mm^0|Pump~|");
  ole::Variant put[1] = {ole::Variant(text)};
  // Assigns through the default member's dispatch id instead of a property name, as a late-bound
  // caller does when it names no member.
  parser->Invoke(ole::kDispIdValue, ole::kPropertyPut, put);
  EXPECT_EQ(ole::GetProperty(parser, "ShapeType").ToInt32(), 4);
  EXPECT_EQ(ole::GetProperty(parser, "ControlList").ToString(), V6("A~B"));
  // Changes the index from 1 to 2 after the parse; UpdateData then rebuilds the string, and only
  // that field differs in the text read back.
  ole::PutProperty(parser, "ControlIndex", ole::Variant(std::int16_t{2}));
  ole::CallMethod(parser, "UpdateData");
  EXPECT_EQ(parser->Invoke(ole::kDispIdValue, ole::kPropertyGet, {}).ToString(),
            V6("PID6|4^101^Size^A~B^2^in~mm^0|Pump~|"));
  EXPECT_EQ(ole::GetProperty(parser, "PID6DelimiterMajor").ToString(), "\x06");
  EXPECT_EQ(ole::GetProperty(parser, "PID5DelimiterList").ToString(), ";");
}

// Malformed strings are logged and read as no shape; nothing is raised.
class ShapeParserLog : public LedgeryFixture {};

TEST_F(ShapeParserLog, MalformedStringsAreLoggedAndReadAsNoShape) {
  const std::string malformed[] = {
      "PID6",                                  // no section 1
      V6("PID6|4^100^Size^^0|"),               // a type-4 record of five fields
      V6("PID6|1^x^Pump^Equipment|"),          // a behaviour that is no number
      V6("PID6|1^0^Pump|"),                    // the category is missing
      V6("PID6|1^99999^Pump^Equipment|"),      // a behaviour past 16 bits
      V6("PID6|2^0^" + kG + "^Pump|"),         // a proxy without its parent
      "PID5:7,0,0," + kG + ",Drawing",         // a jumper without its page
      V6("PID6|x|"),                           // a type that is no number
  };
  for (const std::string& text : malformed) {
    // A fresh parser per string keeps an earlier failure from influencing the next, and each
    // leaves exactly one log entry, so entry i belongs to malformed[i].
    CShapeParser parser;
    parser.SetData3(text);
    EXPECT_EQ(parser.ShapeType(), 0) << text;
  }
  const std::vector<LogEntry> log = Log();
  ASSERT_EQ(log.size(), std::size(malformed));
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].type, corva::KSLogTypeError);
    EXPECT_EQ(log[i].text, "Error extracting data in Shape Parser");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log[i].details.rfind("CShapeParser::ExtractData\r\nError: ", 0), 0u) << log[i].details;
    // The logged data leaves out the three signature letters: "PID6" appears as "6".
    EXPECT_NE(log[i].details.find("\r\nmsData3= " + malformed[i].substr(3)), std::string::npos);
  }
  EXPECT_NE(log[0].details.find("Error: Subscript out of range"), std::string::npos);
}

TEST_F(ShapeParserLog, AMappedItemWithoutItsFieldKeepsWhatWasReadBeforeIt) {
  CShapeParser parser;
  // Rating has no '^' and so no field. The property name is appended before the field is looked
  // up, which leaves two properties against one field when the parse stops. The type falls to 0,
  // but the GUID read earlier stays.
  parser.SetData3(V6("PID6|1^0^Pump^Equipment^" + kG + "|Size^Size~Rating~|"));
  EXPECT_EQ(parser.ShapeType(), 0);
  EXPECT_EQ(parser.GUID(), kG);
  EXPECT_EQ(Texts(parser.MappedCustProps()), (std::vector<std::string>{"Size", "Rating"}));
  EXPECT_EQ(Texts(parser.MappedFields()), std::vector<std::string>{"Size"});
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(ShapeParserLog, AShortAssociationFailsTheWriteAndKeepsTheString) {
  CShapeParser parser;
  const std::string text = V6("PID6|1^0^Pump^Equipment^" + kG + "||" + kC + "^0~|");
  parser.SetData3(text);
  // Reading Data3 triggers the write, which fails on the two-text association. The caller still
  // gets the assigned string, and the type drops to 0 only now, so this read must come before the
  // type check.
  EXPECT_EQ(parser.Data3(), text);
  EXPECT_EQ(parser.ShapeType(), 0);
  const std::vector<LogEntry> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Error updating data in Shape Parser");
  EXPECT_EQ(log[0].details.rfind("CShapeParser::UpdateData\r\n", 0), 0u);
}

TEST_F(ShapeParserLog, ListSettersRaiseTheirOwnErrorForValuesThatAreNoText) {
  struct Setter {
    std::string name;
    std::uint32_t number;
    const char* message;
  };
  const Setter setters[] = {
      {"DatasheetList", 0x80040A01u, "There was an error updating DatasheetList part of the Data3."},
      {"MappedCustProps", 0x80040A02u, "There was an error updating Mapped Custom Properties part of the Data3."},
      {"MappedFields", 0x80040A03u, "There was an error updating Mapped Fields part of the Data3."},
  };
  for (const Setter& s : setters) {
    auto parser = std::make_shared<CShapeParser>();
    try {
      // The Null sits in the middle: Pump is appended, the Null raises the error and Valve is not
      // reached.
      ole::PutProperty(parser, s.name, ole::Variant(ole::SafeArray::Of({"Pump", ole::Variant::Null(), "Valve"})));
      ADD_FAILURE() << s.name << " took a Null";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::ToErrorNumber(s.number));
      // The setter's message, then the invalid use of Null that caused it.
      EXPECT_EQ(SplitCause(e.Description()).text, s.message);
      EXPECT_EQ(SplitCause(e.Description()).cause.rfind("Err.Number = 94\r\n", 0), 0u) << e.Description();
      EXPECT_EQ(e.Source(), "CShapeParser." + s.name + " [Let]");
    }
    // What was appended before the failure stays.
    EXPECT_EQ(Texts(ole::GetProperty(parser, s.name).Array()), std::vector<std::string>{"Pump"});
  }

  CShapeParser parser;
  // Two rows, the first complete and the second starting with a Null.
  ole::SafeArray links = ole::SafeArray::Matrix(0, 1, 0, 2);
  links.Set(0, 0, kC), links.Set(0, 1, "0"), links.Set(0, 2, "1");
  links.Set(1, 0, ole::Variant::Null());
  try {
    parser.SetAssociations(ole::Variant(links));
    ADD_FAILURE() << "Associations took a Null";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ToErrorNumber(0x80040A00u));
    EXPECT_EQ(SplitCause(e.Description()).text, "There was an error updating associations part of the Data3.");
  }
  // Unlike the text lists, associations keep nothing after a failure, not even the complete first
  // row.
  EXPECT_FALSE(parser.Associations().IsAllocated());

  const std::vector<LogEntry> log = Log();
  // One entry for each of the three list setters and one for the associations, in the order of the
  // calls.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].text, setters[0].message);
  EXPECT_EQ(log[0].details.rfind("CShapeParser.DatasheetList [Let]\r\nErr.Number = 94\r\n", 0), 0u)
      << log[0].details;
  EXPECT_EQ(log[3].text, "There was an error updating associations part of the Data3.");
}

TEST_F(ShapeParserLog, ListsPastSixteenBitsFailTheParseAndTheSetter) {
  std::string body = V6("PID6|5^Tag|");
  std::vector<std::string> names;
  // Builds 32768 items, one more than a signed 16-bit count can hold, both as a string to parse
  // and as an array for the setter.
  for (int i = 0; i < 32768; ++i) {
    body += "D" + std::to_string(i) + CShapeParser::kList6;
    names.push_back("D" + std::to_string(i));
  }
  CShapeParser parser;
  parser.SetData3(body);
  EXPECT_EQ(parser.ShapeType(), 0);
  EXPECT_THROW(parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(names))), ole::AutomationError);
  // With one name removed the count is 32767, the largest that fits. The exact count below also
  // shows that nothing from the two failed attempts remains in the list.
  names.pop_back();
  parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(names)));
  EXPECT_EQ(parser.DatasheetList().Count(), 32767);
}

}  // namespace
}  // namespace ledgery::test
