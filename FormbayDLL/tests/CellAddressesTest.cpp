// Every cell address the system writes or reads by number lands on the host
// cell it means. The addresses are taken from where they are written: the
// seven cell tables, the fragments and the build script of the P&ID
// stencils, and a scan of the system's code for lists of (section, row,
// cell) numbers. What each address means is the table below, in the
// system's words; a new address the system starts to use fails here until it
// is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "SystemSources.h"
#include "Tavlo/Common/CellCatalog.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;

// The object cells the system addresses, by (row, cell), with the cell it means.
const std::map<std::pair<int, int>, std::string>& ObjectMeanings() {
  // clang-format off: a row's cells stay together on their lines.
  static const std::map<std::pair<int, int>, std::string> meanings = {
      // The shape's position and size, and the ends of a one-dimensional shape.
      {{1, 0}, "PinX"}, {{1, 1}, "PinY"}, {{1, 2}, "Width"}, {{1, 3}, "Height"}, {{1, 6}, "Angle"},
      {{1, 9}, "ResizeMode"},
      {{4, 0}, "BeginX"}, {{4, 1}, "BeginY"}, {{4, 2}, "EndX"}, {{4, 3}, "EndY"},
      // Line and fill formats: the guards keep weight, colour and pattern.
      {{2, 0}, "LineWeight"}, {{2, 1}, "LineColor"}, {{2, 2}, "LinePattern"}, {{2, 3}, "Rounding"},
      {{2, 4}, "EndArrowSize"}, {{2, 5}, "BeginArrow"}, {{2, 6}, "EndArrow"}, {{2, 7}, "LineCap"},
      {{3, 0}, "FillForegnd"}, {{3, 1}, "FillBkgnd"}, {{3, 2}, "FillPattern"}, {{3, 3}, "ShdwForegnd"},
      {{3, 4}, "ShdwBkgnd"}, {{3, 5}, "ShdwPattern"},
      // The double click and the drop.
      {{5, 2}, "EventDblClick"}, {{5, 4}, "EventDrop"},
      {{6, 0}, "LayerMember"},
      // The page's size and scale, on a page sheet.
      {{10, 0}, "PageWidth"}, {{10, 1}, "PageHeight"}, {{10, 2}, "ShdwOffsetX"}, {{10, 3}, "ShdwOffsetY"},
      {{10, 4}, "PageScale"}, {{10, 5}, "DrawingScale"}, {{10, 6}, "DrawingSizeType"},
      {{10, 7}, "DrawingScaleType"},
      // The text block and its placement.
      {{11, 0}, "LeftMargin"}, {{11, 1}, "RightMargin"}, {{11, 2}, "TopMargin"}, {{11, 3}, "BottomMargin"},
      {{11, 4}, "VerticalAlign"}, {{11, 5}, "TextBkgnd"},
      {{12, 0}, "TxtPinX"}, {{12, 1}, "TxtPinY"}, {{12, 2}, "TxtWidth"}, {{12, 3}, "TxtHeight"},
      {{12, 4}, "TxtLocPinX"}, {{12, 5}, "TxtLocPinY"}, {{12, 6}, "TxtAngle"},
      // Locks: the width while it follows the text, deletion, text editing.
      {{15, 0}, "LockWidth"}, {{15, 5}, "LockDelete"}, {{15, 11}, "LockTextEdit"}, {{15, 13}, "LockGroup"},
      {{15, 14}, "LockCalcWH"},
      {{16, 0}, "HelpTopic"},
      // Hiding of the text, the placing code, and the fixed settings beside them.
      {{17, 0}, "NoObjHandles"}, {{17, 1}, "NonPrinting"}, {{17, 2}, "NoCtlHandles"}, {{17, 3}, "NoAlignBox"},
      {{17, 4}, "UpdateAlignBox"}, {{17, 5}, "HideText"}, {{17, 8}, "WalkPreference"}, {{17, 9}, "BegTrigger"},
      {{17, 11}, "ObjType"}, {{17, 13}, "IsDropSource"}, {{17, 15}, "LocalizeMerge"},
      {{17, 17}, "HideForApply"}, {{17, 18}, "IsDropTargetText"},
      // The page's rulers and grid, on a page sheet.
      {{18, 0}, "XRulerDensity"}, {{18, 1}, "YRulerDensity"}, {{18, 4}, "XRulerOrigin"},
      {{18, 5}, "YRulerOrigin"}, {{18, 6}, "XGridDensity"}, {{18, 7}, "YGridDensity"},
      {{18, 8}, "XGridSpacing"}, {{18, 9}, "YGridSpacing"}, {{18, 10}, "XGridOrigin"},
      {{18, 11}, "YGridOrigin"},
      // How a group selects and shows its members.
      {{22, 0}, "SelectMode"}, {{22, 1}, "DisplayMode"}, {{22, 2}, "IsDropTarget"}, {{22, 3}, "IsSnapTarget"},
      {{22, 4}, "IsTextEditTarget"},
      // Placement and routing around the shape.
      {{23, 2}, "ShapePermeablePlace"}, {{23, 8}, "ConLineJumpStyle"}, {{23, 9}, "ConLineJumpDirX"},
      {{23, 10}, "ConLineJumpDirY"}, {{23, 12}, "ConLineRouteExt"}, {{23, 13}, "ShapeSplit"},
      {{23, 14}, "ShapeSplittable"}, {{23, 16}, "Relationships"}, {{23, 17}, "ShapePlaceStyle"},
  };
  // clang-format on
  return meanings;
}

// The cells of the other sections the system addresses, by section and cell;
// for geometry, the header row's cells apart.
std::optional<std::string> Meaning(int section, int row, int cell) {
  static const std::map<int, std::vector<std::string>> columns = {
      {3, {"Font", "Color", "Style", "Case", "Pos", "FontScale", "Letterspace", "Size"}},
      {4, {"IndFirst", "IndLeft", "IndRight", "SpLine", "SpBefore", "SpAfter", "HorzAlign"}},
      {6, {"X", "Y", "A", "B", "C", "D"}},
      {7, {"X", "Y", "DirX", "DirY", "Type"}},
      {9, {"X", "Y", "XDyn", "YDyn", "XCon", "YCon", "CanGlue", "Visible", "Tip"}},
      {10, {"X", "Y", "A", "B", "C", "D"}},
      {240, {"Menu", "Prompt", "Help", "Action", "Checked", "Disabled"}},
      {242, {"Value", "Prompt"}},
      {243, {"Value", "Prompt", "Label", "Format", "SortKey", "Type", "Invisible", "Verify"}},
  };
  if (section == tavlo::kSectionObject) {
    auto it = ObjectMeanings().find({row, cell});
    if (it == ObjectMeanings().end()) return std::nullopt;
    return it->second;
  }
  if (section == tavlo::kSectionGeometry && row == 0) {
    static const std::vector<std::string> header = {"NoFill", "NoLine", "NoShow", "NoSnap"};
    if (cell < 0 || cell >= static_cast<int>(header.size())) return std::nullopt;
    return header[static_cast<std::size_t>(cell)];
  }
  if (section == tavlo::kSectionLayers) {
    // The layer rows a page copy carries over; 7 is the lock that refuses deletion.
    if (cell == 7) return std::string("Lock");
    return cell >= 0 && cell <= 9 && cell != 1 ? std::optional<std::string>(tavlo::CellCatalog::ColumnName(section, 1, cell))
                                               : std::nullopt;
  }
  auto it = columns.find(section);
  if (it == columns.end() || cell < 0 || cell >= static_cast<int>(it->second.size())) return std::nullopt;
  return it->second[static_cast<std::size_t>(cell)];
}

// One address as it is written: where, and its numbers; a row the code
// computes (a variable, a named row) is -1.
struct Address {
  std::string where;
  int section;
  int row;
  int cell;
};

void ExpectLandsOnItsCell(const Address& a) {
  SCOPED_TRACE(a.where + ": (" + std::to_string(a.section) + ", " + std::to_string(a.row) + ", " +
               std::to_string(a.cell) + ")");
  const int row = a.row >= 0 ? a.row : 1;  // a computed row: any row of the section
  ASSERT_FALSE(a.section == tavlo::kSectionObject && a.row < 0) << "an object row must be a number";
  const std::optional<std::string> meant = Meaning(a.section, row, a.cell);
  ASSERT_TRUE(meant.has_value()) << "the system addresses a cell whose meaning this test does not know";
  EXPECT_EQ(tavlo::CellCatalog::ColumnName(a.section, row, a.cell), *meant);
}

// The numbers of the names the code writes addresses with: the host's
// sections and object rows, and the file's own constants ("constexpr ...
// kObject = 1;").
std::map<std::string, int> NamedNumbers(const std::string& text) {
  std::map<std::string, int> names = {
      {"kSectionObject", tavlo::kSectionObject},       {"kSectionCharacter", tavlo::kSectionCharacter},
      {"kSectionParagraph", tavlo::kSectionParagraph}, {"kSectionScratch", tavlo::kSectionScratch},
      {"kSectionConnections", tavlo::kSectionConnections}, {"kSectionControls", tavlo::kSectionControls},
      {"kSectionGeometry", tavlo::kSectionGeometry},   {"kSectionActions", tavlo::kSectionActions},
      {"kSectionLayers", tavlo::kSectionLayers},       {"kSectionUser", tavlo::kSectionUser},
      {"kSectionProperties", tavlo::kSectionProperties}, {"kRowTransform", tavlo::kRowTransform},
      {"kRowLine", tavlo::kRowLine},                   {"kRowFill", tavlo::kRowFill},
      {"kRowOneD", tavlo::kRowOneD},                   {"kRowEvents", tavlo::kRowEvents},
      {"kRowLayerMember", tavlo::kRowLayerMember},     {"kRowPage", tavlo::kRowPage},
      {"kRowTextBlock", tavlo::kRowTextBlock},         {"kRowTextTransform", tavlo::kRowTextTransform},
      {"kRowAlignment", tavlo::kRowAlignment},         {"kRowProtection", tavlo::kRowProtection},
      {"kRowHelp", tavlo::kRowHelp},                   {"kRowMisc", tavlo::kRowMisc},
      {"kRowRulerGrid", tavlo::kRowRulerGrid},         {"kRowGroup", tavlo::kRowGroup},
      {"kRowShapeLayout", tavlo::kRowShapeLayout},     {"kRowPageLayout", tavlo::kRowPageLayout},
      {"kRowInteraction", tavlo::kRowInteraction},
  };
  static const std::regex constant(R"(constexpr\s+[\w:]+\s+(k\w+)\s*=\s*(?:tavlo::)?(\w+)\s*;)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it) {
    const std::string value = (*it)[2];
    if (std::isdigit(static_cast<unsigned char>(value[0])))
      names[(*it)[1]] = std::stoi(value);
    else if (auto known = names.find(value); known != names.end())
      names[(*it)[1]] = known->second;
  }
  return names;
}

// A number written as a literal or a known name; nothing for anything else.
std::optional<int> NumberOf(std::string atom, const std::map<std::string, int>& names) {
  if (atom.rfind("tavlo::", 0) == 0) atom = atom.substr(7);
  if (!atom.empty() && std::isdigit(static_cast<unsigned char>(atom[0]))) {
    for (char c : atom)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoi(atom);
  }
  auto it = names.find(atom);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

bool IsSection(int n) { return tavlo::CellCatalog::IsKnownSection(n); }

int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The atoms of a list: its comma-separated items, trimmed.
std::vector<std::string> Atoms(const std::string& list) {
  std::vector<std::string> atoms;
  std::stringstream in(list);
  for (std::string atom; std::getline(in, atom, ',');) {
    const auto first = atom.find_first_not_of(" \t\r\n");
    const auto last = atom.find_last_not_of(" \t\r\n");
    atoms.push_back(first == std::string::npos ? std::string() : atom.substr(first, last - first + 1));
  }
  return atoms;
}

// The addresses in one source file of the system: every list of numbers
// that is a run of (section, row, cell) triples ("{1, 22, 0, 1, 1, 9}",
// "{{1, 4, 0}, {1, 4, 1}}", "CellAt(kSectionUser, row, 0)", the Lua build's
// "array({1, 17, 11})"), and the row lists of RowAddresses and CopyRow
// ("(1, 4, {0, 1, 2, 3})"). A triple's section is a number or name of a
// section and its cell a number; its row may be computed.
std::vector<Address> ScanSource(const fs::path& path) {
  std::string text = ReadSource(path);
  // Only code that addresses cells by number; a row's insertion names a
  // section, a row and a row kind, no cell.
  static const std::regex addressing(R"(WriteFormulas|ReadFormulas|WriteValues|ReadValues|CellAt|CopyRow|CopyCellFormula)");
  if (!std::regex_search(text, addressing)) return {};
  text = std::regex_replace(text, std::regex(R"(Insert(?:Named)?Row\()"), "InsertRow[");
  const std::map<std::string, int> names = NamedNumbers(text);
  const std::string file = fs::relative(path, SourceRoot()).string();
  std::vector<Address> found;
  // Casts and wrappers around a number leave the number; a row found by
  // name is a computed row.
  std::string plain = std::regex_replace(text, std::regex(R"((?:static_cast<[^<>]*>|ole::Variant)\(([^()]*)\))"), "$1");
  plain = std::regex_replace(plain, std::regex(R"([\w_]+(?:->|\.)RowOfCell\("[^"]*"\))"), "row");
  // Row lists: SECTION, ROW, {CELLS}.
  static const std::regex rowList(R"(([\w:]+)\s*,\s*([\w:]+)\s*,\s*\{([\d,\s]+)\})");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), rowList); it != std::sregex_iterator(); ++it) {
    const std::optional<int> section = NumberOf((*it)[1], names);
    if (!section || !IsSection(*section)) continue;
    const std::optional<int> row = NumberOf((*it)[2], names);
    for (const std::string& cell : Atoms((*it)[3]))
      found.push_back({file + ":" + std::to_string(LineOf(plain, static_cast<std::size_t>(it->position()))),
                       *section, row.value_or(-1), std::stoi(cell)});
  }
  // Runs of triples, braces inside the list flattened.
  static const std::regex group(R"([({]((?:\s*\{?\s*[\w:]+\s*\}?\s*,){2,}\s*\{?\s*[\w:]+\s*\}?\s*)[)}])");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), group); it != std::sregex_iterator(); ++it) {
    std::string list = (*it)[1];
    std::erase(list, '{');
    std::erase(list, '}');
    const std::vector<std::string> atoms = Atoms(list);
    if (atoms.size() % 3 != 0) continue;
    std::vector<Address> triples;
    for (std::size_t i = 0; i < atoms.size(); i += 3) {
      const std::optional<int> section = NumberOf(atoms[i], names);
      const std::optional<int> cell = NumberOf(atoms[i + 2], names);
      if (!section || !IsSection(*section) || !cell) break;
      triples.push_back({file + ":" + std::to_string(LineOf(plain, static_cast<std::size_t>(it->position()))),
                         *section, NumberOf(atoms[i + 1], names).value_or(-1), *cell});
    }
    if (triples.size() * 3 == atoms.size()) found.insert(found.end(), triples.begin(), triples.end());
  }
  return found;
}

TEST(CellAddressesTest, TheSevenTablesWriteTheCellsTheyMean) {
  for (const TypeCase& c : TypeCases()) {
    for (const CellEntry& e : c.table().Entries()) {
      const int row = e.NamedRow() ? -1 : std::stoi(std::string(e.row));
      ExpectLandsOnItsCell({std::string(c.name) + " table, row " + std::string(e.row), e.section, row, e.cell});
    }
  }
}

TEST(CellAddressesTest, TheStencilFragmentsWriteTheCellsTheyMean) {
  std::size_t cells = 0;
  for (const auto& entry : fs::directory_iterator(SourceRoot() / "Solutions/Kesmar/Stencils/fragments")) {
    pugi::xml_document fragment;
    ASSERT_TRUE(fragment.load_file(entry.path().c_str())) << entry.path();
    for (pugi::xml_node section : fragment.child("sheet").children("section")) {
      for (pugi::xml_node row : section.children("row")) {
        for (pugi::xml_node cell : row.children("cell")) {
          ++cells;
          ExpectLandsOnItsCell({entry.path().filename().string(), section.attribute("n").as_int(),
                                row.attribute("name") ? -1 : row.attribute("i").as_int(), cell.attribute("c").as_int()});
        }
      }
    }
  }
  EXPECT_GT(cells, 0u);
}

TEST(CellAddressesTest, TheSystemsCodeWritesTheCellsItMeans) {
  std::vector<Address> found;
  for (const fs::path& source : SystemSources({"CorvaDLL", "LedgeryDLL", "SheetryDLL", "FormbayDLL", "Panely",
                                                "Launchet", "Solutions"},
                                               {".cpp", ".h", ".lua"})) {
    std::vector<Address> addresses = ScanSource(source);
    found.insert(found.end(), addresses.begin(), addresses.end());
  }
  std::set<std::string> files;
  for (const Address& a : found) {
    ExpectLandsOnItsCell(a);
    files.insert(a.where.substr(0, a.where.find(':')));
  }
  // The scan sees the writers it is meant to see: the stencil build, the
  // drawing model, the conversion engine, the dialogs' page copy, the lists.
  for (const char* writer : {"Solutions/Kesmar/Stencils/BuildStencils.lua", "SheetryDLL/Model/mCommon.cpp",
                             "FormbayDLL/Conversion/ShapePreparation.cpp", "FormbayDLL/Conversion/CMigrateShape.cpp",
                             "FormbayDLL/Conversion/CAssembly.cpp", "FormbayDLL/Customization/cNewPage.cpp",
                             "FormbayDLL/Lists/CDrawingListOutput.cpp", "FormbayDLL/Lists/CCreateList.cpp",
                             "FormbayDLL/Wizard/WizardApply.cpp"})
    EXPECT_TRUE(files.count(writer)) << writer << " has no address the scan finds";
}

TEST(CellAddressesTest, TheScanFindsEveryFormOfAddressList) {
  const ScratchSource scratch("CellAddressesScan.cpp",
                              "constexpr std::int32_t kObject = 1;\n"
                              "constexpr std::int16_t kLock = tavlo::kRowProtection;\n"
                              "Addresses({kObject, 15, 5, 1, 1, 9});\n"
                              "AddressList({{1, 4, 0}, {242, 2, 0}});\n"
                              "CopyRow(a, b, kSectionObject, tavlo::kRowPage, {0, 1});\n"
                              "shape.CellAt(kSectionUser, static_cast<std::int16_t>(row), 0);\n"
                              "Vector(1, 3, ole::vtInteger);\n"
                              "InsertNamedRow(kSectionConnections, \"Association\", 185);\n"
                              "{kObject, kLock, 11};\n");
  std::vector<std::string> got;
  for (const Address& a : ScanSource(scratch.Path()))
    got.push_back(std::to_string(a.section) + "/" + std::to_string(a.row) + "/" + std::to_string(a.cell));
  std::sort(got.begin(), got.end());
  const std::vector<std::string> expected = {"1/1/9", "1/10/0", "1/10/1", "1/15/11", "1/15/5", "1/4/0",
                                             "242/-1/0", "242/2/0"};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace formbay::test
