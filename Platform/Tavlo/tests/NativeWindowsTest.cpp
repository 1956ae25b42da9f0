// The host's windows as native windows of the forms layer: the main window
// and its thread, a drawing window's frame under the MDI client, an anchored
// window whose frame a library changes and closes, and what closing leaves.
#include "Forms/Core/Desktop.h"
#include "Forms/Windowing/WindowManager.h"
#include "HostFixture.h"

namespace tavlo::testing {
namespace {

// The window manager belongs to the one desktop of the process, so its state outlasts a single
// test. Tests therefore compare handles and counts they read themselves, not fixed numbers.
class NativeWindowsTest : public HostFixture {
 protected:
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // A window a library makes inside a host window.
  forms::Hwnd MakeChild(forms::Hwnd parent) {
    forms::WindowClass pane;
    pane.name = "TestPane";
    (void)wm().RegisterClass(pane);  // a second test finds it registered
    return wm().CreateWindowEx(0, "TestPane", "pane", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 50,
                               50, parent, 7, 0, nullptr);
  }
};

TEST_F(NativeWindowsTest, TheMainWindowIsTheHostWindowOnTheUserInterfaceThread) {
  const forms::Hwnd main = app->MainWindowHandle();
  ASSERT_TRUE(wm().IsWindow(main));
  EXPECT_EQ(wm().GetParent(main), 0);
  EXPECT_EQ(wm().GetWindowThreadProcessId(main), wm().GetCurrentThreadId());
  // The short handle keeps the low 15 bits, so it is never negative: 0x1A234 becomes 0x2234. It
  // cannot stand in for the full handle once that exceeds 0x7FFF.
  EXPECT_EQ(app->WindowHandle16(), static_cast<std::int16_t>(main & 0x7FFF));
  // While the host has the keyboard a dialog made without a parent is owned by it.
  forms::Desktop::Instance().ActivateHost();
  EXPECT_EQ(forms::Desktop::Instance().ParentlessOwner(), main);
  EXPECT_EQ(ole::GetProperty(app, "MainWindowHandle").ToInt32(), main);
}

TEST_F(NativeWindowsTest, ADrawingWindowSitsInAFrameUnderTheMdiClient) {
  const forms::Hwnd view = window->Handle();
  ASSERT_TRUE(wm().IsWindow(view));
  // The walk goes upward by parent: view, frame, MDI client, main window. Each step is checked
  // against what the object model reports for the same window.
  const forms::Hwnd frame = wm().GetParent(view);
  EXPECT_EQ(frame, window->ParentHandle());
  const forms::Hwnd mdiClient = wm().GetParent(frame);
  EXPECT_EQ(mdiClient, app->NativeWindows().MdiClient());
  EXPECT_EQ(wm().GetClassName(mdiClient), "MDIClient");
  EXPECT_EQ(wm().GetParent(mdiClient), app->MainWindowHandle());
  EXPECT_EQ(wm().GetWindowText(frame), doc->Name());

  // What is sent to the MDI client is kept, in order.
  const std::size_t before = app->NativeWindows().MdiClientMessages().size();
  wm().SendMessage(mdiClient, forms::WM_MDIRESTORE, static_cast<forms::WParam>(frame), 0);
  const auto& kept = app->NativeWindows().MdiClientMessages();
  // The count is compared with the one taken before, because the client may already have kept
  // messages from opening the drawing. The assertion also guards the call to back() below.
  ASSERT_EQ(kept.size(), before + 1);
  EXPECT_EQ(kept.back().message, forms::WM_MDIRESTORE);
  EXPECT_EQ(kept.back().wParam, static_cast<forms::WParam>(frame));
}

TEST_F(NativeWindowsTest, AnAnchoredWindowsFrameCanBeRestyledAndItsCloseClosesTheWindow) {
  // The last four arguments are left, top, width and height, and they apply to the frame, whose
  // rectangle is checked below.
  auto explorer = app->Windows()->Add("Project Explorer", 32, ole::Variant(9), 0, 0, 200, 500);
  const forms::Hwnd frame = explorer->ParentHandle();
  ASSERT_EQ(wm().GetParent(explorer->Handle()), frame);
  EXPECT_EQ(wm().GetParent(frame), app->MainWindowHandle());
  forms::Rect place;
  wm().GetWindowRect(frame, place);
  EXPECT_EQ(place.Width(), 200);
  EXPECT_EQ(place.Height(), 500);

  // The child stands for a library's own pane. Nothing here destroys it, so its end must come from
  // the closing of the window around it.
  const forms::Hwnd child = MakeChild(explorer->Handle());
  ASSERT_NE(child, 0);
  const std::uint32_t boxes = forms::WS_MINIMIZEBOX | forms::WS_MAXIMIZEBOX;
  const auto style = static_cast<std::uint32_t>(wm().GetWindowLong(frame, forms::GWL_STYLE));
  // Both boxes must be there at first, or the check after clearing them would prove nothing.
  ASSERT_EQ(style & boxes, boxes);
  wm().SetWindowLong(frame, forms::GWL_STYLE, static_cast<std::int32_t>(style & ~boxes));
  EXPECT_EQ(static_cast<std::uint32_t>(wm().GetWindowLong(frame, forms::GWL_STYLE)) & boxes, 0u);

  events->Clear();
  // The close is sent to the native frame and not called on the object, so this shows that the
  // message reaches the object model: the event is fired once and the window leaves the
  // collection, where only the drawing window stays.
  wm().SendMessage(frame, forms::WM_CLOSE);
  EXPECT_TRUE(explorer->IsClosed());
  EXPECT_EQ(events->Only("BeforeWindowClosed").size(), 1u);
  EXPECT_EQ(app->Windows()->Count(), 1);
  for (forms::Hwnd gone : {frame, explorer->Handle(), child})
    EXPECT_FALSE(wm().IsWindow(gone)) << gone;
}

TEST_F(NativeWindowsTest, AWindowAnchoredInAWindowGoesWithIt) {
  auto bar = window->SubWindows()->Add("Datasheet Navigator", 0x8000040, ole::Variant(10), 100, 0,
                                       300, 50);
  // A window anchored in a drawing window has its frame under the view itself, not under the main
  // window as the explorer in the test above.
  EXPECT_EQ(wm().GetParent(bar->ParentHandle()), window->Handle());
  const forms::Hwnd child = MakeChild(bar->Handle());
  // The frame's handle is read while the window is open. Afterwards it is just a number to ask the
  // window manager about.
  const forms::Hwnd frame = window->ParentHandle();
  window->Close();
  EXPECT_TRUE(bar->IsClosed());
  for (forms::Hwnd gone : {frame, bar->ParentHandle(), child})
    EXPECT_FALSE(wm().IsWindow(gone)) << gone;
}

TEST_F(NativeWindowsTest, TheHostTakesItsWindowsWithItWhenItGoes) {
  const forms::Hwnd main = app->MainWindowHandle();
  const forms::Hwnd view = window->Handle();
  // The fixture's own references are let go from the window up to the host, so that the last reset
  // ends the host. The two handles were saved first because the pointers are null from here on.
  window.reset();
  page.reset();
  doc.reset();
  app.reset();
  EXPECT_FALSE(wm().IsWindow(main));
  EXPECT_FALSE(wm().IsWindow(view));
  EXPECT_EQ(forms::Desktop::Instance().HostWindow(), 0);
}

}  // namespace
}  // namespace tavlo::testing
