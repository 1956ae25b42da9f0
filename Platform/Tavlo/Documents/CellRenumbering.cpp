#include "Tavlo/Documents/CellRenumbering.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tavlo/Common/CellCatalog.h"

namespace tavlo {
namespace {

// The object rows of the earlier formats that are numbered otherwise now, with
// the names of their cells by column. The rows not listed kept their numbers.
const std::map<int, std::vector<std::string_view>>& EarlierFormatRows() {
  static const std::map<int, std::vector<std::string_view>> rows = {
      {7,
       {"PageWidth", "PageHeight", "ShdwOffsetX", "ShdwOffsetY", "PageScale", "DrawingScale",
        "DrawingSizeType", "DrawingScaleType", "InhibitSnap"}},
      {10,
       {"NoObjHandles", "NonPrinting", "NoCtlHandles", "NoAlignBox", "UpdateAlignBox", "HideText",
        "ObjType", "IsDropSource", "Comment", "DropOnPageScale"}},
      {16,
       {"ShapePermeableX", "ShapePermeableY", "ShapePermeablePlace", "ShapeFixedCode", "ShapePlowCode",
        "ShapeRouteStyle", "ConFixedCode", "ConLineJumpCode", "ConLineJumpStyle", "ConLineJumpDirX",
        "ConLineJumpDirY", "ShapePlaceFlip", "ConLineRouteExt", "ShapeSplit", "ShapeSplittable"}},
      {17,
       {"BegTrigger", "EndTrigger", "GlueType", "WalkPreference", "ObjBehavior", "PlaceStyle",
        "PlaceDepth", "PlowCode", "LineJumpCode", "LineJumpStyle", "PageLineJumpDirX",
        "PageLineJumpDirY", "LineToNodeX", "LineToNodeY", "BlockSizeX", "BlockSizeY", "AvenueSizeX",
        "AvenueSizeY", "LineToLineX"}},
      {18, {"AlignLeft", "AlignCenter", "AlignRight", "AlignTop", "AlignMiddle", "AlignBottom"}},
      {23,
       {"LangID", "Calendar", "ObjInteract", "HelpTopic", "Copyright", "NoLiveDynamics",
        "LocalizeMerge", "NoProofing", "HideForApply", "DynFeedback", "GlueDisplay",
        "IsDropTargetText", "TextAutoFit", "ShapeTabStop", "RouteStyleText", "TabOrder", "ThemeIndex",
        "EffectIndex"}},
  };
  return rows;
}

// The present address of a cell of an earlier format's row; nothing when the row
// kept its number or the cell has no name there.
std::optional<CellAddress> PresentAddress(int row, int column) {
  auto it = EarlierFormatRows().find(row);
  if (it == EarlierFormatRows().end() || column < 0 || column >= static_cast<int>(it->second.size()))
    return std::nullopt;
  return CellCatalog::ObjectCell(it->second[static_cast<std::size_t>(column)]);
}

// Moves the cells of one object section to their present rows: each renumbered
// cell goes into the row element of its present number, made when needed.
void Renumber(pugi::xml_node section) {
  std::map<int, pugi::xml_node> rows;  // the rows as they stand after the move, by number
  std::vector<std::pair<pugi::xml_node, CellAddress>> moves;
  std::vector<pugi::xml_node> emptied;
  for (pugi::xml_node row : section.children("row")) {
    const int index = row.attribute("i").as_int(-1);
    if (!EarlierFormatRows().count(index)) {
      rows.emplace(index, row);
      continue;
    }
    bool all = true;
    for (pugi::xml_node cell : row.children("cell")) {
      if (std::optional<CellAddress> to = PresentAddress(index, cell.attribute("c").as_int(-1)))
        moves.emplace_back(cell, *to);
      else
        all = false;
    }
    if (all) emptied.push_back(row);
  }
  for (const auto& [cell, to] : moves) {
    pugi::xml_node& row = rows[to.row];
    if (!row) {
      row = section.append_child("row");
      row.append_attribute("i") = to.row;
    }
    pugi::xml_node moved = row.append_move(cell);
    moved.attribute("c").set_value(to.column);
  }
  for (pugi::xml_node row : emptied)
    if (!row.first_child()) section.remove_child(row);
}

}  // namespace

void CellRenumbering::FromEarlierFormats(pugi::xml_node root) {
  // A walk with a list of its own, however deep the groups of a file go.
  std::vector<pugi::xml_node> pending{root};
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    for (pugi::xml_node child : node.children()) {
      if (std::string_view(child.name()) == "section" && child.attribute("n").as_int() == kSectionObject)
        Renumber(child);
      else
        pending.push_back(child);
    }
  }
}

}  // namespace tavlo
