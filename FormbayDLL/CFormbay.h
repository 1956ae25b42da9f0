// CFormbay: the main object of the dialogs library and its only door for
// commands. The system core creates it by its ProgID and calls Initialize
// with the command handler, the shared services and the database object;
// from then on every command of the groups Dialogs, Datasheet, System,
// Window and Public, and every Global command, reaches Execute, which hands
// it to its command table (FormbayCommands), which hands it to the dialog or
// class that does the work and keeps the Datasheet Windows and the host's
// keyboard hook component. It makes and owns the library context, fills it,
// and hands it to every object it makes.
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
#include "FormbayDLL/Commands/FormbayCommands.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

inline constexpr const char* kFormbayClassId = "{BF9D3A81-3FA8-11D3-A288-0060089651A8}";
// The library's type library, TavloKS6Dialogs 1.0.
inline constexpr const char* kFormbayTypeLibraryId = "{BF9D3A80-3FA8-11D3-A288-0060089651A8}";

class CFormbay : public ole::Dispatchable<CFormbay>,
                 public corva::ICoreLibrary,
                 public corva::ICommandNotify {
 public:
  // Loads the template names, makes the file-system object, the empty
  // Datasheet Window registry and the features' own state (Generate List
  // choices, migration notices, the wizard's close list), and takes the list
  // delimiter of the shape data string.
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

  // The library's context, for the system's own checks.
  DialogsContext& Context() const { return *context_; }
  DialogsContextRef ContextRef() const { return context_; }
  // The Datasheet Windows registered, for the system's own checks.
  const cDatasheetWindows& DatasheetWindows() const { return commands_.DatasheetWindows().Windows(); }

 private:
  using CommandRow = FormbayCommands::CommandRow;
  using CommandInput = FormbayCommands::CommandInput;
  using DataRead = FormbayCommands::DataRead;
  using Answer = FormbayCommands::Answer;

  // Reads what the row reads of the command's data, runs its work and
  // writes its answer back; a failure is logged and answers False.
  bool RunCommand(const CommandRow& row, const corva::ICommandDataPtr& data);

  // The library's context, which every object the library makes holds
  // weakly; made first, so it outlives the objects below.
  DialogsContextPtr context_;
  // The command table with the Datasheet Windows and the keyboard hook.
  FormbayCommands commands_;
};

}  // namespace formbay
