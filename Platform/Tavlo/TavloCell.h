// TavloCell: one cell of a sheet, as callers and events see it. It is a
// handle onto the row that holds the cell: it stays valid while rows are
// inserted or removed around it and fails once its own row or shape is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloDocument;
class TavloShape;

class TavloCell : public ole::Dispatchable<TavloCell> {
 public:
  TavloCell(std::shared_ptr<TavloShape> shape, SheetRowPtr row, int column)
      : shape_(std::move(shape)), row_(std::move(row)), column_(column) {}
  static std::shared_ptr<TavloCell> Make(std::shared_ptr<TavloShape> shape, SheetRowPtr row, int column) {
    return std::make_shared<TavloCell>(std::move(shape), std::move(row), column);
  }

  // Values in internal units (inches, radians).
  double Value() const;
  void SetValue(double internal);
  ole::Variant Result() const;                     // the value as worked out: number, text or Boolean
  double ValueIn(const ole::Variant& units) const;  // in the unit a code or unit word names
  std::int32_t ValueInFlagged(const ole::Variant& units, std::int32_t flags) const;  // whole number
  void SetValueIn(double value, const ole::Variant& units);
  std::string ValueText(const ole::Variant& units) const;

  std::string Formula() const;
  void SetFormula(std::string formula);
  void WriteFormula(std::string formula) { SetFormula(std::move(formula)); }

  std::string Name() const;       // "PinX", "User._Action", "Prop.Tag.Label"
  std::string RowLabel() const;   // the row's name, or "Row_<n>"
  std::string RowName() const { return Row().name; }
  void SetRowName(std::string name);
  std::int32_t SectionIndex() const { return Row().section; }
  std::int32_t RowIndex() const { return Row().index; }
  std::int32_t ColumnIndex() const { return column_; }
  std::shared_ptr<TavloShape> OwnerShape() const;
  std::shared_ptr<TavloDocument> OwnerDocument() const;

  // Glues this cell (a one-dimensional end or a control handle X cell) to
  // another shape's connection point (column 0 of a section-7 row), or to the
  // shape as a whole (any other cell of it).
  void AttachTo(const std::shared_ptr<TavloCell>& target);

  const SheetRowPtr& RowPtr() const { return row_; }
  bool SameCell(const TavloCell& other) const { return row_ == other.row_ && column_ == other.column_; }

  std::string TypeName() const override { return "TavloCell"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloCell>& t);

 private:
  SheetRow& Row() const;  // raises kErrorDeleted once the row or shape is gone
  TavloShape& Shape() const;

  std::shared_ptr<TavloShape> shape_;
  SheetRowPtr row_;
  int column_;
};

using TavloCellPtr = std::shared_ptr<TavloCell>;

}  // namespace tavlo
