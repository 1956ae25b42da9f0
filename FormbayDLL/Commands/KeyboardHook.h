// KeyboardHook: the host's keyboard hook component, started with the host
// and a client it calls back for every key message of the host's
// user-interface thread, and the modifier keys as it last reported them. A
// key message becomes an accelerator of the Datasheet Window that has the
// focus and, where it gives one, is kept from the host.
#pragma once

#include <cstdint>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class cDatasheetWindows;

class KeyboardHook : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Makes the component and starts it; errors reach the caller.
  void Start(const ole::DispatchPtr& host, const ole::DispatchPtr& client);
  // Stops the component started, once.
  void Stop();
  // One key message: wParam the virtual key, lParam the key flags (bit 31
  // set on a release). Sets fGiveToTavlo to False to keep the key from the
  // host; never raises.
  void KeyboardHookProc(std::int32_t wParam, std::int32_t lParam,
                        const cDatasheetWindows& datasheetWindows, ole::Bool16& fGiveToTavlo);

 private:
  bool shiftDown_ = false;
  bool ctrlDown_ = false;
  bool altDown_ = false;
  // The component, from Start until Stop.
  ole::DispatchPtr keyboardHook_;
};

}  // namespace formbay
