// The keyboard path: thread hooks, the host's keyboard hook component, and
// the focused form.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/ControlRef.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/FormsRegistration.h"
#include "Forms/Controls/KeyboardHookComponent.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Intrinsic/TextBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// A small form that gives the keyboard a text box to type into and a button that ends a modal
// Show.
class TypingForm : public Form {
 public:
  TypingForm() : Form("dlgTyping") {}
  // Bound by name, so the string must match the one given to Add in Build.
  ControlRef<TextBox> txtName{this, "txtName"};

 protected:
  void Build() override {
    Add<TextBox>("txtName");
    // Hiding the form is what lets a modal Show return.
    Add<CommandButton>("cmdOK")->Click.Connect([this] { Hide(); });
  }
};

// A client of the keyboard hook component, as the dialogs library is one.
class HookClient : public ole::Dispatchable<HookClient> {
 public:
  // One entry per call, made of the virtual key code and the direction, for example "65 down" for
  // the A key.
  std::vector<std::string> calls;
  std::int32_t withhold = 0;  // the key whose messages the client keeps from the host
  std::string TypeName() const override { return "HookClient"; }
  static void BuildDispatchTable(ole::DispatchTable<HookClient>& t) {
    // The component calls its client late-bound, so the method is found under this exact name.
    t.Method("KeyboardHookProc", [](HookClient& c, std::span<ole::Variant> a) {
      // Of the four arguments, a[1] is the key, a[2] the packed message bits and a[3] the answer,
      // which the client may overwrite.
      ole::RequireArgs(a, 4);
      // Bit 31 of the message bits is set on release. The value arrives as a signed 32-bit number,
      // so it is made unsigned before masking.
      const bool release = (static_cast<std::uint32_t>(a[2].ToInt32()) & 0x80000000u) != 0;
      c.calls.push_back(std::to_string(a[1].ToInt32()) + (release ? " up" : " down"));
      // Writing False into the last argument withholds the key; left untouched, the key goes on to
      // the host.
      if (a[1].ToInt32() == c.withhold) a[3] = ole::Variant(false);
      return ole::Variant();
    });
  }
};

// Fixture with a shown TypingForm, so typed keys have a form to go to.
class Keys : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    form = Form::New<TypingForm>();
    form->Show();
  }
  void TearDown() override {
    // The form is let go before the base class tears the desktop down, as it was created on that
    // desktop.
    form.reset();
    FreshDesktop::TearDown();
  }
  Keyboard& keyboard() { return desktop().Keys(); }
  std::shared_ptr<TypingForm> form;
};

TEST_F(Keys, ThreadHooksSeeEveryMessageLookedAtAndThenRemoved) {
  std::vector<std::string> seen;
  const std::intptr_t hook = keyboard().SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WParam key, LParam data) -> LResult {
        // Made unsigned so that shifting bit 31 down gives 0 or 1 and no sign bits are copied in.
        const auto bits = static_cast<std::uint32_t>(data);
        // Each entry reads code:key, then the flags: bit 31 marks a release, bit 30 a key that was
        // down before this message.
        seen.push_back(std::to_string(code) + ":" + std::to_string(key) +
                       ((bits >> 31) & 1 ? " up" : "") + ((bits >> 30) & 1 ? " was-down" : ""));
        return 0;
      },
      0, desktop().Windows().GetCurrentThreadId());
  ASSERT_NE(hook, 0);
  // Each message reaches the hook twice: with code 3 when it is looked at but left in the queue,
  // then with code 0 when it is removed. Three messages therefore give six entries. The repeat
  // carries was-down, and so does the release, since a key must be down to come up.
  keyboard().KeyDown(VK_TAB);
  keyboard().KeyDown(VK_TAB);  // held: a repeat
  keyboard().KeyUp(VK_TAB);
  EXPECT_EQ(seen, (std::vector<std::string>{"3:9", "0:9", "3:9 was-down", "0:9 was-down",
                                            "3:9 up was-down", "0:9 up was-down"}));
  EXPECT_TRUE(keyboard().UnhookWindowsHookEx(hook));
  // A handle is good for one removal; the second try reports failure instead of touching another
  // hook.
  EXPECT_FALSE(keyboard().UnhookWindowsHookEx(hook));
}

TEST_F(Keys, OnlyKeyboardHooksOfTheUserInterfaceThreadInstall) {
  const auto proc = [](int, WParam, LParam) -> LResult { return 0; };
  // Any hook type but WH_KEYBOARD is turned down, with 0 in place of a handle.
  EXPECT_EQ(keyboard().SetWindowsHookEx(13, proc, 0, kUiThreadId), 0);
  // The type is right this time, but thread 99 is not the user interface thread.
  EXPECT_EQ(keyboard().SetWindowsHookEx(WH_KEYBOARD, proc, 0, 99), 0);
  EXPECT_EQ(keyboard().HookCount(), 0u);
}

TEST_F(Keys, ASwallowingHookKeepsTheKeyFromEveryoneAfterIt) {
  std::vector<std::string> order;
  // Declared before the call because the procedure captures it by reference: the handle is only
  // known once SetWindowsHookEx returns, and is read later, when a key arrives.
  std::intptr_t older = 0;
  older = keyboard().SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WParam key, LParam data) {
        order.push_back("older");
        return keyboard().CallNextHookEx(older, code, key, data);
      },
      0, kUiThreadId);
  std::intptr_t newer = 0;
  // The hook installed last is called first, so this one decides whether the older one hears of a
  // key at all.
  newer = keyboard().SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WParam key, LParam data) -> LResult {
        order.push_back("newer");
        // A non-zero result without CallNextHookEx swallows the message, both for older hooks and
        // for the control. The letter's virtual key equals its capital, so 'X' matches whatever
        // the Shift state.
        if (key == 'X') return 1;
        return keyboard().CallNextHookEx(newer, code, key, data);
      },
      0, kUiThreadId);
  form->txtName->UserType("aX");
  EXPECT_EQ(form->txtName->Text(), "a");
  // Every message (a down, a up, Shift down, X down, X up, Shift up) meets
  // the newer hook twice; the X messages stop there.
  EXPECT_EQ(std::count(order.begin(), order.end(), "newer"), 6 * 2);
  // Only the a and Shift messages are left, four in all, each passed on twice.
  EXPECT_EQ(std::count(order.begin(), order.end(), "older"), 4 * 2);
}

TEST_F(Keys, TheComponentCallsItsClientForEveryKeyAndMayKeepIt) {
  ole::ClassRegistry& registry = ole::ClassRegistry::Instance();
  RegisterClasses(registry);
  const ole::DispatchPtr component = registry.CreateObject("TavloKBH.KeyboardHook");
  auto client = std::make_shared<HookClient>();
  // Keys are compared by virtual key code, so 'B', 66, also catches a typed lower-case b.
  client->withhold = 'B';
  ole::CallMethod(component, "Start", {ole::Variant::Nothing(), ole::Variant(client)});
  form->txtName->UserType("ab");
  EXPECT_EQ(form->txtName->Text(), "a");
  // The client hears each press and release once, although a thread hook meets every message
  // twice. The withheld key is still reported in both directions; only the text box misses it.
  EXPECT_EQ(client->calls, (std::vector<std::string>{"65 down", "65 up", "66 down", "66 up"}));
  ole::CallMethod(component, "Stop");
  // After Stop the same key gets through, giving "ab", and the client's list stays at four calls.
  form->txtName->UserType("b");
  EXPECT_EQ(form->txtName->Text(), "ab");
  EXPECT_EQ(client->calls.size(), 4u);
}

TEST_F(Keys, TheComponentHearsKeysDuringModalForms) {
  auto component = std::make_shared<KeyboardHookComponent>();
  auto client = std::make_shared<HookClient>();
  component->Start(nullptr, client);
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  // The script has to be in place before the modal Show below, which does not return until the
  // form is hidden; the click on cmdOK does that.
  driver->OnForm("dlgTyping", [](Form& f) {
    f.Get<TextBox>("txtName").UserType("q");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  auto modal = Form::New<TypingForm>();
  modal->Show(vbModal);
  EXPECT_EQ(client->calls, (std::vector<std::string>{"81 down", "81 up"}));
  // Starting again, this time with no client, is an error.
  EXPECT_THROW(component->Start(nullptr, nullptr), ole::AutomationError);
}

TEST_F(Keys, KeysOfTheHostGoToItsReceiverWhenNoFormIsActive) {
  std::vector<std::int32_t> hostKeys;
  desktop().SetHostKeyReceiver([&](const KeyMessage& m) {
    // The receiver is handed releases as well, so only the downs are collected, to compare one
    // entry per key.
    if (m.kind == KeyMessage::Down) hostKeys.push_back(m.key);
  });
  // The form stays open but is no longer active, so the key must go to the host and leave the text
  // box empty.
  desktop().ActivateHost();
  keyboard().Press(VK_RETURN);
  EXPECT_EQ(hostKeys, std::vector<std::int32_t>{VK_RETURN});
  EXPECT_EQ(form->txtName->Text(), "");
}

TEST_F(Keys, ShiftStateFollowsTheModifiersHeld) {
  keyboard().KeyDown(VK_SHIFT);
  EXPECT_EQ(keyboard().ShiftState(), vbShiftMask);
  // The high bit of the 16-bit key state means held, which makes the value negative.
  EXPECT_LT(keyboard().GetKeyState(VK_SHIFT), 0);
  keyboard().KeyDown(VK_CONTROL);
  // The masks combine: Shift is 1 and Ctrl is 2, so both held give 3.
  EXPECT_EQ(keyboard().ShiftState(), vbShiftMask | vbCtrlMask);
  keyboard().KeyUp(VK_SHIFT);
  keyboard().KeyUp(VK_CONTROL);
  EXPECT_EQ(keyboard().ShiftState(), 0);
  // "A" and "?" need Shift, so typing them presses and releases it along the way, even though no
  // modifier is held beforehand.
  form->txtName->UserType("Ab?");
  EXPECT_EQ(form->txtName->Text(), "Ab?");
}

// Each character typed reaches the focused control as its whole code point,
// in every script and past the 16 bits of the basic plane.
TEST_F(Keys, EveryTypedCharacterArrivesWhole) {
  // The text is UTF-8 and codePoints is what KeyPress should deliver. The bytes C3 89 decode to
  // 0xC9, one event for two bytes; the four bytes of the emoji give a single 0x1F680, not two
  // 16-bit halves.
  struct Case {
    const char* text;
    std::vector<std::int32_t> codePoints;
  };
  const Case cases[] = {
      {"\xC3\x89t\xC3\xA9", {0xC9, 't', 0xE9}},                                // Latin: Été
      {"\xD0\xBD\xD0\xB0\xD1\x81", {0x43D, 0x430, 0x441}},                   // Cyrillic: нас
      {"\xED\x8E\x8C\xED\x94\x84", {0xD38C, 0xD504}},                         // Hangul: 펌프
      {"\xE6\xB3\xB5\xE7\xAB\x99", {0x6CF5, 0x7AD9}},                         // CJK: 泵站
      {"\xF0\x9F\x9A\x80", {0x1F680}},                                         // an emoji
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> pressed;
    // Declared after pressed, so it disconnects first at the end of each round; the handler refers
    // to pressed and must not outlive it.
    const ScopedConnection seen = form->txtName->KeyPress.Connect([&](std::int32_t& key) { pressed.push_back(key); });
    // Emptied for each case, since the final check compares the whole text.
    form->txtName->Text("");
    form->txtName->SetFocus();
    keyboard().TypeText(c.text);
    EXPECT_EQ(pressed, c.codePoints) << c.text;
    EXPECT_EQ(form->txtName->Text(), c.text);
  }
}

}  // namespace
}  // namespace forms::testing
