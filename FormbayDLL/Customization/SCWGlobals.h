// SCWGlobals: what the form customization's copying shares: one cell's
// formula carried from a cell of one shape to a cell of another in one bulk
// read and one bulk write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Automation/SafeArray.h"

namespace tavlo {
class TavloShape;
}

namespace formbay {

struct CellTriple {
  std::int16_t section;
  std::int16_t row;
  std::int16_t cell;
};

// The host's address list of cells: (section, row, cell) triples one after
// the other, indexed from 1.
ole::SafeArray AddressList(const std::vector<CellTriple>& cells);
// The cells of one row, in the order given.
ole::SafeArray RowAddresses(std::int16_t section, std::int16_t row,
                            std::initializer_list<std::int16_t> cells);

// Writes the formula of (sectionA, rowA, cellA) of shapeA into (sectionB,
// rowB, cellB) of shapeB; override writes with the flags that replace a
// protected formula. Host errors go to the caller.
void CopyCellFormula(tavlo::TavloShape& shapeA, std::int16_t sectionA, std::int16_t rowA,
                     std::int16_t cellA, tavlo::TavloShape& shapeB, std::int16_t sectionB,
                     std::int16_t rowB, std::int16_t cellB, bool override);

}  // namespace formbay
