/*
 * Filters the keystrokes of one thread and passes chosen keys to the navigator instead of the
 * host. Install stores the receiver, clears the press state and sets the hook, after which Proc
 * sees each key notice. Proc either returns 1, which swallows the key, or hands the notice to the
 * next hook. Because Windows can report one press more than once, counters kept between calls
 * limit TAB and ENTER to one action per press.
 */
#include "Panely/Navigator/CNavigatorKeyboardHook.h"

#include "Forms/Core/Desktop.h"
#include "Forms/Windowing/Keyboard.h"
#include "Panely/Navigator/INavigatorInput.h"

namespace panely {
namespace {

// In a keyboard hook's data, bit 31 is set when the key is being released and bit 30 when it was
// already down before.
constexpr forms::LParam kReleaseBit = forms::LParam{1} << 31;
constexpr forms::LParam kWasDownBit = forms::LParam{1} << 30;

forms::Keyboard& TheKeyboard() { return forms::Desktop::Instance().Keys(); }

}  // namespace

CNavigatorKeyboardHook::~CNavigatorKeyboardHook() { (void)Remove(); }

forms::LResult CNavigatorKeyboardHook::PassOn(int code, forms::WParam key,
                                              forms::LParam keyData) const {
  return TheKeyboard().CallNextHookEx(hookHandle_, code, key, keyData);
}

void CNavigatorKeyboardHook::HandKey(std::int32_t key) const {
  // After Forget there is no receiver: the key is dropped here, though Proc still swallows it.
  if (INavigatorInput* navigator = hookedNavigator_) navigator->GuardedOnKey(key);
}

// The hook procedure. A press is offered as "looked at" (3) and then as
// "removed" (0); the press counters make it act once.
forms::LResult CNavigatorKeyboardHook::Proc(int code, forms::WParam key, forms::LParam keyData) {
  // Windows requires a negative code to be passed on without being handled.
  if (code < 0 || (code != forms::HC_ACTION && code != forms::HC_NOREMOVE))
    return PassOn(code, key, keyData);
  // Both bits clear means a first press; auto-repeat sets the was-down bit and a release sets
  // both.
  const bool freshPress = (keyData & (kReleaseBit | kWasDownBit)) == 0;
  switch (key) {
    case forms::VK_TAB:
      if (!tabOn_) return PassOn(code, key, keyData);
      if (freshPress) {
        // The first notice finds 0, acts and counts to 1; the second notice of the same press
        // finds 1 and does nothing. A repeat or the release sets the count back to 0.
        if (tabCount_ == 0) HandKey(INavigatorInput::kKeyTab);
        ++tabCount_;
      } else {
        tabCount_ = 0;
      }
      return 1;
    case forms::VK_RETURN:
      if (!enterOn_) return PassOn(code, key, keyData);
      if (freshPress) {
        if (enterCount_ == 0) {
          // Returns before counting, so the second notice of a Shift+ENTER press finds 0 again and
          // is let through as well.
          if (shiftDown_) return PassOn(code, key, keyData);
          HandKey(INavigatorInput::kKeyEnter);
        }
        ++enterCount_;
        return 1;
      }
      enterCount_ = 0;
      return 1;
    case forms::VK_SHIFT:
      shiftDown_ = (keyData & kReleaseBit) == 0;
      return PassOn(code, key, keyData);
    case forms::VK_ESCAPE:
      HandKey(INavigatorInput::kKeyEscape);
      return 1;
    default:
      return PassOn(code, key, keyData);
  }
}

bool CNavigatorKeyboardHook::Install(std::uint32_t threadId, INavigatorInput* navigator) {
  hookedNavigator_ = navigator;
  shiftDown_ = false;
  enterCount_ = tabCount_ = 0;
  // Remove leaves the receiver stored above in place, so replacing a hook does not lose the new
  // navigator.
  if (hookHandle_ != 0) (void)Remove();  // one hook at a time
  hookHandle_ = TheKeyboard().SetWindowsHookEx(
      forms::WH_KEYBOARD,
      [this](int code, forms::WParam key, forms::LParam keyData) {
        return Proc(code, key, keyData);
      },
      0, threadId);
  return hookHandle_ != 0;
}

bool CNavigatorKeyboardHook::Remove() {
  if (hookHandle_ == 0) return false;
  bool removed = true;
  // Without a live desktop there is nothing to unhook from; the handle is just forgotten and the
  // result stays true.
  if (forms::Desktop* desktop = forms::Desktop::Live())
    removed = desktop->Keys().UnhookWindowsHookEx(hookHandle_);
  hookHandle_ = 0;
  return removed;
}

void CNavigatorKeyboardHook::ResetOptions() {
  tabOn_ = true;
  enterOn_ = true;
}

void CNavigatorKeyboardHook::SetOptions(bool tabOn, bool enterOn) {
  tabOn_ = tabOn;
  enterOn_ = enterOn;
}

}  // namespace panely
