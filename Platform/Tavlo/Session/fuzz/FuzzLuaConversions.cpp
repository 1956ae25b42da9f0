// Feeds any bytes to the two conversions of the Lua bridge that walk nested
// input: an XML file read by tavlo.ReadXml into tables, and a Lua table
// passed to an object as an array. Each must answer or refuse with an error,
// never crash, however deep or self-referring the input.
//
// The first byte chooses: even, the rest is the XML file; odd, the rest
// builds a table: '[' opens a table in the current one, ']' closes it, 'n'
// 's' 'b' 'a' add a number, a text, a boolean or an array, 'c' adds the
// outermost table to the current one (a table that holds itself).
#include <lua.hpp>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "Session/LuaBridge.h"
#include "Session/XmlReaderLua.h"

namespace {

// Deeper than the bridge accepts, so the refusal runs too.
constexpr std::size_t kMaxBuildDepth = 4 * session::LuaBridge::kMaxTableDepth;

const std::string& XmlPath() {
  static const std::string path = [] {
    std::string p = "/tmp/fuzz_lua_conversions." + std::to_string(getpid()) + ".xml";
    std::atexit([] { std::remove(XmlPath().c_str()); });
    return p;
  }();
  return path;
}

void ReadXmlFile(lua_State* L, const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(XmlPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  lua_pushcfunction(L, session::ReadXml);
  lua_pushstring(L, XmlPath().c_str());
  if (lua_pcall(L, 1, 1, 0) == LUA_OK && !lua_istable(L, -1)) std::abort();
  lua_settop(L, 0);
}

void AppendTo(lua_State* L, int table) {
  lua_rawseti(L, table, static_cast<lua_Integer>(lua_rawlen(L, table)) + 1);
}

void ConvertTable(lua_State* L, const std::uint8_t* data, std::size_t size) {
  lua_newtable(L);
  std::size_t depth = 1;
  for (std::size_t i = 0; i < size; ++i) {
    const int current = lua_gettop(L);
    switch (data[i]) {
      case '[':
        if (depth < kMaxBuildDepth && lua_checkstack(L, 2)) {
          lua_newtable(L);
          ++depth;
        }
        break;
      case ']':
        if (depth > 1) {
          AppendTo(L, current - 1);
          --depth;
        }
        break;
      case 'n': lua_pushnumber(L, static_cast<double>(i) / 3); AppendTo(L, current); break;
      case 's': lua_pushlstring(L, reinterpret_cast<const char*>(data), i); AppendTo(L, current); break;
      case 'b': lua_pushboolean(L, static_cast<int>(i % 2)); AppendTo(L, current); break;
      case 'a': session::LuaBridge::Push(L, ole::Variant(ole::SafeArray::Vector(0, 1))); AppendTo(L, current); break;
      case 'c': lua_pushvalue(L, 1); AppendTo(L, current); break;
      default: break;
    }
  }
  while (lua_gettop(L) > 1) AppendTo(L, lua_gettop(L) - 1);
  try {
    const ole::Variant value = session::LuaBridge::ToVariant(L, 1);
    session::LuaBridge::Push(L, value);
    (void)session::LuaBridge::ToVariant(L, -1);
  } catch (const ole::AutomationError&) {
    // Too deep, or a table that holds itself: refused.
  }
  lua_settop(L, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static session::LuaBridge bridge;
  lua_State* L = bridge.State();
  if (data[0] % 2 == 0)
    ReadXmlFile(L, data + 1, size - 1);
  else
    ConvertTable(L, data + 1, size - 1);
  // What the input made is freed before the next: memory the collector
  // still holds would look like a leak to the fuzzer, which then scans for
  // leaks after every input. Userdata with a finalizer goes in the second
  // collection.
  lua_gc(L, LUA_GCCOLLECT);
  lua_gc(L, LUA_GCCOLLECT);
  return 0;
}
