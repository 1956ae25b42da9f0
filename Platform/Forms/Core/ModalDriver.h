// The driver of modal moments. Headless, nobody sits at the screen: whenever
// the toolkit would wait for a person (a form shown modally, a message box,
// an input box, a file dialog, a popup menu) it asks the installed driver
// instead. A test installs a ScriptedDriver; a scripted session installs one
// whose handlers come from its script. The default driver answers nothing
// and fails with an error that names what was asked, so a run never hangs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Forms/Common/WindowDefs.h"

namespace forms {

class Form;

// A message box as it is asked for.
struct MessageBoxRequest {
  std::string prompt;        // the message text
  std::int32_t style = 0;    // buttons + icon + default button + flags
  std::string title;         // caption; empty when the caller gave none
  std::string helpFile;      // always passed, never shown
  std::int32_t context = 0;  // help topic
  Hwnd owner = 0;            // owner window of a native box, 0 for a toolkit box

  // The answers its buttons give, left to right (1 OK, 2 Cancel, 3 Abort,
  // 4 Retry, 5 Ignore, 6 Yes, 7 No).
  std::vector<std::int32_t> Buttons() const;
  // The answer of the default button (first, second or third by the style).
  std::int32_t DefaultAnswer() const;
  // The answer ESC or the close box gives: Cancel when the box has it, OK on
  // an OK-only box, 0 when the box cannot be closed that way.
  std::int32_t EscapeAnswer() const;
  bool Offers(std::int32_t answer) const;
  std::string Describe() const;
};

struct InputBoxRequest {
  std::string prompt;       // text above the box
  std::string title;        // caption
  std::string defaultText;  // the box's text when it opens
  std::string Describe() const;
};

// An open or save dialog as the common dialog asks for it.
struct FileDialogRequest {
  bool save = false;   // ShowSave rather than ShowOpen
  std::string title;   // DialogTitle
  std::string filter;  // "Text (*.txt)|*.txt|All (*.*)|*.*"
  std::int16_t filterIndex = 0;
  std::string initDir;     // InitDir
  std::string fileName;    // FileName before the dialog opens
  std::string defaultExt;  // DefaultExt
  std::int32_t flags = 0;  // cdlOFN* flags
  bool MultiSelect() const;
  std::string Describe() const;
};

// What a person chose in a file dialog: Cancel, or one or more files (full
// paths; several only where the dialog allows multi-selection).
struct FileDialogAnswer {
  bool cancelled = true;
  std::vector<std::string> files;
  static FileDialogAnswer Cancel() { return {}; }
  static FileDialogAnswer Files(std::vector<std::string> paths) {
    return {false, std::move(paths)};
  }
};

// One entry of a popup menu as it is shown.
struct PopupMenuItem {
  std::string caption;   // as written, with "&" access keys
  std::string shortcut;  // shortcut text shown beside it ("Ctrl+C"), may be empty
  std::int32_t id = 0;   // what choosing it answers (0 for separators and sub-menus)
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  std::int32_t depth = 0;  // 0 top level, 1 in a sub-menu ...
};

struct PopupMenuRequest {
  std::string owner;                 // form name, or the owner window's class
  std::vector<PopupMenuItem> items;  // in display order, sub-menus flattened
  std::int32_t x = 0;                // where it opens (screen pixels or form twips)
  std::int32_t y = 0;
  std::string Describe() const;
};

class ModalDriver {
 public:
  virtual ~ModalDriver() = default;

  // A form is shown modally and is visible: act on it (type, click, close)
  // until it is hidden or unloaded. Returning while the form is still shown
  // is a fault of the driver, reported by the toolkit.
  virtual void RunModal(Form& form) = 0;
  // The button pressed: one of request.Buttons().
  virtual std::int32_t AnswerMessageBox(const MessageBoxRequest& request) = 0;
  // The text confirmed, or nothing for Cancel.
  virtual std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) = 0;
  virtual FileDialogAnswer AnswerFileDialog(const FileDialogRequest& request) = 0;
  // The id of the item chosen, 0 when the menu is dismissed.
  virtual std::int32_t AnswerPopupMenu(const PopupMenuRequest& request) = 0;
  // A form was shown modeless; a driver may keep it to act on it later.
  virtual void ModelessShown(Form& form) { (void)form; }
};

}  // namespace forms
