/*
 * Builds a small bar of four owner-drawn buttons around a read-only text, paints the buttons, and
 * turns a press into a navigation request to the owner. Create must come before CreateControls,
 * which in turn must come before SetRecordState, since each uses windows made by the one before.
 * One index runs through the control table, the window handles, the positions and the first five
 * bitmap slots. The enabled state set by SetRecordState comes back in the draw messages, where it
 * selects the greyed pictures.
 */
#include "Panely/Navigator/CNavBarWindow.h"

#include "Forms/Core/Desktop.h"
#include "Panely/Common/mResources.h"
#include "Panely/Navigator/INavigatorOwner.h"
#include "Panely/Navigator/INavigatorOwner.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {
namespace {

constexpr std::string_view kBarClass = "NavBarWindow";
constexpr int kColorWindow = 5;  // the system window colour, for the text field's brush
constexpr std::int32_t kPictureSize = 12;

// The control table every bar shares.
struct ControlRow {
  bool button;            // an owner-drawn button, else the record text
  std::int32_t width;     // pixels
  std::int32_t bitmap;    // resource, 0 for none
  std::string_view word;  // sent by a button
};
// The rows must stay in the order of the Control enum, because kPrevious and kNext index this
// table's windows and pictures directly.
constexpr ControlRow kControls[CNavBarWindow::kControlCount] = {
    {true, 25, 116, "FIRS"}, {true, 25, 117, "PREV"}, {false, 100, 0, ""},
    {true, 25, 118, "NEXT"}, {true, 25, 119, "LAST"},
};
constexpr std::int32_t kPreviousGreyed = 120;
constexpr std::int32_t kNextGreyed = 121;

forms::WindowManager& Wm() { return forms::Desktop::Instance().Windows(); }
forms::Gdi& Graphics() { return forms::Desktop::Instance().Graphics(); }

// Gives 0 when the resource has no such bitmap, and the destructor skips a slot holding 0.
forms::Hgdi LoadPicture(forms::Instance resource, std::int32_t id) {
  const auto picture = LoadBitmap(resource, id);
  return picture ? Graphics().CreateBitmap(*picture) : 0;
}

}  // namespace

CNavBarWindow::CNavBarWindow(INavigatorOwner* owner, std::int32_t recordKey,
                             std::int32_t controlHeight, std::int32_t gap)
    : owner_(owner), recordKey_(recordKey), controlHeight_(controlHeight), gap_(gap) {}

CNavBarWindow::~CNavBarWindow() {
  // Live gives null when there is no desktop any more; the graphics handles are then left alone
  // instead of being deleted through it.
  if (forms::Desktop* desktop = forms::Desktop::Live()) {
    for (forms::Hgdi& bitmap : bitmaps_)
      if (bitmap != 0) desktop->Graphics().DeleteObject(std::exchange(bitmap, 0));
    if (textFont_ != 0) desktop->Graphics().DeleteObject(std::exchange(textFont_, 0));
  }
}

bool CNavBarWindow::Create(forms::Hwnd parent, forms::Instance instance, const std::string&,
                           const std::string&, std::int32_t) {
  RegisterPaneClass(kBarClass, instance);
  forms::Rect client;
  Wm().GetClientRect(parent, client);
  const forms::Hwnd created =
      Wm().CreateWindowEx(forms::WS_EX_CLIENTEDGE | forms::WS_EX_NOPARENTNOTIFY, kBarClass, "",
                          forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS, 0, 0,
                          client.Width(), client.Height(), parent, 0, instance, this);
  // WM_CREATE may have stored the handle already; this assignment also brings the member back to 0
  // when creation failed.
  window_ = created;
  return created != 0;
}

// Centres the row of controls, or starts it one gap from the left when the client is too narrow.
// With the default gap of 5 the total is 4 * 5 + 200 = 220. A client 300 wide gives 150 - 110 = 40
// for the first control and then 70, 100, 205 and 235. Below 225 the row starts at 5 and may run
// past the right edge.
void CNavBarWindow::LayoutControls(std::int32_t clientWidth) {
  std::int32_t total = gap_ * (kControlCount - 1);
  for (const ControlRow& row : kControls) total += row.width;
  x_[0] = clientWidth >= total + gap_ ? clientWidth / 2 - total / 2 : gap_;
  for (int k = 1; k < kControlCount; ++k) x_[k] = x_[k - 1] + kControls[k - 1].width + gap_;
}

bool CNavBarWindow::CreateControls(forms::Instance resource) {
  if (window_ == 0 || !Wm().IsWindow(window_)) return false;
  resource_ = resource;
  forms::Rect client;
  Wm().GetClientRect(window_, client);
  LayoutControls(client.Width());
  // Ten is half the default control height of 20, so a client 46 high puts the controls at 23 - 10
  // = 13.
  const std::int32_t y = client.Height() / 2 - 10;
  for (int k = 0; k < kControlCount; ++k) {
    const ControlRow& row = kControls[k];
    forms::Hwnd control = 0;
    if (row.button) {
      // The picture goes into the slot of its control; slot 2 stays 0 because the text row is no
      // button.
      bitmaps_[k] = LoadPicture(resource, row.bitmap);
      control = Wm().CreateWindowEx(
          forms::WS_EX_NOPARENTNOTIFY, "Button", "",
          forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS | forms::BS_OWNERDRAW, x_[k],
          y, row.width, controlHeight_, window_, 0, resource, this);
    } else {
      control = Wm().CreateWindowEx(
          forms::WS_EX_CLIENTEDGE | forms::WS_EX_NOPARENTNOTIFY, "Edit", "",
          forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS | forms::ES_READONLY, x_[k],
          y, row.width, controlHeight_, window_, 0, resource, this);
      textField_ = control;
    }
    controls_[k] = control;
  }
  const std::string face = LoadString(resource, str::kFontFace).value_or("Arial");
  const forms::Hgdi dc = Graphics().GetDC(textField_);
  // Converts 8 points to pixels: at 96 dots per inch, 8 * 96 / 72 rounds to 11. The minus sign
  // asks the font mapper for a character height rather than a cell height.
  const std::int32_t height =
      -forms::MulDiv(8, Graphics().GetDeviceCaps(dc, forms::LOGPIXELSY), 72);
  Graphics().ReleaseDC(textField_, dc);
  textFont_ = Graphics().CreateFont(height, forms::FW_THIN, face);
  // The edit control uses the font without owning it, so the handle is kept in a member and
  // deleted with the bar. The last argument asks for an immediate redraw.
  Wm().SendMessage(textField_, forms::WM_SETFONT, static_cast<forms::WParam>(textFont_), 1);
  // The greyed pictures follow the five control slots, and DrawButton picks them by these fixed
  // indexes.
  bitmaps_[5] = LoadPicture(resource, kPreviousGreyed);
  bitmaps_[6] = LoadPicture(resource, kNextGreyed);
  return true;
}

// The text field is passed over, so its handle gives -1 just like a foreign window.
int CNavBarWindow::ButtonOf(forms::Hwnd item) const {
  for (int k = 0; k < kControlCount; ++k)
    if (kControls[k].button && controls_[k] == item) return k;
  return -1;
}

void CNavBarWindow::DrawButton(const forms::DrawItemStruct& item, int button, bool pushed) {
  forms::Hgdi picture = bitmaps_[static_cast<std::size_t>(button)];
  const bool disabled = item.itemState == forms::ODS_DISABLED;
  // Only PREV and NEXT have greyed pictures, matching SetRecordState, which never disables FIRST
  // or LAST.
  if (disabled && button == kPrevious) picture = bitmaps_[5];
  if (disabled && button == kNext) picture = bitmaps_[6];
  std::uint32_t state = forms::DFCS_BUTTONPUSH;
  if (pushed) state |= forms::DFCS_PUSHED;
  if (disabled && !pushed) state |= forms::DFCS_INACTIVE;
  Graphics().DrawFrameControl(item.hdc, item.rcItem, forms::DFC_BUTTON, state);
  // Centres the 12-pixel picture: in a button 25 wide and 20 high with its corner at 0, 0 it lands
  // at 12 - 6 = 6 and 10 - 6 = 4.
  std::int32_t x = (item.rcItem.left + item.rcItem.right) / 2 - kPictureSize / 2;
  std::int32_t y = (item.rcItem.top + item.rcItem.bottom) / 2 - kPictureSize / 2;
  // The picture moves right and down by the width of a border edge, so that it seems to sink with
  // the pushed frame.
  if (pushed) {
    x += Wm().GetSystemMetrics(forms::SM_CXEDGE);
    y += Wm().GetSystemMetrics(forms::SM_CYEDGE);
  }
  Graphics().DrawBitmap(item.hdc, picture, x, y, kPictureSize, kPictureSize);
}

forms::LResult CNavBarWindow::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                         forms::LParam lParam) {
  switch (msg) {
    case forms::WM_CREATE:
      window_ = hwnd;
      break;
    case forms::WM_SIZE:
      // The bar is laid out once, at creation.
      if (wParam != forms::SIZE_MINIMIZED && window_ != 0) return 0;
      break;
    case forms::WM_CLOSE:
      (void)Destroy();
      break;
    case forms::WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const forms::DrawItemStruct*>(lParam);
      const int button = item ? ButtonOf(item->hwndItem) : -1;
      if (button < 0) break;
      // A full repaint draws the button raised and sends nothing; requests come from the selection
      // change below.
      if (item->itemAction == forms::ODA_DRAWENTIRE) {
        DrawButton(*item, button, false);
        return 1;
      }
      if (item->itemAction == forms::ODA_SELECT) {
        // Going down reports the button as both selected and focused. Letting go is a selection
        // change too, but without the selected bit, so it only redraws the button raised and one
        // press sends one request.
        const bool down = item->itemState == (forms::ODS_SELECTED | forms::ODS_FOCUS);
        DrawButton(*item, button, down);
        if (down) SendNavigation(std::string(kControls[button].word));
        return 1;
      }
      break;
    }
    // A read-only edit control asks for its colours with this message, not with the one for
    // editable fields. The returned brush gives it the window background, and the transparent mode
    // lets that show behind the letters.
    case forms::WM_CTLCOLORSTATIC:
      if (static_cast<forms::Hwnd>(lParam) == textField_) {
        Graphics().SetBkMode(static_cast<forms::Hgdi>(wParam), forms::TRANSPARENT);
        return Graphics().GetSysColorBrush(kColorWindow);
      }
      break;
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

// Sets the text first and leaves the buttons untouched when that fails. A state outside the four
// known ones changes only the text and still returns true.
bool CNavBarWindow::SetRecordState(std::int32_t state, const std::string& text) {
  if (!Wm().SetWindowText(textField_, text)) return false;
  const auto enable = [&](int control, bool on) { Wm().EnableWindow(controls_[control], on); };
  switch (state) {
    case pidNavRecordFirst:
      enable(kPrevious, false);
      enable(kNext, true);
      break;
    case pidNavRecordMid:
      enable(kPrevious, true);
      enable(kNext, true);
      break;
    case pidNavRecordLast:
      enable(kPrevious, true);
      enable(kNext, false);
      break;
    case pidNavRecordOnly:
      enable(kPrevious, false);
      enable(kNext, false);
      break;
    default:
      break;
  }
  return true;
}

void CNavBarWindow::SendNavigation(const std::string& word) {
  // The flag is raised before the request goes out, so it already stands if the answer arrives
  // during the call. For NEXT and the key 1234 the request reads NAVNEXT1234.
  owner_->SetRefreshPending();
  (void)owner_->SendNavRespond("NAV" + word + std::to_string(recordKey_), recordKey_);
}

}  // namespace panely
