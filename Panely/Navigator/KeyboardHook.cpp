// The input channels of CDatasheetNavigator: the event sinks connected to
// the field controls, and the thread keyboard hook on the host's
// user-interface thread that takes TAB, ENTER and ESC from the host while
// the navigator is started (Shift held lets ENTER through).
#include "Automation/ConnectionPoint.h"
#include "Forms/Desktop.h"
#include "Forms/Hosted/FormsCheckBox.h"
#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Forms/Keyboard.h"
#include "Panely/Navigator/CControlEventSink.h"
#include "Panely/Navigator/CDatasheetNavigator.h"
#include "Panely/Navigator/NavigatorGlobals.h"

namespace panely {
namespace {

// Bit 31 of the key data marks a release, bit 30 a key that was already down when the notice was
// made.
constexpr forms::LParam kReleaseBit = forms::LParam{1} << 31;
constexpr forms::LParam kWasDownBit = forms::LParam{1} << 30;

// The event interface of a kind of control; empty for another kind.
std::string_view EventInterfaceOf(std::int16_t kind) {
  switch (kind) {
    case kControlTextBox:
      return forms::FormsTextBox::kEventsId;
    // Value and unit lists are both combo boxes and share one event interface; the kind given to
    // the sink tells them apart.
    case kControlValueList:
    case kControlUnitList:
      return forms::FormsComboBox::kEventsId;
    case kControlCheckBox:
      return forms::FormsCheckBox::kEventsId;
    default:
      return {};
  }
}

// Gives null both for a control that offers no connection points, or is null, and for one without
// the wanted interface.
ole::ConnectionPoint* PointOf(const ole::DispatchPtr& control, std::string_view interfaceId) {
  auto* container = dynamic_cast<ole::IConnectionPointContainer*>(control.get());
  return container ? container->FindConnectionPoint(interfaceId) : nullptr;
}

forms::Keyboard& TheKeyboard() { return forms::Desktop::Instance().Keys(); }

// The hook procedure is a free function without an object, so the handle and all key state come
// from the shared globals record.
forms::LResult PassOn(int code, forms::WParam key, forms::LParam keyData) {
  return TheKeyboard().CallNextHookEx(NavigatorGlobals().hookHandle, code, key, keyData);
}

void HandKey(std::int32_t key) {
  // The receiver is null once ReleaseShared has run, and a key then goes nowhere.
  if (CDatasheetNavigator* navigator = NavigatorGlobals().hookedNavigator)
    navigator->GuardedOnKey(key);
}

// The hook procedure. A press is offered as "looked at" (3) and then as
// "removed" (0); the press counters make it act once.
forms::LResult KeyboardHookProc(int code, forms::WParam key, forms::LParam keyData) {
  // Negative codes must go straight to the next hook, and codes other than the two known kinds of
  // notice are treated alike.
  if (code < 0 || (code != forms::HC_ACTION && code != forms::HC_NOREMOVE))
    return PassOn(code, key, keyData);
  NavigatorGlobalsRecord& g = NavigatorGlobals();
  // True only for the first press: holding the key sets the was-down bit, and letting go sets the
  // release bit.
  const bool freshPress = (keyData & (kReleaseBit | kWasDownBit)) == 0;
  switch (key) {
    case forms::VK_TAB:
      if (!g.tabOn) return PassOn(code, key, keyData);
      if (freshPress) {
        // Only the notice that finds the count at 0 acts. A press seen twice goes 0, 1, 2 and
        // hands TAB on once; the next repeat or release resets the count for a new press.
        if (g.tabCount == 0) HandKey(CDatasheetNavigator::kKeyTab);
        ++g.tabCount;
      } else {
        g.tabCount = 0;
      }
      // A nonzero result keeps the key from the host, including the repeats and the release of a
      // TAB press that was taken.
      return 1;
    case forms::VK_RETURN:
      if (!g.enterOn) return PassOn(code, key, keyData);
      if (freshPress) {
        if (g.enterCount == 0) {
          // Shift is tested only before the press is counted. An ENTER already taken therefore
          // stays taken if Shift goes down between its two notices.
          if (g.shiftDown) return PassOn(code, key, keyData);
          HandKey(CDatasheetNavigator::kKeyEnter);
        }
        ++g.enterCount;
        return 1;
      }
      g.enterCount = 0;
      return 1;
    case forms::VK_SHIFT:
      // Follows Shift from its own notices, which are always passed on so that the host sees the
      // key as usual.
      g.shiftDown = (keyData & kReleaseBit) == 0;
      return PassOn(code, key, keyData);
    case forms::VK_ESCAPE:
      HandKey(CDatasheetNavigator::kKeyEscape);
      return 1;
    default:
      return PassOn(code, key, keyData);
  }
}

}  // namespace

// Makes this navigator the receiver and starts with no key counted and Shift taken as up. A hook
// already set, even one set for another navigator, is removed first because the handle is shared.
// Returns false when the new hook could not be set.
bool CDatasheetNavigator::InstallKeyboardHook(std::uint32_t threadId) {
  NavigatorGlobalsRecord& g = NavigatorGlobals();
  g.hookedNavigator = this;
  g.shiftDown = false;
  g.enterCount = g.tabCount = 0;
  if (g.hookHandle != 0) (void)RemoveKeyboardHook();  // one hook at a time
  g.hookHandle = TheKeyboard().SetWindowsHookEx(forms::WH_KEYBOARD, KeyboardHookProc, 0, threadId);
  return g.hookHandle != 0;
}

bool CDatasheetNavigator::RemoveKeyboardHook() {
  NavigatorGlobalsRecord& g = NavigatorGlobals();
  if (g.hookHandle == 0) return false;
  bool removed = true;
  // With no live desktop the unhook call is skipped and counts as done; the handle is cleared
  // either way, so a second call returns false.
  if (forms::Desktop* desktop = forms::Desktop::Live())
    removed = desktop->Keys().UnhookWindowsHookEx(g.hookHandle);
  g.hookHandle = 0;
  return removed;
}

void CDatasheetNavigator::ResetHookOptions() {
  NavigatorGlobals().tabOn = true;
  NavigatorGlobals().enterOn = true;
}

// Copies the options into the globals because the hook procedure reads them only there; a later
// change to the members takes effect at the next call.
void CDatasheetNavigator::SetHookOptions() const {
  NavigatorGlobals().tabOn = tabOn_;
  NavigatorGlobals().enterOn = enterOn_;
}

void CDatasheetNavigator::ReleaseShared() {
  (void)RemoveKeyboardHook();
  // The hook is gone by now, so no key can arrive while the receiver and the shared references are
  // being cleared.
  NavigatorGlobalsRecord& g = NavigatorGlobals();
  g.hookedNavigator = nullptr;
  g.globals.reset();
  g.database.reset();
}

// Connects a new sink to a control's events and records control, sink and cookie, which
// UnadviseControl needs to undo the connection. Returns false for an unknown kind or a null
// control before touching any slot.
bool CDatasheetNavigator::AdviseControl(std::int16_t kind, const ole::DispatchPtr& control) {
  const std::string_view interfaceId = EventInterfaceOf(kind);
  if (interfaceId.empty() || !control) return false;
  // There is one slot for the unit list and one for the value control, so a text box, value list
  // or check box replaces whichever of them came before.
  SinkSlot& slot = kind == kControlUnitList ? unitSlot_ : valueSlot_;
  if (slot.sink) slot.sink->Disconnect();
  // Emptying the slot first means that a failure further down leaves it empty instead of
  // describing the old control.
  slot = SinkSlot{};
  ole::ConnectionPoint* point = PointOf(control, interfaceId);
  if (!point) return false;
  auto sink = CControlEventSink::Create(kind, this);
  try {
    // A refused connection arrives as an exception; the control and sink are stored only after
    // this succeeds, so the slot never holds a sink that was not connected.
    slot.cookie = point->Advise(sink);
  } catch (const std::exception&) {
    return false;
  }
  slot.control = control;
  slot.sink = std::move(sink);
  return true;
}

bool CDatasheetNavigator::UnadviseControl(SinkSlot& slot) {
  // The contents move to locals and the slot is emptied before any outside call, so it is empty on
  // every way out and a repeated call just returns false.
  const ole::DispatchPtr control = std::move(slot.control);
  const auto sink = std::move(slot.sink);
  const std::uint32_t cookie = slot.cookie;
  slot = SinkSlot{};
  // The sink is disconnected before the control is asked to let go, so this happens even when the
  // connection point is missing or Unadvise fails.
  if (sink) sink->Disconnect();
  if (!control || !sink) return false;
  // The slot does not record the interface, so it is worked out again from the kind the sink was
  // created with.
  ole::ConnectionPoint* point = PointOf(control, EventInterfaceOf(sink->Kind()));
  if (!point) return false;
  try {
    point->Unadvise(cookie);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace panely
