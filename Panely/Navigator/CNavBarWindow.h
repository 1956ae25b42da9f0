// CNavBarWindow: one record bar, a docked pane in the "Datasheet Navigator"
// window anchored to a run-mode datasheet window: FIRST, PREV, the record's
// text (read-only), NEXT and LAST. The buttons are drawn by the bar; a
// button sends its navigation request when it goes down (drawn pushed).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Forms/Windowing/Gdi.h"
#include "Panely/Panes/CPaneWindow.h"

namespace panely {

class INavigatorOwner;

class CNavBarWindow : public CPaneWindow {
 public:
  // The controls in bar order.
  enum Control { kFirst = 0, kPrevious = 1, kText = 2, kNext = 3, kLast = 4 };
  static constexpr int kControlCount = 5;

  // The bar sends its requests to the navigator's owner.
  CNavBarWindow(INavigatorOwner* owner, std::int32_t recordKey, std::int32_t controlHeight = 20,
                std::int32_t gap = 5);
  // Deletes the bitmaps; the base destroys the window when it still exists.
  ~CNavBarWindow() override;

  // Makes the bar window filling the parent; only the parent and the
  // instance are used.
  bool Create(forms::Hwnd parent, forms::Instance instance, const std::string& caption,
              const std::string& face, std::int32_t size) override;
  bool CreateControls(forms::Instance resource);
  void LayoutControls(std::int32_t clientWidth);
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override;
  bool SetRecordState(std::int32_t state, const std::string& text);
  void SendNavigation(const std::string& word);

  std::int32_t RecordKey() const { return recordKey_; }
  forms::Hwnd ControlWindow(int index) const { return controls_[static_cast<std::size_t>(index)]; }
  std::int32_t ControlX(int index) const { return x_[static_cast<std::size_t>(index)]; }

 private:
  int ButtonOf(forms::Hwnd item) const;  // -1 for none
  void DrawButton(const forms::DrawItemStruct& item, int button, bool pushed);

  INavigatorOwner* owner_;
  std::int32_t recordKey_;
  std::int32_t controlHeight_;
  std::int32_t gap_;
  std::array<forms::Hwnd, kControlCount> controls_{};
  std::array<std::int32_t, kControlCount> x_{};
  // FIRST, PREV, none, NEXT, LAST, PREV greyed, NEXT greyed.
  std::array<forms::Hgdi, 7> bitmaps_{};
  forms::Hwnd textField_ = 0;
  forms::Instance resource_ = 0;
  forms::Hgdi textFont_ = 0;
};

}  // namespace panely
