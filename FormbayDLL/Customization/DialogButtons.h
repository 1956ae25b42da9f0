// HelpButton: the help button of the form customization dialogs, a 375 x 375
// twips picture button with the library's bitmap 101 that shows the dialog's
// help topic for its window.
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

// Adds the button "cmdHelp" at (left, top); a click shows the topic the
// function gives at that moment (the dialogs whose topic depends on their
// mode pass their current one).
std::shared_ptr<forms::CommandButton> AddHelpButton(forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic);

}  // namespace formbay
