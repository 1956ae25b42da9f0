// TavloMenuState: the menus the host shows. Without a tree of its own the
// host shows its standard menus; ReplaceMenus hands it a tree, which it shows
// as it stands then and again after each Apply of that tree. Picking an item
// (ClickMenuItem, what the user does) acts on the menus as shown: an item
// with command number 1000 runs its add-on with its argument text through
// the add-on runner that the host executable installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenuTree;

class TavloMenuState {
 public:
  // Runs an add-on by name with an argument text; answers the add-on's reply.
  using AddonRunner =
      std::function<std::uint16_t(const std::string& addonName, const std::string& args)>;

  TavloMenuState();
  ~TavloMenuState();
  TavloMenuState(const TavloMenuState&) = delete;
  TavloMenuState& operator=(const TavloMenuState&) = delete;

  // The tree handed over by ReplaceMenus; null while the standard menus are shown.
  std::shared_ptr<TavloMenuTree> CurrentMenus() const { return current_; }
  // A fresh tree of the standard menus.
  std::shared_ptr<TavloMenuTree> StandardMenus() const;
  // The tree becomes the menus shown. Raises object required (424) for null.
  void ReplaceMenus(const std::shared_ptr<TavloMenuTree>& tree);
  // The menus as the user sees them now.
  const TavloMenuTree& Shown() const { return *shown_; }

  // Picks the item a path of captions leads to in a set of the shown menus
  // (TavloMenuTree::FindItem). Answers the add-on's reply when the item ran
  // its add-on, nothing when the pick ran nothing: a greyed item, a popup, a
  // separator, a command of the host's own. Raises kErrorInvalidState when an
  // add-on is to run and no runner is installed.
  std::optional<std::uint16_t> ClickMenuItem(std::int32_t setId,
                                             const std::vector<std::string>& path);
  void SetAddonRunner(AddonRunner runner) { runner_ = std::move(runner); }

  // Adds CurrentMenus, StandardMenus, ReplaceMenus and ClickMenuItem to the
  // dispatch table of the object that owns the state (the application).
  // ClickMenuItem takes the set identifier, then one caption per argument,
  // and answers the reply as an Integer, or Empty when nothing ran.
  template <class Owner>
  static void AddDispatchMembers(ole::DispatchTable<Owner>& t,
                                 std::type_identity_t<TavloMenuState& (*)(Owner&)> state) {
    using A = std::span<ole::Variant>;
    t.Property("CurrentMenus",
               [state](Owner& o, A a) { return state(o).Invoke(kCurrentMenus, a); });
    t.Property("StandardMenus",
               [state](Owner& o, A a) { return state(o).Invoke(kStandardMenus, a); });
    t.Method("ReplaceMenus", [state](Owner& o, A a) { return state(o).Invoke(kReplaceMenus, a); });
    t.Method("ClickMenuItem",
             [state](Owner& o, A a) { return state(o).Invoke(kClickMenuItem, a); });
  }

 private:
  enum Member { kCurrentMenus, kStandardMenus, kReplaceMenus, kClickMenuItem };
  ole::Variant Invoke(Member member, std::span<ole::Variant> args);

  std::shared_ptr<TavloMenuTree> current_;  // handed over; null for the standard menus
  std::shared_ptr<TavloMenuTree> shown_;    // what is shown: a copy taken at hand-over or Apply
  AddonRunner runner_;
};

}  // namespace tavlo
