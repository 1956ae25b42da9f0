// TavloSection and its rows as objects: a section's rows by index, a row's name.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloRow;
class TavloShape;

class TavloSection : public ole::Dispatchable<TavloSection> {
 public:
  TavloSection(std::shared_ptr<TavloShape> shape, int section) : shape_(std::move(shape)), section_(section) {}

  std::int32_t Index() const { return section_; }
  std::int32_t Count() const;
  std::shared_ptr<TavloRow> RowAt(int row) const;  // raises kErrorNoSuchRow

  std::string TypeName() const override { return "TavloSection"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloSection>& t);

 private:
  std::shared_ptr<TavloShape> shape_;
  int section_;
};

}  // namespace tavlo
