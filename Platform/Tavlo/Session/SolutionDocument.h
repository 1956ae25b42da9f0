// Solution documents: a template or drawing names, in its document sheet, an
// add-on to run when a document is made from it or opened, and the argument
// text to run it with. The host appends ",/PATH=" and the full name of the
// document (of the template, for a new document) to the argument text.
#pragma once

namespace session {

constexpr const char* kAddOnNameCell = "User.AddOnName";  // e.g. "Kesmar"
constexpr const char* kAddOnArgsCell = "User.AddOnArgs";  // e.g. "/LOAD=OPEN"

}  // namespace session
