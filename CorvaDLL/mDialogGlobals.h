// mDialogGlobals: the system's shared dialog routines, kept once here: the
// message box that goes through the shared services, the system's plain
// message box, the array count and the East Asian font rule every dialog of
// the system applies when it loads. The core, the drawings and dialogs
// libraries and the database library's New Project dialog call them.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace forms {
class Form;
}

namespace corva {

class CProcessGlobals;

// Message box buttons, icons and answers.
enum MsgBoxStyle : std::int32_t {
  kMbOkOnly = 0,
  kMbOkCancel = 1,
  kMbYesNoCancel = 3,
  kMbYesNo = 4,
  kMbCritical = 16,
  kMbQuestion = 32,
  kMbExclamation = 48,
  kMbInformation = 64,
  kMbSetForeground = 0x10000,
};
enum MsgBoxResult : std::int32_t { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a message box through the shared services' LogMsgBox (which brings
// it to the front and logs it), titled with the solution name when the title
// is empty; when that fails, or there are no shared services, a plain message
// box with the same arguments. Answers the button, 0 when both fail; never
// raises. `globals` is the caller's reference to the shared services.
std::int32_t ShowMessage(const CProcessGlobals* globals, const std::string& prompt, std::int32_t buttons,
                         const std::string& title = {}, const std::string& helpFile = {},
                         std::int32_t context = 0);

// The system's message box (through the forms layer, whose driver answers
// it headless). Answers the button pressed.
std::int32_t SystemMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title,
                              const std::string& helpFile = {}, std::int32_t context = 0);

// Elements of a dimension of an array; 0 for anything without elements.
std::int32_t ArrayCount(const ole::Variant& array, std::int16_t dimension);

// The font rule for East Asian locales: under the user's default locale 1028,
// 1041, 1042 or 2052 the form and each of its controls that has a font get
// that locale's character set, face and 9 points, in this order; any other
// locale changes nothing. A setting that fails is logged and the rest go on;
// it never raises.
void SetProperFont(forms::Form& form);

}  // namespace corva
