// Message boxes and the input box. Headless, each is a modal moment that
// the desktop's driver answers.
//
// Styles add up: buttons (vbOKOnly ... vbRetryCancel), an icon, the default
// button, and flags such as vbMsgBoxSetForeground. Answers are the pressed
// button: vbOK 1, vbCancel 2, vbAbort 3, vbRetry 4, vbIgnore 5, vbYes 6, vbNo 7.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Forms/Common/WindowDefs.h"

namespace forms {

enum MsgBoxStyle : std::int32_t {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096,
  vbMsgBoxHelpButton = 16384,
  vbMsgBoxSetForeground = 0x10000,
  vbMsgBoxRight = 0x80000,
  vbMsgBoxRtlReading = 0x100000,
};

enum MsgBoxResult : std::int32_t {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// The toolkit's message box. Raises 5 for a style whose buttons or icon do
// not exist; the answer is always one of the box's buttons.
std::int32_t MsgBox(std::string_view prompt, std::int32_t buttons = vbOKOnly,
                    std::string_view title = {}, std::string_view helpFile = {},
                    std::int32_t context = 0);

// The windowing layer's message box, owned by a window (0 for none).
std::int32_t MessageBoxOwned(Hwnd owner, std::string_view text, std::string_view caption,
                             std::uint32_t type);

// The toolkit's input box: the confirmed text, or "" when cancelled.
std::string InputBox(std::string_view prompt, std::string_view title = {},
                     std::string_view defaultText = {});

}  // namespace forms
