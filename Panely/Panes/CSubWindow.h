// CSubWindow: the container of the Project Explorer's window. It splits its
// area into an upper frame, which the user resizes at its bottom edge, and a
// square lower frame as wide as the container. The upper frame starts b
// pixels above and left of the container and is 2b wider, so only its
// bottom border lies inside; the tabbed pane's split ratio gives its height.
#pragma once

#include "Panely/Panes/CPaneWindow.h"

namespace panely {

class CTabbedWindow;

class CSubWindow : public CPaneWindow {
 public:
  bool Create(forms::Hwnd parent, forms::Instance instance, const std::string& caption,
              const std::string& face, std::int32_t size) override;
  // The two frames, with their panes as creation parameters.
  bool CreateFrames(forms::Instance instance, CPaneWindow* upper, CPaneWindow* lower);
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override;

  void SetTabbedPane(CTabbedWindow* tabbed) { tabbed_ = tabbed; }
  forms::Hwnd UpperFrame() const { return upper_; }
  forms::Hwnd LowerFrame() const { return lower_; }
  double RatioCopy() const { return ratioCopy_; }

  // The upper frame's height for a client area and a split ratio: the least
  // height ch - cw + b for a ratio out of range, or when the container is no
  // wider than b.
  static std::int32_t UpperHeight(std::int32_t cw, std::int32_t ch, double ratio);

 private:
  forms::Hwnd created_ = 0;
  forms::Hwnd upper_ = 0;
  forms::Hwnd lower_ = 0;
  double ratioCopy_ = -1.0;
  CTabbedWindow* tabbed_ = nullptr;
};

}  // namespace panely
