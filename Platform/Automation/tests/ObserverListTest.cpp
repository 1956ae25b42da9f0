// The observer list under re-entry: observers that remove, release and add
// observers, walk the list again or destroy it while they are called.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Automation/ObserverList.h"

namespace {

using Calls = std::vector<std::string>;

// An observer that writes its name when it is called, then does what its test asks.
struct Observer {
  Observer(std::string n, Calls& c) : name(std::move(n)), calls(c) {}
  void Notify() {
    // The name is written before the callback runs, so whatever the callback logs comes after it,
    // and a callback that throws has still left its trace.
    calls.push_back(name);
    if (onNotify) onNotify();
  }
  std::string name;
  // Refers to the fixture's log, which must outlive every observer.
  Calls& calls;
  std::function<void()> onNotify;
};

using List = ole::ObserverList<Observer>;

// The members are public because the re-entry cases receive the fixture as an argument and use its
// log and Make from outside the class.
class ObserverListTest : public ::testing::Test {
 public:
  std::shared_ptr<Observer> Make(const std::string& name) { return std::make_shared<Observer>(name, calls); }
  void Notify() { list->ForEach([](Observer& o) { o.Notify(); }); }

  // Declared before the list, so it is destroyed after it: observers owned by the list still refer
  // to this log.
  Calls calls;
  std::unique_ptr<List> list = std::make_unique<List>();
};

TEST_F(ObserverListTest, ObserversAreCalledInTheOrderTheyWereAdded) {
  const auto a = Make("a"), b = Make("b"), c = Make("c");
  // Add keeps only a weak reference and AddOwned a strong one, but both draw cookies from the same
  // count.
  const ole::ObserverCookie ca = list->Add(a);
  const ole::ObserverCookie cb = list->AddOwned(b);
  const ole::ObserverCookie cc = list->Add(c);
  EXPECT_EQ(ca, 1u);
  EXPECT_EQ(cb, 2u);
  EXPECT_EQ(cc, 3u);
  Notify();
  EXPECT_EQ(calls, (Calls{"a", "b", "c"}));
  EXPECT_EQ(list->Find(cb), b);
  EXPECT_EQ(list->CookieOf(c.get()), cc);
  EXPECT_EQ(ole::ObserverList<Observer>(0).Add(a), 0u) << "a list may count its cookies from 0";
}

// What the first observer does to the others while it is called.
struct ReentryCase {
  const char* name;
  // The arguments are the fixture, the list, the kept observers "b" and "c" in that order, and the
  // cookies of "a", "b" and "c".
  std::function<void(ObserverListTest&, List&, std::vector<std::shared_ptr<Observer>>&,
                     std::vector<ole::ObserverCookie>&)>
      act;
  Calls first;   // the walk during which "a" acted
  Calls second;  // the walk after it
};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ObserverListReentry : public ObserverListTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ObserverListReentry, TheWalkSeesOnlyWhatIsStillThere) {
  // "a" is held by the list; "b" and "c" weakly, kept by the test.
  std::vector<std::shared_ptr<Observer>> kept = {Make("b"), Make("c")};
  auto a = Make("a");
  // A braced list is evaluated from left to right, so the entries are added in the order a, b, c
  // and the cookies match.
  std::vector<ole::ObserverCookie> cookies = {list->AddOwned(a), list->Add(kept[0]), list->Add(kept[1])};
  bool acted = false;
  a->onNotify = [&] {
    // The act runs once only. The second walk calls "a" again, and so does the nested walk of the
    // last case, which would otherwise start itself without end.
    if (std::exchange(acted, true)) return;
    GetParam().act(*this, *list, kept, cookies);
  };
  // The list now holds the only strong reference to "a", so removing its entry during its call
  // takes away its last lasting owner.
  a.reset();
  Notify();
  EXPECT_EQ(calls, GetParam().first);
  calls.clear();
  Notify();
  EXPECT_EQ(calls, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObserverListReentry,
    ::testing::Values(
        ReentryCase{"RemovesALaterOne", [](auto&, List& l, auto&, auto& c) { EXPECT_TRUE(l.Remove(c[1])); },
                    {"a", "c"}, {"a", "c"}},
        ReentryCase{"RemovesAndDestroysALaterOne",
                    [](auto&, List& l, auto& kept, auto& c) {
                      // The entry goes first and the observer after it, so the walk must cope with
                      // both before it reaches the place of "b".
                      EXPECT_TRUE(l.Remove(c[1]));
                      kept[0].reset();  // the sink's owner lets it go in the middle of the event
                    },
                    {"a", "c"}, {"a", "c"}},
        ReentryCase{"DestroysALaterOneWithoutRemovingIt",
                    [](auto&, List& l, auto& kept, auto&) {
                      // Only the weak reference expires here: the walk passes over the entry, but
                      // Size still counts it.
                      kept[0].reset();
                      EXPECT_EQ(l.Size(), 3u) << "the entry stays until it is removed";
                    },
                    {"a", "c"}, {"a", "c"}},
        ReentryCase{"RemovesItself", [](auto&, List& l, auto&, auto& c) { EXPECT_TRUE(l.Remove(c[0])); },
                    {"a", "b", "c"}, {"b", "c"}},
        ReentryCase{"AddsOne",
                    [](ObserverListTest& t, List& l, auto& kept, auto&) {
                      // The list holds "late" weakly, so it must stay in the kept vector to be
                      // called in the second walk. The running walk does not reach it.
                      kept.push_back(t.Make("late"));
                      l.Add(kept.back());
                    },
                    {"a", "b", "c"}, {"a", "b", "c", "late"}},
        ReentryCase{"ClearsTheList", [](auto&, List& l, auto&, auto&) { l.Clear(); }, {"a"}, {}},
        ReentryCase{"WalksTheListAgainAndRemovesInside",
                    [](ObserverListTest& t, List& l, auto&, auto& c) {
                      t.calls.push_back("[");
                      // The inner walk calls "a", whose act is spent, then removes "c" before
                      // calling "b". The outer walk then goes on to "b" and must not call "c",
                      // which was still present when it began.
                      l.ForEach([&](Observer& o) {
                        if (o.name == "b") {
                          EXPECT_TRUE(l.Remove(c[2]));
                        }
                        o.Notify();
                      });
                      t.calls.push_back("]");
                    },
                    {"a", "[", "a", "b", "]", "b"}, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObserverListTest, AnObserverRemovedWhileItIsCalledLivesUntilItsCallReturns) {
  auto a = Make("a");
  // A weak reference shows when the observer dies without keeping it alive.
  const std::weak_ptr<Observer> watch = a;
  const ole::ObserverCookie cookie = list->AddOwned(a);
  a->onNotify = [&] {
    EXPECT_TRUE(list->Remove(cookie));
    EXPECT_FALSE(watch.expired());
    // The observer is reached through the weak reference because a shared pointer captured in its
    // own callback would form a cycle and keep it alive for good.
    watch.lock()->calls.push_back("still here");
  };
  a.reset();
  Notify();
  EXPECT_EQ(calls, (Calls{"a", "still here"}));
  EXPECT_TRUE(watch.expired()) << "removing the entry let the list's reference go";
  EXPECT_FALSE(list->Remove(cookie));
}

TEST_F(ObserverListTest, TheListMayBeDestroyedFromACallbackOfItsOwnWalk) {
  const auto a = Make("a"), b = Make("b");
  auto owned = Make("owned");
  const std::weak_ptr<Observer> watchOwned = owned;
  list->Add(a);
  list->AddOwned(std::move(owned));
  list->Add(b);
  // The link belongs to the last entry, which the walk never reaches, so it can be unlinked only
  // by the destruction of the list.
  const ole::ObserverLink link = list->Link(list->CookieOf(b.get()).value());
  a->onNotify = [&] { list.reset(); };
  // The walk starts through a plain pointer, which must not be used again once the callback has
  // destroyed the list.
  List* walking = list.get();
  walking->ForEach([](Observer& o) { o.Notify(); });
  EXPECT_EQ(calls, (Calls{"a"}));
  EXPECT_TRUE(watchOwned.expired()) << "what the list owned went with it";
  EXPECT_FALSE(link.Linked());
}

TEST_F(ObserverListTest, AnOwnedObserverMayDestroyTheListWhenItIsLetGo) {
  // A handler that owns what owns the list: removing its entry destroys the list.
  struct Owner {
    std::unique_ptr<List> list = std::make_unique<List>();
  };
  auto owner = std::make_shared<Owner>();
  auto handler = Make("handler");
  const std::weak_ptr<Owner> watch = owner;
  // This closes a ring: the owner holds the list, the list holds the handler, and the handler's
  // capture holds the owner.
  handler->onNotify = [keep = owner] { (void)keep; };
  const ole::ObserverCookie cookie = owner->list->AddOwned(std::move(handler));
  List& l = *owner->list;
  // The ring alone keeps the owner alive from here on, so the reference to the list stays valid
  // until Remove breaks the ring and destroys the list during its own call.
  owner.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(l.Remove(cookie));
  EXPECT_TRUE(watch.expired());
}

TEST_F(ObserverListTest, RemovingAnObserverRemovesEachOfItsEntries) {
  const auto a = Make("a"), b = Make("b");
  list->Add(a);
  list->Add(b);
  list->Add(a);
  Notify();
  EXPECT_EQ(calls, (Calls{"a", "b", "a"}));
  // Removal by pointer returns how many entries went, here the first and third, while removal by
  // cookie reports whether its single entry was there.
  EXPECT_EQ(list->Remove(a.get()), 2u);
  EXPECT_FALSE(list->Contains(a.get()));
  calls.clear();
  Notify();
  EXPECT_EQ(calls, (Calls{"b"}));
  EXPECT_EQ(list->Remove(a.get()), 0u);
}

TEST_F(ObserverListTest, ALinkRemovesItsEntryAndOutlivesTheList) {
  const auto a = Make("a"), b = Make("b");
  ole::ObserverLink link = list->Link(list->Add(a));
  list->Add(b);
  EXPECT_TRUE(link.Linked());
  link.Remove();
  EXPECT_FALSE(link.Linked());
  Notify();
  EXPECT_EQ(calls, (Calls{"b"}));
  // This link still has its entry when the list is destroyed, unlike the first one, whose entry
  // was removed beforehand.
  const ole::ObserverLink other = list->Link(list->Add(a));
  list.reset();
  EXPECT_FALSE(other.Linked());
  ole::ObserverLink(other).Remove();  // nothing to remove any more
}

TEST_F(ObserverListTest, AnyStopsAtTheFirstYes) {
  const auto a = Make("a"), b = Make("b"), c = Make("c");
  for (const auto& o : {a, b, c}) list->Add(o);
  // "b" answers yes, so "c" is not called and leaves no name in the log.
  EXPECT_TRUE(list->Any([](Observer& o) {
    o.Notify();
    return o.name == "b";
  }));
  EXPECT_EQ(calls, (Calls{"a", "b"}));
  EXPECT_FALSE(list->Any([](Observer&) { return false; }));
}

TEST_F(ObserverListTest, AWalkEndedByAnExceptionLeavesTheListSound) {
  const auto a = Make("a"), b = Make("b");
  const ole::ObserverCookie ca = list->Add(a);
  list->Add(b);
  // The entry is removed before the throw, so the walk ends early with a removal made in the
  // middle of it.
  a->onNotify = [&] {
    EXPECT_TRUE(list->Remove(ca));
    throw std::runtime_error("a fails");
  };
  EXPECT_THROW(Notify(), std::runtime_error);
  EXPECT_EQ(list->Size(), 1u);
  calls.clear();
  // A second walk shows that the exception left no walk marked as running and that "b" can still
  // be reached.
  Notify();
  EXPECT_EQ(calls, (Calls{"b"}));
}

}  // namespace
