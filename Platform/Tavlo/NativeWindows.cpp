/*
 * Builds the host's window tree in the forms layer and records what its MDI client is sent. A
 * window procedure is a plain function with no object, so ClientProc finds the right message list
 * by looking up the window handle in a shared map. Creating or predicting a drawing window first
 * goes through EnsureFrame, because the desktop may have been replaced since the last call.
 */
#include "Tavlo/NativeWindows.h"

#include <unordered_map>

#include "Forms/Desktop.h"

namespace tavlo {
namespace {

constexpr const char* kFrameClass = "TavloFrame";
constexpr const char* kClientClass = "MDIClient";
constexpr const char* kDrawingFrameClass = "TavloDrawingFrame";
constexpr const char* kViewClass = "TavloView";

// Where each MDI client keeps its messages. Made once and never destroyed,
// so a window that outlives its host at the end of the process finds it.
std::unordered_map<forms::Hwnd, std::vector<NativeMessage>*>& Logs() {
  static auto* logs = new std::unordered_map<forms::Hwnd, std::vector<NativeMessage>*>();
  return *logs;
}

forms::LResult ClientProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                          forms::LParam lParam) {
  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  // Creation messages arrive while CreateWindowEx is still running, before EnsureFrame has entered
  // the new handle in the map; they are passed on unrecorded.
  if (msg == forms::WM_NCCREATE || msg == forms::WM_CREATE)
    return windows.DefWindowProc(hwnd, msg, wParam, lParam);
  if (const auto found = Logs().find(hwnd); found != Logs().end())
    found->second->push_back({msg, wParam, lParam});
  return windows.DefWindowProc(hwnd, msg, wParam, lParam);
}

forms::LResult PlainProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                         forms::LParam lParam) {
  return forms::Desktop::Instance().Windows().DefWindowProc(hwnd, msg, wParam, lParam);
}

// The classes are registered once per desktop (a test may start a fresh one).
void RegisterClasses(forms::WindowManager& windows) {
  for (const auto& [name, proc] :
       {std::pair{kFrameClass, &PlainProc}, std::pair{kClientClass, &ClientProc},
        std::pair{kDrawingFrameClass, &PlainProc}, std::pair{kViewClass, &PlainProc}}) {
    // Lets EnsureFrame call this every time: classes the desktop already has are skipped.
    if (windows.GetClassInfo(0, name)) continue;
    forms::WindowClass windowClass;
    windowClass.name = name;
    windowClass.proc = proc;
    windows.RegisterClass(windowClass);
  }
}

}  // namespace

NativeWindows::NativeWindows() { EnsureFrame(); }

// The map holds a raw pointer to messages_, so the entry must go before the object does. A client
// window that lives on then gets default handling only.
NativeWindows::~NativeWindows() { Logs().erase(client_); }

void NativeWindows::EnsureFrame() {
  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  RegisterClasses(windows);
  if (client_ != 0 && windows.IsWindow(client_)) return;
  // Drops the entry of a client that no longer exists; on the first call the handle is 0 and
  // nothing is found. messages_ is not cleared, so messages from an earlier client stay in the
  // list.
  Logs().erase(client_);
  frame_ = windows.CreateWindowEx(0, kFrameClass, "Tavlo", forms::WS_VISIBLE, 0, 0, 1024, 768, 0, 0,
                                  0, nullptr);
  client_ = windows.CreateWindowEx(0, kClientClass, "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0,
                                   1024, 700, frame_, 0, 0, nullptr);
  Logs()[client_] = &messages_;
}

NativeWindows::DrawingWindow NativeWindows::CreateDrawingWindow(const std::string& caption) {
  EnsureFrame();
  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  DrawingWindow made;
  made.frame =
      windows.CreateWindowEx(0, kDrawingFrameClass, caption, forms::WS_CHILD | forms::WS_VISIBLE, 0,
                             0, 800, 600, client_, 0, 0, nullptr);
  made.view = windows.CreateWindowEx(0, kViewClass, "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0,
                                     800, 600, made.frame, 0, 0, nullptr);
  return made;
}

std::int32_t NativeWindows::NextViewHandle() {
  // Must come before the peek: making the frame and client uses up handles itself.
  EnsureFrame();
  // Handles are handed out in steps of two: the frame takes the next, the view the one after.
  return forms::Desktop::Instance().Windows().PeekNextHandle() + 2;
}

void NativeWindows::DestroyDrawingWindow(std::int32_t frame) {
  (void)forms::Desktop::Instance().Windows().DestroyWindow(frame);
}

}  // namespace tavlo
