// tavlo.ReadXml(path): an XML file as Lua tables, for sessions and build
// scripts that read sources of their own (the stencil build reads its sheet
// fragments and stencil sources this way). Each element is a table
//   { name = "row", attributes = { i = "0", name = "_HideTag" },
//     children = { <element>, ... }, text = "<its own character data>" }
// and the call answers the root element. A file that cannot be read or is
// not well-formed raises a Lua error naming the file, the byte offset and
// the fault; so does one whose elements are nested deeper than kMaxXmlDepth.
#pragma once

struct lua_State;

namespace session {

constexpr int kMaxXmlDepth = 100;

int ReadXml(lua_State* L);

}  // namespace session
