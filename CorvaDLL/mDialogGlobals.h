// mDialogGlobals: the core's copy of the two shared dialog routines (the
// dialogs and database libraries carry identical copies; the drawings
// library builds its message box on this one).
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace corva {

// Message box buttons, icons and answers.
enum MsgBoxStyle : std::int32_t {
  kMbOkOnly = 0,
  kMbOkCancel = 1,
  kMbYesNoCancel = 3,
  kMbYesNo = 4,
  kMbCritical = 16,
  kMbQuestion = 32,
  kMbInformation = 64,
  kMbSetForeground = 0x10000,
};
enum MsgBoxResult : std::int32_t { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a message box through CProcessGlobals::LogMsgBox, titled with the
// solution name when the title is empty; when that fails, a plain message
// box with the same arguments. Answers the button, 0 when both fail; never raises.
std::int32_t ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title = {},
                         const std::string& helpFile = {}, std::int32_t context = 0);

// The system's message box (through the forms layer, whose driver answers
// it headless). Answers the button pressed.
std::int32_t SystemMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title,
                              const std::string& helpFile = {}, std::int32_t context = 0);

// Elements of a dimension of an array; 0 for anything without elements.
std::int32_t ArrayCount(const ole::Variant& array, std::int16_t dimension);

}  // namespace corva
