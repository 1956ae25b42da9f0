// LuaBridge: one generic bridge that exposes every dispatch object to Lua.
// Objects are reached by member name: `obj.Name` reads a property,
// `obj.Name = v` writes it, `obj:Open(path)` calls a method, and a property
// read with arguments is called like one (`shape:CellByName("PinX")`, also
// `shape.CellByName("PinX")`). A call returns
// the member's result followed by every argument as the callee left it, so
// by-reference results are read as extra return values:
//     local ok, list = ledgery:KXLGetComponentList("Valves", ole.array())
// Arrays keep their bounds (an `ole.array` userdata); a Lua sequence passed
// where an array is expected becomes a 0-based array. Errors raised by an
// object become Lua errors carrying number, source and description.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/Variant.h"

struct lua_State;
struct lua_Debug;

namespace session {

// A Lua error: the message, and the number of the automation error behind it
// when there was one (0 for a Lua error of any other kind).
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& message, ole::ErrorNumber number = 0)
      : std::runtime_error(message), number_(number) {}
  ole::ErrorNumber Number() const { return number_; }

 private:
  ole::ErrorNumber number_;
};

class LuaBridge {
 public:
  LuaBridge();
  ~LuaBridge();
  LuaBridge(const LuaBridge&) = delete;
  LuaBridge& operator=(const LuaBridge&) = delete;

  lua_State* State() const { return state_; }

  void SetGlobal(const std::string& name, const ole::Variant& value);
  ole::Variant GetGlobal(const std::string& name);

  // Runs a chunk; raises ScriptError with Lua's message and traceback on failure.
  void Run(std::string_view code, const std::string& chunkName);
  void RunFile(const std::string& path);

  // Called before each statement of the main chunk (not inside functions):
  // the host's idle moment between two user actions.
  void SetStatementHook(std::function<void()> hook);

  // Keeps the Lua value at the top of the stack (popped) for calls from C++;
  // Release lets it go.
  int Reference();
  void Release(int reference);
  // Calls a kept function with arguments; raises ScriptError when it fails.
  ole::Variant Call(int reference, const std::vector<ole::Variant>& args);

  // Conversions, for functions that extend the bridge. A table becomes an
  // array, its tables arrays in it, to kMaxTableDepth levels; a deeper one,
  // or one that holds itself, raises a type mismatch.
  static constexpr std::size_t kMaxTableDepth = 100;
  static void Push(lua_State* L, const ole::Variant& value);
  static ole::Variant ToVariant(lua_State* L, int index);
  // Pushes the Lua error value of an automation error (number, source,
  // description), for a function that raises it with lua_error once its own
  // C++ objects are gone.
  static void PushError(lua_State* L, const ole::AutomationError& error);
  // Raises the automation error as a Lua error (does not return).
  [[noreturn]] static void RaiseLua(lua_State* L, const ole::AutomationError& error);

 private:
  lua_State* state_;
  std::function<void()> statementHook_;
  int lastLine_ = -1;
  static void LineHook(lua_State* L, lua_Debug* ar);
  static ole::Variant ToVariant(lua_State* L, int index, std::vector<const void*>& tables);
};

}  // namespace session
