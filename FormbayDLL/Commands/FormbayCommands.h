// FormbayCommands: the command client's command table and the handlers of
// its rows. Each row says what it reads of a command's data, what it does
// (most hand the command to the dialog or class the factory makes for it)
// and what it writes back into DataVariant. It keeps the Datasheet Windows
// and the keyboard hook component, which commands show, refresh and stop.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Automation/Variant.h"
#include "FormbayDLL/Commands/DatasheetWindowCommands.h"
#include "FormbayDLL/Commands/KeyboardHook.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloShape;
}  // namespace tavlo

namespace formbay {

class FormbayCommands : public DialogsPart {
 public:
  explicit FormbayCommands(DialogsContextRef context)
      : DialogsPart(context), windows_(context), keyboard_(std::move(context)) {}

  // What a row reads of a command's data.
  enum class DataRead : std::uint8_t {
    None,      // nothing; the data may be none
    Object,    // DataObject
    Variant,   // DataVariant
    Both,      // DataObject and DataVariant
    Optional,  // DataObject and DataVariant when there is data, else none of them
    OptionalVariant,  // DataVariant when there is data (the data may have no object at all)
    Presence,  // only whether there is data
  };
  enum class Answer : std::uint8_t {
    None,
    Refused,      // a Boolean: True when the user refused (the deletion is cancelled)
    ChosenField,  // the (datasheet, field) array with the field chosen
  };
  // What a row's work is given, and the answer it leaves.
  struct CommandInput {
    bool present = false;     // there is command data
    ole::DispatchPtr object;  // DataObject, when read
    ole::Variant variant;     // DataVariant, when read
    ole::Variant answer;      // written back when the row writes an answer
  };
  using Work = void (*)(FormbayCommands&, CommandInput&);
  struct CommandRow {
    std::int32_t command;  // KSCmdNum
    DataRead reads;
    Work work;
    Answer writes;
  };
  // Every command this client handles, in command order.
  static std::span<const CommandRow> CommandTable();
  // The row of a command, or none.
  static const CommandRow* FindCommand(std::int32_t command);

  DatasheetWindowCommands& DatasheetWindows() { return windows_; }
  const DatasheetWindowCommands& DatasheetWindows() const { return windows_; }
  KeyboardHook& Keyboard() { return keyboard_; }

 private:
  using Refresh = DatasheetWindowCommands::Refresh;

  void DoConversionWizard(bool inWizardMode);
  void DoConvertDrawing(const ole::DispatchPtr& document);
  void DoConvertShape(const ole::DispatchPtr& shape);
  void DoCustomizeDocument(std::int32_t docType);
  void DoDatasheetBuilder();
  void DoEditDatasheet(const CommandInput& input);
  void DoEditTagNumber(std::shared_ptr<tavlo::TavloShape> shape, std::string data3);
  void DoNavRespond(const std::string& command, const std::string& target);
  void DoNewDocument(std::int32_t docType);
  void DoPageAdded(const ole::DispatchPtr& page);
  void DoPrint(bool category, const std::string& name);
  void DoProjectInformation(bool forEditing);
  void DoRemoveDocument();
  void DoSetTabOrder();
  void DoTagBuilder(bool noData);
  void DoTagSubstitution();

  DatasheetWindowCommands windows_;
  KeyboardHook keyboard_;
};

}  // namespace formbay
