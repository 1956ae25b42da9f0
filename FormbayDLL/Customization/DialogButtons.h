// DialogButtons: what the form customization dialogs share in their design:
// the fixed dialog frame, and the help, OK and Cancel buttons along their
// bottom edge. The help button is a 375 x 375 twips picture button with the
// library's bitmap 101 that shows the dialog's help topic for its window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace forms {
class Form;
class CommandButton;
}  // namespace forms

namespace formbay {

// A fixed dialog border without minimize and maximize buttons, not in the
// task bar, centred on its owner, of the design caption and size.
void SetDialogFrame(forms::Form& form, const std::string& caption, std::int32_t width,
                    std::int32_t height);

// Adds the button "cmdHelp" at (left, top); a click shows the topic the
// function gives at that moment (the dialogs whose topic depends on their
// mode pass their current one).
std::shared_ptr<forms::CommandButton> AddHelpButton(forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic);

// Adds "cmdOK" (the default button) at (left, top) and "cmdCancel" (the
// cancel button, ESC) beside it, 1155 x 375 twips each.
void AddOkCancelButtons(forms::Form& form, std::int32_t left, std::int32_t top,
                        std::function<void()> onOK, std::function<void()> onCancel);

}  // namespace formbay
