// mDialogGlobals: the dialogs library's shared procedures that need no
// context: its own string table, the template names a new context is given,
// value lists and datasheet names. The procedures that read the context (log,
// message and input box, notices) are DialogsPart's. The message box, the
// array count and the East Asian font rule are the system's own
// (CorvaDLL/mDialogGlobals.h). Private to the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/StringTable.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"

namespace formbay {

struct DialogsContext;

using corva::KSLogTypeError;
using corva::KSLogTypeWaypoint;

// The library's own numbered string table (rows 8000-8962), and the text of
// a row in it ("" for a marker or missing row). The objects the library makes
// read DialogsPart::LoadResString, which reads the table their context puts
// in its place (a translation) when it has one.
const ole::StringTable& OwnStringTable();
inline std::string LoadResString(std::int32_t row) { return OwnStringTable().Load(row); }

// The description of any error, for logs and messages.
using ole::DescriptionOf;

// Fills the context's template names and the Edit Tag caption from the library's string table.
void LoadTemplateNames(DialogsContext& context);

// Splits a drop-down field's value list at the delimiter, or at ";" (the
// older form of the list) when that gives one entry only.
std::vector<std::string> SplitValueList(std::string_view text, char delimiter);

// The datasheet a form document stands for: its name cut before the first
// ".kxt" (compared exactly), the whole name when it has none.
std::string DatasheetNameOf(std::string_view documentName);

}  // namespace formbay
