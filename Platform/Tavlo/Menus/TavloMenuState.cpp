/*
 * Keeps two trees apart: the one a caller handed over and may go on editing, and a private copy
 * that is shown and picked from. Edits reach the shown copy only through the apply handler that
 * ReplaceMenus installs. That handler holds a bare `this`, so it must be cleared when the tree is
 * replaced or the state goes away.
 */
#include "Tavlo/Menus/TavloMenuState.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuTree.h"

namespace tavlo {

TavloMenuState::TavloMenuState() : shown_(TavloMenuTree::Standard()) {}

TavloMenuState::~TavloMenuState() {
  // A script may keep the tree alive longer than the host: its Apply must not reach back.
  if (current_) current_->SetApplyHandler({});
}

std::shared_ptr<TavloMenuTree> TavloMenuState::StandardMenus() const {
  return TavloMenuTree::Standard();
}

void TavloMenuState::ReplaceMenus(const std::shared_ptr<TavloMenuTree>& tree) {
  if (!tree) ole::Raise(ole::rt::kObjectRequired, "TavloApplication.ReplaceMenus");
  // Detaching comes before attaching, so handing over the same tree again still leaves it with a
  // handler.
  if (current_) current_->SetApplyHandler({});
  current_ = tree;
  shown_ = tree->Copy();
  tree->SetApplyHandler([this](TavloMenuTree& applied) {
    if (&applied == current_.get()) shown_ = applied.Copy();
  });
}

std::optional<std::uint16_t> TavloMenuState::ClickMenuItem(std::int32_t setId,
                                                           const std::vector<std::string>& path) {
  // Keep what is shown alive: the add-on may replace or apply menus while it runs.
  std::shared_ptr<TavloMenuTree> shown = shown_;
  TavloMenuTree::Found found = shown->FindItem(setId, path);
  const auto& item = found.item;
  // `item` is null when the path named only a menu, which runs nothing.
  if (!item || found.greyed || item->IsPopup() ||
      item->commandNumber != TavloMenuItem::kCommandRunAddon)
    return std::nullopt;
  if (!runner_)
    ole::Raise(kErrorInvalidState, "TavloApplication.ClickMenuItem",
               "The add-on \"" + item->addOnName + "\" cannot run: the host has no add-on runner.");
  const std::string name = item->addOnName;
  const std::string args = item->addOnArgs;
  // The runner is copied so that a SetAddonRunner call made while it runs cannot destroy the
  // function being executed.
  AddonRunner runner = runner_;
  return runner(name, args);
}

ole::Variant TavloMenuState::Invoke(Member member, std::span<ole::Variant> args) {
  switch (member) {
    case kCurrentMenus:
      return ObjectResult(CurrentMenus());
    case kStandardMenus:
      return ObjectResult(StandardMenus());
    case kReplaceMenus:
      ole::RequireArgs(args, 1);
      ReplaceMenus(ObjectArg<TavloMenuTree>(args[0], "TavloApplication.ReplaceMenus"));
      return ole::Variant();
    case kClickMenuItem: {
      ole::RequireArgs(args, 2);
      std::vector<std::string> path;
      // The first argument is the set identifier, so the captions start at 1.
      for (std::size_t i = 1; i < args.size(); ++i) path.push_back(args[i].ToString());
      auto reply = ClickMenuItem(args[0].ToInt32(), path);
      if (!reply) return ole::Variant();
      // Replies above 32767 come out negative: 65535 is answered as -1.
      return ole::Variant(static_cast<std::int16_t>(*reply));
    }
  }
  return ole::Variant();
}

}  // namespace tavlo
