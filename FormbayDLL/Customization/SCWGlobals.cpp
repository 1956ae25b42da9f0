/*
 * Packs cell addresses into the flat integer arrays the host takes and moves one formula between
 * two shapes with them. CopyCellFormula builds a one-cell list for each side through AddressList;
 * the array read from the first shape goes unchanged into the write on the second.
 */
#include "FormbayDLL/Customization/SCWGlobals.h"

#include "Tavlo/TavloShape.h"

namespace formbay {
namespace {

constexpr std::int32_t kWriteFlags = 4;
constexpr std::int32_t kWriteOverrideFlags = 6;

}  // namespace

// The cells {1, 2, 3} and {1, 2, 4} become the elements 1, 2, 3, 1, 2, 4 at indexes 1 to 6.
ole::SafeArray AddressList(const std::vector<CellTriple>& cells) {
  ole::SafeArray list =
      ole::SafeArray::Vector(1, static_cast<std::int32_t>(3 * cells.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (const CellTriple& c : cells) {
    list.Set(i++, ole::Variant(c.section));
    list.Set(i++, ole::Variant(c.row));
    list.Set(i++, ole::Variant(c.cell));
  }
  return list;
}

ole::SafeArray RowAddresses(std::int16_t section, std::int16_t row,
                            std::initializer_list<std::int16_t> cells) {
  std::vector<CellTriple> list;
  for (const std::int16_t cell : cells) list.push_back({section, row, cell});
  return AddressList(list);
}

void CopyCellFormula(tavlo::TavloShape& shapeA, std::int16_t sectionA, std::int16_t rowA,
                     std::int16_t cellA, tavlo::TavloShape& shapeB, std::int16_t sectionB,
                     std::int16_t rowB, std::int16_t cellB, bool override) {
  const ole::SafeArray formula = shapeA.ReadFormulas(AddressList({{sectionA, rowA, cellA}}));
  // The formula array holds one element because the address list names one cell, so both lists
  // must stay the same length.
  shapeB.WriteFormulas(AddressList({{sectionB, rowB, cellB}}), formula,
                       override ? kWriteOverrideFlags : kWriteFlags);
}

}  // namespace formbay
