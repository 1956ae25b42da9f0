// TavloMenuSet: the menus the host shows in one situation, named by its
// identifier (1 no document open, 2 a drawing window, 3 a stencil window).
#pragma once

#include <cstdint>
#include <memory>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenus;

class TavloMenuSet : public ole::Dispatchable<TavloMenuSet> {
 public:
  static constexpr std::int32_t kNoDocument = 1;
  static constexpr std::int32_t kDrawingWindow = 2;
  static constexpr std::int32_t kStencilWindow = 3;

  explicit TavloMenuSet(std::int32_t id);

  std::int32_t Id() const { return id_; }
  std::shared_ptr<TavloMenus> Menus() const { return menus_; }
  // A deep copy of the set and its menu bar.
  std::shared_ptr<TavloMenuSet> Copy() const;

  std::string TypeName() const override { return "TavloMenuSet"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenuSet>& t);

 private:
  std::int32_t id_;
  std::shared_ptr<TavloMenus> menus_;
};

}  // namespace tavlo
