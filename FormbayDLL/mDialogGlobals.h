// mDialogGlobals: the dialogs library's shared procedures: its string table
// and log, the template names of the context, the message box and input box,
// the list of values of a shape data string, and the change notices sent to
// the other libraries. The message box, the array count and the East Asian
// font rule are the system's own (CorvaDLL/mDialogGlobals.h); this module
// only hands them the library's shared services. Private to the library.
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

using corva::KSLogTypeError;
using corva::KSLogTypeWaypoint;

// The library's numbered string table (rows 8000-8962): the text of a row,
// "" for a marker or missing row.
std::string LoadResString(std::int32_t row);
// The table LoadResString reads: the library's own, or the one put in its
// place (a translated table); null puts the library's own back.
const ole::StringTable& StringTable();
void UseStringTable(std::shared_ptr<const ole::StringTable> table);

// Reports to the system's log once the shared services are known; before
// that it does nothing. Never fails.
void LogItem(std::int32_t logType, std::string_view text, std::string_view details);

// The description of any error, for logs and messages.
using ole::DescriptionOf;

// Runs a step whose failure is only logged (an error entry naming where, with
// the error's description), so that the steps after it still run.
template <class Step>
void RunLogged(std::string_view where, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, where, DescriptionOf(e));
  }
}

// Fills the context's template names and the Edit Tag caption from the string table.
void LoadTemplateNames();

// The system's message box through the library's shared services: an empty
// title becomes the solution name; never raises. Called as
// formbay::ShowMessage, since the core's style names would otherwise bring
// the core's own overloads in as well.
std::int32_t ShowMessage(const std::string& prompt, std::int32_t buttons,
                         const std::string& title = {}, const std::string& helpFile = {},
                         std::int32_t context = 0);

// The library's input box (dlgInputBox): the text confirmed, or empty text
// when cancelled (an empty title becomes the solution name).
std::string ShowInputBox(const std::string& prompt, const std::string& title = {},
                         const std::string& defaultText = {});

// The items of a list of values of a shape data string, split at the
// context's list delimiter (character 3). An empty text has no items.
std::vector<std::string> SplitList(std::string_view text);
// The entries of a drop-down field's value list: split at the list
// delimiter, or at ";" (the older form of the list) when that gives one
// entry only.
std::vector<std::string> SplitValueList(std::string_view text);
std::vector<std::string> SplitValueList(std::string_view text, char delimiter);

// The datasheet a form document stands for: its name cut before the first
// ".kxt" (compared exactly), the whole name when it has none.
std::string DatasheetNameOf(std::string_view documentName);

// Component notices (pidKXLShapeCommands): 1 sends KSCmd_KSComponentAdded,
// 2 KSCmd_KSComponentDeleted, 3 KSCmd_KSComponentTagChanged, each at once
// with (category, datasheet, GUID, tag, status); other kinds send nothing.
void NotifyComponentChange(std::int32_t kind, const std::string& category,
                           const std::string& datasheet, const std::string& guid,
                           const std::string& tag, std::int32_t status);
// Document notices (pidKXLDocumentActions), at once with (name, type): 1
// added, 2 removed, 3 opened, 4 closed, 5 added then opened with the same
// data, 7 renamed with (old name, name, type); others send nothing.
void NotifyDocumentChange(std::int32_t action, const std::string& name, std::int32_t docType,
                          const std::string& oldName);
// Queues KSCmd_UpdateNavBar with (command, record state, record text,
// window handle), numbers in decimal, for the navigator's next idle moment.
void NotifyNavBar(std::int32_t command, std::int32_t recordState, const std::string& recordText,
                  std::int32_t windowHandle);

}  // namespace formbay
