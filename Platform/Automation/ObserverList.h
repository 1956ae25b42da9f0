// ObserverList<T>: the one list of observers behind every notification of
// the platform and the system: the host's event sinks, the sinks advised to a
// connection point, the handlers of a form's events and the dispatcher's
// command clients. Observers are called synchronously, on the one thread,
// and while they are called they may add or remove observers (themselves or
// others), raise further notifications through the same list, or destroy the
// object that owns the list. The list stays valid through all of it:
// - an observer removed during a walk is not called after its removal;
// - an observer added during a walk is first called by the next walk;
// - the list may be destroyed from inside a callback of its own walk: the
//   walk stops there and touches nothing of it again.
//
// Every entry refers to its observer weakly, so the list never calls an
// object that is gone: an observer held by `Add` lives as long as its owner
// keeps it, and is skipped once it is gone (its entry stays until it is
// removed, so the owner can still remove its cookie from its destructor).
// `AddOwned` is for lists that keep what they are given (a connection point
// holds an advised sink, an event its handlers) until it is removed. An
// observer being called is held by the walk until its call returns, even
// when it is removed or released meanwhile.
//
// Entries are called in the order they were added. Cookies are handed out in
// rising order from the first cookie the list was made with and never reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace ole {

using ObserverCookie = std::uint32_t;

namespace detail {
struct ObserverListState;
}  // namespace detail

// A handle on one entry of a list, which outlives the list harmlessly:
// for a subscriber that removes its own entry without keeping the list.
class ObserverLink {
 public:
  ObserverLink() = default;
  // Whether the entry is still in its list.
  bool Linked() const;
  // Takes the entry out of its list; nothing when it or the list is gone.
  void Remove();

 private:
  friend class ObserverListCore;
  ObserverLink(std::weak_ptr<detail::ObserverListState> state, ObserverCookie cookie)
      : state_(std::move(state)), cookie_(cookie) {}
  std::weak_ptr<detail::ObserverListState> state_;
  ObserverCookie cookie_ = 0;
};

// What every list shares, whatever it holds; ObserverList<T> adds the types.
class ObserverListCore {
 public:
  ObserverListCore(const ObserverListCore&) = delete;
  ObserverListCore& operator=(const ObserverListCore&) = delete;

  // Removes the entry of a cookie; false when no such entry is in the list.
  bool Remove(ObserverCookie cookie);
  // Removes every entry.
  void Clear();
  // The entries in the list (a weakly held observer that is gone still counts
  // until its entry is removed).
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  // A handle that can remove the entry of `cookie` later.
  ObserverLink Link(ObserverCookie cookie) const;

 protected:
  explicit ObserverListCore(ObserverCookie firstCookie);
  ~ObserverListCore();

  ObserverCookie AddEntry(std::weak_ptr<void> observer, std::shared_ptr<void> owned, const void* address);
  std::size_t RemoveAddress(const void* address);
  std::optional<ObserverCookie> CookieOfAddress(const void* address) const;
  std::shared_ptr<void> FindEntry(ObserverCookie cookie) const;

  // One walk over the entries there were when it began.
  class Walk {
   public:
    explicit Walk(const ObserverListCore& list);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // The next observer to call, held for the length of its call; nullptr
    // at the end of the walk or once the list is destroyed.
    std::shared_ptr<void> Next(ObserverCookie& cookie);

   private:
    std::shared_ptr<detail::ObserverListState> state_;  // kept even if the list goes
    std::size_t index_ = 0;
    std::size_t end_;
  };

 private:
  std::shared_ptr<detail::ObserverListState> state_;
};

template <class T>
class ObserverList : public ObserverListCore {
 public:
  ObserverList() : ObserverListCore(1) {}
  explicit ObserverList(ObserverCookie firstCookie) : ObserverListCore(firstCookie) {}

  // Adds an observer the list holds weakly; answers its cookie.
  ObserverCookie Add(const std::weak_ptr<T>& observer) {
    const std::shared_ptr<T> alive = observer.lock();
    return AddEntry(std::weak_ptr<void>(observer), nullptr, Address(alive.get()));
  }
  // Adds an observer the list keeps alive until its entry is removed.
  ObserverCookie AddOwned(std::shared_ptr<T> observer) {
    const void* address = Address(observer.get());
    std::weak_ptr<void> weak = observer;
    return AddEntry(std::move(weak), std::move(observer), address);
  }

  using ObserverListCore::Remove;
  // Removes every entry of an observer; answers how many there were.
  std::size_t Remove(const T* observer) { return RemoveAddress(Address(observer)); }
  bool Contains(const T* observer) const { return CookieOf(observer).has_value(); }
  // The cookie of an observer's first entry.
  std::optional<ObserverCookie> CookieOf(const T* observer) const { return CookieOfAddress(Address(observer)); }
  // The observer of a cookie; nullptr when removed or gone.
  std::shared_ptr<T> Find(ObserverCookie cookie) const { return std::static_pointer_cast<T>(FindEntry(cookie)); }

  // Calls visit(observer, cookie) for each entry in order while it answers
  // true; false when a visit ended the walk.
  template <class Visit>
  bool Walk(Visit&& visit) const {
    ObserverListCore::Walk walk(*this);
    ObserverCookie cookie = 0;
    while (const std::shared_ptr<void> observer = walk.Next(cookie)) {
      if (!visit(*static_cast<T*>(observer.get()), cookie)) return false;
    }
    return true;
  }
  // Calls visit(observer) for each entry in order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    Walk([&visit](T& observer, ObserverCookie) {
      visit(observer);
      return true;
    });
  }
  // Asks each observer in order; true as soon as one answers true (the rest are not asked).
  template <class Ask>
  bool Any(Ask&& ask) const {
    return !Walk([&ask](T& observer, ObserverCookie) { return !ask(observer); });
  }

 private:
  // The identity of an observer: its address as the list's type sees it, the
  // same pointer the entry's reference was converted from.
  static const void* Address(const T* observer) { return static_cast<const void*>(observer); }
};

}  // namespace ole
