// The P&ID stencils the build ships: each type's fragment against the cell
// tables it stands for, each installed master against its fragment and its
// shape data, the default project against what the masters name, and every
// master dropped and bound on each kind of document.
#include <map>
#include <pugixml.hpp>
#include <set>

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryFixture.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace sheetry::test {
namespace {

using testsupport::RawDatabase;

const fs::path kSources = KESMAR_STENCIL_SOURCES;

// What the shape data of a type states, and its placing code.
struct TypeFacts {
  // The file name without ".xml" in the fragments folder. It can differ from the map's key, as
  // "SignalLine" does from "Signal line".
  const char* fragment;
  std::int16_t shapeType;
  std::int16_t behavior;
  std::int32_t objType;
  std::size_t entries;  // its cell table
};
// Keyed by the `type` text of kMasters, so both tables must spell it alike. An object type of 2
// marks the two line types, which the tests expect to be one-dimensional and without an
// association row.
const std::map<std::string, TypeFacts> kTypes = {
    {"Equipment", {"Equipment", 1, 0, 1, 132}},   {"Valve", {"Valve", 1, 2, 0, 132}},
    {"Instrument", {"Instrument", 1, 3, 0, 140}}, {"Pipeline", {"Pipeline", 1, 1, 2, 83}},
    {"Signal line", {"SignalLine", 3, 1, 2, 72}}, {"Annotation", {"Annotation", 3, 3, 0, 112}},
    {"Label", {"Label", 2, 3, 0, 133}},
};

// Every master the stencils ship: its stencil, type and datasheet.
struct MasterFacts {
  const char* stencil;
  const char* master;
  const char* type;
  const char* datasheet;
};
// The order matters. One test picks the pump and the process line by their positions 2 and 10, and
// the drop test expects tags that follow from this sequence. The number of entries per stencil is
// also compared with the stencil itself, so a new master needs a line here.
const MasterFacts kMasters[] = {
    {"Kesmar Equipment", "Tank", "Equipment", "Equipment"},
    {"Kesmar Equipment", "Vessel", "Equipment", "Equipment"},
    {"Kesmar Equipment", "Centrifugal Pump", "Equipment", "Equipment"},
    {"Kesmar Equipment", "Heat Exchanger", "Equipment", "Equipment"},
    {"Kesmar Valves", "Gate Valve", "Valve", "Valves"},
    {"Kesmar Valves", "Globe Valve", "Valve", "Valves"},
    {"Kesmar Valves", "Check Valve", "Valve", "Valves"},
    {"Kesmar Valves", "Control Valve", "Valve", "Valves"},
    {"Kesmar Instruments", "Field Instrument", "Instrument", "Instruments"},
    {"Kesmar Instruments", "Panel Instrument", "Instrument", "Instruments"},
    {"Kesmar Lines", "Process Line", "Pipeline", "Pipelines"},
    {"Kesmar Lines", "Utility Line", "Pipeline", "Pipelines"},
    {"Kesmar Lines", "Electric Signal", "Signal line", ""},
    {"Kesmar Lines", "Pneumatic Signal", "Signal line", ""},
    {"Kesmar Annotations", "Note", "Annotation", ""},
    {"Kesmar Annotations", "Label", "Label", ""},
};

// A file that fails to load is reported, but the document is still returned; look-ups in it then
// give null nodes.
pugi::xml_document Fragment(const std::string& name) {
  pugi::xml_document document;
  const auto loaded = document.load_file((kSources / "fragments" / (name + ".xml")).c_str());
  EXPECT_TRUE(loaded) << name << ": " << loaded.description();
  return document;
}

// The cell of a fragment's row, or nothing.
pugi::xml_node FragmentCell(const pugi::xml_document& fragment, int section, const std::string& row,
                            int cell) {
  // A row matches by its name or by its index written as text, so "_AssocRow" and "1" both work as
  // keys. A null node is false and reads as empty text. The answer points into `fragment`, which
  // must outlive it.
  for (const auto& s : fragment.child("sheet").children("section")) {
    if (s.attribute("n").as_int() != section) continue;
    for (const auto& r : s.children("row"))
      if (row == r.attribute("name").value() || row == r.attribute("i").value())
        for (const auto& c : r.children("cell"))
          if (c.attribute("c").as_int() == cell) return c;
  }
  return {};
}

TEST(StencilFragmentTest, EachFragmentHoldsItsCellTableAndWhatTheModelReads) {
  for (const auto& [type, facts] : kTypes) {
    SCOPED_TRACE(type);
    const pugi::xml_document fragment = Fragment(facts.fragment);
    std::size_t entries = 0;
    // Holds section, row and cell triples. Inserting one a second time fails, which is how a
    // repeated cell is noticed.
    std::set<std::tuple<int, int, int>> cells;
    for (const auto& s : fragment.child("sheet").children("section")) {
      // Starts at -1 in each section so that row 0 passes. The comparison is strict, so a repeated
      // index fails as well as one out of order.
      int previous = -1;
      for (const auto& r : s.children("row")) {
        EXPECT_GT(r.attribute("i").as_int(), previous) << "rows in index order";
        previous = r.attribute("i").as_int();
        for (const auto& c : r.children("cell")) {
          ++entries;
          EXPECT_TRUE(
              cells.emplace(s.attribute("n").as_int(), previous, c.attribute("c").as_int()).second)
              << "each cell once";
        }
      }
    }
    EXPECT_EQ(entries, facts.entries);
    // The association handle's control row: "User._AssocRow" counts it from 1, and it glues (cell
    // 6).
    const auto assocRow = FragmentCell(fragment, 242, "_AssocRow", 0);
    const bool lineType = facts.objType == 2;
    // The row must be present for the types that are not lines and absent for the lines, which
    // then skip the handle checks.
    ASSERT_EQ(static_cast<bool>(assocRow), !lineType);
    if (lineType) continue;
    // The stored number is one more than the row index: "2" leads to row 1, as for equipment, and
    // "1" to row 0, as for annotations and labels. The index is then used to find the handle's own
    // row in section 9.
    const int row = assocRow.attribute("f").as_int() - 1;
    EXPECT_EQ(row,
              facts.fragment == std::string("Annotation") || facts.fragment == std::string("Label")
                  ? 0
                  : 1);
    EXPECT_STREQ(FragmentCell(fragment, 9, std::to_string(row), 6).attribute("f").value(), "1");
    // The common formula is true while association lines are switched off and the shape is not
    // selected. The label's is also true whenever User._HideShape is set.
    EXPECT_STREQ(FragmentCell(fragment, 10, "0", 2).attribute("f").value(),
                 facts.fragment == std::string("Label")
                     ? "=OR(User._HideShape,AND(User._ShowAssocLine=0,User._ShapeSelected=0))"
                     : "=AND(User._ShowAssocLine=0,User._ShapeSelected=0)");
  }
  // The temporary document lives until the comparison is done, so the text taken from its node is
  // still valid there.
  EXPECT_STREQ(FragmentCell(Fragment("Valve"), 7, "Association", 3).attribute("f").value(), "1 in");
  EXPECT_STREQ(FragmentCell(Fragment("Equipment"), 7, "Association", 3).attribute("f").value(),
               "0 in");
}

class StencilTest : public SheetryFixture {
 protected:
  std::shared_ptr<tavlo::TavloDocument> Stencil(const std::string& name) {
    // Each stencil is opened once and kept in the map, so later requests get the same document.
    // googletest makes a new fixture object per test, so the map starts empty each time.
    const auto found = stencils.find(name);
    if (found != stencils.end()) return found->second;
    auto stencil = host->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils" / (name + ".kxs")).string(), 4);
    stencils[name] = stencil;
    return stencil;
  }
  std::shared_ptr<tavlo::TavloMaster> Master(const MasterFacts& m) {
    for (const auto& master : Stencil(m.stencil)->MasterList())
      if (master->Name() == m.master) return master;
    // ADD_FAILURE records the failure without ending the test, and the null goes back to the
    // caller.
    ADD_FAILURE() << m.master << " is not in " << m.stencil;
    return nullptr;
  }
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> stencils;
};

TEST_F(StencilTest, EachMasterCarriesItsFragmentAndItsShapeData) {
  // Counts the table's entries per stencil for the comparison after the loop.
  std::map<std::string, std::size_t> masters;
  for (const MasterFacts& m : kMasters) {
    SCOPED_TRACE(m.master);
    const TypeFacts& facts = kTypes.at(m.type);
    auto master = Master(m);
    ASSERT_TRUE(master);
    // Has to be an ASSERT, because the next line takes the front of this list.
    ASSERT_EQ(master->Drawing()->TopShapes().size(), 1u);
    auto top = master->Drawing()->TopShapes().front();
    EXPECT_EQ(top->Type(), tavlo::TavloShape::kTypeGroup);
    EXPECT_EQ(top->IsOneDimensional(), facts.objType == 2);

    // Every row of the fragment, at its index and with its name and tag, holding every entry.
    const pugi::xml_document fragment = Fragment(facts.fragment);
    // The comparison runs from the fragment to the master. A row or cell missing from the master
    // is noticed; an extra one in the master is not.
    for (const auto& s : fragment.child("sheet").children("section")) {
      const int section = s.attribute("n").as_int();
      for (const auto& r : s.children("row")) {
        const int row = r.attribute("i").as_int();
        ASSERT_TRUE(top->HasRow(section, row)) << section << "/" << row;
        const auto first = top->CellAt(section, row, 0);
        // pugixml reads a missing attribute as empty text or 0, so a fragment row without a name
        // or tag demands a master row without them too.
        EXPECT_EQ(first->RowName(), r.attribute("name").value());
        EXPECT_EQ(top->Sheet().Row(section, row)->tag, r.attribute("tag").as_int());
        for (const auto& c : r.children("cell"))
          EXPECT_EQ(top->CellAt(section, row, c.attribute("c").as_int())->Formula(),
                    c.attribute("f").value())
              << section << "/" << row << "/" << c.attribute("c").value();
      }
    }
    EXPECT_EQ(top->CellNumber("ObjType"), facts.objType);
    // A line master runs from (0, 1) to (1, 0), so its two ends differ in both directions.
    if (facts.objType == 2) {
      EXPECT_EQ(top->CellNumber("BeginX"), 0);
      EXPECT_EQ(top->CellNumber("BeginY"), 1);
      EXPECT_EQ(top->CellNumber("EndX"), 1);
      EXPECT_EQ(top->CellNumber("EndY"), 0);
    }
    if (facts.fragment == std::string("Valve")) {
      EXPECT_DOUBLE_EQ(top->CellNumber("Width"), 0.5);  // the room a valve takes on a line
    }
    // The page-wide switch, on the master's page.
    const auto page = master->Drawing()->OwnSheet();
    ASSERT_TRUE(page->HasCell("User._HideTag"));
    EXPECT_EQ(page->CellByName("User._HideTag")->Formula(), "0");
    // The prompt's formula is itself a string constant, hence the quotation marks inside the
    // expected text.
    EXPECT_EQ(page->CellByName("User._HideTag.Prompt")->Formula(),
              "\"Show or hide all the tags on the page.\"");

    // The shape data as the conversion writes it: no GUID, category or associations.
    ledgery::CShapeParser data;
    data.SetData3(top->Data3());
    EXPECT_EQ(data.Version(), 6);
    EXPECT_EQ(data.ShapeType(), facts.shapeType);
    EXPECT_EQ(data.Behavior(), facts.behavior);
    EXPECT_EQ(data.DatasheetName(), m.datasheet);
    EXPECT_EQ(data.GUID(), "");
    EXPECT_EQ(data.CategoryName(), "");
    EXPECT_FALSE(data.Associations().IsAllocated());
    const auto props = data.MappedCustProps().ToStrings();
    const auto fields = data.MappedFields().ToStrings();
    // The two lists are parallel: property i shows field i. Equal sizes are asserted because the
    // loop below indexes both with one counter.
    ASSERT_EQ(props.size(), fields.size());
    if (data.ShapeType() == ledgery::pidTypeProcess) {
      EXPECT_GE(props.size(), 2u);
      EXPECT_LE(props.size(), 3u);
      // Every datasheet and mapped field is one of the default project's.
      const auto datasheets = project->GetDatasheetList();
      EXPECT_NE(std::find(datasheets.begin(), datasheets.end(), m.datasheet), datasheets.end());
      const auto known = project->GetFieldList(0, m.datasheet);
      // Gathers the Type values over all of the master's mapped properties. Both 1 and 2 must turn
      // up somewhere among them, not on each property.
      std::set<std::int32_t> kinds;
      for (std::size_t i = 0; i < props.size(); ++i) {
        EXPECT_NE(std::find(known.begin(), known.end(), fields[i]), known.end()) << fields[i];
        ASSERT_TRUE(top->HasCell("Prop." + props[i])) << props[i];
        EXPECT_FALSE(top->CellByName("Prop." + props[i] + ".Label")->Formula().empty());
        kinds.insert(
            static_cast<std::int32_t>(top->CellByName("Prop." + props[i] + ".Type")->Value()));
      }
      EXPECT_TRUE(kinds.count(1) && kinds.count(2)) << "a list and a number";
    } else {
      // Signals, annotations and labels name no datasheet, so they have nothing to map.
      EXPECT_TRUE(props.empty());
    }
    // The symbol's shapes carry no shape data of their own.
    for (const auto& child : top->Children()) {
      child->Walk([&](tavlo::TavloShape& shape) { EXPECT_EQ(shape.Data3(), "") << shape.Name(); });
    }
    ++masters[m.stencil];
  }
  // Catches a master that a stencil holds but the table lacks. For example, four entries name
  // "Kesmar Equipment", so that stencil must hold exactly four masters.
  for (const auto& [stencil, count] : masters)
    EXPECT_EQ(Stencil(stencil)->MasterList().size(), count) << stencil;
}

TEST_F(StencilTest, EveryMasterDroppedOnEachKindOfDocumentBindsAsItsTypeSays) {
  // Reads the project's database file directly, so the records are checked without going through
  // the model.
  RawDatabase raw(fs::path(Folder()) / "Plant.mdb");
  std::map<std::string, std::string> firstTags;  // datasheet -> tag of its first component
  std::string pumpTag;
  for (const DocumentKind& d : kDocumentKinds) {
    auto document = DrawingOfType(d.name, d.type);
    // The drawing joins the model before shapes are bound on its page.
    ModelDrawing(document);
    auto& page = *document->PageList().front();
    for (const MasterFacts& m : kMasters) {
      SCOPED_TRACE(std::string(d.name) + ": " + m.master);
      auto dropped = page.Place(Master(m), 4, 4);
      auto model = Bind(dropped);
      // A shape that binding has already marked as not in the database is not added. The mark must
      // be clear for every master, which is checked further down.
      if (!model->StatusNotInDatabase()) model->AddToDatabase(false);
      const std::string datasheet = m.datasheet;
      // A master without a datasheet has no category and is expected on the "Annotation" layer.
      // The others go on "CAT_" followed by their category's name. The whole list is compared, so
      // an additional layer fails the test.
      const std::string category = datasheet.empty() ? "" : project->GetCategory(datasheet);
      ledgery::CShapeParser data;
      data.SetData3(dropped->Data3());
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix.
      EXPECT_EQ(dropped->Data3().rfind("PID6", 0), 0u);
      EXPECT_FALSE(dropped->GuidText().empty());
      EXPECT_EQ(data.GUID(), dropped->GuidText());
      EXPECT_EQ(data.CategoryName(), category);
      EXPECT_EQ(LayersOf(dropped),
                std::vector<std::string>{category.empty() ? "Annotation" : "CAT_" + category});
      EXPECT_FALSE(model->StatusNotInDatabase());
      if (datasheet.empty()) continue;
      const auto rows = raw.Rows("SELECT Tag FROM \"" + datasheet + "\" WHERE _RecordID = '" +
                                 model->GUID() + "'");
      // On the project's own drawing each component has one record. On the other two kinds of
      // document the shape is still bound, with a GUID and a layer, but no record is written.
      EXPECT_EQ(rows.size(), d.type == corva::pidDocTypeDrawing ? 1u : 0u);
      // Keeps the first tag per datasheet: the tank, gate valve, field instrument and process line
      // come first in kMasters for theirs. Later masters of the same datasheet do not replace it.
      if (!rows.empty() && !firstTags.count(datasheet)) firstTags[datasheet] = rows[0][0];
      if (!rows.empty() && m.master == std::string("Centrifugal Pump")) pumpTag = rows[0][0];
    }
  }
  EXPECT_TRUE(MessageBoxes().empty());
  // The first component of each datasheet takes the tag its format gives its
  // own values (its master's over the defaults); the pump after a tank and a
  // vessel is the first pump.
  EXPECT_EQ(pumpTag, "100-P001");
  EXPECT_EQ(firstTags, (std::map<std::string, std::string>{{"Equipment", "100-T001"},
                                                           {"Instruments", "PI-100"},
                                                           {"Pipelines", "50-P0001-A1"},
                                                           {"Valves", "100-GV-001"}}));
}

// The shipped sheet fields show the project information in their "FSV1"
// part: the stencil's master has it, and so has every field of the default
// project's "Title Block"; a project made from the default one has its
// information record "0" with the fields' defaults.
TEST_F(StencilTest, TheShippedSheetFieldsHaveTheirValuePartAndTheProjectItsInformation) {
  std::shared_ptr<tavlo::TavloMaster> master;
  for (const auto& m : Stencil("Sheet Format")->MasterList())
    if (m->Name() == "Sheet field") master = m;
  // The loop leaves `master` null when the name is not found, so this check comes before it is
  // used.
  ASSERT_TRUE(master);
  ASSERT_EQ(master->Drawing()->TopShapes().size(), 1u);
  EXPECT_TRUE(master->Drawing()->TopShapes().front()->SubShapes()->ByKey("FSV1"));

  auto format = host->Documents()->OpenWithFlags((DefaultProject() / "_Sheet Formats" / "Title Block.kxt").string(), 2);
  std::vector<std::string> fields;
  for (const auto& shape : format->PageList().front()->TopShapes()) {
    ledgery::CShapeParser data;
    data.SetData3(shape->Data3());
    // Other shapes on the title block are passed over, so the list compared below holds the sheet
    // fields alone, in page order.
    if (data.ShapeType() != ledgery::pidTypeSheetField) continue;
    fields.push_back(data.FieldName());
    const auto value = shape->SubShapes()->ByKey("FSV1");
    // Stops here on a missing part, since the next line reads its text.
    ASSERT_TRUE(value) << data.FieldName();
    EXPECT_EQ(value->Text(), "") << data.FieldName();
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"Project Name", "Project Number", "Client", "Site", "Revision"}));
  format->Close();

  RawDatabase raw(fs::path(Folder()) / "Plant.mdb");
  // One string checks three things: "1 A " means one record, revision A and an empty client, which
  // leaves the space at the end. COALESCE is needed because joining a NULL would make the whole
  // result NULL.
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) || ' ' || Revision || ' ' || COALESCE(Client, '') FROM "
                       "\"Project Information\" WHERE _RecordID = '0'"),
            "1 A ");
}

TEST_F(StencilTest, ThePageSwitchOfADrawingFromTheProjectsTemplateHidesEveryTagOnThePage) {
  auto drawing = host->Documents()->Add((DefaultProject() / "NEW DRAWING.kxt").string());
  auto& page = *drawing->PageList().front();
  const auto sheet = page.OwnSheet();
  ASSERT_TRUE(sheet->HasCell("User._HideTag"));
  EXPECT_EQ(sheet->CellByName("User._HideTag")->Formula(), "0");
  // Positions 2 and 10 are the centrifugal pump and the process line, so the switch is tried on an
  // ordinary symbol and on a line.
  auto pump = page.Place(Master(kMasters[2]), 3, 3);
  auto line = page.Place(Master(kMasters[10]), 5, 5);
  // The text-hiding cell of the tables (object section, row 17, cell 5) and the text handle's code.
  const auto hidden = [](const std::shared_ptr<tavlo::TavloShape>& shape) {
    // Reads the cell afresh on each call, so the same check serves before and after the switch is
    // set.
    return shape->CellAt(1, 17, 5)->Value() != 0;
  };
  for (const auto& shape : {pump, line}) EXPECT_FALSE(hidden(shape)) << shape->Name();
  // Only the page's cell is written. The shapes are not touched, so what changes in them must come
  // through their own formulas.
  sheet->SetFormula("User._HideTag", "1");
  for (const auto& shape : {pump, line}) {
    EXPECT_TRUE(hidden(shape)) << shape->Name();
    EXPECT_EQ(shape->CellNumber("User._TextCH"), 5) << shape->Name();
  }
}

}  // namespace
}  // namespace sheetry::test
