// TavloMenuTree: a description of the host's menus: its menu sets, each with
// a menu bar of menus and items. A tree is only a description: the host shows
// the tree handed to it (TavloMenuState::ReplaceMenus) as it was when handed
// over or last applied, so edits to that tree show once Apply is called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenuItem;
class TavloMenuSets;

class TavloMenuTree : public ole::Dispatchable<TavloMenuTree> {
 public:
  TavloMenuTree();

  // The host's own menus: a fresh tree with sets 1, 2 and 3.
  static std::shared_ptr<TavloMenuTree> Standard();

  std::shared_ptr<TavloMenuSets> MenuSets() const { return sets_; }
  // An editable deep copy; it is not shown until handed to the host.
  std::shared_ptr<TavloMenuTree> Copy() const;
  // Makes the edits take effect when the host shows this tree; does nothing otherwise.
  void Apply();

  // What a path of captions leads to in a set.
  struct Found {
    std::shared_ptr<TavloMenuItem> item;  // null when the path names a menu only
    bool greyed = false;                  // the item or a popup on the way is disabled
  };
  // Follows a path in a set: a menu's caption, then the captions of items and
  // sub-items, each compared byte for byte. Raises kErrorNotFound for a set
  // the tree lacks and for the first caption that is not there.
  Found FindItem(std::int32_t setId, const std::vector<std::string>& path) const;

  // Used by TavloMenuState: what Apply does while the host shows this tree.
  void SetApplyHandler(std::function<void(TavloMenuTree&)> handler) {
    onApply_ = std::move(handler);
  }

  std::string TypeName() const override { return "TavloMenuTree"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenuTree>& t);

 private:
  std::shared_ptr<TavloMenuSets> sets_;
  std::function<void(TavloMenuTree&)> onApply_;
};

}  // namespace tavlo
