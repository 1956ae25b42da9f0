// Native windows: creation and destruction messages, relations, styles,
// placement and the message queue.
#include <gtest/gtest.h>

#include "Forms/Core/Form.h"
#include "Forms/Windowing/WindowManager.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// Gives each test one registered class, "SubWindow" of instance 7, and a log with entries of the
// form NAME:handle, so that both the order of messages and their receivers can be compared.
class Windows : public FreshDesktop {
 protected:
  // Registers a class whose procedure logs every message it gets.
  void SetUp() override {
    // The reset has to come first: the class is registered with the window manager of the fresh
    // desktop.
    FreshDesktop::SetUp();
    WindowClass c;
    c.name = "SubWindow";
    c.instance = 7;
    // Every message is logged before it is handled, and those not answered here go on to
    // DefWindowProc, whose default actions some tests depend on.
    c.proc = [this](Hwnd h, std::uint32_t msg, WParam w, LParam l) -> LResult {
      log.Add(Name(msg) + ":" + std::to_string(h));
      // An answer of -1 to WM_CREATE refuses the window, and CreateWindowEx then answers 0.
      if (msg == WM_CREATE && refuseCreate) return -1;
      // With WM_CREATE the LParam is the address of a CreateStruct, whose createParams is the last
      // argument given to CreateWindowEx.
      if (msg == WM_CREATE)
        created = static_cast<int*>(reinterpret_cast<CreateStruct*>(l)->createParams);
      return wm().DefWindowProc(h, msg, w, l);
    };
    // Registration answers 0 on failure. A fatal assertion in SetUp keeps the test body from
    // running without its class.
    ASSERT_NE(wm().RegisterClass(c), 0);
  }
  WindowManager& wm() { return desktop().Windows(); }
  static std::string Name(std::uint32_t msg) {
    switch (msg) {
      case WM_NCCREATE:
        return "NCCREATE";
      case WM_CREATE:
        return "CREATE";
      case WM_SIZE:
        return "SIZE";
      case WM_MOVE:
        return "MOVE";
      case WM_SHOWWINDOW:
        return "SHOW";
      case WM_DESTROY:
        return "DESTROY";
      case WM_NCDESTROY:
        return "NCDESTROY";
      case WM_CLOSE:
        return "CLOSE";
      case WM_USER:
        return "USER";
      case WM_SETTEXT:
        return "SETTEXT";
      case WM_GETTEXT:
        return "GETTEXT";
      case WM_GETTEXTLENGTH:
        return "GETTEXTLENGTH";
      // A message without a name here is logged by its decimal number, as the cursor test expects.
      default:
        return std::to_string(msg);
    }
  }
  // The window lies at 10, 20 and is 200 wide and 100 high, so its rectangle is {10, 20, 210,
  // 120}; the rectangles in the tests are worked out from this.
  Hwnd Make(std::uint32_t style, Hwnd parent = 0, void* param = nullptr) {
    return wm().CreateWindowEx(0, "SubWindow", "pane", style, 10, 20, 200, 100, parent, 0, 7,
                               param);
  }
  EventLog log;
  bool refuseCreate = false;
  int* created = nullptr;
};

TEST_F(Windows, CreationSendsItsMessagesInOrderWithTheParameter) {
  int marker = 0;
  const Hwnd h = Make(WS_VISIBLE, 0, &marker);
  ASSERT_NE(h, 0);
  const std::string id = std::to_string(h);
  EXPECT_EQ(log.Joined(),
            "NCCREATE:" + id + " CREATE:" + id + " SIZE:" + id + " MOVE:" + id + " SHOW:" + id);
  EXPECT_EQ(created, &marker);
}

TEST_F(Windows, ARepeatedRegistrationFails) {
  WindowClass c;
  // The name differs from the registered one in letter case alone and still counts as the same
  // class. With instance 8 it is a separate class and is accepted.
  c.name = "subwindow";
  c.instance = 7;
  EXPECT_EQ(wm().RegisterClass(c), 0);
  c.instance = 8;
  EXPECT_NE(wm().RegisterClass(c), 0);
}

TEST_F(Windows, RefusedCreationAnswersNoWindow) {
  // Three ways to get no window: the procedure refuses WM_CREATE, the class is unknown, or a
  // WS_CHILD window is asked for without a parent.
  refuseCreate = true;
  EXPECT_EQ(Make(0), 0);
  EXPECT_EQ(wm().CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 7, nullptr), 0);
  EXPECT_EQ(wm().CreateWindowEx(0, "SubWindow", "", WS_CHILD, 0, 0, 1, 1, 0, 0, 7, nullptr), 0);
}

TEST_F(Windows, DestroyTellsParentFirstAndForgetsChildren) {
  const Hwnd parent = Make(0);
  const Hwnd child = Make(WS_CHILD, parent);
  log.Clear();
  EXPECT_TRUE(wm().DestroyWindow(parent));
  const std::string p = std::to_string(parent), c = std::to_string(child);
  // WM_DESTROY travels down from parent to child, while WM_NCDESTROY comes back up, so the parent
  // is the last to hear anything.
  EXPECT_EQ(log.Joined(), "DESTROY:" + p + " DESTROY:" + c + " NCDESTROY:" + c + " NCDESTROY:" + p);
  EXPECT_FALSE(wm().IsWindow(child));
  EXPECT_FALSE(wm().DestroyWindow(parent));
}

TEST_F(Windows, CloseDestroysByDefault) {
  const Hwnd h = Make(0);
  // The fixture's procedure does nothing of its own with WM_CLOSE; the destruction comes from
  // DefWindowProc.
  wm().SendMessage(h, WM_CLOSE);
  EXPECT_FALSE(wm().IsWindow(h));
}

TEST_F(Windows, ParentingAndStylesAsTheAnchoredFormUsesThem) {
  const Hwnd host = Make(WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
  const Hwnd pane = Make(WS_POPUP | WS_CAPTION);
  // SetWindowLong answers the style it replaces. WS_POPUP is the top bit, so the value is negative
  // as a signed 32-bit number, and both sides need the cast to compare alike.
  EXPECT_EQ(wm().SetWindowLong(pane, GWL_STYLE, static_cast<std::int32_t>(WS_CHILD)),
            static_cast<std::int32_t>(WS_POPUP | WS_CAPTION));
  EXPECT_EQ(static_cast<std::uint32_t>(wm().GetWindowLong(pane, GWL_STYLE)), WS_CHILD);
  // SetParent answers the previous parent, which for a top-level window is the desktop.
  EXPECT_EQ(wm().SetParent(pane, host), WindowManager::kDesktop);
  EXPECT_EQ(wm().GetParent(pane), host);
  // ShowWindow answers whether the window was visible before the call, not whether it worked:
  // false on the first showing, true on the hiding after it.
  EXPECT_FALSE(wm().ShowWindow(pane, SW_SHOW));
  EXPECT_TRUE(wm().IsWindowVisible(pane));
  EXPECT_TRUE(wm().ShowWindow(pane, SW_HIDE));
  EXPECT_EQ(wm().SetParent(host, pane), 0);  // no cycles
}

TEST_F(Windows, ClientAreaLeavesOutTheFrame) {
  const Hwnd h = Make(WS_CAPTION | WS_THICKFRAME);
  Rect client;
  ASSERT_TRUE(wm().GetClientRect(h, client));
  // The frame takes 4 on each side and the caption 19 more at the top, leaving a client area of
  // 192 by 73.
  EXPECT_EQ(client, (Rect{0, 0, 200 - 8, 100 - 8 - 19}));
  const Hwnd child = wm().CreateWindowEx(WS_EX_CLIENTEDGE, "SubWindow", "", WS_CHILD, 5, 6, 50, 40,
                                         h, 3, 7, nullptr);
  Rect screen;
  ASSERT_TRUE(wm().GetWindowRect(child, screen));
  // A child is placed from the parent's client origin, here 10 + 4 = 14 and 20 + 4 + 19 = 43.
  // Adding 5 and 6 puts its corner at 19, 49 on the screen.
  EXPECT_EQ(screen, (Rect{10 + 4 + 5, 20 + 4 + 19 + 6, 10 + 4 + 5 + 50, 20 + 4 + 19 + 6 + 40}));
  Point p{0, 0};
  wm().ClientToScreen(child, p);
  // The client edge is 2 thick, so the child's own client origin lies at 21, 51.
  EXPECT_EQ(p, (Point{10 + 4 + 5 + 2, 20 + 4 + 19 + 6 + 2}));
  // For a child window the argument after the parent is its control id, here 3.
  EXPECT_EQ(wm().GetDlgItem(h, 3), child);
}

TEST_F(Windows, DeferredPositionsApplyTogetherAtTheEnd) {
  const Hwnd a = Make(0), b = Make(0);
  const std::intptr_t d = wm().BeginDeferWindowPos(2);
  ASSERT_EQ(wm().DeferWindowPos(d, a, 0, 1, 2, 30, 40, SWP_NOZORDER), d);
  ASSERT_EQ(wm().DeferWindowPos(d, b, 0, 0, 0, 70, 80, SWP_NOZORDER | SWP_NOMOVE), d);
  // The first window still has its old rectangle: nothing moves before EndDeferWindowPos.
  EXPECT_EQ(wm().Find(a)->rect, (Rect{10, 20, 210, 120}));
  EXPECT_TRUE(wm().EndDeferWindowPos(d));
  EXPECT_EQ(wm().Find(a)->rect, (Rect{1, 2, 31, 42}));
  // SWP_NOMOVE keeps the corner at 10, 20 and ignores the zeros given; 70 by 80 from there ends at
  // 80, 100.
  EXPECT_EQ(wm().Find(b)->rect, (Rect{10, 20, 80, 100}));
  // The handle is used up by the first call, so ending it again fails.
  EXPECT_FALSE(wm().EndDeferWindowPos(d));
}

TEST_F(Windows, PostedMessagesWaitForThePump) {
  const Hwnd h = Make(0);
  log.Clear();
  wm().PostMessage(h, WM_USER, 1, 2);
  EXPECT_EQ(log.Joined(), "");
  int idle = 0;
  // Idle is counted to show that one DoEvents call delivers the queued message and raises Idle
  // once.
  desktop().Idle.Connect([&] { ++idle; });
  desktop().DoEvents();
  EXPECT_EQ(log.Joined(), "USER:" + std::to_string(h));
  EXPECT_EQ(idle, 1);
}

TEST_F(Windows, TextGoesThroughTheWindowsMessages) {
  const Hwnd h = Make(0);
  EXPECT_TRUE(wm().SetWindowText(h, "Project Explorer"));
  EXPECT_EQ(wm().GetWindowText(h), "Project Explorer");
}

TEST_F(Windows, ResizingByTheFrameLetsTheWindowAdjustTheRectangle) {
  WindowClass c;
  c.name = "Resizing";
  c.proc = [this](Hwnd h, std::uint32_t msg, WParam w, LParam l) -> LResult {
    // WM_SIZING carries the dragged edge in the WParam and the address of the proposed rectangle
    // in the LParam. The procedure changes that rectangle in place, and the window takes what it
    // finds there afterwards.
    if (msg == WM_SIZING && w == WMSZ_BOTTOM) {
      auto* r = reinterpret_cast<Rect*>(l);
      r->bottom = std::max(r->bottom, r->top + 80);  // a minimum height
      return 1;
    }
    return wm().DefWindowProc(h, msg, w, l);
  };
  wm().RegisterClass(c);
  const Hwnd h = wm().CreateWindowEx(0, "Resizing", "", WS_VISIBLE | WS_THICKFRAME, 10, 20, 200,
                                     100, 0, 0, 0, nullptr);
  // The proposed height is 40, so the bottom is moved from 60 to 20 + 80 = 100. The second drag
  // proposes 280 and passes unchanged.
  wm().UserResize(h, WMSZ_BOTTOM, Rect{10, 20, 210, 60});
  EXPECT_EQ(wm().Find(h)->rect, (Rect{10, 20, 210, 100}));
  wm().UserResize(h, WMSZ_BOTTOM, Rect{10, 20, 210, 300});
  EXPECT_EQ(wm().Find(h)->rect, (Rect{10, 20, 210, 300}));
}

TEST_F(Windows, TheMouseOverAWindowAsksItForTheCursor) {
  const Hwnd h = Make(WS_VISIBLE);
  log.Clear();
  EXPECT_EQ(wm().UserMoveMouse(Point{50, 50}), h);
  // 32 is WM_SETCURSOR, which Name() has no word for.
  EXPECT_EQ(log.Joined(), "32:" + std::to_string(h));
  EXPECT_EQ(wm().UserMoveMouse(Point{5000, 5000}), 0);
}

TEST_F(Windows, CursorReplacementAnswersThePreviousCursor) {
  const std::intptr_t wait = wm().LoadCursor(0, IDC_WAIT);
  const std::intptr_t before = wm().SetCursor(wait);
  // On a fresh desktop the arrow is the cursor in place, so it is the one the first replacement
  // answers.
  EXPECT_EQ(before, IDC_ARROW);
  EXPECT_EQ(wm().SetCursor(before), wait);
}

TEST_F(Windows, UserDataHoldsAPointerWhole) {
  const Hwnd h = Make(WS_VISIBLE);
  int marker = 0;
  const LParam pointer = reinterpret_cast<LParam>(&marker);
  // The answer is the previous value, 0 for a window whose user data was not set yet.
  EXPECT_EQ(wm().SetWindowLongPtr(h, GWLP_USERDATA, pointer), 0);
  EXPECT_EQ(wm().GetWindowLongPtr(h, GWLP_USERDATA), pointer);
  // The other indexes read and write as the 32-bit forms do.
  EXPECT_EQ(wm().GetWindowLongPtr(h, GWL_STYLE), wm().GetWindowLong(h, GWL_STYLE));
  // A handle that belongs to no window answers 0 and raises nothing.
  EXPECT_EQ(wm().GetWindowLongPtr(0x7FFF0000, GWLP_USERDATA), 0);
}

class PlainForm : public Form {
 public:
  PlainForm() : Form("dlgPlain") {}
  int resizes = 0;

 protected:
  // Sizes are in twips, 15 to a pixel: 150, 300 is the corner 10, 20, and 4500 by 3000 is 300 by
  // 200 pixels, which ends at 310, 220.
  void Build() override { Move(150, 300, 4500, 3000); }
  void Form_Resize() override { ++resizes; }
};

TEST_F(Windows, FormsAreWindowsThatFollowNativeCalls) {
  auto form = Form::New<PlainForm>();
  const Hwnd h = form->hWnd();
  EXPECT_EQ(wm().GetClassName(h), "FormsWindow");
  EXPECT_EQ(wm().Find(h)->rect, (Rect{10, 20, 310, 220}));  // twips / 15
  wm().ShowWindow(h, SW_SHOW);
  EXPECT_TRUE(form->Visible());
  // The count is taken just before the move, so resizes raised while building or showing the form
  // do not matter.
  const int before = form->resizes;
  wm().MoveWindow(h, 0, 0, 400, 300, true);
  // The native width of 400 pixels comes back as 400 * 15 = 6000 twips.
  EXPECT_EQ(form->Width(), 6000);
  EXPECT_EQ(form->resizes, before + 1);
  // Closing the native window unloads the form as well, so both sides have to agree that it is
  // gone.
  wm().SendMessage(h, WM_CLOSE);
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_FALSE(wm().IsWindow(h));
}

// The owner a dialog made without a parent finds: the form that has the
// keyboard, else the host's main window while it exists, else none.
TEST_F(Windows, AParentlessDialogFindsTheKeyboardsFormOrTheHostWindow) {
  EXPECT_EQ(desktop().ParentlessOwner(), 0);
  const Hwnd host = Make(WS_VISIBLE);
  desktop().SetHostWindow(host);
  EXPECT_EQ(desktop().HostWindow(), host);
  EXPECT_EQ(desktop().ParentlessOwner(), host);

  auto form = Form::New<PlainForm>();
  form->Show();
  ASSERT_EQ(desktop().ActiveForm(), form.get());
  // The active form goes before the host window, although the host still exists.
  EXPECT_EQ(desktop().ParentlessOwner(), form->hWnd());
  form->Unload();
  EXPECT_EQ(desktop().ParentlessOwner(), host);

  // The desktop forgets a host window once it is destroyed, so no dead handle is given out as an
  // owner.
  wm().DestroyWindow(host);
  EXPECT_EQ(desktop().HostWindow(), 0);
  EXPECT_EQ(desktop().ParentlessOwner(), 0);
}

}  // namespace
}  // namespace forms::testing
