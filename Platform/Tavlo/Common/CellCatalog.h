// CellCatalog: the host's fixed knowledge of sheets. It is the one table that
// names every section, row and cell the host has, by the numbers the system
// addresses them with, gives the default formula of every cell of the
// object section (section 1), tells which of its rows a kind of sheet has,
// and turns cell names ("PinX", "User._AssocRow.Value", "Connections.X1",
// "Char.Size", "Geometry1.Y3") into addresses and back. Look-ups go through
// hash tables, so a name costs the same however large the document is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Section numbers callers address.
enum SectionNumber : int {
  kSectionObject = 1,        // the fixed rows of every sheet: transform, line, ends, protection...
  kSectionCharacter = 3,     // text format rows
  kSectionParagraph = 4,     // paragraph rows
  kSectionScratch = 6,       // scratch rows
  kSectionConnections = 7,   // connection points: glue targets
  kSectionControls = 9,      // control handles
  kSectionGeometry = 10,     // the first geometry: header row 0, then vertex rows
  kSectionActions = 240,     // the shape's right-mouse menu
  kSectionLayers = 241,      // the layers of a page (page sheet)
  kSectionUser = 242,        // user-defined cells
  kSectionProperties = 243,  // custom properties
};

// Rows of the object section, by the numbers the system's cell addresses use.
enum ObjectRow : int {
  kRowTransform = 1,
  kRowLine = 2,
  kRowFill = 3,
  kRowOneD = 4,
  kRowEvents = 5,
  kRowLayerMember = 6,
  kRowPage = 10,  // page sheet only
  kRowTextBlock = 11,
  kRowTextTransform = 12,
  kRowAlignment = 14,
  kRowProtection = 15,
  kRowHelp = 16,
  kRowMisc = 17,
  kRowRulerGrid = 18,  // page sheet only
  kRowGroup = 22,
  kRowShapeLayout = 23,
  kRowPageLayout = 24,
  kRowInteraction = 25,
};

// Row kinds of the geometry section (`InsertRow` kinds); 0 is a line-to vertex.
enum GeometryRowKind : int {
  kRowKindDefault = 0,
  kRowKindMoveTo = 138,
  kRowKindLineTo = 139,
  kRowKindArcTo = 140,
  kRowKindEllipse = 143,
  kRowKindPolyline = 193,
};

// Which kinds of sheet have an object-section row.
enum SheetKind : unsigned {
  kSheetShape = 1,     // a two-dimensional shape or a group
  kSheetOneD = 2,      // a one-dimensional shape (also has the shape rows)
  kSheetPage = 4,      // the page sheet
  kSheetDocument = 8,  // the document sheet
};

struct CellAddress {
  int section = 0;
  int row = 0;
  int column = 0;
  bool operator==(const CellAddress&) const = default;
};

// A cell name taken apart. A name can mean a named row ("User.X",
// "Connections.Association") or a numbered one ("Connections.X1"); the sheet
// tries the named reading first.
struct CellNameParts {
  int section = 0;
  std::string rowName;      // the named reading; empty when there is none
  int namedColumn = -1;     // column of the named reading
  int rowIndex = -1;        // the numbered reading; -1 when there is none
  int indexedColumn = -1;   // column of the numbered reading
};

// One cell of the object section.
struct ObjectCellInfo {
  std::string_view name;            // "PinX"
  std::string_view defaultFormula;  // "Width*0.5"
};

class CellCatalog {
 public:
  // The cells of an object-section row, or null when the host has no such row.
  static const std::vector<ObjectCellInfo>* ObjectRowCells(int row);
  // Whether a sheet of `kind` has object-section row `row`.
  static bool HasObjectRow(int row, unsigned kind);
  // Rows of the object section the host has (for walking and RowCount).
  static int ObjectRowCount();

  // The default formulas of row 0 of a section every shape has from the start
  // (character and paragraph), or null for other sections and other sheets.
  static const std::vector<std::string_view>* DefaultRow(int section, unsigned kind);

  // Whether the host knows a section number (it may still be absent from a sheet).
  static bool IsKnownSection(int section);
  // Number of cells of a row of a numbered section; geometry row 0 is its header.
  static int ColumnCount(int section, int row);

  // Reads a cell name; nothing when it names no cell the host could have.
  static std::optional<CellNameParts> Parse(std::string_view name);
  // The address of a cell of the object section by its name ("PinX"), as
  // Parse reads it; nothing for any other name.
  static std::optional<CellAddress> ObjectCell(std::string_view name);
  // The name of a cell: "PinX", "User.X", "Prop.Y.Label", "Connections.X2", "Char.Size[2]".
  static std::string NameOf(int section, int row, std::string_view rowName, int column);
  // The name of a cell's column, whatever its row is called: "HideText",
  // "Prompt" (User), "Tip" (Controls), "NoShow" (geometry row 0), "X"
  // (geometry rows after it); empty when the host has no such cell.
  static std::string ColumnName(int section, int row, int column);
  // The text a caller sees as a row's name: its name, or "Row_<n>" for an unnamed row.
  static std::string RowLabelOf(int section, int row, std::string_view rowName);
};

}  // namespace tavlo
