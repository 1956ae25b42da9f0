/*
 * Checks how an ole::ConnectionPoint delivers an event to the sinks advised on it, above all when
 * a sink changes the list of sinks, or destroys the connection point, during delivery. The sinks
 * write what they receive to one log held by the fixture, so the log shows who was called and in
 * what order. A sink's onChange hook then carries out the action under test. Advise returns the
 * cookie that Unadvise needs later.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/ConnectionPoint.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::Variant;

// Sink registers its handler under this id and the tests fire the same one; the two must stay
// equal for an event to reach the handler.
constexpr ole::DispId kChange = 2;

// An event sink that records each event it gets and may act while it runs.
class Sink : public ole::Dispatchable<Sink> {
 public:
  // The log is not owned, so it must outlive the sink.
  explicit Sink(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}

  std::function<void(std::span<Variant>)> onChange;

  std::string TypeName() const override { return "Sink"; }
  static void BuildDispatchTable(ole::DispatchTable<Sink>& t) {
    t.Method(
        "Change",
        [](Sink& s, std::span<Variant> a) {
          // Logged before the hook runs, so the entry stands even if the hook raises an error or
          // replaces the argument.
          s.log_->push_back(s.name_ + ":" + ole::Arg(a, 0).ToText());
          // Calling an empty std::function throws, and sinks that just listen leave the hook
          // unset.
          if (s.onChange) s.onChange(a);
          return Variant();
        },
        kChange);
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class ConnectionPointTest : public ::testing::Test {
 protected:
  std::shared_ptr<Sink> MakeSink(const std::string& name) {
    return std::make_shared<Sink>(name, &log_);
  }

  // Declared before point_ and therefore destroyed after it, since sinks still advised at that
  // time point to this log.
  std::vector<std::string> log_;
  // Held by pointer so that a test can destroy it while it fires.
  std::unique_ptr<ole::ConnectionPoint> point_ =
      std::make_unique<ole::ConnectionPoint>("{8BD21D42-EC42-11CE-9E0D-00AA006002F3}");
};

TEST_F(ConnectionPointTest, EveryAdvisedSinkHearsTheEventInOrderUntilUnadvised) {
  const auto a = MakeSink("a"), b = MakeSink("b");
  const std::uint32_t ca = point_->Advise(a), cb = point_->Advise(b);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(point_->SinkCount(), 2u);
  point_->Fire(kChange, {Variant(1)});
  point_->Unadvise(ca);
  point_->Fire(kChange, {Variant(2)});
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
  EXPECT_EQ(point_->InterfaceId(), "{8BD21D42-EC42-11CE-9E0D-00AA006002F3}");
}

TEST_F(ConnectionPointTest, BadAdviseAndUnadviseAreRefused) {
  EXPECT_EQ(ErrorOf([&] { point_->Advise(nullptr); }), ole::hr::kPointer);
  const std::uint32_t cookie = point_->Advise(MakeSink("a"));
  point_->Unadvise(cookie);
  EXPECT_EQ(ErrorOf([&] { point_->Unadvise(cookie); }), ole::hr::kNoConnection);
  EXPECT_EQ(ErrorOf([&] { point_->Unadvise(12345); }), ole::hr::kNoConnection);
  EXPECT_EQ(point_->SinkCount(), 0u);
}

TEST_F(ConnectionPointTest, ASinkMayUnadviseItselfWhileItIsCalled) {
  auto a = MakeSink("a");
  std::weak_ptr<Sink> watch = a;
  std::uint32_t ca = point_->Advise(a);
  point_->Advise(MakeSink("b"));
  a->onChange = [&](std::span<Variant>) {
    point_->Unadvise(ca);
    EXPECT_FALSE(watch.expired()) << "a sink lives until its call returns";
  };
  // The connection point now holds the last lasting reference to a, so Unadvise inside the hook
  // would destroy the sink in mid-call if Fire did not keep it alive.
  a.reset();
  point_->Fire(kChange, {Variant(1)});
  point_->Fire(kChange, {Variant(2)});
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
  EXPECT_TRUE(watch.expired()) << "unadvising released the last reference";
}

TEST_F(ConnectionPointTest, ASinkUnadvisedByAnEarlierOneIsNotCalled) {
  const auto a = MakeSink("a"), b = MakeSink("b"), c = MakeSink("c");
  point_->Advise(a);
  const std::uint32_t cb = point_->Advise(b);
  point_->Advise(c);
  // The removal counts within the event already running: b is next in line but is passed over, and
  // c is still reached.
  a->onChange = [&](std::span<Variant>) { point_->Unadvise(cb); };
  point_->Fire(kChange, {Variant(1)});
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "c:1"}));
}

TEST_F(ConnectionPointTest, ASinkAdvisedDuringAnEventHearsOnlyTheNextOne) {
  const auto a = MakeSink("a"), late = MakeSink("late");
  point_->Advise(a);
  a->onChange = [&](std::span<Variant>) {
    // The count is 1 in the first event alone, so late is advised once.
    if (point_->SinkCount() == 1) point_->Advise(late);
  };
  point_->Fire(kChange, {Variant(1)});
  point_->Fire(kChange, {Variant(2)});
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "a:2", "late:2"}));
}

TEST_F(ConnectionPointTest, ASinkMayDestroyTheObjectThatFires) {
  const auto a = MakeSink("a"), b = MakeSink("b");
  point_->Advise(a);
  point_->Advise(b);
  // Fire is still running when its object goes away. Delivery stops there, so b is not called.
  a->onChange = [&](std::span<Variant>) { point_.reset(); };
  ole::ConnectionPoint* firing = point_.get();
  firing->Fire(kChange, {Variant(1)});
  EXPECT_EQ(point_, nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1"}));
}

TEST_F(ConnectionPointTest, EachSinkGetsItsOwnCopyOfTheArguments) {
  const auto a = MakeSink("a"), b = MakeSink("b");
  point_->Advise(a);
  point_->Advise(b);
  // With one argument array for both sinks, b would log "changed by a".
  a->onChange = [](std::span<Variant> args) { args[0] = Variant("changed by a"); };
  point_->Fire(kChange, {Variant("original")});
  EXPECT_EQ(log_, (std::vector<std::string>{"a:original", "b:original"}));
}

TEST_F(ConnectionPointTest, ASinksErrorComesBackAfterEverySinkWasCalled) {
  const auto a = MakeSink("a"), b = MakeSink("b"), c = MakeSink("c");
  for (const auto& s : {a, b, c}) point_->Advise(s);
  // Both a and b raise an error. The first has to be held back until c was called, so the caller
  // gets kInvalidCall from a and not kOverflow from b.
  a->onChange = [](std::span<Variant>) { ole::Raise(ole::rt::kInvalidCall, "a"); };
  b->onChange = [](std::span<Variant>) { ole::Raise(ole::rt::kOverflow, "b"); };
  EXPECT_EQ(ErrorOf([&] { point_->Fire(kChange, {Variant(1)}); }), ole::rt::kInvalidCall)
      << "the first error is the one passed on";
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

}  // namespace
