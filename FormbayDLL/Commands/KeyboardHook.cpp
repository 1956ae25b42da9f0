#include "FormbayDLL/Commands/KeyboardHook.h"

// The keyboard hook callback: every key message of the host's
// user-interface thread, turned into an accelerator of the Datasheet Window
// that has the focus and, where it gives one, kept from the host.
#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "FormbayDLL/Commands/cDatasheetWindows.h"
#include "FormbayDLL/Grid/AcceleratorCommand.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {
namespace {

constexpr std::int32_t kShiftKey = 16;
constexpr std::int32_t kCtrlKey = 17;
constexpr std::int32_t kAltKey = 18;
constexpr std::uint32_t kReleased = 0x80000000u;  // bit 31 of the key flags

// The character of a code from 0 to 255 as UTF-8 (the codes above 127 as
// the Latin-1 characters they are); other codes are no character.
std::string CharacterOf(std::int32_t code) {
  if (code < 0 || code > 255) ole::Raise(ole::rt::kInvalidCall, "cFormbay::KeyboardHookProc");
  if (code < 128) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

constexpr const char* kKeyboardHookProgId = "TavloKBH.KeyboardHook";

}  // namespace

void KeyboardHook::Start(const ole::DispatchPtr& host, const ole::DispatchPtr& client) {
  keyboardHook_ = ole::CreateObject(kKeyboardHookProgId);
  ole::CallMethod(keyboardHook_, "Start", {ole::Variant(host), ole::Variant(client)});
}

void KeyboardHook::Stop() {
  if (!keyboardHook_) return;
  const ole::DispatchPtr hook = std::move(keyboardHook_);
  keyboardHook_.reset();
  ole::CallMethod(hook, "Stop");
}

void KeyboardHook::KeyboardHookProc(std::int32_t wParam, std::int32_t lParam,
                                    const cDatasheetWindows& datasheetWindows,
                                    ole::Bool16& fGiveToTavlo) {
  try {
    const bool keyDown = (static_cast<std::uint32_t>(lParam) & kReleased) == 0;
    std::string keyText;
    switch (wParam) {
      case kShiftKey:
        shiftDown_ = keyDown;
        break;
      case kCtrlKey:
        ctrlDown_ = keyDown;
        break;
      case kAltKey:
        altDown_ = keyDown;
        break;
      default:
        keyText = std::string(shiftDown_ ? "Shift-" : "") + (altDown_ ? "Alt-" : "") +
                  (ctrlDown_ ? "Ctrl-" : "") + CharacterOf(wParam);
        break;
    }
    // The first Datasheet Window that has the focus takes the key; no other is asked.
    for (const CDatasheetWindowPtr& window : datasheetWindows.Windows()) {
      if (!window->WindowHasFocus()) continue;
      const AcceleratorCommand code =
          GetAcceleratorCommand(wParam, shiftDown_, ctrlDown_, altDown_);
      if (code != kAccelNone) {
        if (keyDown) window->DoAcceleratorCommand(code);
        fGiveToTavlo = ole::kFalse;  // the press and the release alike
      }
      break;
    }
    if (fGiveToTavlo == ole::kFalse)
      LogItem(KSLogTypeWaypoint, "KeyboardHook - Message to Tavlo Suppressed", keyText);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeWaypoint, "Error processing message hook.", DescriptionOf(e));
  }
}

}  // namespace formbay
