#include "Tavlo/TavloNativeWindows.h"

#include "Forms/Core/Desktop.h"
#include "Forms/Windowing/WindowManager.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {
namespace {

using forms::Hwnd;
using forms::LParam;
using forms::LResult;
using forms::WParam;

constexpr const char* kMainClass = "TavloMainWindow";
constexpr const char* kMdiClientClass = "MDIClient";
constexpr const char* kFrameClass = "TavloFrame";
constexpr const char* kViewClass = "TavloView";
constexpr std::intptr_t kViewId = 1;  // the view's id inside its frame

constexpr std::uint32_t kFrameStyle = forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CAPTION |
                                      forms::WS_SYSMENU | forms::WS_THICKFRAME |
                                      forms::WS_MINIMIZEBOX | forms::WS_MAXIMIZEBOX |
                                      forms::WS_CLIPSIBLINGS | forms::WS_CLIPCHILDREN;
constexpr std::uint32_t kViewStyle =
    forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS | forms::WS_CLIPCHILDREN;

// What a frame knows of its host window: owned by the frame, freed with it.
struct FrameLink {
  std::weak_ptr<TavloWindow> window;
};

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

// Keeps a child filling its parent's client area.
void Fill(Hwnd parent, Hwnd child) {
  forms::Rect client;
  if (child != 0 && Windows().GetClientRect(parent, client))
    Windows().MoveWindow(child, 0, 0, client.Width(), client.Height(), true);
}

LResult MainProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case forms::WM_SIZE:
      Fill(hwnd, static_cast<Hwnd>(Windows().GetWindowLongPtr(hwnd, forms::GWLP_USERDATA)));
      return 0;
    case forms::WM_CLOSE:
      return 0;  // the host ends through Quit, never by its window alone
    default:
      return Windows().DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LResult MdiClientProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  if (auto* kept = reinterpret_cast<std::vector<forms::Msg>*>(
          Windows().GetWindowLongPtr(hwnd, forms::GWLP_USERDATA)))
    kept->push_back(forms::Msg{hwnd, msg, wParam, lParam});
  return Windows().DefWindowProc(hwnd, msg, wParam, lParam);
}

LResult FrameProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  forms::WindowManager& wm = Windows();
  auto* link = reinterpret_cast<FrameLink*>(wm.GetWindowLongPtr(hwnd, forms::GWLP_USERDATA));
  switch (msg) {
    case forms::WM_CLOSE:
      // Closing the host window destroys this frame.
      if (link)
        if (auto window = link->window.lock(); window && !window->IsClosed()) {
          window->Close();
          return 0;
        }
      break;
    case forms::WM_SIZE:
      Fill(hwnd, wm.GetDlgItem(hwnd, kViewId));
      return 0;
    case forms::WM_NCDESTROY:
      wm.SetWindowLongPtr(hwnd, forms::GWLP_USERDATA, 0);
      delete link;
      break;
    default:
      break;
  }
  return wm.DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterClasses(forms::WindowManager& wm, forms::Instance module) {
  // A class already registered for the module (an earlier host) stays as it is.
  const std::pair<const char*, forms::WindowProc> classes[] = {{kMainClass, MainProc},
                                                               {kMdiClientClass, MdiClientProc},
                                                               {kFrameClass, FrameProc},
                                                               {kViewClass, {}}};
  for (const auto& [name, proc] : classes) {
    if (wm.GetClassInfo(module, name)) continue;
    forms::WindowClass c;
    c.name = name;
    c.instance = module;
    c.proc = proc;
    c.cursor = forms::IDC_ARROW;
    (void)wm.RegisterClass(c);
  }
}

}  // namespace

forms::WindowManager* TavloNativeWindows::Manager() {
  forms::Desktop* desktop = forms::Desktop::Live();
  return desktop ? &desktop->Windows() : nullptr;
}

TavloNativeWindows::TavloNativeWindows(forms::Instance module) : module_(module) {
  forms::Desktop& desktop = forms::Desktop::Instance();
  manager_ = &desktop.Windows();
  RegisterClasses(*manager_, module_);
  const std::int32_t width = manager_->GetSystemMetrics(forms::SM_CXSCREEN);
  const std::int32_t height = manager_->GetSystemMetrics(forms::SM_CYSCREEN);
  main_ = manager_->CreateWindowEx(0, kMainClass, "Tavlo",
                                   forms::WS_OVERLAPPED | forms::WS_CAPTION | forms::WS_SYSMENU |
                                       forms::WS_THICKFRAME | forms::WS_MINIMIZEBOX |
                                       forms::WS_MAXIMIZEBOX | forms::WS_CLIPCHILDREN |
                                       forms::WS_VISIBLE,
                                   0, 0, width, height, 0, 0, module_, nullptr);
  mdiClient_ =
      manager_->CreateWindowEx(forms::WS_EX_CLIENTEDGE, kMdiClientClass, "",
                               forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPCHILDREN, 0, 0,
                               0, 0, main_, 0, module_, nullptr);
  manager_->SetWindowLongPtr(main_, forms::GWLP_USERDATA, mdiClient_);
  Fill(main_, mdiClient_);
  manager_->SetWindowLongPtr(mdiClient_, forms::GWLP_USERDATA,
                             reinterpret_cast<LParam>(&mdiMessages_));
  desktop.SetHostWindow(main_);
}

TavloNativeWindows::~TavloNativeWindows() {
  forms::WindowManager* wm = Manager();
  if (wm != manager_ || !wm->IsWindow(main_)) return;
  forms::Desktop& desktop = *forms::Desktop::Live();
  if (desktop.HostWindow() == main_) desktop.SetHostWindow(0);
  wm->SetWindowLongPtr(mdiClient_, forms::GWLP_USERDATA, 0);
  wm->DestroyWindow(main_);
}

TavloNativeWindows::Frame TavloNativeWindows::CreateDocumentWindow(
    const std::shared_ptr<TavloWindow>& window, const std::string& caption) {
  forms::Rect client;
  manager_->GetClientRect(mdiClient_, client);
  return CreateFrame(window, mdiClient_, kFrameStyle, caption, client);
}

TavloNativeWindows::Frame TavloNativeWindows::CreateAnchoredWindow(
    const std::shared_ptr<TavloWindow>& window, Hwnd container, const std::string& caption,
    forms::Rect place) {
  return CreateFrame(window, container != 0 ? container : main_, kFrameStyle, caption, place);
}

TavloNativeWindows::Frame TavloNativeWindows::CreateFrame(
    const std::shared_ptr<TavloWindow>& window, Hwnd container, std::uint32_t style,
    const std::string& caption, forms::Rect place) {
  Frame made;
  if (Manager() != manager_) return made;  // the desktop this host lived on is gone
  made.frame =
      manager_->CreateWindowEx(0, kFrameClass, caption, style, place.left, place.top, place.Width(),
                               place.Height(), container, 0, module_, nullptr);
  if (made.frame == 0) return made;
  manager_->SetWindowLongPtr(made.frame, forms::GWLP_USERDATA,
                             reinterpret_cast<LParam>(new FrameLink{window}));
  forms::Rect client;
  manager_->GetClientRect(made.frame, client);
  made.view = manager_->CreateWindowEx(0, kViewClass, "", kViewStyle, 0, 0, client.Width(),
                                       client.Height(), made.frame, kViewId, module_, nullptr);
  return made;
}

void TavloNativeWindows::Destroy(const Frame& frame) {
  forms::WindowManager* wm = Manager();
  if (wm && frame.frame != 0 && wm->IsWindow(frame.frame)) wm->DestroyWindow(frame.frame);
}

}  // namespace tavlo
