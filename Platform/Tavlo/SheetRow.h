// SheetRow: one row of a section of a shape's sheet, with its cells. A cell
// keeps the formula text exactly as written, its parsed form (made on first
// use) and its last value. Rows are held by shared pointer so that a cell
// object handed to a caller stays tied to its row while rows move around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Variant.h"

#include "Tavlo/Formula/Formula.h"

namespace tavlo {

// Who works out a cell's value.
enum class CellRule : std::uint8_t {
  kFormula,  // the formula engine, from the cell's formula
  kGlued,    // the host: the cell follows the connection point it is glued to
  kOneD,     // the host: pin, width or angle of a one-dimensional shape, from its ends
};

struct SheetCell {
  std::string formula;                      // as the caller wrote it
  std::shared_ptr<const Formula> parsed;    // made from `formula` on first use
  ole::Variant value;                       // last value worked out (internal units)
  bool valid = false;                       // `value` is current for a formula without references
  CellRule rule = CellRule::kFormula;       // who works out the value
};

struct SheetRow {
  int section = 0;               // section number
  int index = 0;                 // row index within the section, kept current by the sheet
  std::string name;              // row name ("_AssocRow", "PID12BeginX"); empty when unnamed
  int tag = 0;                   // row tag or kind given when the row was inserted
  bool removed = false;          // the row left its sheet; cells of it fail
  std::vector<SheetCell> cells;  // by column
};

using SheetRowPtr = std::shared_ptr<SheetRow>;

}  // namespace tavlo
