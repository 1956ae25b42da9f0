// Dialogs made from templates (the built-in class "#32770"): the template
// gives the dialog and its controls in dialog units, which follow the
// template's font (8 points: 6 x 13 pixels per 4 x 8 units). The dialog
// procedure sees every message first; what it does not handle gets the
// dialog's default processing (WM_CLOSE becomes WM_COMMAND IDCANCEL).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

constexpr std::uint32_t DS_SETFONT = 0x40;
constexpr std::uint32_t DS_MODALFRAME = 0x80;

struct DialogItem {
  std::string className;    // "Button", "Static", "msctls_progress32" ...
  std::string text;         // caption
  std::intptr_t id = 0;     // control id
  std::uint32_t style = 0;  // WS_CHILD and WS_VISIBLE are added
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx, cy the client area
  std::string title;
  std::string fontName = "MS Sans Serif";
  std::int16_t pointSize = 8;
  std::vector<DialogItem> items;
};

// Answers non-zero for a message it handled.
using DialogProc = std::function<std::intptr_t(Hwnd, std::uint32_t, WParam, LParam)>;

class NativeDialog : public NativeControl {
 public:
  static WindowClass Class();

  // A modeless dialog: creates it and its controls, sets the font, sends
  // WM_INITDIALOG with `init`. Answers 0 when the template's controls cannot
  // all be made.
  static Hwnd CreateDialogIndirectParam(Instance instance, const DialogTemplate& dialog, Hwnd owner,
                                        DialogProc proc, LParam init);
  // Ends a dialog: keeps the result and destroys the window.
  static bool EndDialog(Hwnd dialog, std::intptr_t result);
  // Dialog units -> pixels for a dialog's font.
  static Rect MapDialogRect(const DialogTemplate& dialog, Rect units);

  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;

 private:
  DialogProc proc_;
};

}  // namespace forms
