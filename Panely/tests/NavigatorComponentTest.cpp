// The Datasheet Navigator's component and its record bars: the commands its
// client answers, the navigation texts it sends with each window's changed
// fields, the bars' layout, states and buttons, and the road from a
// run-mode datasheet window to the datasheet documents and back.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Forms/Native/NativeButton.h"
#include "NavigatorFixture.h"
#include "Panely/Common/mResources.h"
#include "Panely/Navigator/CNavBarManager.h"
#include "Panely/Navigator/CNavBarWindow.h"
#include "Panely/Navigator/NavigatorContext.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"
#include "TestSupport/CommandSend.h"

namespace panely::test {
namespace {

using ole::Variant;
using Texts = std::vector<std::string>;

forms::WindowManager& Wm() { return forms::Desktop::Instance().Windows(); }

// Packs the texts into a string array inside a Variant, the form in which KSCmd_UpdateNavBar
// carries them. The cases here fill it in the order request, record state, shown text and window
// handle: "1" adds a bar, "3" updates one.
corva::ICommandDataPtr TextsData(const Texts& texts) {
  return testsupport::CommandData(nullptr, Variant(ole::SafeArray::OfStrings(texts)));
}

class NavigatorComponentTest : public NavigatorFixture {
 protected:
  // Hands the command straight to the component's own client and returns that client's answer, so
  // a refused command shows as false. QueueNavBar gives no such answer and takes effect at the
  // next Idle().
  bool Execute(std::int32_t command, const corva::ICommandDataPtr& data = nullptr) {
    return testsupport::SendTo(*Component().Notify(), command, data);
  }
  // Looked up afresh on each call by the handle of the fixture's current window. It needs a
  // running navigator: after KSCmd_SolutionTerminate BarManager() is null and must not be
  // followed.
  CNavBarWindow* Bar() const { return Component().BarManager()->FindBar(window->Handle()); }
  // The user holds a bar button down (true) or lets it go.
  void Hold(int control, bool down) {
    // BM_SETSTATE changes only the pushed look of the button, with no mouse involved; a wParam of
    // 1 pushes it and 0 releases it.
    Wm().SendMessage(Bar()->ControlWindow(control), forms::BM_SETSTATE, down ? 1 : 0, 0);
    Idle();
  }
  // The request goes out on the first half, so one Click gives one navigation text.
  void Click(int control) {
    Hold(control, true);
    Hold(control, false);
  }
  // Enters text the way a user does, which raises the control's change event and replaces what was
  // there. The ASSERT leaves only this helper, so after a failure here the calling test still runs
  // on.
  void Type(const std::string& text) {
    auto* box = dynamic_cast<forms::FormsTextBox*>(ValueControl().get());
    ASSERT_TRUE(box);
    box->UserType(text);
    Idle();
  }
  // The handle in decimal, as it stands in the fourth text of an update and after the seven
  // letters of a navigation text.
  std::string Key() const { return std::to_string(window->Handle()); }
  std::vector<TestField> TwoFields() const {
    return {{.name = "A", .value = "1"}, {.name = "B", .value = "2"}};
  }
};

// The cases share one window and run in table order, each building on the state the earlier ones
// left: "P-7" from the first is what the two refused updates must leave alone, and 76 has to come
// after everything that needs a bar or a current field.
TEST_F(NavigatorComponentTest, CommandsTheClientAnswers) {
  OpenRunMode("Pump", TwoFields());
  Press(forms::VK_TAB);  // controls placed on A
  // Kept so that the second KSCmd_ShowPanely can be shown to leave the same object in place
  // instead of building a new one.
  CDatasheetNavigator* const core = Component().Navigator();
  // Data and effect are functions because both have to be evaluated when their case runs, not when
  // the table is built.
  struct Case {
    const char* name;
    std::int32_t command;
    std::function<corva::ICommandDataPtr()> data;
    bool result;
    std::function<void()> effect;
  };
  // For commands that carry nothing: a null data pointer.
  const auto none = [] { return corva::ICommandDataPtr(); };
  const Case cases[] = {
      {"86 with four texts updates the bar", corva::KSCmd_UpdateNavBar,
       [&] {
         // State 4 disables both Previous and Next, so Next being greyed proves that the state was
         // applied along with the text.
         return TextsData({"3", "4", "P-7", Key()});
       },
       true,
       [&] {
         EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-7");
         EXPECT_FALSE(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kNext)));
       }},
      {"86 with three texts is refused", corva::KSCmd_UpdateNavBar,
       [&] {
         // The window's handle is left out. The update is refused as a whole, so the field still
         // reads "P-7" and not "P-8".
         return TextsData({"3", "1", "P-8"});
       },
       false,
       [&] { EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-7"); }},
      {"86 with a text in place of the array is refused", corva::KSCmd_UpdateNavBar,
       [&] { return testsupport::CommandData(nullptr, Variant("3,1,P-8," + Key())); }, false,
       [&] { EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-7"); }},
      {"86 with an empty state keeps the buttons", corva::KSCmd_UpdateNavBar,
       [&] {
         // Only the text changes, to "P-9"; Next stays disabled from the state 4 of the first
         // case.
         return TextsData({"3", "", "P-9", Key()});
       },
       true,
       [&] {
         EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-9");
         EXPECT_FALSE(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kNext)));
       }},
      {"86 with an empty window finds no bar", corva::KSCmd_UpdateNavBar,
       [&] {
         // State 2 would enable both buttons and the text would become "P-10" if a bar were found.
         // The command still counts as done, hence True with "P-9" unchanged.
         return TextsData({"3", "2", "P-10", ""});
       },
       true,
       [&] { EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-9"); }},
      {"89 again keeps the bars and the core", corva::KSCmd_ShowPanely, none, true,
       [&] {
         // The control placed on A by the opening TAB must survive as well, so a repeated start
         // does not reset the focus.
         EXPECT_EQ(Component().Navigator(), core);
         EXPECT_EQ(Component().BarManager()->Bars().size(), 1u);
         EXPECT_EQ(Core().CurrentField(), Field("A"));
       }},
      {"91 sets the document's control mode", corva::KSCmd_NotifyNEP, none, true,
       [&] { EXPECT_EQ(window->Document()->ControlMode(), 0); }},
      {"96 marks the document saved", corva::KSCmd_SetDocumentSaved, none, true,
       [&] { EXPECT_TRUE(window->Document()->IsSaved()); }},
      {"97 removes the controls and keeps the bar", corva::KSCmd_DeleteActiveXControl, none, true,
       [&] {
         // -1 stands for no field and no control. The bar belongs to the window and not to the
         // page's controls, so it stays.
         EXPECT_EQ(Core().CurrentField(), -1);
         EXPECT_EQ(Core().ValueControl(), -1);
         EXPECT_TRUE(Bar());
       }},
      {"another command is answered True", corva::KSCmd_KSComponentAdded, none, true, [] {}},
      {"76 stops the navigator", corva::KSCmd_SolutionTerminate, none, true,
       [&] {
         // Stopping also releases the keyboard hook; the component and its context stay usable for
         // this check.
         EXPECT_FALSE(Component().Navigator());
         EXPECT_FALSE(Component().BarManager());
         EXPECT_EQ(Component().Context().hook.Handle(), 0);
       }},
      {"86 without the navigator changes nothing", corva::KSCmd_UpdateNavBar,
       [&] {
         // Request "1" would add a bar in a running navigator. Here it is answered True and must
         // not bring a bar manager into being.
         return TextsData({"1", "1", "P-11", Key()});
       },
       true, [&] { EXPECT_FALSE(Component().BarManager()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are set to the opposite of what 91 and 96 produce before each command, so that
    // their checks cannot pass on something left by an earlier case.
    window->Document()->SetControlMode(1);
    window->Document()->SetIsSaved(false);
    EXPECT_EQ(Execute(c.command, c.data()), c.result);
    c.effect();
  }
  // The refusals above are told by the return value alone, without a message to the user.
  EXPECT_TRUE(MessageBoxes().empty());
}

// A second component gets the command handler but neither globals nor database. KSCmd_ShowPanely
// then has to answer False and leave no half-built navigator or bar manager behind.
TEST_F(NavigatorComponentTest, ShowPanelyBeforeTheServicesStartsNothing) {
  const ole::DispatchPtr other = ole::CreateObject(corva::kProcessDSNavClassId);
  // The order is handler, globals, database; the last two are passed as Nothing.
  std::vector<Variant> args{Variant(handler), Variant::Nothing(), Variant::Nothing()};
  (void)other->Invoke(corva::kPanelyInitializeDispId, ole::kMethod, args);
  // The cast to a reference throws if the class ID yields another class, so the checks below
  // cannot run on a wrong object.
  auto& component = dynamic_cast<CProcessDSNav&>(*other);
  EXPECT_FALSE(testsupport::SendTo(*component.Notify(), corva::KSCmd_ShowPanely, nullptr));
  EXPECT_FALSE(component.Navigator());
  EXPECT_FALSE(component.BarManager());
  component.Notify()->ContextChanged(corva::KSContextWindowChanged);  // does nothing
  EXPECT_TRUE(MessageBoxes().empty());
}

// A request takes the window's list of changed fields with it and leaves the list empty. So Next,
// before any typing, ends at the handle; Previous carries A and B; and Last, directly after it,
// ends at the handle again.
TEST_F(NavigatorComponentTest, NavigationTextsCarryTheWindowsChangedFields) {
  OpenRunMode("Pump", TwoFields());
  const std::string a = std::to_string(Field("A"));
  const std::string b = std::to_string(Field("B"));
  Click(CNavBarWindow::kNext);
  Press(forms::VK_TAB);
  Type("x");
  Press(forms::VK_TAB);
  Type("y");
  Press(forms::VK_TAB);
  // The third TAB wraps from B back to A. A is listed already, so the second change adds no entry
  // and the list stays A, B.
  Type("z");
  Click(CNavBarWindow::kPrevious);
  Click(CNavBarWindow::kLast);
  std::vector<std::int16_t> forty;
  for (std::int16_t id = 1; id <= 40; ++id) forty.push_back(id);
  // Puts the IDs straight into the window's list without typing, to show that a long list is sent
  // whole.
  Core().ChangedFields().PutBack(window->Handle(), forty);
  Click(CNavBarWindow::kFirst);
  std::string fortyText = ":";
  // A comma follows each ID but the last, which is followed by the closing colon:
  // ":1,2,...,39,40:".
  for (std::int16_t id = 1; id <= 40; ++id) fortyText += std::to_string(id) + (id < 40 ? "," : ":");
  // Each prefix has seven letters, which is why First goes out as "NAVFIRS". The colons appear
  // only when there are fields to list.
  EXPECT_EQ(NavigationTexts(),
            (Texts{"NAVNEXT" + Key(), "NAVPREV" + Key() + ":" + a + "," + b + ":",
                   "NAVLAST" + Key(), "NAVFIRS" + Key() + fortyText}));
  EXPECT_TRUE(Core().ChangedFields().Of(window->Handle()).empty());
}

// The command handler as the component reaches it by name, refusing
// DoCommand while `refuse` is set and handing everything on otherwise.
class RefusingHandler : public ole::Dispatchable<RefusingHandler> {
 public:
  // Shares ownership of the real handler and starts out refusing, until the test clears `refuse`.
  explicit RefusingHandler(std::shared_ptr<corva::CCommandHandler> real) : real_(std::move(real)) {}
  bool refuse = true;
  std::string TypeName() const override { return "CCommandHandler"; }
  static void BuildDispatchTable(ole::DispatchTable<RefusingHandler>& t) {
    // Passed on even while `refuse` is set, so a component can still register its client during
    // that time.
    t.Method("AddNotificationClient", [](RefusingHandler& self, std::span<Variant> a) {
      self.real_->AddNotificationClient(corva::CommandNotifyFrom(a[0]), a[1].ToInt32());
      return Variant();
    });
    t.Method("DoCommand", [](RefusingHandler& self, std::span<Variant> a) {
      // Raised before the real handler is reached, so a refused command has no effect there and
      // the caller sees a failed call.
      if (self.refuse) ole::Raise(ole::hr::kFail, "CCommandHandler::DoCommand");
      // The cast gives a null data pointer when the second argument holds some other object.
      self.real_->DoCommand(a[0].ToInt32(),
                            std::dynamic_pointer_cast<corva::ICommandData>(a[1].ToObject()),
                            a[2].ToInt32());
      return Variant();
    });
  }

 private:
  std::shared_ptr<corva::CCommandHandler> real_;
};

// A request that fails must not lose the user's changes: the fields go back on the window's list,
// an error is logged, and the next request that gets through carries them.
TEST_F(NavigatorComponentTest, ARequestThatCannotBeSentKeepsTheChangedFields) {
  // The system's navigator stops; one that reaches the handler through the
  // refusing one takes its place.
  ASSERT_TRUE(Execute(corva::KSCmd_SolutionTerminate));
  const auto refusing = std::make_shared<RefusingHandler>(commands);
  // Component() still means the stopped navigator here, and its globals and database are taken
  // over for the new one. After the initialisation below it means the new one.
  std::vector<Variant> args{Variant(ole::DispatchPtr(refusing)), Variant(Component().Globals()),
                            Variant(Component().Database())};
  const ole::DispatchPtr other = ole::CreateObject(corva::kProcessDSNavClassId);
  (void)other->Invoke(corva::kPanelyInitializeDispId, ole::kMethod, args);
  // The fixture's helpers work through Component(), so the rest of the test is only meaningful if
  // that is now the component with the refusing handler.
  ASSERT_EQ(&Component(), other.get());
  ASSERT_TRUE(Execute(corva::KSCmd_ShowPanely));
  // Opening the window and typing run with commands getting through, so that the click below is
  // the only thing that fails.
  refusing->refuse = false;
  OpenRunMode("Pump", TwoFields());
  Press(forms::VK_TAB);
  Type("x");
  // Entries from the setup are left out, since the check below expects exactly one text.
  log.Mark();
  refusing->refuse = true;
  Click(CNavBarWindow::kNext);
  EXPECT_TRUE(NavigationTexts().empty());
  EXPECT_EQ(Core().ChangedFields().Of(window->Handle()), (std::vector<std::int16_t>{Field("A")}));
  ASSERT_EQ(LogTexts(), (Texts{"The navigation request could not be sent."}));
  EXPECT_EQ(Log().front().type, corva::KSLogTypeError);
  refusing->refuse = false;
  Click(CNavBarWindow::kNext);
  // The second click sends the field kept from the first one, listed once.
  EXPECT_EQ(NavigationTexts(), (Texts{"NAVNEXT" + Key() + ":" + std::to_string(Field("A")) + ":"}));
  ASSERT_TRUE(Execute(corva::KSCmd_SolutionTerminate));
}

// The gaps between the five controls are the same at each width: 30, 30, 105 and 30. From 225
// pixels on, the left edge fits (width - 220) / 2 in whole numbers: 2 for 225 and 90 for 400. At
// 224 the row starts at 5 instead.
TEST_F(NavigatorComponentTest, BarLayoutCentresTheControlsFrom225Pixels) {
  struct Case {
    std::int32_t width;  // the bar's client width
    std::vector<std::int32_t> x;
  };
  const Case cases[] = {
      {224, {5, 35, 65, 170, 200}}, {225, {2, 32, 62, 167, 197}}, {400, {90, 120, 150, 255, 285}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // The bar's client edge takes 2 pixels a side.
    const forms::Hwnd holder =
        Wm().CreateWindowEx(0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, c.width + 4,
                            54, host->MainWindowHandle(), 0, 0, nullptr);
    // Built by hand in a holder of chosen size, because the manager's bars take their width from
    // their window.
    CNavBarWindow bar(Component().BarManager()->Owner(), 0);
    ASSERT_TRUE(bar.Create(holder, host->ModuleHandle(), "", "Arial", 10));
    forms::Rect client;
    Wm().GetClientRect(bar.Window(), client);
    // The expected positions hold for exactly this client width, so a different one ends the test
    // here.
    ASSERT_EQ(client.Width(), c.width);
    ASSERT_TRUE(bar.CreateControls(ModuleInstance()));
    std::vector<std::int32_t> x;
    for (int k = 0; k < CNavBarWindow::kControlCount; ++k) x.push_back(bar.ControlX(k));
    EXPECT_EQ(x, c.x);
    // Destroying the holder also destroys the bar window created in it, while the `bar` object is
    // still in scope.
    Wm().DestroyWindow(holder);
  }
}

// State 1 leaves only Next enabled, 3 only Previous, 2 both and 4 neither. A value outside these,
// such as 9, is accepted and treated like 4. First and Last stay enabled throughout.
TEST_F(NavigatorComponentTest, RecordStatesEnableTheButtons) {
  OpenRunMode("Pump", TwoFields());
  struct Case {
    std::int32_t state;
    bool previous, next;
  };
  const Case cases[] = {
      {1, false, true}, {2, true, true}, {3, true, false}, {4, false, false}, {9, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_TRUE(Bar()->SetRecordState(c.state, "P-" + std::to_string(c.state)));
    EXPECT_EQ(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kPrevious)), c.previous);
    EXPECT_EQ(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kNext)), c.next);
    EXPECT_TRUE(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kFirst)));
    EXPECT_TRUE(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kLast)));
  }
  // With both disabled, first and last still send their requests.
  Click(CNavBarWindow::kFirst);
  Click(CNavBarWindow::kLast);
  EXPECT_EQ(NavigationTexts(), (Texts{"NAVFIRS" + Key(), "NAVLAST" + Key()}));
}

// A request is tied to the change from up to down. The two pushes below give two texts; the
// repaint and the releases give none.
TEST_F(NavigatorComponentTest, AButtonSendsWhenItGoesDown) {
  OpenRunMode("Pump", TwoFields());
  ASSERT_TRUE(Bar()->SetRecordState(2, "P-1"));
  Hold(CNavBarWindow::kNext, true);
  EXPECT_EQ(NavigationTexts().size(), 1u) << "sent when pushed";
  Wm().SendMessage(Bar()->ControlWindow(CNavBarWindow::kNext), forms::WM_PAINT, 0, 0);
  EXPECT_EQ(NavigationTexts().size(), 1u) << "held: painted again, not sent again";
  Hold(CNavBarWindow::kNext, false);  // dragged off
  Hold(CNavBarWindow::kNext, true);   // and back on
  Hold(CNavBarWindow::kNext, false);
  EXPECT_EQ(NavigationTexts(), (Texts{"NAVNEXT" + Key(), "NAVNEXT" + Key()}));
  // The answer updates the bar.
  EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-102");
}

// An update refills the placed control from the field shape only if a bar's request is waiting for
// its answer. Without that condition, an unasked update would overwrite what the user sees in the
// box.
TEST_F(NavigatorComponentTest, TheAnswerToABarsRequestReloadsThePlacedValueControl) {
  OpenRunMode("Pump", TwoFields());
  Press(forms::VK_TAB);
  // The same control object is checked to the end: the refresh changes its text and does not place
  // a new control.
  auto* box = dynamic_cast<forms::FormsTextBox*>(ValueControl().get());
  ASSERT_TRUE(box);
  // The datasheet documents filled the field shape with the next component's value.
  Sub("A", "Fsv1")->SetText("from the next component");
  QueueNavBar("3", "2", "P-2", Key());  // no request of a bar is waiting
  Idle();
  EXPECT_EQ(box->Text(), "1");
  Component().SetRefreshPending();  // as a bar's request sets it
  QueueNavBar("3", "2", "P-3", Key());
  Idle();
  EXPECT_EQ(box->Text(), "from the next component");
  // The answer uses the flag up, so the next unasked update again leaves the box alone.
  EXPECT_FALSE(Component().RefreshPending());
}

// Each "1" for the current window adds a bar, even if it has one; "3" changes the one FindBar
// returns. A closed window's bars can no longer be found but stay in the manager's list.
TEST_F(NavigatorComponentTest, BarsOfStartsUpdatesAndClosedWindows) {
  OpenRunMode("Pump", TwoFields());
  ASSERT_TRUE(Bar());
  EXPECT_EQ(window->SubWindows()->Count(), 1);
  EXPECT_EQ(window->SubWindows()->Item(1)->Caption(), "Datasheet Navigator");
  QueueNavBar("1", "2", "P-2", Key());  // a second start: a second bar
  Idle();
  EXPECT_EQ(window->SubWindows()->Count(), 2);
  EXPECT_EQ(Component().BarManager()->Bars().size(), 2u);
  QueueNavBar("3", "2", "", Key());  // an empty text clears the first bar's field
  Idle();
  EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "");
  QueueNavBar("1", "1", "P-3", "12345");  // not the current window: no bar
  Idle();
  EXPECT_EQ(Component().BarManager()->Bars().size(), 2u);
  // Read before closing, as the lookups below need the handle of a window that is gone.
  const std::int32_t closed = window->Handle();
  window->Document()->Close();
  Idle();
  EXPECT_FALSE(Component().BarManager()->FindBar(closed));
  EXPECT_EQ(Component().BarManager()->Bars().size(), 2u) << "kept until the navigator stops";
  // An update that arrives late, for a window already closed, has to pass through the idle moment
  // without harm.
  QueueNavBar("3", "2", "P-4", std::to_string(closed));
  Idle();
}

TEST_F(NavigatorComponentTest, EndToEndFromTheWindowToTheDatasheetsAndBack) {
  OpenRunMode("Pump", TwoFields());
  Press(forms::VK_TAB);
  Type("first");
  // Deactivated: the controls and the hook go.
  ActivateAnother();
  EXPECT_EQ(Component().Context().hook.Handle(), 0);
  EXPECT_EQ(Core().ValueControl(), -1);
  // Coming back starts the tab order from the beginning: the first TAB goes to A and the second to
  // B, so "second" lands in B.
  window->Activate();
  Idle();
  Press(forms::VK_TAB);
  Press(forms::VK_TAB);
  Type("second");
  // The text typed before the window was left is in the field shape itself and so outlives its
  // control.
  EXPECT_EQ(Sub("A", "Fsv1")->Text(), "first");
  EXPECT_EQ(Sub("B", "Fsv1")->Text(), "second");
  // Sets what the fixture answers to the next request: state 3 disables Next, and the tag becomes
  // the bar's text.
  answerState = "3";
  answerTag = "P-199";
  Click(CNavBarWindow::kNext);
  // A was changed before the deactivation and B after it. Both are sent, in that order, because
  // losing the window does not empty its list.
  EXPECT_EQ(NavigationTexts(), (Texts{"NAVNEXT" + Key() + ":" + std::to_string(Field("A")) + "," +
                                      std::to_string(Field("B")) + ":"}));
  EXPECT_EQ(Wm().GetWindowText(Bar()->ControlWindow(CNavBarWindow::kText)), "P-199");
  EXPECT_FALSE(Wm().IsWindowEnabled(Bar()->ControlWindow(CNavBarWindow::kNext)));
  // The dialogs library's datasheet documents hear the request too: this
  // window, opened by the test, has no navigation record of theirs.
  EXPECT_EQ(Messages(), Texts{"An error occurred while moving to the next datasheet."});
}

}  // namespace
}  // namespace panely::test
