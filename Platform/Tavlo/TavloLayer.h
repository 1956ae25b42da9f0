// TavloLayer: one layer of a page (a row of section 241 of its page sheet).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloPage;
class TavloShape;

class TavloLayer : public ole::Dispatchable<TavloLayer> {
 public:
  static constexpr int kLockColumn = 7;  // a locked layer refuses to be deleted

  TavloLayer(std::shared_ptr<TavloPage> page, SheetRowPtr row) : page_(std::move(page)), row_(std::move(row)) {}

  std::string Name() const;
  std::int32_t SectionRow() const;  // the row in section 241
  std::int32_t Index() const { return SectionRow(); }
  void Include(const std::shared_ptr<TavloShape>& shape, std::int32_t flags);
  void Exclude(const std::shared_ptr<TavloShape>& shape, std::int32_t flags);
  // Deletes the layer and keeps its shapes; refused while its lock cell is set.
  void Delete(std::int32_t flags);

  // The layer indexes a shape belongs to, read from its LayerMember cell.
  static std::vector<int> MembershipOf(TavloShape& shape);
  static void SetMembership(TavloShape& shape, const std::vector<int>& layers);

  std::string TypeName() const override { return "TavloLayer"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloLayer>& t);

 private:
  void Check(std::string_view member) const;
  std::shared_ptr<TavloPage> page_;
  SheetRowPtr row_;
};

}  // namespace tavlo
