/*
 * Lets automation clients read and set the bold mark and size of a range's font. Reading asks the
 * range for the effective format of its top-left cell; setting converts the value first and then
 * hands ChangeFormat a small function that alters one field.
 */
#include "Spreadsheet/RangeFont.h"

#include "Spreadsheet/Range.h"
#include "Spreadsheet/SpreadsheetError.h"

namespace spreadsheet {

void RangeFont::BuildDispatchTable(ole::DispatchTable<RangeFont>& table) {
  table
      .Property(
          "Bold",
          [](RangeFont& self, std::span<ole::Variant>) {
            return ole::Variant(self.range_->TopLeftFormat().bold.value_or(false));
          },
          [](RangeFont& self, std::span<ole::Variant>, const ole::Variant& value) {
            const bool bold = value.ToBool();
            self.range_->ChangeFormat([bold](CellFormat& format) { format.bold = bold; });
          })
      .Property(
          "Size",
          [](RangeFont& self, std::span<ole::Variant>) {
            // 11 points is the answer when neither the cell, its row nor its column sets a size.
            return ole::Variant(self.range_->TopLeftFormat().size.value_or(11.0));
          },
          [](RangeFont& self, std::span<ole::Variant>, const ole::Variant& value) {
            const double size = value.ToDouble();
            // Written as a negated test so that a NaN, which fails every comparison, is refused as
            // well.
            if (!(size >= 1 && size <= 409)) RaiseSpreadsheetError("Font.Size", "A font size lies between 1 and 409 points.");
            self.range_->ChangeFormat([size](CellFormat& format) { format.size = size; });
          });
}

}  // namespace spreadsheet
