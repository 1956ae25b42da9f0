#include "XmlReaderLua.h"

#include <lua.hpp>
#include <pugixml.hpp>
#include <string>

namespace session {
namespace {

// Pushes the element as its table, or answers false with nothing of it left
// pushed: an element deeper than kMaxXmlDepth, or no room on Lua's stack.
// Each level holds its table, its children's table and one child.
bool PushElement(lua_State* L, const pugi::xml_node& element, int depth) {
  if (depth > kMaxXmlDepth || !lua_checkstack(L, 3)) return false;
  lua_createtable(L, 0, 4);
  lua_pushstring(L, element.name());
  lua_setfield(L, -2, "name");

  lua_newtable(L);
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    lua_pushstring(L, attribute.value());
    lua_setfield(L, -2, attribute.name());
  }
  lua_setfield(L, -2, "attributes");

  lua_newtable(L);
  lua_Integer index = 0;
  std::string text;
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) {
      if (!PushElement(L, child, depth + 1)) {
        lua_pop(L, 2);
        return false;
      }
      lua_rawseti(L, -2, ++index);
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
  lua_setfield(L, -2, "children");
  lua_pushlstring(L, text.data(), text.size());
  lua_setfield(L, -2, "text");
  return true;
}

// Pushes the root element, or the error message; answers whether it read.
// Every object with a destructor lives here, so none is alive when the
// caller raises the Lua error.
bool PushDocument(lua_State* L, const char* path) {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_file(path, pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    const std::string message = std::string("tavlo.ReadXml: ") + path + ": " +
                                result.description() + " at byte " + std::to_string(result.offset);
    lua_pushstring(L, message.c_str());
    return false;
  }
  const pugi::xml_node root = document.document_element();
  if (!root) {
    lua_pushstring(L, (std::string("tavlo.ReadXml: ") + path + ": no root element").c_str());
    return false;
  }
  if (!PushElement(L, root, 1)) {
    lua_pushstring(L, (std::string("tavlo.ReadXml: ") + path + ": elements are nested more than " +
                       std::to_string(kMaxXmlDepth) + " deep")
                          .c_str());
    return false;
  }
  return true;
}

}  // namespace

int ReadXml(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  if (!PushDocument(L, path)) return lua_error(L);
  return 1;
}

}  // namespace session
