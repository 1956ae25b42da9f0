/*
 * Turns simulated key presses and typed text into key messages and decides how far each one
 * travels. TypeText breaks text into Press calls, and Press wraps KeyDown and KeyUp in the
 * modifiers that are still missing. KeyDown and KeyUp first update the shared set of held keys,
 * then pass the message through Offer, and hand it to the receiver if nothing stopped it.
 * Characters follow a key-down that got through and go straight to the receiver. Hooks call back
 * into CallNextHookEx to continue the chain.
 */
#include "Forms/Windowing/Keyboard.h"

#include <algorithm>

#include "Forms/Windowing/WindowManager.h"

namespace forms {

namespace {
constexpr LParam kReleaseBit = LParam{1} << 31;
constexpr LParam kPreviousBit = LParam{1} << 30;
constexpr LParam kAltBit = LParam{1} << 29;

// The key that types an ASCII character, and whether it needs Shift.
std::pair<std::int16_t, bool> KeyForCharacter(char c) {
  // Letter keys carry the code of the capital, so 'q' and 'Q' both give key 'Q' and differ in the
  // Shift flag.
  if (c >= 'a' && c <= 'z') return {static_cast<std::int16_t>(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {static_cast<std::int16_t>(c), true};
  if (c >= '0' && c <= '9') return {static_cast<std::int16_t>(c), false};
  switch (c) {
    case ' ':
      return {VK_SPACE, false};
    case '\r':
    case '\n':
      return {VK_RETURN, false};
    case '\t':
      return {VK_TAB, false};
    case ';':
      return {0xBA, false};
    case ':':
      return {0xBA, true};
    case '=':
      return {0xBB, false};
    case '+':
      return {0xBB, true};
    case ',':
      return {0xBC, false};
    case '<':
      return {0xBC, true};
    case '-':
      return {0xBD, false};
    case '_':
      return {0xBD, true};
    case '.':
      return {0xBE, false};
    case '>':
      return {0xBE, true};
    case '/':
      return {0xBF, false};
    case '?':
      return {0xBF, true};
    case '`':
      return {0xC0, false};
    case '~':
      return {0xC0, true};
    case '[':
      return {0xDB, false};
    case '{':
      return {0xDB, true};
    case '\\':
      return {0xDC, false};
    case '|':
      return {0xDC, true};
    case ']':
      return {0xDD, false};
    case '}':
      return {0xDD, true};
    case '\'':
      return {0xDE, false};
    case '"':
      return {0xDE, true};
    default:
      // Key 0 tells TypeText to try the shifted digits next, and then to send the bare character.
      return {0, false};
  }
}

// The index is the digit: '5' with Shift gives '%', at position 5. CharacterOf reads the table
// this way and TypeText searches it the other way, so the order matters to both.
const char kShiftedDigits[] = ")!@#$%^&*(";
}  // namespace

std::intptr_t Keyboard::SetWindowsHookEx(int idHook, HookProc proc, Instance,
                                         std::uint32_t threadId) {
  if (idHook != WH_KEYBOARD || !proc || threadId != kUiThreadId) return 0;
  const std::intptr_t handle = nextHook_++;
  // Inserting at the front makes the newest hook position 0, where Offer starts.
  hooks_.insert(hooks_.begin(), Hook{handle, std::move(proc)});
  return handle;
}

bool Keyboard::UnhookWindowsHookEx(std::intptr_t hook) {
  const auto before = hooks_.size();
  std::erase_if(hooks_, [&](const Hook& h) { return h.handle == hook; });
  return hooks_.size() != before;
}

LResult Keyboard::CallFrom(std::size_t position, int code, WParam key, LParam keyData) {
  // Running off the end of the chain answers 0, which Offer takes as "not swallowed".
  if (position >= hooks_.size()) return 0;
  const HookProc proc = hooks_[position].proc;  // the hook may remove itself
  return proc(code, key, keyData);
}

LResult Keyboard::CallNextHookEx(std::intptr_t hook, int code, WParam key, LParam keyData) {
  auto it =
      std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.handle == hook; });
  // The position is looked up afresh on each call because hooks may come and go while a key is
  // travelling. A hook that has already removed itself gets 0 here, and the rest of the chain is
  // not run.
  if (it == hooks_.end()) return 0;
  return CallFrom(static_cast<std::size_t>(it - hooks_.begin()) + 1, code, key, keyData);
}

bool Keyboard::Offer(const KeyMessage& message) {
  const WParam key = static_cast<WParam>(message.key);
  bool swallowed = false;
  // Both passes run even when the first one already swallowed the key; a non-zero answer in either
  // is enough to stop it before the listeners.
  for (int code : {HC_NOREMOVE, HC_ACTION})
    if (CallFrom(0, code, key, message.keyData) != 0) swallowed = true;
  if (swallowed) return false;
  bool give = true;
  ComponentKey.Raise(key, message.keyData, give);
  return give;
}

void Keyboard::Deliver(const KeyMessage& message) {
  if (receiver_) receiver_(message);
}

void Keyboard::KeyDown(std::int16_t key) {
  KeyMessage m;
  m.kind = KeyMessage::Down;
  m.key = key;
  m.keyData = 1;
  // This test must come before the insert below, or a first press would look like a repeat.
  // Holding a key gives key data 0x40000001 from the second message on.
  if (down_.count(key)) m.keyData |= kPreviousBit;
  down_.insert(key);
  if (!(m.keyData & kPreviousBit)) {
    if (toggled_.count(key))
      toggled_.erase(key);
    else
      toggled_.insert(key);
  }
  // The key is already in the held set, so Alt's own key-down carries the Alt bit too.
  if (down_.count(VK_MENU)) m.keyData |= kAltBit;
  m.shift = ShiftState();
  // A swallowed key still counts as held and toggled, but yields neither message nor character.
  if (!Offer(m)) return;
  Deliver(m);
  SendChar(CharacterOf(key));
}

void Keyboard::SendChar(std::int32_t character) {
  if (character == 0) return;
  KeyMessage c;
  c.kind = KeyMessage::Char;
  c.key = character;  // the whole code point: no character is cut to 16 bits
  c.keyData = 1;
  c.shift = ShiftState();
  Deliver(c);
}

void Keyboard::KeyUp(std::int16_t key) {
  KeyMessage m;
  m.kind = KeyMessage::Up;
  m.key = key;
  m.keyData = 1 | kReleaseBit | kPreviousBit;
  // Releasing before the state is read means that the key-up of Shift no longer reports Shift, and
  // that of Alt has no Alt bit.
  down_.erase(key);
  if (down_.count(VK_MENU)) m.keyData |= kAltBit;
  m.shift = ShiftState();
  if (!Offer(m)) return;
  Deliver(m);
}

// Modifiers already held are neither pressed again nor released. With none held, 'S' with Shift
// and Ctrl gives Shift down, Ctrl down, S down, S up, Ctrl up, Shift up.
void Keyboard::Press(std::int16_t key, std::int16_t shift) {
  std::vector<std::int16_t> modifiers;
  if ((shift & vbShiftMask) && !down_.count(VK_SHIFT)) modifiers.push_back(VK_SHIFT);
  if ((shift & vbCtrlMask) && !down_.count(VK_CONTROL)) modifiers.push_back(VK_CONTROL);
  if ((shift & vbAltMask) && !down_.count(VK_MENU)) modifiers.push_back(VK_MENU);
  for (std::int16_t m : modifiers) KeyDown(m);
  KeyDown(key);
  KeyUp(key);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) KeyUp(*it);
}

void Keyboard::TypeText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      auto [key, needsShift] = KeyForCharacter(static_cast<char>(c));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one Enter for CR LF
      if (key != 0) {
        Press(key, needsShift ? vbShiftMask : 0);
        continue;
      }
      // The length of 10 keeps the string's closing zero out of the search.
      if (const char* p = std::char_traits<char>::find(kShiftedDigits, 10, static_cast<char>(c))) {
        Press(static_cast<std::int16_t>('0' + (p - kShiftedDigits)), vbShiftMask);
        continue;
      }
    }
    // A character without a key of its own (beyond ASCII): the code point
    // arrives as a character message alone, as an input method sends it.
    std::int32_t codePoint = c;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // extra is 1, C3 & 1F is 3, and (3 << 6) | 29 gives E9. A sequence cut off by the end of the
    // text sends what was gathered so far.
    std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) codePoint = c & (0x3F >> extra);
    for (; extra > 0 && i + 1 < text.size(); --extra)
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
    SendChar(codePoint);
  }
}

std::int16_t Keyboard::GetKeyState(std::int16_t key) const {
  std::int16_t state = 0;
  if (down_.count(key)) state = static_cast<std::int16_t>(0x8000);
  if (toggled_.count(key)) state |= 1;
  return state;
}

std::int16_t Keyboard::ShiftState() const {
  std::int16_t shift = 0;
  if (down_.count(VK_SHIFT)) shift |= vbShiftMask;
  if (down_.count(VK_CONTROL)) shift |= vbCtrlMask;
  if (down_.count(VK_MENU)) shift |= vbAltMask;
  return shift;
}

std::int32_t Keyboard::CharacterOf(std::int16_t key) const {
  const std::int16_t shift = ShiftState();
  if (shift & vbAltMask) return 0;
  const bool shifted = (shift & vbShiftMask) != 0;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives its control code whatever Shift says: Ctrl+A is 1 and Ctrl+Z is 26.
    if (shift & vbCtrlMask) return key - 'A' + 1;
    return shifted ? key : key - 'A' + 'a';
  }
  if (shift & vbCtrlMask) return 0;
  if (key >= '0' && key <= '9') return shifted ? kShiftedDigits[key - '0'] : key;
  switch (key) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    default:
      break;
  }
  // Searches KeyForCharacter backwards for punctuation: key 0xBF with Shift finds '?'. The 0xBA
  // limit leaves out the keys handled above.
  for (int c = 0x20; c < 0x7F; ++c) {
    auto [k, needsShift] = KeyForCharacter(static_cast<char>(c));
    if (k == key && k >= 0xBA && needsShift == shifted) return c;
  }
  return 0;
}

}  // namespace forms
