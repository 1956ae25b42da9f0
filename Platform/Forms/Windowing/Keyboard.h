// The keyboard input path of the one user-interface thread. A key message
// made by a driver (a test or a script pressing keys) goes, in this order:
//  1. to the thread keyboard hooks, newest first along the hook chain, once
//     as "looked at" (code 3) and once as "removed" (code 0), as a real
//     message loop may show a key twice; a hook that answers non-zero
//     swallows the key;
//  2. to the listeners of the host's keyboard hook component, each of which
//     may keep the key from going further;
//  3. to the receiver: the active form's focused control, or the host.
// A key press produces its character (KeyPress) after its key-down message
// got through, as message translation does.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "Forms/Common/Event.h"
#include "Forms/Common/WindowDefs.h"

namespace forms {

// Shift states of key and mouse events.
constexpr std::int16_t vbShiftMask = 1;
constexpr std::int16_t vbCtrlMask = 2;
constexpr std::int16_t vbAltMask = 4;

struct KeyMessage {
  enum Kind { Down, Up, Char };
  Kind kind = Down;
  std::int32_t key = 0;    // virtual key for Down/Up, the character's code point for Char
  LParam keyData = 0;      // bit 31 release, bit 30 already down, bit 29 Alt held
  std::int16_t shift = 0;  // vbShiftMask | vbCtrlMask | vbAltMask at the time
};

class Keyboard {
 public:
  using HookProc = std::function<LResult(int code, WParam key, LParam keyData)>;

  // Thread hooks. Only WH_KEYBOARD hooks on the user-interface thread are
  // known; anything else answers 0 (no hook).
  std::intptr_t SetWindowsHookEx(int idHook, HookProc proc, Instance module,
                                 std::uint32_t threadId);
  bool UnhookWindowsHookEx(std::intptr_t hook);
  // Passes a notice on to the hook after `hook` in the chain; 0 at its end.
  LResult CallNextHookEx(std::intptr_t hook, int code, WParam key, LParam keyData);
  std::size_t HookCount() const { return hooks_.size(); }

  // Listeners of the host keyboard hook component: (key, key data, give to
  // host by reference). Clearing the flag keeps the key from the receiver.
  Event<WParam, LParam, bool&> ComponentKey;

  // Where keys that got through go. The desktop sets it.
  void SetReceiver(std::function<void(const KeyMessage&)> receiver) {
    receiver_ = std::move(receiver);
  }

  // Input. Press holds the given modifiers down around the key.
  void KeyDown(std::int16_t key);
  void KeyUp(std::int16_t key);
  void Press(std::int16_t key, std::int16_t shift = 0);
  // Each character as the key that types it, with Shift where a capital needs it.
  void TypeText(std::string_view text);

  // High bit set (negative) while the key is down; low bit toggles per press.
  std::int16_t GetKeyState(std::int16_t key) const;
  std::int16_t ShiftState() const;

  // The character a key press gives with the current modifiers, 0 for none.
  std::int32_t CharacterOf(std::int16_t key) const;

 private:
  struct Hook {
    std::intptr_t handle;
    HookProc proc;
  };
  // Runs one message along the hooks and listeners; true when it got through.
  bool Offer(const KeyMessage& message);
  LResult CallFrom(std::size_t position, int code, WParam key, LParam keyData);
  void Deliver(const KeyMessage& message);
  void SendChar(std::int32_t character);

  std::vector<Hook> hooks_;  // newest first
  std::intptr_t nextHook_ = 0x1001;
  std::set<std::int16_t> down_;
  std::set<std::int16_t> toggled_;
  std::function<void(const KeyMessage&)> receiver_;
};

}  // namespace forms
