// CPaneWindow: the base of every docked pane the library draws itself, as a
// plain child window inside a window the host lends it. Every pane class
// registers its window class with PaneWindowProc and passes the pane as the
// creation parameter, so the pane gets its window's messages from WM_CREATE
// on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Forms/Common/WindowDefs.h"
#include "Panely/Panes/IPaneMessages.h"

namespace panely {

class CPaneWindow : public IPaneMessages {
 public:
  CPaneWindow() = default;
  // A pane that still has its window destroys it first.
  virtual ~CPaneWindow();
  CPaneWindow(const CPaneWindow&) = delete;
  CPaneWindow& operator=(const CPaneWindow&) = delete;

  // Makes or adopts the pane's window.
  virtual bool Create(forms::Hwnd parent, forms::Instance instance, const std::string& caption,
                      const std::string& face, std::int32_t size) = 0;
  // The pane's message handling; the base passes every message on to
  // default processing.
  virtual forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                    forms::LParam lParam) override;
  // Destroys the window and forgets it.
  virtual bool Destroy();

  forms::Hwnd Window() const { return window_; }
  // The library whose string table gives the pane's captions.
  void SetTextModule(forms::Instance module) { textModule_ = module; }
  // The windows that keep this pane in their user data (PaneWindowProc),
  // from their WM_CREATE to their WM_DESTROY; the pane's own window is
  // forgotten at its WM_DESTROY.
  void KeepWindow(forms::Hwnd hwnd) override { keptWindows_.push_back(hwnd); }
  void LetGoOfWindow(forms::Hwnd hwnd) override {
    if (window_ == hwnd) window_ = 0;
    std::erase(keptWindows_, hwnd);
  }
  const std::vector<forms::Hwnd>& KeptWindows() const override { return keptWindows_; }

  // The sizing-border width s (SM_CXFRAME + SM_CXBORDER), the border
  // allowance b = 5s and the tab margin m = 4s, read at each use.
  static std::int32_t SizingBorder();
  static std::int32_t BorderAllowance() { return 5 * SizingBorder(); }
  static std::int32_t TabMargin() { return 4 * SizingBorder(); }

  // The font of a pane's controls: `size` points on the window's display,
  // weight 100, default character set; set on the window.
  static std::intptr_t MakeFont(forms::Hwnd hwnd, const std::string& face, std::int32_t size);
  static void FreeFont(std::intptr_t& font);

 protected:
  // A 100 x 100 child window of the class "TTabbedWindow" with this pane as
  // its creation parameter: the standalone creation of the panes that have
  // one (nothing in the system uses it).
  forms::Hwnd CreateStandaloneWindow(forms::Hwnd parent, forms::Instance instance,
                                     std::uint32_t frameStyle);

  forms::Hwnd window_ = 0;
  forms::Instance textModule_ = 0;
  // The font of the pane's controls (MakeFont), freed with the window.
  std::intptr_t font_ = 0;

 private:
  std::vector<forms::Hwnd> keptWindows_;
};

}  // namespace panely
