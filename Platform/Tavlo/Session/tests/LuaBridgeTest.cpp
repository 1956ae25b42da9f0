#include "Session/LuaBridge.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "Automation/Collection.h"
#include "Automation/Dictionary.h"
#include "Automation/SafeArray.h"

namespace {

using ole::Variant;

// A small object with a property, a read-only property, a property read
// with an argument, a method with a by-reference argument, and a method that
// fails.
class Pump : public ole::Dispatchable<Pump> {
 public:
  std::string tag = "P-101";
  std::string TypeName() const override { return "Pump"; }
  static void BuildDispatchTable(ole::DispatchTable<Pump>& t) {
    t.Property(
         "Tag", [](Pump& p, std::span<Variant>) { return Variant(p.tag); },
         [](Pump& p, std::span<Variant>, const Variant& v) { p.tag = v.ToString(); }, 0x68030005)
        .Property("Kind", [](Pump&, std::span<Variant>) { return Variant("Centrifugal"); })
        // Read without its argument it answers for the first stage, as a
        // property with a default argument does.
        .Property(
            "Stage", ole::ArgCount{1},
            [](Pump&, std::span<Variant> a) {
              const Variant& stage = ole::Arg(a, 0);
              return Variant("stage " + std::to_string(stage.IsMissing() ? 1 : stage.ToInt32()));
            })
        .Method("Split",
                [](Pump& p, std::span<Variant> a) {
                  // Returns True and writes the tag's two halves into argument 1.
                  ole::RequireArgs(a, 1);
                  const auto dash = p.tag.find('-');
                  a[0] = Variant(ole::SafeArray::OfStrings({p.tag.substr(0, dash), p.tag.substr(dash + 1)}));
                  return Variant(true);
                })
        .Method("Fail", [](Pump&, std::span<Variant>) -> Variant {
          ole::Raise(ole::ObjectError(2532), "cLedgery::AddRecord", "Could not add the record.");
        });
  }
};

class LuaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pump = std::make_shared<Pump>();
    lua.SetGlobal("pump", Variant(pump));
  }
  Variant Eval(const std::string& expression) {
    lua.Run("result = " + expression, "=test");
    return lua.GetGlobal("result");
  }
  session::LuaBridge lua;
  std::shared_ptr<Pump> pump;
};

TEST_F(LuaBridgeTest, PropertiesAreReadAndWrittenByName) {
  EXPECT_EQ(Eval("pump.Tag").ToString(), "P-101");
  EXPECT_EQ(Eval("pump.tag").ToString(), "P-101");  // names ignore letter case
  lua.Run("pump.Tag = 'P-202'", "=test");
  EXPECT_EQ(pump->tag, "P-202");
}

TEST_F(LuaBridgeTest, MethodReturnsResultThenArgumentsAsLeft) {
  lua.Run("ok, parts = pump:Split(ole.array())\n"
          "first, second = parts[0], parts[1]\n"
          "lb, ub = parts:LBound(), parts:UBound()",
          "=test");
  EXPECT_TRUE(lua.GetGlobal("ok").ToBool());
  EXPECT_EQ(lua.GetGlobal("first").ToString(), "P");
  EXPECT_EQ(lua.GetGlobal("second").ToString(), "101");
  EXPECT_EQ(lua.GetGlobal("lb").ToInt32(), 0);
  EXPECT_EQ(lua.GetGlobal("ub").ToInt32(), 1);
}

TEST_F(LuaBridgeTest, ObjectErrorsBecomeLuaErrorsWithNumberSourceAndDescription) {
  lua.Run("ok, err = pcall(function() return pump:Fail() end)\n"
          "number, source, description, text = err.number, err.source, err.description, tostring(err)",
          "=test");
  EXPECT_FALSE(lua.GetGlobal("ok").ToBool());
  EXPECT_EQ(lua.GetGlobal("number").ToInt32(), ole::ObjectError(2532));
  EXPECT_EQ(lua.GetGlobal("source").ToString(), "cLedgery::AddRecord");
  EXPECT_EQ(lua.GetGlobal("description").ToString(), "Could not add the record.");
  EXPECT_NE(lua.GetGlobal("text").ToString().find("Could not add the record."), std::string::npos);
}

// An object's error that no Lua code catches ends the run with the error's
// number; any other Lua error carries none. The message is the Lua error's
// text with its traceback, as before.
TEST_F(LuaBridgeTest, AnUncaughtObjectErrorEndsTheRunWithItsNumber) {
  struct Case {
    const char* code;
    ole::ErrorNumber number;
    const char* text;
  };
  const Case cases[] = {
      {"pump:Fail()", ole::ObjectError(2532),
       "Could not add the record. (cLedgery::AddRecord, error"},
      {"local ok, err = pcall(function() return pump:Fail() end)\nerror(err)",
       ole::ObjectError(2532), "Could not add the record."},
      {"x = pump.NoSuchThing", ole::rt::kNoSuchMember, "NoSuchThing"},
      {"error('plain')", 0, "plain"},
      {"pump.Tag = ", 0, ""},
  };
  for (const Case& c : cases) {
    try {
      lua.Run(c.code, "=test");
      ADD_FAILURE() << c.code << ": no error";
    } catch (const session::ScriptError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.code << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos)
          << c.code << ": " << e.what();
    }
  }
  // A function kept for C++ calls fails the same way.
  lua.Run("failing = function() pump:Fail() end", "=test");
  lua_getglobal(lua.State(), "failing");
  const int failing = lua.Reference();
  try {
    (void)lua.Call(failing, {});
    ADD_FAILURE() << "no error";
  } catch (const session::ScriptError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(2532)) << e.what();
  }
  lua.Release(failing);
}

TEST_F(LuaBridgeTest, UnknownMemberAndReadOnlyPropertyFailClearly) {
  EXPECT_THROW(lua.Run("x = pump.NoSuchThing", "=test"), session::ScriptError);
  try {
    lua.Run("pump.Kind = 'Screw'", "=test");
    FAIL() << "writing a read-only property must fail";
  } catch (const session::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("Member not found"), std::string::npos) << e.what();
  }
  EXPECT_EQ(pump->tag, "P-101");
}

TEST_F(LuaBridgeTest, PropertiesWithArgumentsAreCalledWithThem) {
  auto sizes = std::make_shared<ole::Dictionary>();
  sizes->Add(Variant("DN50"), Variant(50));
  lua.SetGlobal("sizes", Variant(sizes));
  EXPECT_EQ(Eval("pump:Stage(3)").ToString(), "stage 3");
  EXPECT_EQ(Eval("pump.Stage(2)").ToString(), "stage 2");
  EXPECT_EQ(Eval("sizes:Item('DN50')").ToInt32(), 50);
  EXPECT_EQ(Eval("sizes.Item('DN50')").ToInt32(), 50);
  EXPECT_EQ(Eval("pump.Kind").ToString(), "Centrifugal");  // no arguments: read as before
}

TEST_F(LuaBridgeTest, CollectionsIndexFromOneAndIterate) {
  auto fields = std::make_shared<ole::Collection>();
  fields->Add("Tag", std::string("tag"));
  fields->Add("Size", std::string("size"));
  lua.SetGlobal("fields", Variant(fields));
  lua.Run("joined = ''\n"
          "for i, name in ole.items(fields) do joined = joined .. i .. name .. ';' end\n"
          "count, byKey = #fields, fields('SIZE')",
          "=test");
  EXPECT_EQ(lua.GetGlobal("joined").ToString(), "1Tag;2Size;");
  EXPECT_EQ(lua.GetGlobal("count").ToInt32(), 2);
  EXPECT_EQ(lua.GetGlobal("byKey").ToString(), "Size");
}

TEST_F(LuaBridgeTest, ValuesKeepTheirKinds) {
  EXPECT_TRUE(Eval("ole.null").IsNull());
  EXPECT_TRUE(Eval("nil").IsEmpty());
  EXPECT_EQ(Eval("true").Type(), ole::vtBoolean);
  EXPECT_EQ(Eval("42").Type(), ole::vtLong);
  EXPECT_EQ(Eval("2.5").Type(), ole::vtDouble);
  const Variant list = Eval("{'a', 'b', 'c'}");
  ASSERT_TRUE(list.IsArray());
  EXPECT_EQ(list.Array().LBound(), 0);
  EXPECT_EQ(list.Array().At(2).ToString(), "c");
}

TEST_F(LuaBridgeTest, StatementHookRunsBetweenTopLevelStatementsOnly) {
  int idles = 0;
  lua.SetStatementHook([&idles] { ++idles; });
  lua.Run("local function f()\n"
          "  local a = 1\n"
          "  local b = 2\n"
          "  return a + b\n"
          "end\n"
          "x = f()\n"
          "y = f()\n",
          "=test");
  // Lines 1 (the function definition), 6 and 7; the function's body lines are not statements of the session.
  EXPECT_EQ(idles, 3);
}

TEST_F(LuaBridgeTest, SyntaxErrorIsReportedNotRun) {
  EXPECT_THROW(lua.Run("pump.Tag = ", "=test"), session::ScriptError);
  EXPECT_EQ(pump->tag, "P-101");
}

// Lua raises an argument error with longjmp: a C++ object alive in the
// bridge's frame at that moment would never be destroyed. Each call holds an
// object (or a long text) while one of its arguments is of the wrong type;
// once the state is closed and the test lets go, nothing may be left.
TEST(LuaBridgeArguments, AnArgumentErrorLeavesNoObjectBehind) {
  const std::string longText = "'" + std::string(64, 'x') + "'";  // past the small-string buffer
  const std::vector<std::string> calls = {
      "return pump[{}]",
      "pump[{}] = 1",
      "local step, object = ole.items(pump); return step(object, {})",
      "return ole.array(0, {})",
      "local a = ole.array(0, 1); a[{}] = " + longText,
      "return ole.array(0, 1, 0, 1):get(0, {})",
      "ole.array(0, 1, 0, 1):set(0, {}, " + longText + ")",
      "return ole.array(0, 1):UBound({})",
      "return ole.CreateObject({})",
  };
  for (const std::string& call : calls) {
    auto pump = std::make_shared<Pump>();
    const std::weak_ptr<Pump> watch = pump;
    std::string message;
    {
      session::LuaBridge lua;
      lua.SetGlobal("pump", Variant(pump));
      pump.reset();
      lua.Run("local ok, e = pcall(function() " + call + " end)\nmessage = ok and '' or tostring(e)", "=test");
      message = lua.GetGlobal("message").ToString();
      lua.Run("pump = nil", "=test");
    }
    EXPECT_NE(message.find("bad argument"), std::string::npos) << call << ": " << message;
    EXPECT_TRUE(watch.expired()) << call << " left the object behind";
  }
}

TEST_F(LuaBridgeTest, ASequenceIsReadWithoutItsLengthMetamethod) {
  // A __len that raises would unwind past the arguments already read.
  lua.Run("local odd = setmetatable({'A', 'B'}, {__len = function() error('no length') end})\n"
          "ok = pcall(function() return pump:Split(odd) end)",
          "=test");
  EXPECT_TRUE(lua.GetGlobal("ok").ToBool());
}

// Nested input is read to the depth limit and refused past it, from a call
// and from the host reading a value, with nothing left on Lua's stack; a
// call with more arguments than the stack holds spare answers them all.
TEST_F(LuaBridgeTest, NestedTablesAreReadToTheLimitAndRefusedPastIt) {
  lua.Run("function nested(depth) local t = {'x'} for i = 2, depth do t = {t} end return t end\n"
          "function split(value) local ok, e = pcall(function() return pump:Split(value) end)\n"
          "  return ok and 'read' or tostring(e) end",
          "=test");
  const struct {
    std::string value;
    std::string answer;
  } cases[] = {
      {"nested(100)", "read"},
      {"nested(101)", "nested more than 100 deep cannot be passed to an object"},
      {"nested(5000)", "nested more than 100 deep cannot be passed to an object"},
      {"(function() local t = {} t[1] = {t} return t end)()", "holds itself"},
      {"(function() local t = {} t[1] = t t[2] = t return t end)()", "holds itself"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Eval("split(" + c.value + ")").ToString().find(c.answer), std::string::npos) << c.value;
    lua.Run("held = " + c.value, "=test");
    lua_State* L = lua.State();
    const int top = lua_gettop(L);
    try {
      lua.GetGlobal("held");
      EXPECT_EQ(c.answer, "read") << c.value;
    } catch (const ole::AutomationError& e) {
      EXPECT_NE(e.Description().find(c.answer), std::string::npos) << c.value << ": " << e.Description();
    }
    EXPECT_EQ(lua_gettop(L), top) << c.value;
  }
  lua.Run("local args = {} for i = 1, 5000 do args[i] = i end\n"
          "answers = select('#', pump:Split(ole.array(), table.unpack(args)))",
          "=test");
  EXPECT_EQ(lua.GetGlobal("answers").ToInt32(), 5002);
}

}  // namespace
