// Types and numbers of the native windowing layer: handles, messages, styles
// and flags with the values the windowing interface gives them, so code that
// stores a style or sends a message by number keeps working. Native windows
// measure in pixels; forms and controls measure in twips.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace forms {

// Window handles are 32-bit numbers: the system keeps them as such (decimal
// keys of navigation records, handles handed to the help viewer).
using Hwnd = std::int32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using Instance = std::intptr_t;  // module instance handle

using WindowProc = std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)>;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};

std::string ToString(const Rect& r);  // "left,top,right,bottom"

// Passed with WM_NCCREATE and WM_CREATE in lParam (a pointer to it).
struct CreateStruct {
  void* createParams = nullptr;  // the creation parameter given to CreateWindowEx
  Instance instance = 0;
  std::intptr_t menu = 0;  // child id
  Hwnd parent = 0;
  std::int32_t cy = 0, cx = 0, y = 0, x = 0;
  std::uint32_t style = 0;
  std::string name;
  std::string className;
  std::uint32_t exStyle = 0;
};

// Every WM_NOTIFY's lParam points to a structure that begins with this header.
struct NotifyHeader {
  Hwnd hwndFrom = 0;
  std::uintptr_t idFrom = 0;
  std::int32_t code = 0;
};

// WM_DRAWITEM's lParam.
struct DrawItemStruct {
  std::uint32_t ctlType = 0;  // ODT_BUTTON
  std::uint32_t ctlId = 0;
  std::uint32_t itemId = 0;
  std::uint32_t itemAction = 0;  // ODA_*
  std::uint32_t itemState = 0;   // ODS_*
  Hwnd hwndItem = 0;
  std::intptr_t hdc = 0;
  Rect rcItem;
};

// A posted message.
struct Msg {
  Hwnd hwnd = 0;
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

// Messages.
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_ENABLE = 0x000A;
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_GETTEXT = 0x000D;
constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_DRAWITEM = 0x002B;
constexpr std::uint32_t WM_SETFONT = 0x0030;
constexpr std::uint32_t WM_GETFONT = 0x0031;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_NCCREATE = 0x0081;
constexpr std::uint32_t WM_NCDESTROY = 0x0082;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_INITDIALOG = 0x0110;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_SIZING = 0x0214;
constexpr std::uint32_t WM_MDIRESTORE = 0x0223;
constexpr std::uint32_t WM_USER = 0x0400;

// WM_SIZE kinds, WM_SIZING edges.
constexpr WParam SIZE_RESTORED = 0;
constexpr WParam SIZE_MINIMIZED = 1;
constexpr WParam SIZE_MAXIMIZED = 2;
constexpr WParam WMSZ_LEFT = 1;
constexpr WParam WMSZ_RIGHT = 2;
constexpr WParam WMSZ_TOP = 3;
constexpr WParam WMSZ_BOTTOM = 6;

// Window styles.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000u;
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_CHILD = 0x40000000u;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000u;
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
constexpr std::uint32_t WS_DISABLED = 0x08000000u;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
constexpr std::uint32_t WS_BORDER = 0x00800000u;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000u;
constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
constexpr std::uint32_t WS_HSCROLL = 0x00100000u;
constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;
constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr std::uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004u;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020u;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200u;

// Control styles.
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t BS_GROUPBOX = 0x7;
constexpr std::uint32_t BS_OWNERDRAW = 0xB;
constexpr std::uint32_t SS_CENTER = 0x1;
constexpr std::uint32_t SS_CENTERIMAGE = 0x200;
constexpr std::uint32_t SS_ENDELLIPSIS = 0x4000;
constexpr std::uint32_t ES_READONLY = 0x800;
constexpr std::uint32_t TCS_BOTTOM = 0x2;
constexpr std::uint32_t TCS_TOOLTIPS = 0x4000;
constexpr std::uint32_t TVS_HASBUTTONS = 0x1;
constexpr std::uint32_t TVS_HASLINES = 0x2;
constexpr std::uint32_t TVS_LINESATROOT = 0x4;
constexpr std::uint32_t TVS_SHOWSELALWAYS = 0x20;
constexpr std::uint32_t TVS_CHECKBOXES = 0x100;

// The built-in progress bar class and its messages: the ones up to
// PBM_SETRANGE32 move the bar or change its range, the last two read it.
constexpr std::string_view kProgressBarClass = "msctls_progress32";
constexpr std::uint32_t PBM_SETRANGE = WM_USER + 1;
constexpr std::uint32_t PBM_SETPOS = WM_USER + 2;
constexpr std::uint32_t PBM_DELTAPOS = WM_USER + 3;
constexpr std::uint32_t PBM_SETSTEP = WM_USER + 4;
constexpr std::uint32_t PBM_STEPIT = WM_USER + 5;
constexpr std::uint32_t PBM_SETRANGE32 = WM_USER + 6;
constexpr std::uint32_t PBM_GETRANGE = WM_USER + 7;
constexpr std::uint32_t PBM_GETPOS = WM_USER + 8;

// GetWindowLong indexes.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_USERDATA = GWL_USERDATA;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags and z-order places.
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;
constexpr Hwnd HWND_TOP = 0;
constexpr Hwnd HWND_BOTTOM = 1;
constexpr Hwnd HWND_TOPMOST = -1;
constexpr Hwnd HWND_NOTOPMOST = -2;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

// Cursors (resource ids of the system cursors).
constexpr std::intptr_t IDC_ARROW = 32512;
constexpr std::intptr_t IDC_IBEAM = 32513;
constexpr std::intptr_t IDC_WAIT = 32514;

// Dialog box command ids and button notifications.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr std::uint32_t BN_CLICKED = 0;
constexpr std::uint32_t BM_CLICK = 0x00F5;

// Owner draw.
constexpr std::uint32_t ODT_BUTTON = 4;
constexpr std::uint32_t ODA_DRAWENTIRE = 1;
constexpr std::uint32_t ODA_SELECT = 2;
constexpr std::uint32_t ODA_FOCUS = 4;
constexpr std::uint32_t ODS_SELECTED = 0x1;
constexpr std::uint32_t ODS_DISABLED = 0x4;
constexpr std::uint32_t ODS_FOCUS = 0x10;

// Common-control notification codes.
constexpr std::int32_t NM_CLICK = -2;
constexpr std::int32_t NM_DBLCLK = -3;
constexpr std::int32_t NM_RCLICK = -5;
constexpr std::int32_t TVN_SELCHANGED = -402;
constexpr std::int32_t TVN_ITEMEXPANDED = -406;
constexpr std::int32_t TCN_SELCHANGE = -551;
constexpr std::int32_t TCN_SELCHANGING = -552;

// Keyboard hooks.
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

// Virtual keys.
constexpr std::int16_t VK_BACK = 8;
constexpr std::int16_t VK_TAB = 9;
constexpr std::int16_t VK_RETURN = 13;
constexpr std::int16_t VK_SHIFT = 16;
constexpr std::int16_t VK_CONTROL = 17;
constexpr std::int16_t VK_MENU = 18;
constexpr std::int16_t VK_ESCAPE = 27;
constexpr std::int16_t VK_SPACE = 32;
constexpr std::int16_t VK_PRIOR = 33;
constexpr std::int16_t VK_NEXT = 34;
constexpr std::int16_t VK_END = 35;
constexpr std::int16_t VK_HOME = 36;
constexpr std::int16_t VK_LEFT = 37;
constexpr std::int16_t VK_UP = 38;
constexpr std::int16_t VK_RIGHT = 39;
constexpr std::int16_t VK_DOWN = 40;
constexpr std::int16_t VK_DELETE = 46;
constexpr std::int16_t VK_F1 = 112;
constexpr std::int16_t VK_F2 = 113;
constexpr std::int16_t VK_F4 = 115;

}  // namespace forms
