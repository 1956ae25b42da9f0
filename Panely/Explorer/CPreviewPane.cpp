/*
 * Builds a captioned group box and a centred label inside a frame window made elsewhere, and keeps
 * both in place as the frame changes size. Create stores the frame and the child handles;
 * WindowProc uses them to lay the children out anew and asks the attached preview, which may be
 * absent, to redraw. Both paths take their positions from the same two rectangle helpers, so a
 * change there reaches the first layout and the later ones alike.
 */
#include "Panely/Explorer/CPreviewPane.h"

#include "Forms/Core/Desktop.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CDrawingPreview.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {
namespace {

constexpr std::uint32_t kChildStyle = forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS;

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

// Where the group box and the label lie in a frame of w x h.
forms::Rect GroupBoxRect(std::int32_t w, std::int32_t h) {
  // In a square frame this leaves a margin of 10 on each side: 200 x 200 gives {10, 10, 190, 190}.
  return {10, h - w + 10, 10 + (w - 20), h - w + 10 + (h - 20)};
}
forms::Rect LabelRect(std::int32_t w, std::int32_t h) {
  // In a square frame the 20 rows of the label straddle the middle: 200 x 200 gives top 200 - 100
  // - 10 = 90 and bottom 110.
  const std::int32_t top = h - w / 2 - 10;
  return {15, top, 15 + (w - 30), top + 20};
}

}  // namespace

bool CPreviewPane::Create(forms::Hwnd frame, forms::Instance instance, const std::string&,
                          const std::string& face, std::int32_t size) {
  if (frame == 0) return false;
  window_ = frame;
  forms::WindowManager& wm = Windows();
  forms::Rect client;
  wm.GetClientRect(frame, client);
  const std::int32_t w = client.Width(), h = client.Height();
  const forms::Rect box = GroupBoxRect(w, h);
  groupBox_ = wm.CreateWindowEx(forms::WS_EX_TRANSPARENT | forms::WS_EX_NOPARENTNOTIFY, "BUTTON",
                                "", kChildStyle | forms::BS_GROUPBOX, box.left, box.top,
                                box.Width(), box.Height(), window_, 0, instance, this);
  // The old font is freed before its handle is overwritten. The new one is made against the group
  // box, so that window has to exist first; the label further down uses the same handle without
  // owning it.
  FreeFont(font_);
  font_ = MakeFont(groupBox_, face, size);
  wm.SetWindowText(groupBox_, LoadString(textModule_, str::kPreview).value_or(""));
  const forms::Rect label = LabelRect(w, h);
  label_ = wm.CreateWindowEx(
      forms::WS_EX_NOPARENTNOTIFY, "STATIC", LoadString(textModule_, str::kNoPreview).value_or(""),
      kChildStyle | forms::WS_DISABLED | forms::SS_ENDELLIPSIS | forms::SS_CENTERIMAGE |
          forms::SS_CENTER,
      label.left, label.top, label.Width(), label.Height(), window_, 0, instance, nullptr);
  wm.SendMessage(label_, forms::WM_SETFONT, static_cast<forms::WParam>(font_), 1);
  return true;
}

void CPreviewPane::ShowNoPreviewLabel(bool show) {
  Windows().ShowWindow(label_, show ? forms::SW_SHOW : forms::SW_HIDE);
  // Raises the label above the group box it overlaps, leaving its place, its size and the
  // activation as they are.
  Windows().SetWindowPos(label_, forms::HWND_TOP, 0, 0, 0, 0,
                         forms::SWP_NOMOVE | forms::SWP_NOSIZE | forms::SWP_NOACTIVATE);
}

forms::Hwnd CPreviewPane::CreateStandalone(forms::Hwnd parent, forms::Instance instance) {
  return CreateStandaloneWindow(parent, instance, forms::WS_CAPTION);
}

forms::LResult CPreviewPane::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                        forms::LParam lParam) {
  forms::WindowManager& wm = Windows();
  switch (msg) {
    case forms::WM_CTLCOLORSTATIC:
      if (preview_) preview_->Redraw();
      break;
    case forms::WM_SETCURSOR:
      wm.SetCursor(forms::IDC_ARROW);
      break;
    case forms::WM_SIZE: {
      // A minimized frame gives no useful size, so the children keep their last layout.
      if (wParam == forms::SIZE_MINIMIZED) break;
      const std::int32_t w = static_cast<std::int16_t>(lParam & 0xFFFF);
      const std::int32_t h = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
      if (groupBox_ != 0 && label_ != 0) {
        const forms::Rect box = GroupBoxRect(w, h), label = LabelRect(w, h);
        const std::intptr_t batch = wm.BeginDeferWindowPos(2);
        wm.DeferWindowPos(batch, groupBox_, forms::HWND_BOTTOM, box.left, box.top, box.Width(),
                          box.Height(), forms::SWP_NOACTIVATE);
        wm.DeferWindowPos(batch, label_, 0, label.left, label.top, label.Width(), label.Height(),
                          forms::SWP_NOZORDER | forms::SWP_NOACTIVATE);
        wm.EndDeferWindowPos(batch);
      }
      if (preview_) {
        preview_->Redraw();
        preview_->SetCaption("", CDrawingPreview::kCaptionKeep);
      }
      return 0;
    }
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace panely
