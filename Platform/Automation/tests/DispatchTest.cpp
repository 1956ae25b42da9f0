/*
 * Checks late binding: how a class describes its members in a dispatch table, and how callers then
 * find and invoke them by name or by id. Widget and Fixed each build a table of lambdas.
 * GetIDsOfNames turns a name into an id, and Invoke runs the matching lambda with the caller's
 * arguments. The helpers GetProperty, PutProperty, CallMethod and CallByName work from the name,
 * and the tests compare their results, the arguments written back and the errors with what the
 * lambdas do.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::DispId;
using ole::Variant;

// A late-bound class with members of every kind: fixed ids, the default
// member, numbered members, by-reference parameters and a failing method.
class Widget : public ole::Dispatchable<Widget> {
 public:
  // The fields are public so that a test can compare them directly with what went through the
  // dispatch interface.
  std::string data3 = "PID1";
  std::string name = "first";
  ole::DispatchPtr owner;

  std::string TypeName() const override { return "Widget"; }

  // The order of registration matters. Members without an id of their own are numbered from
  // 0x60030000 in this order, and those with one use up no number: Name gets 0x60030000, Twice
  // 0x60030001 and Fail 0x60030002. A new unnumbered member put before Fail would shift the ids
  // that the tests expect.
  static void BuildDispatchTable(ole::DispatchTable<Widget>& t) {
    t.Property(
         "Data3", [](Widget& w, std::span<Variant>) { return Variant(w.data3); },
         [](Widget& w, std::span<Variant>, const Variant& v) { w.data3 = v.ToString(); },
         ole::kDispIdValue)
        .Property(
            "Name", [](Widget& w, std::span<Variant>) { return Variant(w.name); },
            [](Widget& w, std::span<Variant>, const Variant& v) { w.name = v.ToString(); })
        .Method("Twice",
                [](Widget&, std::span<Variant> a) {
                  // Has to come before a[0] is read; a call without arguments ends here with
                  // kBadParamCount.
                  ole::RequireArgs(a, 1);
                  return Variant(a[0].ToInt32() * 2);
                })
        .Property(
            "ProjectName", [](Widget&, std::span<Variant>) { return Variant("Plant 7"); }, {},
            0x68030005)
        .Property(
            "ChangeDisplayUnits", [](Widget&, std::span<Variant>) { return Variant(true); }, {},
            0x68030000)
        .Method(
            "GetFullName",
            [](Widget&, std::span<Variant> a) {
              // Two arguments are required although only the first is used, so callers pass a
              // second value just to fill the place.
              ole::RequireArgs(a, 2);
              a[0] = Variant(a[0].ToString() + ".kxd");  // completes the caller's name in place
              return Variant("/projects/" + a[0].ToString());
            },
            0x6003000F)
        .Method("Fail",
                [](Widget&, std::span<Variant>) -> Variant {
                  // ObjectError adds the number to 0x80040000, so 2532 arrives at the caller as
                  // 0x800409E4.
                  ole::Raise(ole::ObjectError(2532), "cLedgery::AddRecord",
                             "Could not add the record.");
                })
        .Method("FillList",
                [](Widget&, std::span<Variant> a) {
                  ole::RequireArgs(a, 2);
                  // The bounds are given as pairs, 0 to 1 and 0 to 4, which makes 2 by 5 elements;
                  // (1, 4) is the last one.
                  ole::SafeArray list = ole::SafeArray::Matrix(0, 1, 0, 4, ole::vtString);
                  list.Set(1, 4, Variant(a[0].ToString()));
                  a[1] = Variant(std::move(list));  // re-dimensioned by the callee
                  return Variant(true);
                })
        .Property(
            "Owner", [](Widget& w, std::span<Variant>) { return Variant(w.owner); },
            [](Widget& w, std::span<Variant>, const Variant& v) { w.owner = v.ToObject(); })
        .Method("Optional", [](Widget&, std::span<Variant> a) {
          // Arg gives a missing value for an index past the end, so a call with one argument
          // answers "missing" and needs no check of the length.
          return Variant(ole::Arg(a, 1).IsMissing() ? "missing" : "given");
        });
  }
};

class DispatchTest : public ::testing::Test {
 protected:
  std::shared_ptr<Widget> widget_ = std::make_shared<Widget>();
  // The same object as widget_, seen as a late-bound caller sees it. It is initialised from
  // widget_ and so must be declared after it.
  ole::DispatchPtr object_ = widget_;
};

TEST_F(DispatchTest, NamesGiveFixedOrDeclaredIdsIgnoringCase) {
  const std::pair<const char*, DispId> cases[] = {
      {"Data3", 0},
      {"DATA3", 0},
      {"Name", 0x60030000},
      {"twice", 0x60030001},
      {"ProjectName", 0x68030005},
      {"ChangeDisplayUnits", 0x68030000},
      {"GetFullName", 0x6003000F},
      {"Fail", 0x60030002},
      {"NoSuchMember", ole::kDispIdUnknown},
      {"", ole::kDispIdUnknown},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(object_->GetIDsOfNames(name), id) << name;
}

TEST_F(DispatchTest, InvokeByIdReadsAndWritesProperties) {
  EXPECT_EQ(object_->Invoke(0x68030005, ole::kPropertyGet, {}).ToString(), "Plant 7");
  EXPECT_EQ(object_->Invoke(0x68030000, ole::kPropertyGet, {}).ToInt32(), ole::kTrue);
  // The new value of a put is passed as the last argument; here it is the only one, as Data3 takes
  // no index.
  Variant put[] = {Variant("PID2")};
  object_->Invoke(ole::kDispIdValue, ole::kPropertyPut, put);
  EXPECT_EQ(widget_->data3, "PID2");
  EXPECT_EQ(object_->Invoke(ole::kDispIdValue, ole::kPropertyGet, {}).ToString(), "PID2");
  Variant two[] = {Variant(21)};
  EXPECT_EQ(object_->Invoke(0x60030001, ole::kMethod, two).ToInt32(), 42);
  // A late-bound caller may not know whether a name is a method or a property, so both flags
  // together must still reach the method.
  EXPECT_EQ(object_->Invoke(0x60030001, ole::kMethod | ole::kPropertyGet, two).ToInt32(), 42);
}

TEST_F(DispatchTest, ByNameHelpersGetPutAndCall) {
  ole::PutProperty(object_, "name", Variant("second"));
  EXPECT_EQ(ole::GetProperty(object_, "NAME").ToString(), "second");
  EXPECT_EQ(ole::CallMethod(object_, "Twice", {Variant(std::int16_t{4})}).ToInt32(), 8);
  EXPECT_EQ(ole::CallMethod(object_, "Optional", {Variant(1)}).ToString(), "missing");
  EXPECT_EQ(ole::CallMethod(object_, "Optional", {Variant(1), Variant(2)}).ToString(), "given");
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
  // The array is the caller's own storage: GetFullName changes args[0] in place, from "P-101" to
  // "P-101.kxd", and builds its result from the changed name.
  Variant args[] = {Variant("P-101"), Variant(-1)};
  const Variant result = ole::CallByName(object_, "GetFullName", ole::kMethod, args);
  EXPECT_EQ(args[0].ToString(), "P-101.kxd");
  EXPECT_EQ(result.ToString(), "/projects/P-101.kxd");

  Variant fill[] = {Variant("Pump"), Variant(ole::SafeArray())};
  ole::CallByName(object_, "FillList", ole::kMethod, fill);
  // Checked with ASSERT because the lines below read the Variant as an array.
  ASSERT_TRUE(fill[1].IsArray());
  EXPECT_EQ(fill[1].Array().UBound(2), 4);
  EXPECT_EQ(fill[1].Array().At(1, 4).ToString(), "Pump");
}

TEST_F(DispatchTest, AValueForAByReferenceParameterIsAcceptedAndNotWrittenBack) {
  // Being const, the vector cannot be written to. GetFullName still completes the name for its
  // result, but on a copy.
  const std::vector<Variant> mine = {Variant("P-101"), Variant(-1)};
  EXPECT_EQ(ole::CallMethod(object_, "GetFullName", mine).ToString(), "/projects/P-101.kxd");
  EXPECT_EQ(mine[0].ToString(), "P-101");
}

TEST_F(DispatchTest, ObjectPropertiesAreSetByReference) {
  auto other = std::make_shared<Widget>();
  Variant set[] = {Variant(other)};
  // Owner registers a single setter, and a put by reference reaches it just as a plain put would.
  // The property then holds the same object, not a copy.
  object_->Invoke(object_->GetIDsOfNames("Owner"), ole::kPropertyPutRef, set);
  EXPECT_EQ(widget_->owner.get(), other.get());
  EXPECT_TRUE(ole::GetProperty(object_, "Owner") == Variant(other));
}

// The kind is the invoke flag to use with the id. Each row pairs an id with a flag or arguments
// that its member does not accept, or uses an id that no member has.
struct NotFoundCase {
  const char* name;
  DispId id;
  std::uint16_t kind;
  std::vector<Variant> args;
};

TEST_F(DispatchTest, AMemberThatCannotBeInvokedSoIsNotFound) {
  const NotFoundCase cases[] = {
      {"unknown id", 0x12345, ole::kPropertyGet, {}},
      {"put of a read-only property", 0x68030005, ole::kPropertyPut, {Variant("x")}},
      {"put of a method", 0x60030001, ole::kPropertyPut, {Variant(1)}},
      {"put without a value", 0x60030000, ole::kPropertyPut, {}},
      {"property called as a method alone", 0x68030005, ole::kMethod, {}},
  };
  // Each row is taken by value, because Invoke needs arguments it may change and the table is
  // const.
  for (NotFoundCase c : cases)
    EXPECT_EQ(ErrorOf([&] { object_->Invoke(c.id, c.kind, c.args); }), ole::hr::kMemberNotFound)
        << c.name;
  // The row that puts no value aims at Name, so this shows that the refused put left the old text
  // in place.
  EXPECT_EQ(widget_->name, "first");
}

TEST_F(DispatchTest, CallerErrorsAreTheRunTimeOnes) {
  EXPECT_EQ(ErrorOf([&] { ole::GetProperty(object_, "Colour"); }), ole::rt::kNoSuchMember);
  // A null object is reported as an error number and not dereferenced.
  EXPECT_EQ(ErrorOf([] { ole::GetProperty(nullptr, "Name"); }), ole::rt::kObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { ole::CallMethod(object_, "Twice"); }), ole::hr::kBadParamCount);
  // The number was compared above; this looks at the rest of the error, which names the class as
  // its source and the unknown member in its text.
  try {
    ole::GetProperty(object_, "Colour");
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Source(), "Widget");
    EXPECT_NE(e.Description().find("Colour"), std::string::npos) << e.Description();
  }
}

TEST_F(DispatchTest, TheCalleesErrorReachesTheCallerWhole) {
  try {
    ole::CallMethod(object_, "Fail");
    // Without this the test would pass if the call raised nothing, as the checks are in the
    // handler.
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    // The number, source and description given to Raise inside the method arrive unchanged, with
    // no wrapping by the dispatch layer.
    EXPECT_EQ(e.Number(), ole::ToErrorNumber(0x80040000u + 2532));
    EXPECT_EQ(e.Source(), "cLedgery::AddRecord");
    EXPECT_EQ(e.Description(), "Could not add the record.");
  }
}

TEST_F(DispatchTest, MembersAreListedInOrderAndToldApart) {
  const std::vector<std::string> names = object_->MemberNames();
  // Stops the test before begin() + 3 could run past the end of a shorter list.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 3)),
            (std::vector<std::string>{"Data3", "Name", "Twice"}));
  using Kind = ole::IDispatch::MemberKind;
  EXPECT_EQ(object_->KindOf(0x60030000), Kind::Property);
  EXPECT_EQ(object_->KindOf(0x60030001), Kind::Method);
  EXPECT_EQ(object_->KindOf(0x777), Kind::Unknown);
}

// A member given an id in the numbered range keeps it: the members numbered
// after it pass over it, and a second member given the same id is refused.
class Fixed : public ole::Dispatchable<Fixed> {
 public:
  std::string TypeName() const override { return "Fixed"; }
  static void BuildDispatchTable(ole::DispatchTable<Fixed>& t) {
    // First takes 0x60030000 and Second 0x60030001. Third would be next with 0x60030002, but
    // Project holds that id, so Third gets 0x60030003.
    t.Property("First", [](Fixed&, std::span<Variant>) { return Variant("first"); })
        .Method("Project", [](Fixed&, std::span<Variant>) { return Variant("project"); }, 0x60030002)
        .Method("Second", [](Fixed&, std::span<Variant>) { return Variant("second"); })
        .Method("Third", [](Fixed&, std::span<Variant>) { return Variant("third"); });
  }
};

TEST(DispatchNumbering, NumberedMembersPassOverAFixedId) {
  ole::DispatchPtr object = std::make_shared<Fixed>();
  EXPECT_EQ(object->GetIDsOfNames("First"), 0x60030000);
  EXPECT_EQ(object->GetIDsOfNames("Second"), 0x60030001);
  EXPECT_EQ(object->GetIDsOfNames("Project"), 0x60030002);
  EXPECT_EQ(object->GetIDsOfNames("Third"), 0x60030003);
  // A method answers a property read too, as a late-bound caller may read it.
  EXPECT_EQ(object->Invoke(0x60030002, ole::kMethod, {}).ToString(), "project");
  EXPECT_EQ(object->Invoke(0x60030002, ole::kPropertyGet, {}).ToString(), "project");
}

TEST(DispatchNumbering, TwoMembersGivenOneIdAreRefused) {
  // The table is filled directly, without an object. A clash of ids is a mistake in the class
  // itself, so it surfaces as std::logic_error while the table is built and not as an automation
  // error at a call.
  ole::DispatchTable<Fixed> table;
  table.Method("Project", [](Fixed&, std::span<Variant>) { return Variant(); }, 0x60030002);
  EXPECT_THROW(table.Method("Other", [](Fixed&, std::span<Variant>) { return Variant(); }, 0x60030002),
               std::logic_error);
}

}  // namespace
