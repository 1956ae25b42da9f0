// Solution documents: a template or drawing names, in its document sheet, an
// add-on to run when a document is made from it and when it is opened, and
// the argument text of each. The host appends ",/PATH=" and the full name of
// the document (of the template, for a new document) to the argument text.
// A drawing saved from a new document keeps both cells, so the start
// template's "/LOAD=NEW" for new documents and "/LOAD=OPEN" for opened ones
// carry over to the project drawing made from it.
#pragma once

namespace session {

constexpr const char* kAddOnNameCell = "User.AddOnName";          // e.g. "Kesmar"
constexpr const char* kAddOnArgsCell = "User.AddOnArgs";          // when made from it: "/LOAD=NEW"
constexpr const char* kAddOnArgsOpenCell = "User.AddOnArgsOpen";  // when opened: "/LOAD=OPEN"

}  // namespace session
