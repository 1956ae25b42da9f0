/*
 * Joins Lua scripts to automation objects in both directions. Values cross through Push and
 * ToVariant; objects and arrays travel as userdata boxes whose metatables send indexing, calls and
 * collection to the C functions here. A C++ failure inside such a function becomes a Lua error in
 * Guarded, and Run and Call turn an error that ends a script back into a ScriptError, with the
 * number Traceback put in the registry. The constructor registers the metatables and the global
 * table "ole" before any script can run, and every entry point leaves Lua's stack as high as it
 * found it, except Reference, which takes the value on top.
 */
#include "LuaBridge.h"

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"

namespace session {
namespace {

// Registry names of the metatables. TestObject and TestArray recognize a userdata by them, so a
// box must get its metatable before it is of use to a script.
constexpr const char* kObjectMeta = "ole.Object";
constexpr const char* kArrayMeta = "ole.Array";
constexpr const char* kErrorMeta = "ole.Error";
// Addresses used as unique light-userdata sentinels.
char nullSentinel;
char nothingSentinel;
// The registry key of the bridge's own address, by which the static LineHook gets from a lua_State
// to its bridge.
char bridgeKey;
char errorNumberKey;  // the number of the automation error behind the last failed run

// Lives in memory that Lua allocates and frees. Lua knows nothing of the C++ member, so the box is
// built with placement new and destroyed by hand in ObjectGc.
struct ObjectBox {
  ole::DispatchPtr object;
};
struct ArrayBox {
  ole::SafeArray array;
};

// Lua raises errors with longjmp, which must not cross a C++ frame that still
// owns objects. Every C function first reads and checks its arguments
// (luaL_check*, which raise) while it holds nothing but plain values, then
// runs its body here. The body raises no Lua error itself: its failures are
// C++ exceptions, raised as Lua errors once the body's objects are gone.
template <class F>
int Guarded(lua_State* L, F body) {
  try {
    return body();
  } catch (const ole::AutomationError& e) {
    LuaBridge::PushError(L, e);
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
  }
  // Stands after the try block on purpose: the caught exception and the body's objects are
  // destroyed by now, so the longjmp skips no destructor. The error value is the one pushed by the
  // handler.
  return lua_error(L);
}

ObjectBox* TestObject(lua_State* L, int index) {
  return static_cast<ObjectBox*>(luaL_testudata(L, index, kObjectMeta));
}
ArrayBox* TestArray(lua_State* L, int index) {
  return static_cast<ArrayBox*>(luaL_testudata(L, index, kArrayMeta));
}

// Fails with a C++ exception and not a Lua error, so it is to be called inside a Guarded body; the
// same holds for CheckArray.
ole::DispatchPtr CheckObject(lua_State* L, int index) {
  ObjectBox* box = TestObject(L, index);
  if (box == nullptr) ole::Raise(ole::rt::kObjectRequired);
  return box->object;
}

// The reference points into the userdata itself, so a Set through it changes the array the script
// holds. It is good only while that userdata stays on the stack.
ole::SafeArray& CheckArray(lua_State* L, int index) {
  ArrayBox* box = TestArray(L, index);
  if (box == nullptr) ole::Raise(ole::rt::kTypeMismatch, "ole.array", "An array is expected");
  return box->array;
}

void PushArray(lua_State* L, ole::SafeArray array) {
  void* memory = lua_newuserdatauv(L, sizeof(ArrayBox), 0);
  // The box is built before it gets its metatable, so that __gc can never run on raw memory.
  new (memory) ArrayBox{std::move(array)};
  luaL_setmetatable(L, kArrayMeta);
}

// Makes room for `count` more values on Lua's stack, or raises an automation
// error: luaL_checkstack would raise a Lua error past the caller's objects.
void ReserveStack(lua_State* L, int count, const char* what) {
  if (count < 0 || !lua_checkstack(L, count))
    ole::Raise(ole::rt::kOutOfMemory, "LuaBridge", std::string("Lua's stack has no room for ") + what);
}

// Calls a member with the Lua arguments from `first` on; pushes the result
// and then every argument as the callee left it.
int InvokeMember(lua_State* L, const ole::DispatchPtr& object, ole::DispId id, int first) {
  // Lua has no arguments by reference, so what a callee writes into an argument comes back as a
  // further result. obj:Method(a, b) starts at first = 2, passes two arguments and returns three
  // values: the result, then a and b as they are after the call.
  const int top = lua_gettop(L);
  std::vector<ole::Variant> args;
  for (int i = first; i <= top; ++i) args.push_back(LuaBridge::ToVariant(L, i));
  // Both flags are given because the same route serves methods and properties that take arguments.
  ole::Variant result = object->Invoke(id, ole::kMethod | ole::kPropertyGet, args);
  ReserveStack(L, 1 + static_cast<int>(args.size()), "the result and the arguments of the call");
  LuaBridge::Push(L, result);
  for (const ole::Variant& a : args) LuaBridge::Push(L, a);
  return 1 + static_cast<int>(args.size());
}

// A method bound to its object: upvalue 1 the object, 2 the dispatch id.
int MethodCall(lua_State* L) {
  return Guarded(L, [L] {
    const ole::DispatchPtr object = CheckObject(L, lua_upvalueindex(1));
    const auto id = static_cast<ole::DispId>(lua_tointeger(L, lua_upvalueindex(2)));
    // obj:Method(...) passes the object itself first; obj.Method(...) does not.
    int first = 1;
    if (ObjectBox* self = TestObject(L, 1); self != nullptr && self->object == object) first = 2;
    return InvokeMember(L, object, id, first);
  });
}

// The closure holds the object's userdata, so a script may keep obj.Method in a variable and call
// it after its last other use of obj.
void PushMethod(lua_State* L, int objectIndex, ole::DispId id) {
  lua_pushvalue(L, objectIndex);
  lua_pushinteger(L, id);
  lua_pushcclosure(L, MethodCall, 2);
}

// Makes a misspelt member an error that names it, where a Lua table would quietly give nil.
ole::DispId FindMember(const ole::DispatchPtr& object, std::string_view name) {
  const ole::DispId id = object->GetIDsOfNames(name);
  if (id == ole::kDispIdUnknown)
    ole::Raise(ole::rt::kNoSuchMember, object->TypeName(),
               std::string(ole::StandardDescription(ole::rt::kNoSuchMember)) + ": " +
                   std::string(name));
  return id;
}

int ObjectIndex(lua_State* L) {
  // The name is read ahead of the body because luaL_checkstring may raise. A number is left alone:
  // luaL_checkstring would turn it into a string on the stack, and the test for an index below
  // would then fail.
  const char* name = lua_type(L, 2) == LUA_TNUMBER ? nullptr : luaL_checkstring(L, 2);
  return Guarded(L, [L, name] {
    const ole::DispatchPtr object = CheckObject(L, 1);
    if (lua_type(L, 2) == LUA_TNUMBER) {
      // obj[i]: the default member (Item) with the index.
      ole::Variant args[1] = {LuaBridge::ToVariant(L, 2)};
      LuaBridge::Push(L, object->Invoke(ole::kDispIdValue, ole::kMethod | ole::kPropertyGet, args));
      return 1;
    }
    const ole::DispId id = FindMember(object, name);
    // Decides between a value and a function: a method, or a property that declares arguments,
    // comes back as a bound function for the script to call; anything else is read at once.
    const auto kind = object->KindOf(id);
    // A property read with arguments (CellByName("PinX")) is called like a
    // method: read without them it would answer for a default argument.
    if (kind == ole::IDispatch::MemberKind::Method || object->ArgumentsOf(id) > 0) {
      PushMethod(L, 1, id);
      return 1;
    }
    // The empty argument list is the probe. Only the two errors that mean "not readable this way"
    // lead to a bound method; any other failure of the property goes on to the script.
    try {
      LuaBridge::Push(L, object->Invoke(id, ole::kPropertyGet, {}));
    } catch (const ole::AutomationError& e) {
      // An object that does not say which properties take arguments: one that
      // refuses to be read without them is called like a method.
      if (e.Number() != ole::hr::kBadParamCount && e.Number() != ole::hr::kMemberNotFound) throw;
      PushMethod(L, 1, id);
    }
    return 1;
  });
}

int ObjectNewIndex(lua_State* L) {
  const char* name = luaL_checkstring(L, 2);
  return Guarded(L, [L, name] {
    const ole::DispatchPtr object = CheckObject(L, 1);
    const ole::DispId id = FindMember(object, name);
    ole::Variant args[1] = {LuaBridge::ToVariant(L, 3)};
    // An object value is offered as a reference and as a plain put, leaving the choice to the
    // target; other values are plain puts.
    object->Invoke(id, args[0].IsObject() ? ole::kPropertyPutRef | ole::kPropertyPut : ole::kPropertyPut,
                   args);
    return 0;
  });
}

int ObjectCall(lua_State* L) {
  // __call passes the called object as argument 1, so the script's own arguments start at 2.
  return Guarded(L, [L] { return InvokeMember(L, CheckObject(L, 1), ole::kDispIdValue, 2); });
}

// Each Push makes a new userdata, so one object reached twice is two Lua values; comparing the
// handles makes them equal under ==. Table keys do not go through __eq, so as keys the two stay
// different.
int ObjectEq(lua_State* L) {
  ObjectBox* a = TestObject(L, 1);
  ObjectBox* b = TestObject(L, 2);
  lua_pushboolean(L, a != nullptr && b != nullptr && a->object == b->object);
  return 1;
}

int ObjectToString(lua_State* L) {
  ObjectBox* box = TestObject(L, 1);
  lua_pushstring(L, box != nullptr && box->object ? box->object->TypeName().c_str() : "Nothing");
  return 1;
}

int ObjectLen(lua_State* L) {
  return Guarded(L, [L] {
    const ole::DispatchPtr object = CheckObject(L, 1);
    lua_pushinteger(L, ole::GetProperty(object, "Count").ToInt32());
    return 1;
  });
}

// Destroys only the C++ part; Lua frees the memory. It also runs for the boxes still alive when
// the state is closed.
int ObjectGc(lua_State* L) {
  if (ObjectBox* box = TestObject(L, 1)) box->~ObjectBox();
  return 0;
}

// ole.array(lower, upper [, lower2, upper2]) or ole.array() for an unallocated one.
int ArrayNew(lua_State* L) {
  // Bounds count in pairs: a third argument without a fourth is ignored, and a lone one gives an
  // unallocated array.
  const int n = lua_gettop(L) >= 4 ? 4 : lua_gettop(L) >= 2 ? 2 : 0;
  std::int32_t bounds[4] = {};
  // luaL_checkinteger may raise here without harm, since only plain integers are held; the array
  // is created inside the body.
  for (int i = 0; i < n; ++i) bounds[i] = static_cast<std::int32_t>(luaL_checkinteger(L, i + 1));
  return Guarded(L, [L, n, &bounds] {
    ole::SafeArray a;
    if (n == 4)
      a.ReDim(bounds[0], bounds[1], bounds[2], bounds[3]);
    else if (n == 2)
      a.ReDim(bounds[0], bounds[1]);
    PushArray(L, std::move(a));
    return 1;
  });
}

int ArrayIndex(lua_State* L) {
  const char* name = lua_type(L, 2) == LUA_TNUMBER ? nullptr : luaL_checkstring(L, 2);
  return Guarded(L, [L, name] {
    ole::SafeArray& a = CheckArray(L, 1);
    if (lua_type(L, 2) == LUA_TNUMBER) {
      LuaBridge::Push(L, a.At(static_cast<std::int32_t>(lua_tointeger(L, 2))));
      return 1;
    }
    // A string key looks up a method such as get or UBound in the metatable itself. An unknown
    // name gives nil, not an error as it does for objects. The metatable stays below the result on
    // the stack, which Lua drops because one value is returned.
    luaL_getmetatable(L, kArrayMeta);
    lua_getfield(L, -1, name);
    return 1;
  });
}

int ArrayNewIndex(lua_State* L) {
  const auto i = static_cast<std::int32_t>(luaL_checkinteger(L, 2));
  return Guarded(L, [L, i] {
    CheckArray(L, 1).Set(i, LuaBridge::ToVariant(L, 3));
    return 0;
  });
}

int ArrayGet(lua_State* L) {
  const auto i = static_cast<std::int32_t>(luaL_checkinteger(L, 2));
  // The number of arguments picks the form: a:get(i) has two with the array itself, a:get(i, j)
  // has three.
  const bool twoIndexes = lua_gettop(L) >= 3;
  const auto j = twoIndexes ? static_cast<std::int32_t>(luaL_checkinteger(L, 3)) : 0;
  return Guarded(L, [L, i, twoIndexes, j] {
    ole::SafeArray& a = CheckArray(L, 1);
    if (twoIndexes)
      LuaBridge::Push(L, a.At(i, j));
    else
      LuaBridge::Push(L, a.At(i));
    return 1;
  });
}

int ArraySet(lua_State* L) {
  const auto i = static_cast<std::int32_t>(luaL_checkinteger(L, 2));
  // The value comes last, so its place moves: a:set(i, v) has three arguments with the value at 3,
  // a:set(i, j, v) has four with the value at 4.
  const bool twoIndexes = lua_gettop(L) >= 4;
  const auto j = twoIndexes ? static_cast<std::int32_t>(luaL_checkinteger(L, 3)) : 0;
  return Guarded(L, [L, i, twoIndexes, j] {
    ole::SafeArray& a = CheckArray(L, 1);
    if (twoIndexes)
      a.Set(i, j, LuaBridge::ToVariant(L, 4));
    else
      a.Set(i, LuaBridge::ToVariant(L, 3));
    return 0;
  });
}

int ArrayLBound(lua_State* L) {
  // Dimensions count from 1, and the first is meant when none is given.
  const auto dimension = static_cast<int>(luaL_optinteger(L, 2, 1));
  return Guarded(L, [L, dimension] {
    lua_pushinteger(L, CheckArray(L, 1).LBound(dimension));
    return 1;
  });
}

int ArrayUBound(lua_State* L) {
  const auto dimension = static_cast<int>(luaL_optinteger(L, 2, 1));
  return Guarded(L, [L, dimension] {
    lua_pushinteger(L, CheckArray(L, 1).UBound(dimension));
    return 1;
  });
}

int ArrayCount(lua_State* L) {
  const auto dimension = static_cast<int>(luaL_optinteger(L, 2, 1));
  return Guarded(L, [L, dimension] {
    lua_pushinteger(L, CheckArray(L, 1).Count(dimension));
    return 1;
  });
}

// The length is the Count of the first dimension, not its upper bound, so a loop over the elements
// should run from LBound to UBound.
int ArrayLen(lua_State* L) {
  return Guarded(L, [L] {
    lua_pushinteger(L, CheckArray(L, 1).Count(1));
    return 1;
  });
}

int ArrayToString(lua_State* L) {
  return Guarded(L, [L] {
    const ole::SafeArray& a = CheckArray(L, 1);
    std::ostringstream out;
    out << "array(";
    // ole.array(0, 4, 1, 3) prints as array(0..4, 1..3).
    for (int d = 1; d <= a.Dimensions(); ++d) out << (d > 1 ? ", " : "") << a.LBound(d) << ".." << a.UBound(d);
    out << ")";
    lua_pushstring(L, out.str().c_str());
    return 1;
  });
}

int ArrayGc(lua_State* L) {
  if (ArrayBox* box = TestArray(L, 1)) box->~ArrayBox();
  return 0;
}

int ErrorToString(lua_State* L) {
  lua_getfield(L, 1, "description");
  lua_getfield(L, 1, "source");
  lua_getfield(L, 1, "number");
  const char* description = lua_tostring(L, -3);
  const char* source = lua_tostring(L, -2);
  const lua_Integer number = lua_tointeger(L, -1);
  // The %d of lua_pushfstring takes an int, hence the cast: a lua_Integer is wider and would not
  // match the argument read. Fields that are missing print as an empty text or 0.
  lua_pushfstring(L, "%s (%s, error %d)", description ? description : "", source ? source : "",
                  static_cast<int>(number));
  return 1;
}

int OleCreateObject(lua_State* L) {
  // The pointer stays good through the body because the string remains on the stack as argument 1.
  const char* progId = luaL_checkstring(L, 1);
  return Guarded(L, [L, progId] {
    LuaBridge::Push(L, ole::Variant(ole::CreateObject(progId)));
    return 1;
  });
}

int OleGetObject(lua_State* L) {
  const char* progId = luaL_checkstring(L, 1);
  return Guarded(L, [L, progId] {
    LuaBridge::Push(L, ole::Variant(ole::ClassRegistry::Instance().GetActiveObject(progId)));
    return 1;
  });
}

int OleTypeName(lua_State* L) {
  return Guarded(L, [L] {
    const ole::Variant v = LuaBridge::ToVariant(L, 1);
    // For anything but a live object this is Lua's own type name, so 5 gives "number" and an array
    // "userdata". A value ToVariant refuses, such as a function, raises instead.
    lua_pushstring(L, v.IsObject() && !v.IsNothing() ? v.ToObject()->TypeName().c_str() : luaL_typename(L, 1));
    return 1;
  });
}

int OleMembers(lua_State* L) {
  return Guarded(L, [L] {
    const std::vector<std::string> names = CheckObject(L, 1)->MemberNames();
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
      lua_pushstring(L, names[i].c_str());
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
  });
}

// for i, item in ole.items(collection): walks Item(1) .. Item(Count).
int ItemsStep(lua_State* L) {
  // Argument 2 is the index returned last, 0 at the start. With a Count of 2 the steps give 1 and
  // 2, and the third finds 3 > 2 and returns nil, which ends the loop. Count is read at each step,
  // so a collection that shrinks or grows during the loop is followed.
  const lua_Integer next = luaL_checkinteger(L, 2) + 1;
  return Guarded(L, [L, next] {
    const ole::DispatchPtr object = CheckObject(L, 1);
    if (next > ole::GetProperty(object, "Count").ToInt32()) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushinteger(L, next);
    ole::Variant args[1] = {ole::Variant(static_cast<std::int32_t>(next))};
    LuaBridge::Push(L, object->Invoke(ole::kDispIdValue, ole::kMethod | ole::kPropertyGet, args));
    return 2;
  });
}

int OleItems(lua_State* L) {
  // Checked here so that a wrong argument fails at the ole.items call and not at the first step.
  luaL_checkudata(L, 1, kObjectMeta);
  // The three values a generic for expects: the step function, the collection it gets each time,
  // and the starting index.
  lua_pushcfunction(L, ItemsStep);
  lua_pushvalue(L, 1);
  lua_pushinteger(L, 0);
  return 3;
}

void RegisterMetatables(lua_State* L) {
  static const luaL_Reg objectMeta[] = {{"__index", ObjectIndex},   {"__newindex", ObjectNewIndex},
                                        {"__call", ObjectCall},     {"__eq", ObjectEq},
                                        {"__tostring", ObjectToString}, {"__len", ObjectLen},
                                        {"__gc", ObjectGc},         {nullptr, nullptr}};
  luaL_newmetatable(L, kObjectMeta);
  luaL_setfuncs(L, objectMeta, 0);
  lua_pop(L, 1);

  // The methods stand beside the metamethods because ArrayIndex looks names up in this same table.
  static const luaL_Reg arrayMeta[] = {{"__index", ArrayIndex}, {"__newindex", ArrayNewIndex},
                                       {"__len", ArrayLen},     {"__tostring", ArrayToString},
                                       {"__gc", ArrayGc},       {"get", ArrayGet},
                                       {"set", ArraySet},       {"LBound", ArrayLBound},
                                       {"UBound", ArrayUBound}, {"Count", ArrayCount},
                                       {nullptr, nullptr}};
  luaL_newmetatable(L, kArrayMeta);
  luaL_setfuncs(L, arrayMeta, 0);
  lua_pop(L, 1);

  // An automation error reaches a script as a plain table, so after a pcall it can read e.number
  // or e.source directly. The metatable gives it a text and marks it for ErrorNumberOf.
  luaL_newmetatable(L, kErrorMeta);
  lua_pushcfunction(L, ErrorToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);

  static const luaL_Reg oleLib[] = {{"CreateObject", OleCreateObject}, {"GetObject", OleGetObject},
                                    {"array", ArrayNew},               {"typename", OleTypeName},
                                    {"members", OleMembers},           {"items", OleItems},
                                    {nullptr, nullptr}};
  luaL_newlib(L, oleLib);
  // Lua's nil cannot stand for Null and Nothing as well as Empty, so these two have addresses of
  // their own. Light userdata compare by address, so v == ole.null works on a value that Push
  // made.
  lua_pushlightuserdata(L, &nullSentinel);
  lua_setfield(L, -2, "null");
  lua_pushlightuserdata(L, &nothingSentinel);
  lua_setfield(L, -2, "nothing");
  lua_setglobal(L, "ole");
}

// The number of the automation error a Lua error value carries; 0 for any
// other value.
lua_Integer ErrorNumberOf(lua_State* L, int index) {
  // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
  // stack even.
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return 0;
  luaL_getmetatable(L, kErrorMeta);
  const bool isError = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  if (!isError) return 0;
  lua_getfield(L, index, "number");
  const lua_Integer number = lua_tointeger(L, -1);
  lua_pop(L, 1);
  return number;
}

// Takes the number the message handler kept for the run that just failed.
ole::ErrorNumber TakeErrorNumber(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &errorNumberKey);
  const auto number = static_cast<ole::ErrorNumber>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  lua_pushinteger(L, 0);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &errorNumberKey);
  return number;
}

// The message handler of a run: keeps the error's number for the ScriptError
// the run raises, and gives the error's text with a traceback.
int Traceback(lua_State* L) {
  // The handler can return only the text, so the number goes through the registry to
  // TakeErrorNumber. An error that is a plain string stores 0.
  lua_pushinteger(L, ErrorNumberOf(L, 1));
  lua_rawsetp(L, LUA_REGISTRYINDEX, &errorNumberKey);
  if (luaL_testudata(L, 1, kErrorMeta) == nullptr && lua_istable(L, 1) && luaL_getmetafield(L, 1, "__tostring")) {
    lua_pop(L, 1);
  }
  const char* message = luaL_tolstring(L, 1, nullptr);
  // This has to happen in the handler: once lua_pcall returns, the failed calls are off the stack
  // and there is nothing to trace. Level 1 leaves the handler itself out.
  luaL_traceback(L, L, message, 1);
  return 1;
}

}  // namespace

void LuaBridge::Push(lua_State* L, const ole::Variant& value) {
  if (value.IsArray()) {
    PushArray(L, value.Array());
    return;
  }
  switch (value.Type()) {
    case ole::vtEmpty: lua_pushnil(L); return;
    case ole::vtNull: lua_pushlightuserdata(L, &nullSentinel); return;
    case ole::vtBoolean: lua_pushboolean(L, value.ToBool()); return;
    case ole::vtInteger:
    case ole::vtLong: lua_pushinteger(L, value.ToInt32()); return;
    case ole::vtString: {
      const std::string* s = value.StringIf();
      // Pushed with its length, so zero bytes inside the text survive; ToVariant reads strings by
      // length as well.
      lua_pushlstring(L, s->data(), s->size());
      return;
    }
    case ole::vtObject: {
      ole::DispatchPtr object = value.ToObject();
      if (!object) {
        lua_pushnil(L);
        return;
      }
      void* memory = lua_newuserdatauv(L, sizeof(ObjectBox), 0);
      new (memory) ObjectBox{std::move(object)};
      luaL_setmetatable(L, kObjectMeta);
      return;
    }
    case ole::vtError: lua_pushnil(L); return;
    default: break;
  }
  lua_pushnumber(L, value.ToDouble());
}

// Starts the recursion with no table open, and restores the stack on failure. GetGlobal relies on
// that: after an error it pops exactly one value.
ole::Variant LuaBridge::ToVariant(lua_State* L, int index) {
  // A table refused part way leaves none of its items on the stack.
  const int top = lua_gettop(L);
  std::vector<const void*> tables;
  try {
    return ToVariant(L, index, tables);
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
}

ole::Variant LuaBridge::ToVariant(lua_State* L, int index, std::vector<const void*>& tables) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return ole::Variant();
    case LUA_TBOOLEAN: return ole::Variant(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        const lua_Integer n = lua_tointeger(L, index);
        // Lua integers have 64 bits: 2147483647 still goes over as an integer, 2147483648 as a
        // double. A float stays a double even when it is whole, such as 3.0.
        if (n >= INT32_MIN && n <= INT32_MAX) return ole::Variant(static_cast<std::int32_t>(n));
        return ole::Variant(static_cast<double>(n));
      }
      return ole::Variant(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* s = lua_tolstring(L, index, &length);
      return ole::Variant(std::string(s, length));
    }
    case LUA_TLIGHTUSERDATA:
      if (lua_touserdata(L, index) == &nullSentinel) return ole::Variant::Null();
      if (lua_touserdata(L, index) == &nothingSentinel) return ole::Variant::Nothing();
      break;
    case LUA_TUSERDATA:
      if (ObjectBox* box = TestObject(L, index)) return ole::Variant(box->object);
      if (ArrayBox* box = TestArray(L, index)) return ole::Variant(box->array);
      break;
    case LUA_TTABLE: {
      // A sequence becomes a 0-based array. Its raw length: a __len of the
      // table must not raise a Lua error past the caller's objects. Tables in
      // tables become arrays in arrays (`tables` holds the ones being read),
      // to a depth that holds any real value.
      const void* table = lua_topointer(L, index);
      // Only the tables open on the way down to this one are compared. {t, t} is therefore fine,
      // since t is closed again after its first reading, while a table reached from inside itself
      // would recurse without end.
      if (std::find(tables.begin(), tables.end(), table) != tables.end())
        ole::Raise(ole::rt::kTypeMismatch, "LuaBridge", "A Lua table that holds itself cannot be passed to an object");
      if (tables.size() >= kMaxTableDepth)
        ole::Raise(ole::rt::kTypeMismatch, "LuaBridge",
                   "A Lua table nested more than " + std::to_string(kMaxTableDepth) +
                       " deep cannot be passed to an object");
      // Each level keeps one item on the stack while it reads what is nested in it, so one slot a
      // level is enough.
      ReserveStack(L, 1, "the items of a table");
      tables.push_back(table);
      const auto n = static_cast<std::int32_t>(lua_rawlen(L, index));
      // {10, 20} has n = 2 and gives bounds 0 to 1, with Lua's item 1 going to element 0. An empty
      // table gives the bounds 0 to -1. Named fields are not read.
      ole::SafeArray a = ole::SafeArray::Vector(0, n - 1);
      // A negative index would shift as soon as an item is pushed, and -1 would then mean the item
      // and not the table.
      const int absolute = lua_absindex(L, index);
      for (std::int32_t i = 0; i < n; ++i) {
        lua_rawgeti(L, absolute, i + 1);
        a.Set(i, ToVariant(L, -1, tables));
        lua_pop(L, 1);
      }
      tables.pop_back();
      return ole::Variant(std::move(a));
    }
    default: break;
  }
  ole::Raise(ole::rt::kTypeMismatch, "LuaBridge",
             std::string("A Lua ") + luaL_typename(L, index) + " cannot be passed to an object");
}

void LuaBridge::PushError(lua_State* L, const ole::AutomationError& error) {
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, error.Number());
  lua_setfield(L, -2, "number");
  lua_pushstring(L, error.Source().c_str());
  lua_setfield(L, -2, "source");
  lua_pushstring(L, error.Description().c_str());
  lua_setfield(L, -2, "description");
  luaL_setmetatable(L, kErrorMeta);
}

// Control leaves by longjmp, so a caller must own nothing that still needs its destructor.
void LuaBridge::RaiseLua(lua_State* L, const ole::AutomationError& error) {
  Guarded(L, [&error]() -> int { throw error; });
  // Guarded never returns normally when the body throws.
  std::abort();
}

LuaBridge::LuaBridge() : state_(luaL_newstate()) {
  // The destructor does not run after a throwing constructor, but with a null state there is
  // nothing to close.
  if (state_ == nullptr) throw ScriptError("Cannot create the Lua state");
  luaL_openlibs(state_);
  RegisterMetatables(state_);
  // Lua now holds this address, so the bridge has to stay at one place for as long as the state
  // lives.
  lua_pushlightuserdata(state_, this);
  lua_rawsetp(state_, LUA_REGISTRYINDEX, &bridgeKey);
}

// Closing the state collects every box left, so objects still held by scripts are let go here.
LuaBridge::~LuaBridge() { lua_close(state_); }

void LuaBridge::SetGlobal(const std::string& name, const ole::Variant& value) {
  Push(state_, value);
  lua_setglobal(state_, name.c_str());
}

ole::Variant LuaBridge::GetGlobal(const std::string& name) {
  lua_getglobal(state_, name.c_str());
  ole::Variant v;
  // A global without an automation form, such as a function, raises here. It is popped on that
  // path too, or each failed read would leave a value behind.
  try {
    v = ToVariant(state_, -1);
  } catch (...) {
    lua_pop(state_, 1);
    throw;
  }
  lua_pop(state_, 1);
  return v;
}

void LuaBridge::Run(std::string_view code, const std::string& chunkName) {
  // lua_pcall wants its handler below the function it calls, so this is pushed first; cutting the
  // stack to handler - 1 later removes it with everything above.
  lua_pushcfunction(state_, Traceback);
  const int handler = lua_gettop(state_);
  // A syntax error comes from loading, before the handler has any part, so its ScriptError has no
  // traceback and no number.
  if (luaL_loadbuffer(state_, code.data(), code.size(), chunkName.c_str()) != LUA_OK) {
    // Copied before the stack is cut, because Lua may then collect the string behind the pointer.
    std::string message = lua_tostring(state_, -1);
    lua_settop(state_, handler - 1);
    throw ScriptError(message);
  }
  // No line has this number, so the first statement of a new run calls the hook even when it
  // stands on the line where the last run ended.
  lastLine_ = -1;
  if (lua_pcall(state_, 0, 0, handler) != LUA_OK) {
    std::string message = lua_tostring(state_, -1) ? lua_tostring(state_, -1) : "error";
    lua_settop(state_, handler - 1);
    throw ScriptError(message, TakeErrorNumber(state_));
  }
  lua_settop(state_, handler - 1);
}

// Takes the value on top of Lua's stack, so the caller must have pushed it. The registry then
// keeps it alive until Release, after which the same number may be given to another value.
int LuaBridge::Reference() { return luaL_ref(state_, LUA_REGISTRYINDEX); }

void LuaBridge::Release(int reference) { luaL_unref(state_, LUA_REGISTRYINDEX, reference); }

ole::Variant LuaBridge::Call(int reference, const std::vector<ole::Variant>& args) {
  lua_pushcfunction(state_, Traceback);
  const int handler = lua_gettop(state_);
  lua_rawgeti(state_, LUA_REGISTRYINDEX, reference);
  // The function lies at handler + 1 and the arguments follow in order. lua_pcall removes them all
  // and leaves one result, nil if the function returns none.
  for (const ole::Variant& a : args) Push(state_, a);
  if (lua_pcall(state_, static_cast<int>(args.size()), 1, handler) != LUA_OK) {
    std::string message = lua_tostring(state_, -1) ? lua_tostring(state_, -1) : "error";
    lua_settop(state_, handler - 1);
    throw ScriptError(message, TakeErrorNumber(state_));
  }
  ole::Variant result;
  // The call may succeed and still return something that cannot be converted; the stack is cut on
  // that path as well.
  try {
    result = ToVariant(state_, -1);
  } catch (...) {
    lua_settop(state_, handler - 1);
    throw;
  }
  lua_settop(state_, handler - 1);
  return result;
}

void LuaBridge::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("Cannot open the session file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // Held as one string so that the first line can be changed. The two dashes make it a Lua comment
  // without adding a line, so the line numbers in messages still match the file.
  std::string code = text.str();
  // A "#!" first line is allowed, as the standalone interpreter allows it.
  if (code.rfind("#!", 0) == 0) code.insert(0, "--");
  // The "@" tells Lua that the chunk name is a file name, so messages show the path and line and
  // not a piece of the source.
  Run(code, "@" + path);
}

// An empty function takes the hook out of Lua altogether, so a script without one pays nothing per
// line.
void LuaBridge::SetStatementHook(std::function<void()> hook) {
  statementHook_ = std::move(hook);
  lua_sethook(state_, statementHook_ ? &LuaBridge::LineHook : nullptr, statementHook_ ? LUA_MASKLINE : 0, 0);
}

void LuaBridge::LineHook(lua_State* L, lua_Debug* ar) {
  lua_Debug caller;
  // Only statements of the main chunk: a function has a Lua caller at level 1.
  if (lua_getstack(L, 1, &caller) != 0) return;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &bridgeKey);
  auto* bridge = static_cast<LuaBridge*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (bridge == nullptr || !bridge->statementHook_) return;
  // Lua reports a line again on each jump back, so a loop written on one line would call the hook
  // every round; consecutive reports of one line count once.
  if (ar->currentline == bridge->lastLine_) return;
  bridge->lastLine_ = ar->currentline;
  // An exception from the hook becomes a Lua error at the statement about to run. That ends the
  // chunk, and Run passes it on as a ScriptError.
  Guarded(L, [bridge] {
    bridge->statementHook_();
    return 0;
  });
}

}  // namespace session
