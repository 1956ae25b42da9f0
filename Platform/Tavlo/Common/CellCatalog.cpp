/*
 * Translates between the names of cells and their addresses of section, row and column, and
 * supplies default formulas. Two static lists hold the facts: the rows of the object section with
 * their cells, and the numbered sections with their column names. The look-up tables by row, name
 * and section number are built from those lists on first use. Parse takes a name apart and NameOf
 * puts one together, so a change to the counting rules of one must be made in the other. A cell's
 * position in its list is its column number, so new cells belong at the end of a row.
 */
#include "Tavlo/Common/CellCatalog.h"

#include <array>
#include <charconv>
#include <unordered_map>

#include "Automation/Text.h"

namespace tavlo {
namespace {

// One row of the object section. The index of a cell in `cells` is its column, and `kinds` is a
// bit mask of the sheet kinds that have the row.
struct ObjectRowInfo {
  int row;
  unsigned kinds;
  std::vector<ObjectCellInfo> cells;
};

constexpr unsigned kShapes = kSheetShape | kSheetOneD;

// Each cell is given with its default formula, as text. The order inside a row is fixed by code
// that uses bare column numbers: the evaluator takes columns 0, 1 and 2 of the transform row as
// PinX, PinY and Width, and columns 0 to 3 of the one-dimensional row as BeginX, BeginY, EndX and
// EndY. The row with the highest number must stay last, because the size of the row index and
// ObjectRowCount are taken from it.
const std::vector<ObjectRowInfo>& ObjectRows() {
  static const std::vector<ObjectRowInfo> rows = {
      {kRowTransform, kShapes,
       {{"PinX", "0 in"}, {"PinY", "0 in"}, {"Width", "1 in"}, {"Height", "1 in"},
        {"LocPinX", "Width*0.5"}, {"LocPinY", "Height*0.5"}, {"Angle", "0 deg"},
        {"FlipX", "FALSE"}, {"FlipY", "FALSE"}, {"ResizeMode", "0"}}},
      {kRowLine, kShapes | kSheetPage,
       {{"LineWeight", "0.01 in"}, {"LineColor", "0"}, {"LinePattern", "1"}, {"Rounding", "0 in"},
        {"EndArrowSize", "2"}, {"BeginArrow", "0"}, {"EndArrow", "0"}, {"LineCap", "0"}}},
      {kRowFill, kShapes | kSheetPage,
       {{"FillForegnd", "1"}, {"FillBkgnd", "0"}, {"FillPattern", "1"}, {"ShdwForegnd", "0"},
        {"ShdwBkgnd", "1"}, {"ShdwPattern", "0"}}},
      {kRowOneD, kSheetOneD,
       {{"BeginX", "0 in"}, {"BeginY", "0 in"}, {"EndX", "1 in"}, {"EndY", "0 in"}}},
      {kRowEvents, kShapes,
       {{"TheData", "0"}, {"TheText", "0"}, {"EventDblClick", "0"}, {"EventXFMod", "0"},
        {"EventDrop", "0"}}},
      {kRowLayerMember, kShapes, {{"LayerMember", ""}}},
      {kRowPage, kSheetPage,
       {{"PageWidth", "8.5 in"}, {"PageHeight", "11 in"}, {"ShdwOffsetX", "0.125 in"},
        {"ShdwOffsetY", "-0.125 in"}, {"PageScale", "1 in"}, {"DrawingScale", "1 in"},
        {"DrawingSizeType", "0"}, {"DrawingScaleType", "0"}, {"InhibitSnap", "FALSE"}}},
      {kRowTextBlock, kShapes,
       {{"LeftMargin", "0.05 in"}, {"RightMargin", "0.05 in"}, {"TopMargin", "0.05 in"},
        {"BottomMargin", "0.05 in"}, {"VerticalAlign", "1"}, {"TextBkgnd", "0"},
        {"DefaultTabStop", "0.5 in"}, {"TextDirection", "0"}}},
      {kRowTextTransform, kShapes,
       {{"TxtPinX", "Width*0.5"}, {"TxtPinY", "Height*0.5"}, {"TxtWidth", "Width*1"},
        {"TxtHeight", "Height*1"}, {"TxtLocPinX", "TxtWidth*0.5"}, {"TxtLocPinY", "TxtHeight*0.5"},
        {"TxtAngle", "0 deg"}}},
      {kRowAlignment, kShapes,
       {{"AlignLeft", "0"}, {"AlignCenter", "0"}, {"AlignRight", "0"}, {"AlignTop", "0"},
        {"AlignMiddle", "0"}, {"AlignBottom", "0"}}},
      {kRowProtection, kShapes,
       {{"LockWidth", "0"}, {"LockHeight", "0"}, {"LockMoveX", "0"}, {"LockMoveY", "0"},
        {"LockAspect", "0"}, {"LockDelete", "0"}, {"LockBegin", "0"}, {"LockEnd", "0"},
        {"LockRotate", "0"}, {"LockCrop", "0"}, {"LockVtxEdit", "0"}, {"LockTextEdit", "0"},
        {"LockFormat", "0"}, {"LockGroup", "0"}, {"LockCalcWH", "0"}, {"LockSelect", "0"}}},
      {kRowHelp, kShapes, {{"HelpTopic", ""}, {"Copyright", ""}}},
      {kRowMisc, kShapes,
       {{"NoObjHandles", "FALSE"}, {"NonPrinting", "FALSE"}, {"NoCtlHandles", "FALSE"},
        {"NoAlignBox", "FALSE"}, {"UpdateAlignBox", "FALSE"}, {"HideText", "FALSE"},
        {"DynFeedback", "0"}, {"GlueType", "0"}, {"WalkPreference", "0"}, {"BegTrigger", "0"},
        {"EndTrigger", "0"}, {"ObjType", "0"}, {"Comment", ""}, {"IsDropSource", "FALSE"},
        {"NoLiveDynamics", "FALSE"}, {"LocalizeMerge", "FALSE"}, {"NoProofing", "FALSE"},
        {"HideForApply", "FALSE"}, {"IsDropTargetText", "FALSE"}, {"DropOnPageScale", "1"},
        {"LangID", "1033"}, {"Calendar", "0"}}},
      {kRowRulerGrid, kSheetPage,
       {{"XRulerDensity", "32"}, {"YRulerDensity", "32"}, {"XRulerSpacing", "0 in"},
        {"YRulerSpacing", "0 in"}, {"XRulerOrigin", "0 in"}, {"YRulerOrigin", "0 in"},
        {"XGridDensity", "8"}, {"YGridDensity", "8"}, {"XGridSpacing", "0 in"},
        {"YGridSpacing", "0 in"}, {"XGridOrigin", "0 in"}, {"YGridOrigin", "0 in"}}},
      {kRowGroup, kShapes,
       {{"SelectMode", "1"}, {"DisplayMode", "2"}, {"IsDropTarget", "FALSE"},
        {"IsSnapTarget", "TRUE"}, {"IsTextEditTarget", "TRUE"}, {"DontMoveChildren", "FALSE"}}},
      {kRowShapeLayout, kShapes,
       {{"ShapePermeableX", "FALSE"}, {"ShapePermeableY", "FALSE"}, {"ShapePermeablePlace", "FALSE"},
        {"ShapeFixedCode", "0"}, {"ShapePlowCode", "0"}, {"ShapeRouteStyle", "0"},
        {"ConFixedCode", "0"}, {"ConLineJumpCode", "0"}, {"ConLineJumpStyle", "0"},
        {"ConLineJumpDirX", "0"}, {"ConLineJumpDirY", "0"}, {"ShapePlaceFlip", "0"},
        {"ConLineRouteExt", "0"}, {"ShapeSplit", "0"}, {"ShapeSplittable", "0"},
        {"DisplayLevel", "0"}, {"Relationships", "0"}, {"ShapePlaceStyle", "0"}}},
      {kRowPageLayout, kShapes | kSheetPage,
       {{"ObjBehavior", "0"}, {"PlaceStyle", "0"}, {"PlaceDepth", "0"}, {"PlowCode", "0"},
        {"LineJumpCode", "0"}, {"LineJumpStyle", "0"}, {"PageLineJumpDirX", "0"},
        {"PageLineJumpDirY", "0"}, {"LineToNodeX", "0 in"}, {"LineToNodeY", "0 in"},
        {"BlockSizeX", "0 in"}, {"BlockSizeY", "0 in"}, {"AvenueSizeX", "0 in"},
        {"AvenueSizeY", "0 in"}, {"LineToLineX", "0 in"}}},
      {kRowInteraction, kShapes,
       {{"ObjInteract", "0"}, {"GlueDisplay", "0"}, {"TextAutoFit", "0"}, {"ShapeTabStop", "0"},
        {"RouteStyleText", "0"}, {"TabOrder", "0"}, {"ThemeIndex", "0"}, {"EffectIndex", "0"}}},
  };
  return rows;
}

const ObjectRowInfo* FindObjectRow(int row) {
  // By row number: the object section's rows are few and numbered from 0.
  static const std::vector<const ObjectRowInfo*> byRow = [] {
    // Sized by the last entry of the list; a higher row number earlier in the list would be
    // written past the end. Numbers without an entry stay null and so count as unknown rows.
    std::vector<const ObjectRowInfo*> rows(static_cast<std::size_t>(ObjectRows().back().row + 1),
                                           nullptr);
    for (const ObjectRowInfo& r : ObjectRows()) rows[static_cast<std::size_t>(r.row)] = &r;
    return rows;
  }();
  return row >= 0 && row < static_cast<int>(byRow.size()) ? byRow[static_cast<std::size_t>(row)]
                                                          : nullptr;
}

// The address of an object cell by its name, whatever the case: "width" gives the transform row,
// column 2.
const std::unordered_map<std::string, CellAddress, ole::NoCaseHash, ole::NoCaseEqual>& ObjectNames() {
  static const auto names = [] {
    std::unordered_map<std::string, CellAddress, ole::NoCaseHash, ole::NoCaseEqual> m;
    // emplace keeps the first entry of a name, so a cell name used again in a later row would not
    // be reachable by name.
    for (const ObjectRowInfo& r : ObjectRows())
      for (std::size_t c = 0; c < r.cells.size(); ++c)
        m.emplace(std::string(r.cells[c].name), CellAddress{kSectionObject, r.row, static_cast<int>(c)});
    return m;
  }();
  return names;
}

// How the cells of a numbered section are named.
enum class NameStyle {
  kIndexed,   // "Connections.X1": column name and row number from 1 (row names allowed)
  kGeometry,  // "Geometry1.X1": row 0 is the header, vertices count from 1
  kBracket,   // "Char.Size", "Char.Size[2]": one set of names, rows in brackets
  kRowNamed,  // "User.Name.Prompt": rows by name, "Row_<n>" when unnamed
};

// One numbered section. The index in `columns` is the column number; `header` is filled for
// geometry alone, whose row 0 has other cells than its vertices.
struct SectionInfo {
  int number;
  std::string_view prefix;
  NameStyle style;
  std::vector<std::string_view> columns;
  std::vector<std::string_view> header;  // geometry row 0
};

// The first column matters most in sections with named rows: a name without a column means column
// 0, so "User.Name" is the Value cell and "Actions.Name" the Menu cell.
const std::vector<SectionInfo>& Sections() {
  static const std::vector<SectionInfo> sections = {
      // The size is cell 7 of a character row: the solution's cell tables
      // write a shape's text size there and its colour into cell 1.
      {kSectionCharacter, "Char", NameStyle::kBracket,
       {"Font", "Color", "Style", "Case", "Pos", "FontScale", "Letterspace", "Size"}, {}},
      {kSectionParagraph, "Para", NameStyle::kBracket,
       {"IndFirst", "IndLeft", "IndRight", "SpLine", "SpBefore", "SpAfter", "HorzAlign"}, {}},
      {kSectionScratch, "Scratch", NameStyle::kIndexed, {"X", "Y", "A", "B", "C", "D"}, {}},
      {kSectionConnections, "Connections", NameStyle::kIndexed, {"X", "Y", "DirX", "DirY", "Type"}, {}},
      {kSectionControls, "Controls", NameStyle::kIndexed,
       {"X", "Y", "XDyn", "YDyn", "XCon", "YCon", "CanGlue", "Visible", "Tip"}, {}},
      {kSectionGeometry, "Geometry1", NameStyle::kGeometry, {"X", "Y", "A", "B", "C", "D"},
       {"NoFill", "NoLine", "NoShow", "NoSnap"}},
      {kSectionActions, "Actions", NameStyle::kRowNamed,
       {"Menu", "Prompt", "Help", "Action", "Checked", "Disabled"}, {}},
      {kSectionLayers, "Layers", NameStyle::kRowNamed,
       {"Name", "Color", "Status", "Visible", "Print", "Active", "Snap", "Lock", "Glue", "ColorTrans"}, {}},
      {kSectionUser, "User", NameStyle::kRowNamed, {"Value", "Prompt"}, {}},
      {kSectionProperties, "Prop", NameStyle::kRowNamed,
       {"Value", "Prompt", "Label", "Format", "SortKey", "Type", "Invisible", "Verify"}, {}},
  };
  return sections;
}

const SectionInfo* FindSection(int number) {
  // The sections by number (every number is below 256), for a look-up in one step.
  static const std::array<const SectionInfo*, 256> byNumber = [] {
    std::array<const SectionInfo*, 256> table{};
    // at() checks the range, so a section numbered 256 or more throws here instead of writing
    // outside the table. If two entries share a number, the first one stays.
    for (const SectionInfo& s : Sections())
      if (table.at(static_cast<std::size_t>(s.number)) == nullptr) table[static_cast<std::size_t>(s.number)] = &s;
    return table;
  }();
  return number >= 0 && number < 256 ? byNumber[static_cast<std::size_t>(number)] : nullptr;
}

// The prefix must match as a whole, so "Geometry1" is found and "Geometry" is not.
const SectionInfo* FindSectionByPrefix(std::string_view prefix) {
  for (const SectionInfo& s : Sections())
    if (ole::EqualsNoCase(s.prefix, prefix)) return &s;
  return nullptr;
}

// Returns -1 for an unknown name. An empty name matches nothing either, which is how Parse turns
// down "User.Name." with its trailing dot.
int ColumnOf(const std::vector<std::string_view>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (ole::EqualsNoCase(columns[i], name)) return static_cast<int>(i);
  return -1;
}

// Reads a whole text as a positive whole number; -1 when it is not one.
int ReadNumber(std::string_view text) {
  // Six digits at most keep the number within 999999, far from overflowing an int.
  if (text.empty() || text.size() > 6) return -1;
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that does not fit, so "12a" is caught by comparing the
  // end. It also accepts a minus sign, which the test for n < 1 rejects along with 0.
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) return -1;
  return n;
}

// "X12" -> column of "X", row 11; false when the text is not column + number.
bool ReadIndexedName(const std::vector<std::string_view>& columns, std::string_view text,
                     int& column, int& number) {
  // Walks back over the trailing digits, so "X12" splits into "X" and "12". The number is handed
  // out as written, 12; Parse takes 1 off for indexed sections and uses it unchanged for geometry.
  std::size_t digits = text.size();
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  // Both parts are needed: "12" has no column and "X" no number.
  if (digits == 0 || digits == text.size()) return false;
  column = ColumnOf(columns, text.substr(0, digits));
  number = ReadNumber(text.substr(digits));
  return column >= 0 && number >= 1;
}

}  // namespace

const std::vector<ObjectCellInfo>* CellCatalog::ObjectRowCells(int row) {
  const ObjectRowInfo* info = FindObjectRow(row);
  return info ? &info->cells : nullptr;
}

bool CellCatalog::HasObjectRow(int row, unsigned kind) {
  const ObjectRowInfo* info = FindObjectRow(row);
  return info && (info->kinds & kind) != 0;
}

// The highest row number plus one, which is a bound for row numbers; a number left out of the list
// would still be counted.
int CellCatalog::ObjectRowCount() { return ObjectRows().back().row + 1; }

// One formula per column, in the column order of the section list: the character row puts "12 pt"
// in column 7, Size, and the paragraph row puts "-1.2" in column 3, SpLine. A column added to
// either section needs its default added here. Page sheets and other sections get null.
const std::vector<std::string_view>* CellCatalog::DefaultRow(int section, unsigned kind) {
  static const std::vector<std::string_view> character = {"0", "0", "0", "0", "0", "1", "0 pt", "12 pt"};
  static const std::vector<std::string_view> paragraph = {"0 in", "0 in", "0 in", "-1.2", "0 pt", "0 pt", "1"};
  if (!(kind & (kSheetShape | kSheetOneD))) return nullptr;
  if (section == kSectionCharacter) return &character;
  if (section == kSectionParagraph) return &paragraph;
  return nullptr;
}

// The object section is not in the list of numbered sections, so it is tested by itself.
bool CellCatalog::IsKnownSection(int section) {
  return section == kSectionObject || FindSection(section) != nullptr;
}

// The row counts only where rows differ in shape: object rows each have their own cells, and
// geometry has 4 columns in row 0 but 6 in a vertex row. Unknown sections and object rows give 0,
// which ColumnName relies on.
int CellCatalog::ColumnCount(int section, int row) {
  if (section == kSectionObject) {
    const ObjectRowInfo* info = FindObjectRow(row);
    return info ? static_cast<int>(info->cells.size()) : 0;
  }
  const SectionInfo* info = FindSection(section);
  if (!info) return 0;
  if (info->style == NameStyle::kGeometry && row == 0) return static_cast<int>(info->header.size());
  return static_cast<int>(info->columns.size());
}

std::optional<CellAddress> CellCatalog::ObjectCell(std::string_view name) {
  if (name.find('.') != std::string_view::npos) return std::nullopt;
  auto it = ObjectNames().find(name);
  if (it == ObjectNames().end()) return std::nullopt;
  return it->second;
}

// Works on the text alone and does not know which rows a sheet really has. Some names can be read
// in two ways, so the result may carry both: a row name with namedColumn, and a row index with
// indexedColumn. A name without a dot can only be an object cell.
std::optional<CellNameParts> CellCatalog::Parse(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    auto it = ObjectNames().find(name);
    if (it == ObjectNames().end()) return std::nullopt;
    CellNameParts parts;
    parts.section = kSectionObject;
    parts.rowIndex = it->second.row;
    parts.indexedColumn = it->second.column;
    return parts;
  }
  const SectionInfo* info = FindSectionByPrefix(name.substr(0, dot));
  if (!info) return std::nullopt;
  std::string_view rest = name.substr(dot + 1);
  if (rest.empty()) return std::nullopt;
  CellNameParts parts;
  parts.section = info->number;
  switch (info->style) {
    case NameStyle::kBracket: {
      // Without brackets the first row is meant. "Char.Size[2]" gives row 1, column 7.
      int row = 0;
      std::string_view column = rest;
      if (std::size_t open = rest.find('['); open != std::string_view::npos) {
        // With the last character known to be "]", the "[" stands before it, so the length
        // computed below cannot wrap around; "Size[]" gives an empty number and fails.
        if (rest.back() != ']') return std::nullopt;
        // A text that is not a number gives -1, so the row becomes -2 and is rejected below, as is
        // "[0]".
        row = ReadNumber(rest.substr(open + 1, rest.size() - open - 2)) - 1;
        if (row < 0) return std::nullopt;
        column = rest.substr(0, open);
      }
      parts.rowIndex = row;
      parts.indexedColumn = ColumnOf(info->columns, column);
      if (parts.indexedColumn < 0) return std::nullopt;
      return parts;
    }
    case NameStyle::kGeometry: {
      int column = 0, number = 0;
      // Vertices are tried first. Row 0 is the header, so the number is already the row:
      // "Geometry1.X1" is row 1, column 0. "Geometry1.NoFill" has no trailing digits and goes on
      // to the header names.
      if (ReadIndexedName(info->columns, rest, column, number)) {
        parts.rowIndex = number;
        parts.indexedColumn = column;
        return parts;
      }
      int header = ColumnOf(info->header, rest);
      if (header < 0) return std::nullopt;
      parts.rowIndex = 0;
      parts.indexedColumn = header;
      return parts;
    }
    case NameStyle::kIndexed:
    case NameStyle::kRowNamed: {
      std::string_view row = rest;
      int column = 0;
      // The first dot ended the prefix, and a second one parts the row from the column:
      // "Prop.Cost.Label" is row "Cost", column 2. Anything after that dot must be a known column,
      // so a further dot makes the name fail.
      if (std::size_t second = rest.find('.'); second != std::string_view::npos) {
        row = rest.substr(0, second);
        column = ColumnOf(info->columns, rest.substr(second + 1));
        if (column < 0 || row.empty()) return std::nullopt;
      }
      // The reading by row name is filled in even when a reading by index follows, since a row may
      // itself be called "X1".
      parts.rowName = std::string(row);
      parts.namedColumn = column;
      int indexedColumn = 0, number = 0;
      // Comparing the sizes makes sure there was no second dot. "Scratch.B3" then gives row 2,
      // column 3 by index, beside a row named "B3" with column 0.
      if (info->style == NameStyle::kIndexed && row.size() == rest.size() &&
          ReadIndexedName(info->columns, rest, indexedColumn, number)) {
        parts.rowIndex = number - 1;
        parts.indexedColumn = indexedColumn;
      } else if (ole::StartsWithNoCase(row, "Row_")) {
        // Row labels count from 1: "User.Row_3.Prompt" gives index 2, column 1. "Row_0" sets no
        // index and is left as a plain row name.
        number = ReadNumber(row.substr(4));
        if (number >= 1) {
          parts.rowIndex = number - 1;
          parts.indexedColumn = column;
        }
      }
      return parts;
    }
  }
  return std::nullopt;
}

// Rows come in counted from 0. Row 1, column 7 of the character section gives "Char.Size[2]", and
// an unnamed row 2, column 1 of the user section gives "User.Row_3.Prompt". An unknown section or
// object cell, or a negative column, gives an empty text.
std::string CellCatalog::NameOf(int section, int row, std::string_view rowName, int column) {
  if (section == kSectionObject) {
    const ObjectRowInfo* info = FindObjectRow(row);
    if (!info || column < 0 || column >= static_cast<int>(info->cells.size())) return {};
    return std::string(info->cells[static_cast<std::size_t>(column)].name);
  }
  const SectionInfo* info = FindSection(section);
  if (!info || column < 0) return {};
  std::string name(info->prefix);
  name += '.';
  auto columnName = [&](const std::vector<std::string_view>& columns) -> std::string_view {
    return column < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(column)]
                                                     : std::string_view();
  };
  switch (info->style) {
    case NameStyle::kBracket:
      name += columnName(info->columns);
      // The first row is written without brackets, the form Parse reads as row 0.
      if (row > 0) name += "[" + std::to_string(row + 1) + "]";
      return name;
    case NameStyle::kGeometry:
      if (row == 0) return name + std::string(columnName(info->header));
      // The row number goes in as it is, because the header takes row 0 and the first vertex is
      // row 1.
      return name + std::string(columnName(info->columns)) + std::to_string(row);
    case NameStyle::kIndexed:
      if (rowName.empty()) return name + std::string(columnName(info->columns)) + std::to_string(row + 1);
      // A named row in an indexed section is written like the rows of the other style: column 1 of
      // a connection row named "Top" is "Connections.Top.Y".
      [[fallthrough]];
    case NameStyle::kRowNamed:
      name += RowLabelOf(section, row, rowName);
      // Column 0 is left out, since Parse takes a name without a column as column 0.
      if (column > 0) {
        name += '.';
        name += columnName(info->columns);
      }
      return name;
  }
  return {};
}

std::string CellCatalog::ColumnName(int section, int row, int column) {
  if (column < 0 || column >= ColumnCount(section, row)) return {};
  if (section == kSectionObject) return NameOf(section, row, {}, column);
  // FindSection cannot give null here: for an unknown section ColumnCount is 0, and the range
  // check above has already returned.
  const SectionInfo& info = *FindSection(section);
  const auto& columns = info.style == NameStyle::kGeometry && row == 0 ? info.header : info.columns;
  return std::string(columns[static_cast<std::size_t>(column)]);
}

std::string CellCatalog::RowLabelOf(int section, int row, std::string_view rowName) {
  (void)section;
  if (!rowName.empty()) return std::string(rowName);
  // Must match the "Row_" form that Parse reads, counting from 1: row 2 becomes "Row_3", and Parse
  // turns that back into index 2.
  return "Row_" + std::to_string(row + 1);
}

}  // namespace tavlo
