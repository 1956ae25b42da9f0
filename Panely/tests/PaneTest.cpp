// The docked panes of the Project Explorer's window: the container's split
// into the resizable upper frame and the preview square, the split ratio
// set by dragging, the tabs switching pages, the preview pane's controls,
// and the window procedure every pane shares.
#include <gtest/gtest.h>

#include <vector>

#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTabControl.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CPreviewPane.h"
#include "Panely/Panes/CSubWindow.h"
#include "Panely/Panes/CTabbedWindow.h"
#include "Panely/Panes/PaneWindowProc.h"
#include "TestSupport/SystemFixture.h"

namespace panely::test {
namespace {

using forms::Rect;

// Builds a real window tree for each test, with a holder in the host window, the container in it,
// and the tabbed and preview panes in the container's two frames. The tests act on it as a user or
// the system would, through size messages, dragged edges, tab selections and destruction, and then
// read back rectangles, visibility and the split ratio. A drag stores the ratio in the tabbed
// pane, and the container's next layout copies it and turns it into a frame height. The last test
// needs only the holder and brings its own pane.
class PaneTest : public testsupport::SystemFixture {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // The container's client edge takes 2 pixels a side: its client area is 200 x 500.
    holder = wm().CreateWindowEx(0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 204,
                                 504, host->MainWindowHandle(), 0, 0, nullptr);
    const forms::Instance instance = host->ModuleHandle();
    // The order matters from here: the container must have its window before the tabbed pane is
    // given it, and CreateFrames must make the two frames before the panes can be created in them.
    ASSERT_TRUE(container.Create(holder, instance, "Project Explorer", "Arial", 10));
    tabbed.SetContainer(container.Window());
    tabbed.SetTextModule(ModuleInstance());
    preview.SetTextModule(ModuleInstance());
    container.SetTabbedPane(&tabbed);
    ASSERT_TRUE(container.CreateFrames(instance, &tabbed, &preview));
    ASSERT_TRUE(tabbed.Create(container.UpperFrame(), instance, "", "Arial", 8));
    ASSERT_TRUE(preview.Create(container.LowerFrame(), instance, "", "Arial", 8));
  }
  void TearDown() override {
    // Destroying the holder takes the whole tree with it while the pane objects, members of the
    // fixture, are still alive to receive the closing messages.
    wm().DestroyWindow(holder);
    SystemFixture::TearDown();
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // A window's rectangle in its parent's client coordinates.
  Rect Placement(forms::Hwnd hwnd) {
    Rect r;
    wm().GetWindowRect(hwnd, r);
    forms::Point corner{r.left, r.top};
    // Only the corner is converted and the size is carried over, so a frame that starts left of or
    // above its parent gives negative coordinates.
    wm().ScreenToClient(wm().GetParent(hwnd), corner);
    return Rect{corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height()};
  }
  // The size in lParam is 0, so the heights expected after this call can only come from the
  // container measuring its own client area.
  void Layout() { wm().SendMessage(container.Window(), forms::WM_SIZE, forms::SIZE_RESTORED, 0); }
  // The user drags the upper frame's bottom edge to a height.
  void Drag(std::int32_t height) {
    Rect r;
    wm().GetWindowRect(container.UpperFrame(), r);
    // The rectangle is in screen coordinates, and the height counts from the frame's top, which
    // after a layout lies 25 pixels above the container's client area.
    r.bottom = r.top + height;
    wm().UserResize(container.UpperFrame(), forms::WMSZ_BOTTOM, r);
  }

  forms::Hwnd holder = 0;
  CSubWindow container;
  CTabbedWindow tabbed;
  CPreviewPane preview;
};

TEST_F(PaneTest, ContainerSplitsIntoUpperFrameAndPreviewSquare) {
  Rect client;
  wm().GetClientRect(container.Window(), client);
  ASSERT_EQ(client, (Rect{0, 0, 200, 500}));
  ASSERT_EQ(CPaneWindow::BorderAllowance(), 25);  // s = 4 + 1
  // The square's side is the client width, set against the bottom: 500 - 200 = 300.
  EXPECT_EQ(Placement(container.LowerFrame()), (Rect{0, 300, 200, 500}));
  // The initial ratio 0.99: 500 - 0.99 x 175 = 326.75, truncated; from -25
  // the frame overlaps the square by one pixel. It is 2b wider than the
  // container's window (204 with its edges).
  Layout();
  EXPECT_EQ(container.RatioCopy(), 0.99);
  EXPECT_EQ(Placement(container.UpperFrame()), (Rect{-25, -25, 229, 301}));

  struct Case {
    const char* what;
    std::int32_t dragged;
    double ratio;
    std::int32_t height;
  };
  // The ratio is (500 - height) / (200 - 25). A drag to 200 is held at 325, giving 175 / 175 = 1.
  // A drag to 700 stores -200 / 175 unchanged, and only the next layout rejects it, since 700
  // exceeds the greatest height of 525, and falls back to 325.
  const Case cases[] = {
      {"above the least height stops there", 200, 1.0, 325},
      {"down by 35 pixels", 360, 140.0 / 175, 360},
      {"far below the container: out of range", 700, -200.0 / 175, 325},
  };
  for (const Case& c : cases) {
    Drag(c.dragged);
    EXPECT_DOUBLE_EQ(tabbed.SplitRatio(), c.ratio) << c.what;
    Layout();
    EXPECT_EQ(Placement(container.UpperFrame()).Height(), c.height) << c.what;
    EXPECT_EQ(Placement(container.LowerFrame()), (Rect{0, 300, 200, 500})) << c.what;
  }
}

TEST_F(PaneTest, UpperHeightOfEveryRatio) {
  struct Case {
    std::int32_t cw, ch;
    double ratio;
    std::int32_t height;
  };
  // The height is ch - ratio x (cw - 25), truncated, and accepted from ch - (cw - 25) up to ch +
  // 25; anything outside gives the least height, even when it is too large: -0.2 asks for 535 and
  // gets 325. At a width of 25 the ratio has no effect. At 10 the factor is -15, so 0.5 gives
  // 507.5, below the least height of 515.
  const Case cases[] = {
      {200, 500, 0.99, 326}, {200, 500, 1.0, 325},   {200, 500, 0.0, 500},
      {200, 500, -25.0 / 175, 525}, {200, 500, -0.2, 325}, {200, 500, 7.5, 325},
      {25, 500, 0.99, 500},  {10, 500, 0.5, 515},    {0, 500, -1e300, 525},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSubWindow::UpperHeight(c.cw, c.ch, c.ratio), c.height)
        << c.cw << " x " << c.ch << " at " << c.ratio;
}

TEST_F(PaneTest, NarrowContainerKeepsTheRatioAndTheLeastHeight) {
  wm().MoveWindow(holder, 0, 0, 24, 504);
  // The STATIC holder does not resize its child, so the container is moved as well.
  wm().MoveWindow(container.Window(), 0, 0, 24, 504);  // client 20 x 500, below b
  Drag(100);
  // With a width factor of 20 - 25 = -5, the drag stops at the least height 500 + 5 = 505 and no
  // ratio is derived from it; the exact comparison shows 0.99 was left untouched.
  EXPECT_EQ(tabbed.SplitRatio(), 0.99);
  EXPECT_EQ(Placement(container.UpperFrame()).Height(), 505);
}

TEST_F(PaneTest, MinimisedContainerKeepsItsFrames) {
  Layout();
  Drag(400);  // the frame takes the dragged height, the ratio changes
  const Rect upper = Placement(container.UpperFrame());
  wm().SendMessage(container.Window(), forms::WM_SIZE, forms::SIZE_MINIMIZED, 0);
  EXPECT_EQ(Placement(container.UpperFrame()), upper);
  // The drag stored 100 / 175 in the tabbed pane, and a layout at that ratio would give about the
  // same 400 pixels. The container's copy, still 0.99, is what proves that no layout ran.
  EXPECT_EQ(container.RatioCopy(), 0.99);
}

TEST_F(PaneTest, TabsSwitchTheirPages) {
  forms::NativeTabControl* tabs = wm().ControlOf<forms::NativeTabControl>(tabbed.TabControl());
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->ItemCount(), 2);
  EXPECT_EQ(tabs->ItemText(0), "Project");
  EXPECT_EQ(tabs->ItemText(1), "Components");
  const Rect page = tabbed.PageRect();
  auto makePage = [&] {
    return wm().CreateWindowEx(0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, page.left,
                               page.top, page.Width(), page.Height(), container.UpperFrame(), 0,
                               0, nullptr);
  };
  const forms::Hwnd first = makePage(), second = makePage();
  EXPECT_FALSE(tabbed.ShowFirstTab());  // no pages yet
  tabbed.SetPages(first, second);
  ASSERT_TRUE(tabbed.ShowFirstTab());
  // Visibility and enabling are tested together, and hidden is not simply the negation of shown: a
  // page left invisible but enabled satisfies neither.
  auto shown = [&](forms::Hwnd w) { return wm().IsWindowVisible(w) && wm().IsWindowEnabled(w); };
  auto hidden = [&](forms::Hwnd w) { return !wm().IsWindowVisible(w) && !wm().IsWindowEnabled(w); };
  EXPECT_TRUE(shown(first) && hidden(second));
  tabs->SetCurSel(0);
  forms::NativeTabControl::UserSelect(tabbed.TabControl(), 1);
  EXPECT_TRUE(shown(second) && hidden(first));
  forms::NativeTabControl::UserSelect(tabbed.TabControl(), 0);
  EXPECT_TRUE(shown(first) && hidden(second));

  // A new size of the frame places the tab control and both pages again.
  wm().MoveWindow(container.UpperFrame(), -25, -25, 250, 400);
  EXPECT_EQ(Placement(first), tabbed.PageRect());
  EXPECT_EQ(Placement(second), tabbed.PageRect());
  // Without this the two checks above would also pass if nothing had moved.
  EXPECT_NE(tabbed.PageRect(), page);
}

TEST_F(PaneTest, PreviewPaneHoldsTheCaptionedGroupBoxAndTheLabel) {
  EXPECT_EQ(Placement(preview.GroupBox()), (Rect{10, 10, 190, 190}));
  EXPECT_EQ(wm().GetWindowText(preview.GroupBox()), "Preview");
  // The label is 20 high and centred in the square, (200 - 20) / 2 = 90, and keeps 15 pixels from
  // each side.
  EXPECT_EQ(Placement(preview.Label()), (Rect{15, 90, 185, 110}));
  EXPECT_EQ(wm().GetWindowText(preview.Label()), "No preview is available");
  preview.ShowNoPreviewLabel(false);
  EXPECT_FALSE(wm().IsWindowVisible(preview.Label()));
  preview.ShowNoPreviewLabel(true);
  EXPECT_TRUE(wm().IsWindowVisible(preview.Label()));
  // A frame made wider places both again.
  wm().MoveWindow(container.LowerFrame(), 0, 300, 240, 240);
  EXPECT_EQ(Placement(preview.GroupBox()), (Rect{10, 10, 230, 230}));
  EXPECT_EQ(Placement(preview.Label()), (Rect{15, 110, 225, 130}));
}

TEST_F(PaneTest, DestroyingTheContainerDestroysEveryPaneWindow) {
  // The handle is kept because it is looked up again after the window is gone; finding its pane
  // first gives the later null its meaning.
  const forms::Hwnd upper = container.UpperFrame();
  EXPECT_NE(PaneOf(upper), nullptr);
  ASSERT_TRUE(container.Destroy());
  EXPECT_FALSE(wm().IsWindow(upper));
  EXPECT_FALSE(wm().IsWindow(preview.GroupBox()));
  EXPECT_EQ(tabbed.Window(), 0);
  EXPECT_EQ(preview.Window(), 0);
  EXPECT_EQ(PaneOf(upper), nullptr);
}

// A pane that records the messages it is given.
class RecordingPane : public CPaneWindow {
 public:
  bool Create(forms::Hwnd parent, forms::Instance instance, const std::string&, const std::string&,
              std::int32_t) override {
    RegisterPaneClass("RecordingPane", instance);
    // The pane passes itself as the creation parameter, which lets the shared window procedure
    // find it for the new window.
    return forms::Desktop::Instance().Windows().CreateWindowEx(
               0, "RecordingPane", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 50, 50, parent,
               0, instance, this) != 0;
  }
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override {
    messages.push_back(msg);
    // Create does not store the handle, so it is taken from the first message; Window() depends on
    // this.
    if (msg == forms::WM_CREATE) window_ = hwnd;
    // Thrown after the message is recorded, to stand for a handler that fails.
    if (msg == forms::WM_USER) throw std::runtime_error("a failing handler");
    return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
  }
  std::vector<std::uint32_t> messages;
};

TEST_F(PaneTest, PaneGetsItsMessagesFromCreateOnAndFailuresAreSwallowed) {
  RecordingPane pane;
  ASSERT_TRUE(pane.Create(holder, host->ModuleHandle(), "", "", 0));
  ASSERT_FALSE(pane.messages.empty());
  EXPECT_EQ(pane.messages.front(), forms::WM_CREATE);
  // The exception must not come out of SendMessage; the sender sees 0 instead.
  EXPECT_EQ(wm().SendMessage(pane.Window(), forms::WM_USER, 0, 0), 0);
  const forms::Hwnd window = pane.Window();
  wm().DestroyWindow(window);
  // The recording pane never clears its handle itself, so the reset comes from the code it shares
  // with the other panes.
  EXPECT_EQ(pane.Window(), 0);
  EXPECT_EQ(PaneOf(window), nullptr);
}

}  // namespace
}  // namespace panely::test
