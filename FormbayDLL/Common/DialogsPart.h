// DialogsPart: what every object the dialogs library makes holds: the
// library's context, handed by whoever makes it (CFormbay, the factory, or
// the object that makes another), held weakly so that the library object
// alone owns it. Its members are the library's shared procedures (string
// table, log, message and input box, list values, change notices) and the
// context's references, each raising "object variable not set" (91) while
// it is not set; the log and the string table still answer once the
// library is gone, so a late call in a teardown fails nothing.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContextRef.h"

namespace formbay {

class DialogsPart {
 public:
  explicit DialogsPart(DialogsContextRef context) : context_(std::move(context)) {}

  // The context; raises 91 once the library let it go, or for an object made without one.
  DialogsContext& Context() const;
  const DialogsContextRef& ContextRef() const { return context_; }

  corva::CCommandHandler& CommandHandler() const;
  corva::CProcessGlobals& Globals() const;
  tavlo::TavloApplication& AppTavlo() const;
  corva::CAppContext& AppContext() const;
  ledgery::CLedgery& Database() const;
  ledgery::cProject& Project() const;
  winsys::FileSystem& FileSystem() const;

  // The library's numbered string table (rows 8000-8962): the text of a
  // row, "" for a marker or missing row; the table put in place of the
  // library's own (a translation) when the context has one.
  std::string LoadResString(std::int32_t row) const;
  const ole::StringTable& StringTable() const;

  // Reports to the system's log once the shared services are known; before
  // that, and after the end, it does nothing. Never fails.
  void LogItem(std::int32_t logType, std::string_view text, std::string_view details) const;
  // Runs a step whose failure is only logged (an error entry naming where,
  // with the error's description), so that the steps after it still run.
  template <class Step>
  void RunLogged(std::string_view where, Step step) const {
    try {
      step();
    } catch (const std::exception& e) {
      LogItem(corva::KSLogTypeError, where, ole::DescriptionOf(e));
    }
  }

  // The system's message box through the library's shared services: an
  // empty title becomes the solution name; never raises.
  std::int32_t ShowMessage(const std::string& prompt, std::int32_t buttons,
                           const std::string& title = {}, const std::string& helpFile = {},
                           std::int32_t helpContext = 0) const;
  // The library's input box (dlgInputBox): the text confirmed, or empty text
  // when cancelled (an empty title becomes the solution name).
  std::string ShowInputBox(const std::string& prompt, const std::string& title = {},
                           const std::string& defaultText = {}) const;

  // The items of a list of values of a shape data string, split at the
  // context's list delimiter (character 3). An empty text has no items.
  std::vector<std::string> SplitList(std::string_view text) const;
  // The entries of a drop-down field's value list: split at the list
  // delimiter, or at ";" (the older form of the list) when that gives one
  // entry only.
  std::vector<std::string> SplitValueList(std::string_view text) const;
  static std::vector<std::string> SplitValueList(std::string_view text, char delimiter);

  // Component notices (pidKXLShapeCommands): 1 sends KSCmd_KSComponentAdded,
  // 2 KSCmd_KSComponentDeleted, 3 KSCmd_KSComponentTagChanged, each at once
  // with (category, datasheet, GUID, tag, status); other kinds send nothing.
  void NotifyComponentChange(std::int32_t kind, const std::string& category,
                             const std::string& datasheet, const std::string& guid,
                             const std::string& tag, std::int32_t status) const;
  // Document notices (pidKXLDocumentActions), at once with (name, type): 1
  // added, 2 removed, 3 opened, 4 closed, 5 added then opened with the same
  // data, 7 renamed with (old name, name, type); others send nothing.
  void NotifyDocumentChange(std::int32_t action, const std::string& name, std::int32_t docType,
                            const std::string& oldName) const;
  // Queues KSCmd_UpdateNavBar with (command, record state, record text,
  // window handle), numbers in decimal, for the navigator's next idle moment.
  void NotifyNavBar(std::int32_t command, std::int32_t recordState, const std::string& recordText,
                    std::int32_t windowHandle) const;

 private:
  DialogsContextRef context_;
};

}  // namespace formbay
