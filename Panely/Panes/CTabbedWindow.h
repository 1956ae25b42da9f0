// CTabbedWindow: the upper frame of the Project Explorer's container, with a
// tab control at its bottom ("Project", "Components") whose tabs each show
// one page. Dragging the frame's bottom edge sets the split ratio the
// container lays its frames out by: the share of the preview square (less
// the border allowance) that stays visible below the frame.
#pragma once

#include "Panely/Panes/CPaneWindow.h"

namespace panely {

class CTabbedWindow : public CPaneWindow {
 public:
  // Adopts the frame window and makes the tab control in it.
  bool Create(forms::Hwnd frame, forms::Instance instance, const std::string& caption,
              const std::string& face, std::int32_t size) override;
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override;
  bool Destroy() override;
  // A child window of the class "TTabbedWindow"; nothing in the system uses it.
  virtual forms::Hwnd CreateStandalone(forms::Hwnd parent, forms::Instance instance);

  void SetContainer(forms::Hwnd container) { container_ = container; }
  void SetPages(forms::Hwnd first, forms::Hwnd second) { first_ = first, second_ = second; }
  // Shows the first page and hides and disables the second.
  bool ShowFirstTab();

  forms::Hwnd TabControl() const { return tabControl_; }
  const forms::Rect& PageRect() const { return pageRect_; }
  double SplitRatio() const { return splitRatio_; }

 private:
  void ShowPage(forms::Hwnd shown, forms::Hwnd hidden);
  // The display area of the tab control placed at (m, m) with this size.
  forms::Rect DisplayArea(std::int32_t tabWidth, std::int32_t tabHeight) const;

  forms::Hwnd container_ = 0;
  forms::Hwnd frame_ = 0;
  forms::Hwnd tabControl_ = 0;
  forms::Hwnd first_ = 0;
  forms::Hwnd second_ = 0;
  forms::Rect pageRect_;
  double splitRatio_ = 0.99;
};

}  // namespace panely
