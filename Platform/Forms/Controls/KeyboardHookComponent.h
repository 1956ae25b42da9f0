// The host's keyboard hook component ("TavloKBH.KeyboardHook"). Started
// with the host application and a client, it calls the client's
// KeyboardHookProc(code, virtual key, key flags, fGiveToTavlo by reference)
// once for every key message of the user-interface thread that the thread
// hooks let through, modal dialogs included; a False coming back keeps the
// key from going further. Stop ends the calls.
#pragma once

#include "Automation/Dispatch.h"
#include "Forms/Common/Event.h"
#include "Forms/Common/WindowDefs.h"

namespace forms {

class KeyboardHookComponent : public ole::Dispatchable<KeyboardHookComponent> {
 public:
  static constexpr std::string_view kProgId = "TavloKBH.KeyboardHook";

  ~KeyboardHookComponent() override { Stop(); }

  // Raises 91 for a client that is Nothing. Starting again replaces the client.
  void Start(ole::DispatchPtr application, ole::DispatchPtr client);
  void Stop();
  bool Running() const { return connection_.Connected(); }

  std::string TypeName() const override { return "KeyboardHook"; }
  static void BuildDispatchTable(ole::DispatchTable<KeyboardHookComponent>& t);

 private:
  void OnKey(WParam key, LParam keyData, bool& give);

  ole::DispatchPtr application_;
  ole::DispatchPtr client_;
  Connection connection_;
};

}  // namespace forms
