// CNavigatorKeyboardHook: the thread keyboard hook on the host's
// user-interface thread that takes TAB, ENTER and ESC from the host while
// the navigator is started (Shift held lets ENTER through) and hands them to
// the navigator. One hook at a time; it goes with the object at the latest.
#pragma once

#include <cstdint>

#include "Forms/Common/WindowDefs.h"

namespace panely {

class INavigatorInput;

class CNavigatorKeyboardHook {
 public:
  CNavigatorKeyboardHook() = default;
  ~CNavigatorKeyboardHook();
  CNavigatorKeyboardHook(const CNavigatorKeyboardHook&) = delete;
  CNavigatorKeyboardHook& operator=(const CNavigatorKeyboardHook&) = delete;

  // Hooks the thread's keyboard for the navigator, in place of a hook
  // already there; false when the hook cannot be set.
  bool Install(std::uint32_t threadId, INavigatorInput* navigator);
  // False when there was no hook or it could not be removed.
  bool Remove();
  // The keys go to nobody until the next Install.
  void Forget() { hookedNavigator_ = nullptr; }
  // Copies of the navigator's key options: TAB and ENTER on or off.
  void ResetOptions();
  void SetOptions(bool tabOn, bool enterOn);

  // The hook's handle, 0 when none.
  std::intptr_t Handle() const { return hookHandle_; }

 private:
  forms::LResult Proc(int code, forms::WParam key, forms::LParam keyData);
  forms::LResult PassOn(int code, forms::WParam key, forms::LParam keyData) const;
  void HandKey(std::int32_t key) const;

  std::intptr_t hookHandle_ = 0;
  INavigatorInput* hookedNavigator_ = nullptr;  // receives the hook's keys
  bool tabOn_ = true;
  bool enterOn_ = true;
  bool shiftDown_ = false;       // Shift is held
  std::int16_t enterCount_ = 0;  // notices of the ENTER press being held
  std::int16_t tabCount_ = 0;    // notices of the TAB press being held
};

}  // namespace panely
