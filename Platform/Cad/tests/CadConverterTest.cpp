// The converter reached as the wizard reaches it, by its ProgID and every call
// by member name, on the files ezdxf wrote at build time: blocks made into
// masters of the host's active stencil, each entity kind to geometry in the
// seven units and at half scale, nested inserts, attribute definitions to
// custom properties, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Automation/AutomationError.h"
#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "Cad/CadConverter.h"
#include "Cad/CadError.h"
#include "Cad/CadMasterMaker.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

// SetUp calls this by hand, so the converter's ProgID is known to the registry before CreateObject
// asks for it.
extern "C" void CadRegisterClasses(ole::ClassRegistry& registry);

namespace cad {
namespace {

using ole::CallMethod;
using ole::DispatchPtr;
using ole::GetProperty;
using ole::PutProperty;
using ole::Variant;

// The build passes KESMAR_DXF_FIXTURES as a string literal. The listing test compares a drawing's
// FileName with this same string, so the converter has to keep the path exactly as it was given.
std::string FixturePath(const std::string& name) { return std::string(KESMAR_DXF_FIXTURES) + "/" + name; }

// The cases of one table call the fixture's members, so they are public.
class CadConverterTest : public testing::Test {
 public:
  // The order matters: the classes must be registered before CreateObject can resolve the ProgID,
  // and the application stands as the active object before the converter is used. The new "kxs"
  // document is the stencil that the tests expect masters to land in. Each test gets a fresh
  // application, so a test that counts masters starts from an empty stencil.
  void SetUp() override {
    CadRegisterClasses(ole::ClassRegistry::Instance());
    app = tavlo::TavloApplication::Create();
    ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", app);
    stencil = app->Documents()->Add("kxs");
    converter = ole::CreateObject(std::string(kProgId));
  }
  // The registry is a single instance that outlives the fixture. An entry left here would still
  // point at this test's application after the test has ended.
  void TearDown() override { ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application"); }

  // The defaults, units code 1 and scale 1, make one file unit one inch, so such a drawing's
  // geometry can be compared with a factor of 1. An error raised by Open passes straight to the
  // caller, which the refusal cases rely on.
  DispatchPtr Open(const std::string& name, int units = 1, double scale = 1) {
    DispatchPtr drawing = CallMethod(converter, "Open", {FixturePath(name)}).ToObject();
    PutProperty(drawing, "Mode", 0);
    PutProperty(drawing, "Units", units);
    PutProperty(drawing, "Scale", scale);
    return drawing;
  }
  // The master of the block named `name` of a drawing.
  std::shared_ptr<tavlo::TavloMaster> Master(const DispatchPtr& drawing, const std::string& name) {
    // Blocks are found by walking the collection by number, from 1 up to and including Count.
    // Indices 0 and Count + 1 are errors, as the listing test checks with 0 and 4 for three
    // blocks.
    DispatchPtr blocks = GetProperty(drawing, "Blocks").ToObject();
    const int count = GetProperty(blocks, "Count").ToInt32();
    for (int i = 1; i <= count; ++i) {
      // CallByName takes a named vector because it writes by-reference arguments back into it. A
      // temporary list would leave nowhere to read them from.
      std::vector<Variant> args{i};
      DispatchPtr block = ole::CallByName(blocks, "Item", ole::kPropertyGet, args).ToObject();
      if (GetProperty(block, "Name").ToString() != name) continue;
      // A block's AsMaster hands the master back through its argument, so one empty slot is passed
      // and read after the call. A drawing's AsMaster returns it as the call's result instead, as
      // the test of a drawing without blocks shows.
      std::vector<Variant> out(1);
      ole::CallByName(block, "AsMaster", ole::kMethod, out);
      // The cast gives null when the object is of another class, so a caller can meet null here as
      // well as after a name that was not found.
      return std::dynamic_pointer_cast<tavlo::TavloMaster>(out[0].ToObject());
    }
    // ADD_FAILURE records the failure but does not leave the function, hence the null that
    // follows. A test that goes on to use the master should assert it first.
    ADD_FAILURE() << "no block " << name;
    return nullptr;
  }

  // The tests hold the host objects directly and check results on them, while the converter is
  // reached by name through dispatch. The refusal cases also close this application's window.
  std::shared_ptr<tavlo::TavloApplication> app;
  std::shared_ptr<tavlo::TavloDocument> stencil;
  DispatchPtr converter;
};

// Sub-shapes and custom property rows both hang on this one shape, the group the converter makes.
// Item counts from 1.
std::shared_ptr<tavlo::TavloShape> Top(const std::shared_ptr<tavlo::TavloMaster>& master) {
  return master->Shapes()->Item(Variant(1));
}

// The geometry of a master's sub-shapes in page coordinates, divided by
// `factor`, one line per sub-shape: "M x,y L x,y A x,y bow E cx,cy ax,ay bx,by", or
// "T text at x,y size h".
std::string Geometry(const std::shared_ptr<tavlo::TavloMaster>& master, double factor) {
  // Dividing by the factor brings page inches back to file units: 24 inches at 12 inches a unit
  // prints as 2. Rounding to six decimals absorbs the error of factors such as 39.3700787. A
  // result of minus zero compares equal to 0 and is replaced, since it would otherwise print as
  // "-0" and fail the text comparison.
  std::ostringstream out;
  const auto number = [&](double v) {
    const double r = std::round(v / factor * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
  };
  for (const auto& sub : Top(master)->Children()) {
    // A sub-shape with text prints its text line and skips its geometry rows. Its position is the
    // shape's local origin carried to the page, and the character size is divided by the factor
    // like a length.
    if (!sub->Text().empty()) {
      const tavlo::Point at = sub->ToPage({0, 0});
      out << "T " << sub->Text() << " at " << number(at.x) << "," << number(at.y) << " size "
          << number(sub->CellNumber("Char.Size")) << "\n";
      continue;
    }
    // Cells hold local coordinates, and the bow of an arc is read from here untransformed because
    // it is a length and not a position.
    const auto cell = [&](int row, int column) {
      return sub->CellValue(sub->Locate(tavlo::kSectionGeometry, row, column)).ToDouble();
    };
    // The x and y of a point lie in neighbouring columns, so the column given is that of x. The
    // pair is carried to the page together, because a turned shape mixes the two.
    const auto point = [&](int row, int column) {
      const tavlo::Point p = sub->ToPage({cell(row, column), cell(row, column + 1)});
      std::ostringstream text;
      text << number(p.x) << "," << number(p.y);
      return text.str();
    };
    // The printed path starts at row 1, where the expected texts begin with their M or E.
    for (int r = 1; r < sub->RowCount(tavlo::kSectionGeometry); ++r) {
      switch (sub->Sheet().Row(tavlo::kSectionGeometry, r)->tag) {
        case tavlo::kRowKindMoveTo: out << "M " << point(r, 0) << " "; break;
        case tavlo::kRowKindArcTo: out << "A " << point(r, 0) << " " << number(cell(r, 2)) << " "; break;
        // An ellipse row holds three points: the centre and one point on each axis. The circle
        // "2,3 3.5,3 2,4.5" therefore has its centre at (2, 3) and a radius of 1.5 both ways.
        case tavlo::kRowKindEllipse:
          out << "E " << point(r, 0) << " " << point(r, 2) << " " << point(r, 4) << " ";
          break;
        default: out << "L " << point(r, 0) << " ";
      }
    }
    out << "\n";
  }
  return out.str();
}

// Eight unit rows times nine blocks all go into the same stencil. From the second row on, a master
// of the same name has already been made there, so the name checks also prove that a repeated
// conversion gets no altered name.
TEST_F(CadConverterTest, EachEntityKindBecomesGeometryInEveryUnitAndScale) {
  struct Kind {
    const char* block;
    const char* geometry;  // in file units, from the block's base point
  };
  const Kind kinds[] = {
      {"Line", "M 0,0 L 2,1 \n"},
      {"Polyline", "M 0,0 L 2,0 A 2,2 1 L 0,0 \n"},
      {"Circle", "E 2,3 3.5,3 2,4.5 \n"},
      {"Arc", "M 2,0 A 0,2 0.585786 \n"},
      {"Ellipse", "E 1,1 4,1 1,2.5 \n"},
      {"Solid", "M 0,0 L 1,0 L 1,1 L 0,1 L 0,0 \n"},
      {"Text", "T Hello at 1,2 size 0.5\n"},
      {"MText", "T Feed\nline  two at 0,1 size 0.25\n"},
      {"Outer", "M 2,3 L 2,5 \n"},  // Inner at (3, 4), twice as wide, half as high, turned a quarter
  };
  struct Units {
    int code;
    double scale;
    double inches;  // one file unit
  };
  // The third number is what the geometry is divided by, so one expected text per block serves all
  // rows. The last row multiplies unit and scale: 0.0393700787 * 0.5 = 0.0196850394.
  const Units units[] = {{1, 1, 1},          {2, 1, 12},          {3, 1, 63360},       {4, 1, 39.3700787},
                         {5, 1, 0.393700787}, {6, 1, 0.0393700787}, {7, 1, 39370.0787}, {6, 0.5, 0.0196850394}};
  for (const Units& u : units) {
    SCOPED_TRACE("units " + std::to_string(u.code) + " scale " + std::to_string(u.scale));
    DispatchPtr drawing = Open("kinds.dxf", u.code, u.scale);
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.block);
      const auto master = Master(drawing, k.block);
      // This must be fatal, because the lines below read through the pointer.
      ASSERT_TRUE(master);
      EXPECT_EQ(master->Name(), k.block);
      EXPECT_EQ(master->KeyName(), k.block);
      EXPECT_EQ(master->Document(), stencil);
      EXPECT_EQ(Top(master)->Type(), tavlo::TavloShape::kTypeGroup);
      EXPECT_EQ(Geometry(master, u.inches), k.geometry);
    }
  }
}

// Indices 0 and 4 lie just outside the three blocks. A kind the file does not hold, HATCH, counts
// as 0 and raises no error.
TEST_F(CadConverterTest, BlocksAreListedAndSkippedKindsCounted) {
  DispatchPtr drawing = Open("symbols-r2018.dxf");
  DispatchPtr blocks = GetProperty(drawing, "Blocks").ToObject();
  EXPECT_EQ(GetProperty(blocks, "Count").ToInt32(), 3);
  std::vector<Variant> point{"POINT"}, hatch{"HATCH"};
  EXPECT_EQ(ole::CallByName(drawing, "Skipped", ole::kPropertyGet, point).ToInt32(), 2);
  EXPECT_EQ(ole::CallByName(drawing, "Skipped", ole::kPropertyGet, hatch).ToInt32(), 0);
  for (int index : {0, 4}) {
    std::vector<Variant> args{index};
    EXPECT_THROW(ole::CallByName(blocks, "Item", ole::kPropertyGet, args), ole::AutomationError);
  }
  // Format answers through its argument, like a block's AsMaster.
  std::vector<Variant> format(1);
  ole::CallByName(drawing, "Format", ole::kPropertyGet, format);
  EXPECT_EQ(format[0].ToInt32(), 1);
  EXPECT_EQ(GetProperty(drawing, "FileName").ToString(), FixturePath("symbols-r2018.dxf"));
  // The second argument starts as true so that the false found afterwards proves the call wrote
  // it. The result and the argument must agree.
  std::vector<Variant> dgn{2, true};
  EXPECT_EQ(ole::CallByName(converter, "Supports", ole::kMethod, dgn), Variant(false));
  EXPECT_EQ(dgn[1], Variant(false));
}

// The rows of a block stand in the order of its property rows, because the loop counts rows per
// block and compares by position.
TEST_F(CadConverterTest, AttributeDefinitionsBecomeCustomPropertiesThatStayText) {
  struct Row {
    const char* block;
    const char* name;
    const char* label;
    const char* prompt;
    const char* valueFormula;
    const char* value;
  };
  // The label keeps the tag as written, while the row name drops spaces and hyphens. "FLOW RATE"
  // and "FLOW-RATE" both reduce to FLOWRATE, so the second becomes FLOWRATE_2. A value is a quoted
  // formula with inner quotes doubled: 2" is written as "2""". The quotes also keep =1+2 from
  // being calculated.
  const Row rows[] = {
      {"Pump", "CAPACITY", "CAPACITY", "Capacity?", "\"\"", ""},
      {"Pump", "SEALTYPE", "SEAL-TYPE", "Seal type", "\"Mechanical\"", "Mechanical"},
      {"Valve", "SIZE", "SIZE", "Size", "\"2\"\"\"", "2\""},
      {"Tank", "NOTE", "NOTE", "Note \"quoted\"", "\"say \"\"hi\"\" =1+2\"", "say \"hi\" =1+2"},
      {"Tank", "FLOWRATE", "FLOW RATE", "Flow", "\"10\"", "10"},
      {"Tank", "FLOWRATE_2", "FLOW-RATE", "Flow again", "\"20\"", "20"},
  };
  DispatchPtr drawing = Open("symbols-r2018.dxf");
  std::map<std::string, std::shared_ptr<tavlo::TavloMaster>> masters;
  // A missing key starts at 0, so the first row listed for a block is checked against property row
  // 0. The master is made once per block and kept in the other map.
  std::map<std::string, int> next;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& master = masters[r.block];
    if (!master) master = Master(drawing, r.block);
    const auto top = Top(master);
    const int row = next[r.block]++;
    // Fatal, since the next line reads through the row that this check proves to exist.
    ASSERT_LT(row, top->RowCount(tavlo::kSectionProperties));
    EXPECT_EQ(top->Sheet().Row(tavlo::kSectionProperties, row)->name, r.name);
    const auto formula = [&](int column) {
      return top->CellOf(top->Locate(tavlo::kSectionProperties, row, column))->Formula();
    };
    // Column 2 is the label, column 1 the prompt and column 0 the value. The value is checked
    // twice, as a formula and as the text it gives. Column 5 must stay without a formula.
    EXPECT_EQ(formula(2), tavlo::QuoteText(r.label));
    EXPECT_EQ(formula(1), tavlo::QuoteText(r.prompt));
    EXPECT_EQ(formula(0), r.valueFormula);
    EXPECT_EQ(top->CellText(top->Locate(tavlo::kSectionProperties, row, 0)), r.value);
    EXPECT_EQ(formula(5), "");
  }
  // After the loop, the counter equals the rows checked for that block, so a surplus property row
  // fails here.
  for (const auto& [block, count] : next) EXPECT_EQ(Top(masters[block])->RowCount(tavlo::kSectionProperties), count);
}

TEST_F(CadConverterTest, RowNamesAreReducedAndMadeUnique) {
  // Spaces, punctuation and letters beyond ASCII are dropped, while underscores stay. Names that
  // differ only in case count as the same, so FLOWRATE after FlowRate gets "_2", but flow_rate is
  // distinct. An empty name becomes Property, and one that starts with a digit gets that word in
  // front, as 42 does.
  EXPECT_EQ(CadMasterMaker::RowNames({"Flow Rate", "FLOW-RATE", "flow_rate", "", "42", "Größe", "a;b:c"}),
            (std::vector<std::string>{"FlowRate", "FLOWRATE_2", "flow_rate", "Property", "Property42", "Gre", "abc"}));
}

// Everything of a master's shapes, to compare masters made from different forms of a file.
std::string Described(const std::shared_ptr<tavlo::TavloMaster>& master) {
  // The factor is 1 because the drawings compared were opened with the default units and scale.
  std::ostringstream out;
  const auto top = Top(master);
  out << master->Name() << "\n" << Geometry(master, 1);
  for (int r = 0; r < top->RowCount(tavlo::kSectionProperties); ++r) {
    out << top->Sheet().Row(tavlo::kSectionProperties, r)->name;
    for (int c : {0, 1, 2}) out << " " << top->CellOf(top->Locate(tavlo::kSectionProperties, r, c))->Formula();
    out << "\n";
  }
  return out.str();
}

TEST_F(CadConverterTest, R12AndBinaryFilesGiveTheSameMastersAsRelease2018) {
  // The first file fills this text and the later ones are compared with it. That the text is empty
  // marks the first round.
  std::string expected;
  for (const char* file : {"symbols-r2018.dxf", "symbols-r12.dxf", "symbols-binary.dxf"}) {
    SCOPED_TRACE(file);
    DispatchPtr drawing = Open(file);
    std::string described;
    for (const char* block : {"Pump", "Valve", "Tank"}) described += Described(Master(drawing, block));
    if (expected.empty())
      expected = described;
    else
      EXPECT_EQ(described, expected);
  }
  // Equal texts could still share the same error, so one known piece is looked for: the chord from
  // (4,6) to (0,6) with a bow of 1.
  EXPECT_NE(expected.find("L 4,6 A 0,6 1 L 0,0"), std::string::npos) << expected;  // the tank's bulged top
}

TEST_F(CadConverterTest, ADrawingWithoutBlocksIsOneMasterNamedAfterItsFile) {
  // Units code 6 makes one file unit 0.0393700787 inches, the factor used below. The master's name
  // is the file name without its folder and extension, with the space kept.
  DispatchPtr drawing = Open("pump station.dxf", 6, 1);
  EXPECT_EQ(GetProperty(GetProperty(drawing, "Blocks").ToObject(), "Count").ToInt32(), 0);
  const auto master = std::dynamic_pointer_cast<tavlo::TavloMaster>(CallMethod(drawing, "AsMaster").ToObject());
  ASSERT_TRUE(master);
  EXPECT_EQ(master->Name(), "pump station");
  // Each entity becomes a sub-shape of its own: the closed outline, then a circle of radius 1
  // around (5, 2.5).
  EXPECT_EQ(Geometry(master, 0.0393700787), "M 0,0 L 10,0 L 10,5 L 0,5 L 0,0 \nE 5,2.5 6,2.5 5,3.5 \n");
  EXPECT_EQ(stencil->Masters()->Count(), 1);  // no blank leftover
}

TEST_F(CadConverterTest, NamesBeyondAsciiNameTheirMasters) {
  // Code page 1252 has ü and Ø but not Ω, so a file in that page has to write Ω as an escape. The
  // UTF-8 form can hold the three directly.
  for (const char* file : {"names-r12.dxf", "names-r2018.dxf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Master(Open(file), "Kühler Ø2 Ω")->Name(), "Kühler Ø2 Ω");
  }
}

TEST_F(CadConverterTest, WhatCannotBeDoneIsAnAutomationErrorThatSaysWhy) {
  // A call that succeeds gives "no error", which matches none of the expected texts. An exception
  // of another type is not caught and fails the test.
  const auto description = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const ole::AutomationError& e) {
      return e.Description();
    }
    return "no error";
  };
  // The calls take the fixture as a parameter, so the table's lambdas need to capture nothing.
  struct Case {
    const char* what;
    std::function<void(CadConverterTest&)> call;
    const char* description;
  };
  // Units are tried just outside both ends of 1 to 7. The scale is tried at zero, below it and as
  // NaN, which compares false with everything, so a plain "scale <= 0" test would let it through.
  const Case cases[] = {
      {"a missing file", [](CadConverterTest& t) { CallMethod(t.converter, "Open", {FixturePath("none.dxf")}); },
       "The file cannot be opened."},
      {"a DWG signature", [](CadConverterTest& t) { t.Open("signature.dxf"); },
       "The file is a DWG drawing, which cannot be read here: save the drawing as DXF first."},
      {"a block that inserts itself", [](CadConverterTest& t) { t.Open("self-insert.dxf"); },
       "The block \"Loop\" inserts itself."},
      {"units 0", [](CadConverterTest& t) { PutProperty(t.Open("kinds.dxf"), "Units", 0); },
       "The units code 0 is not one of 1 to 7."},
      {"units 8", [](CadConverterTest& t) { PutProperty(t.Open("kinds.dxf"), "Units", 8); },
       "The units code 8 is not one of 1 to 7."},
      {"scale 0", [](CadConverterTest& t) { PutProperty(t.Open("kinds.dxf"), "Scale", 0.0); },
       "The scale must be a number above 0."},
      {"scale -2", [](CadConverterTest& t) { PutProperty(t.Open("kinds.dxf"), "Scale", -2.0); },
       "The scale must be a number above 0."},
      {"scale not a number", [](CadConverterTest& t) { PutProperty(t.Open("kinds.dxf"), "Scale", std::nan("")); },
       "The scale must be a number above 0."},
      {"no active window",
       [](CadConverterTest& t) {
         // The drawing is opened before the window closes, so the error can come from AsMaster
         // alone. This case stands last because the cases share one application, and its window is
         // gone afterwards.
         DispatchPtr drawing = t.Open("pump station.dxf");
         t.app->ActiveWindow()->Close();
         CallMethod(drawing, "AsMaster");
       },
       "The host has no active window to receive the master."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole description must match, not a part of it as in the reader's tests.
    EXPECT_EQ(description([&] { c.call(*this); }), c.description);
  }
}

}  // namespace
}  // namespace cad
