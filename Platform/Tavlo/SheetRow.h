// SheetRow: one row of a section of a shape's sheet, with its cells. A cell
// keeps the formula text exactly as written, shared with every cell of the
// same text together with its parsed form and, for a formula that reads no
// cell, its value; a glued cell keeps the value the host gave it. Rows are held by shared pointer so that a cell
// object handed to a caller stays tied to its row while rows move around it.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Variant.h"

#include "Tavlo/CellFormula.h"
#include "Tavlo/Formula/Formula.h"

namespace tavlo {

// Who works out a cell's value.
enum class CellRule : std::uint8_t {
  kFormula,  // the formula engine, from the cell's formula
  kGlued,    // the host: the cell follows the connection point it is glued to
  kOneD,     // the host: pin, width or angle of a one-dimensional shape, from its ends
};

struct SheetCell {
  SheetCell() = default;
  SheetCell(const SheetCell& other) : formula(other.formula), rule(other.rule) { SetGlued(other.Glued()); }
  SheetCell& operator=(const SheetCell& other) {
    if (this != &other) {
      formula = other.formula;
      rule = other.rule;
      SetGlued(other.Glued());
    }
    return *this;
  }
  SheetCell(SheetCell&&) noexcept = default;
  SheetCell& operator=(SheetCell&&) noexcept = default;

  // The value the host put in a glued cell (internal units); Empty when it put none.
  const ole::Variant& Glued() const;
  void SetGlued(const ole::Variant& value);
  void ClearGlued() { glued_.reset(); }

  CellFormula formula;                 // as the caller wrote it
  CellRule rule = CellRule::kFormula;  // who works out the value

 private:
  // Held apart, so that a cell whose formula works out its value (nearly
  // every cell) costs no room for one.
  std::unique_ptr<ole::Variant> glued_;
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

inline const ole::Variant& SheetCell::Glued() const {
  static const ole::Variant none;
  return glued_ ? *glued_ : none;
}

inline void SheetCell::SetGlued(const ole::Variant& value) {
  if (value.IsEmpty()) glued_.reset();
  else glued_ = std::make_unique<ole::Variant>(value);
}

}  // namespace tavlo
