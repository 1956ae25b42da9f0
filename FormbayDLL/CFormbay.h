// CFormbay: the main object of the dialogs library and its only door for
// commands. The system core creates it by its ProgID and calls Initialize
// with the command handler, the shared services and the database object;
// from then on every command of the groups Dialogs, Datasheet, System,
// Window and Public, and every Global command, reaches Execute, which hands
// it to the dialog or class that does the work. Beside its command table it
// keeps one Datasheet Window per host document window, turns the keys the
// host's keyboard hook component reports into accelerators of the Datasheet
// Window that has the focus, and fills the library context every part of the
// library reads.
//
// Over the dispatch interface (_CFormbay) it offers Initialize and
// KeyboardHookProc, which the keyboard hook component calls by name. No
// command of this client is undoable.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "FormbayDLL/Commands/cDatasheetWindows.h"

namespace tavlo {
class TavloShape;
class TavloSelection;
}  // namespace tavlo

namespace formbay {

inline constexpr const char* kFormbayClassId = "{BF9D3A81-3FA8-11D3-A288-0060089651A8}";
// The library's type library, TavloKS6Dialogs 1.0.
inline constexpr const char* kFormbayTypeLibraryId = "{BF9D3A80-3FA8-11D3-A288-0060089651A8}";

class CFormbay : public ole::Dispatchable<CFormbay>,
                 public corva::ICoreLibrary,
                 public corva::ICommandNotify {
 public:
  // Loads the template names, makes the file-system object and the empty
  // Datasheet Window registry, and takes the list delimiter of the shape
  // data string.
  CFormbay();
  // Drops the Datasheet Windows (closing them), closes the documents the
  // conversion wizard left open, and lets go of the library context.
  ~CFormbay() override;
  CFormbay(const CFormbay&) = delete;
  CFormbay& operator=(const CFormbay&) = delete;

  // Keeps the three objects in the library context, registers for its five
  // groups in order (Dialogs, Datasheet, System, Window, Public) and starts
  // the host's keyboard hook component with the host and itself. Errors
  // reach the caller, after the registrations.
  void Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                  const std::shared_ptr<corva::CProcessGlobals>& globals,
                  const ole::DispatchPtr& database) override;
  // The keyboard hook component's report of one key message: wParam the
  // virtual key, lParam the key flags (bit 31 set on a release). Sets
  // fGiveToTavlo to False to keep the key from the host; never raises.
  void KeyboardHookProc(std::int32_t code, std::int32_t wParam, std::int32_t lParam,
                        ole::Bool16& fGiveToTavlo);

  // ICommandNotify.
  void ContextChanged(std::int32_t areasChanged) override;
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;
  bool ExecuteUndoRedo(std::int32_t, const corva::ICommandDataPtr&, std::int32_t) override {
    return false;
  }
  std::string ClassName() const override { return "cFormbay"; }

  std::string TypeName() const override { return "CFormbay"; }
  static void BuildDispatchTable(ole::DispatchTable<CFormbay>& t);

  // The command table: what a row reads of a command's data, what it does
  // and what it writes back into DataVariant.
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
  using Work = void (*)(CFormbay&, CommandInput&);
  struct CommandRow {
    std::int32_t command;  // KSCmdNum
    DataRead reads;
    Work work;
    Answer writes;
  };
  // Every command this client handles, in command order.
  static std::span<const CommandRow> CommandTable();

  // The Datasheet Windows registered, for the system's own checks.
  const cDatasheetWindows& DatasheetWindows() const { return datasheetWindows_; }

 private:
  static const CommandRow* FindCommand(std::int32_t command);
  bool RunCommand(const CommandRow& row, const corva::ICommandDataPtr& data);

  // Command handlers.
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
  void StopKeyboardHook();

  // The field shape commands.
  void EditField(const std::shared_ptr<tavlo::TavloShape>& shape, const std::string& data3);
  void DoSelectFieldToDisplay(ole::Variant& pair);
  // Asks before the fields of datasheet field shapes about to be deleted go,
  // and deletes them; answers True when the user refused (answered No). A
  // failure is shown, and raised again, so the command answers nothing.
  bool DoQuerySelectionDelete(const std::shared_ptr<tavlo::TavloSelection>& selection);

  // The Datasheet Window registry.
  void ShowDatasheetWindow();
  void HideDatasheetWindow();
  enum class Refresh { All = 0, Data = 1, Tag = 2 };
  void RefreshDatasheetWindows(Refresh kind, const std::string& datasheet, const std::string& guid,
                               const std::string& tag);

  cDatasheetWindows datasheetWindows_;
  // The modifier keys as the keyboard hook last reported them.
  bool shiftDown_ = false;
  bool ctrlDown_ = false;
  bool altDown_ = false;
  // The host's keyboard hook component, from Initialize until KSCmd_SolutionTerminate.
  ole::DispatchPtr keyboardHook_;
};

}  // namespace formbay
