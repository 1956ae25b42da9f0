// TavloRow: one row of a section as an object: its name, index and cells.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloCell;
class TavloShape;

class TavloRow : public ole::Dispatchable<TavloRow> {
 public:
  TavloRow(std::shared_ptr<TavloShape> shape, SheetRowPtr row) : shape_(std::move(shape)), row_(std::move(row)) {}

  std::string Name() const;
  void SetName(std::string name);
  std::int32_t Index() const;
  std::int32_t Count() const;                          // cells
  std::shared_ptr<TavloCell> CellAt(int column) const;  // raises kErrorNoSuchCell

  std::string TypeName() const override { return "TavloRow"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloRow>& t);

 private:
  void Check() const;
  std::shared_ptr<TavloShape> shape_;
  SheetRowPtr row_;
};

}  // namespace tavlo
