#include "Automation/ObserverList.h"

#include <algorithm>
#include <vector>

namespace ole {
namespace detail {

struct ObserverListState {
  struct Entry {
    ObserverCookie cookie;
    std::weak_ptr<void> observer;  // what a walk calls
    std::shared_ptr<void> owned;   // set when the list keeps the observer alive
    const void* address;           // the observer's identity, for removal by observer
    bool removed = false;          // removed during a walk; erased when the last walk ends
  };

  explicit ObserverListState(ObserverCookie first) : nextCookie(first) {}

  Entry* Find(ObserverCookie cookie) {
    for (Entry& e : entries)
      if (!e.removed && e.cookie == cookie) return &e;
    return nullptr;
  }
  // Takes an entry out. What the list owned is handed to the caller, to be
  // let go once the list is consistent again: its destructor may come back
  // to the list.
  std::shared_ptr<void> Take(Entry& e) {
    e.removed = true;
    e.observer.reset();
    return std::move(e.owned);
  }
  void EraseRemoved() {
    if (walks == 0) std::erase_if(entries, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> entries;  // in the order they were added
  ObserverCookie nextCookie;
  int walks = 0;           // walks under way; entries are only erased when none is
  bool destroyed = false;  // the list is gone; a walk under way stops
};

}  // namespace detail

using detail::ObserverListState;

bool ObserverLink::Linked() const {
  const auto state = state_.lock();
  return state && !state->destroyed && state->Find(cookie_) != nullptr;
}

void ObserverLink::Remove() {
  const auto state = state_.lock();
  state_.reset();
  if (!state || state->destroyed) return;
  ObserverListState::Entry* entry = state->Find(cookie_);
  if (entry == nullptr) return;
  const std::shared_ptr<void> released = state->Take(*entry);
  state->EraseRemoved();
}

ObserverListCore::ObserverListCore(ObserverCookie firstCookie)
    : state_(std::make_shared<ObserverListState>(firstCookie)) {}

ObserverListCore::~ObserverListCore() {
  state_->destroyed = true;
  // Owned observers go last, when nothing refers to the entries any more.
  const std::vector<ObserverListState::Entry> entries = std::move(state_->entries);
  state_->entries.clear();
}

ObserverCookie ObserverListCore::AddEntry(std::weak_ptr<void> observer, std::shared_ptr<void> owned,
                                          const void* address) {
  const ObserverCookie cookie = state_->nextCookie++;
  state_->entries.push_back({cookie, std::move(observer), std::move(owned), address});
  return cookie;
}

bool ObserverListCore::Remove(ObserverCookie cookie) {
  ObserverListState::Entry* entry = state_->Find(cookie);
  if (entry == nullptr) return false;
  const std::shared_ptr<void> released = state_->Take(*entry);
  state_->EraseRemoved();
  return true;
}

std::size_t ObserverListCore::RemoveAddress(const void* address) {
  std::vector<std::shared_ptr<void>> released;
  for (ObserverListState::Entry& e : state_->entries)
    if (!e.removed && e.address == address) released.push_back(state_->Take(e));
  state_->EraseRemoved();
  return released.size();
}

void ObserverListCore::Clear() {
  std::vector<std::shared_ptr<void>> released;
  for (ObserverListState::Entry& e : state_->entries)
    if (!e.removed) released.push_back(state_->Take(e));
  state_->EraseRemoved();
}

std::size_t ObserverListCore::Size() const {
  return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                [](const ObserverListState::Entry& e) { return !e.removed; }));
}

ObserverLink ObserverListCore::Link(ObserverCookie cookie) const { return ObserverLink(state_, cookie); }

std::optional<ObserverCookie> ObserverListCore::CookieOfAddress(const void* address) const {
  for (const ObserverListState::Entry& e : state_->entries)
    if (!e.removed && e.address == address) return e.cookie;
  return std::nullopt;
}

std::shared_ptr<void> ObserverListCore::FindEntry(ObserverCookie cookie) const {
  const ObserverListState::Entry* entry = state_->Find(cookie);
  return entry == nullptr ? nullptr : entry->observer.lock();
}

ObserverListCore::Walk::Walk(const ObserverListCore& list) : state_(list.state_), end_(state_->entries.size()) {
  ++state_->walks;
}

ObserverListCore::Walk::~Walk() {
  --state_->walks;
  if (!state_->destroyed) state_->EraseRemoved();
}

std::shared_ptr<void> ObserverListCore::Walk::Next(ObserverCookie& cookie) {
  // Entries are only erased when no walk is under way, so an index stays on
  // its entry; entries added during the walk lie past its end.
  while (!state_->destroyed && index_ < end_) {
    const ObserverListState::Entry& e = state_->entries[index_++];
    if (e.removed) continue;
    if (std::shared_ptr<void> observer = e.observer.lock()) {
      cookie = e.cookie;
      return observer;
    }
  }
  return nullptr;
}

}  // namespace ole
