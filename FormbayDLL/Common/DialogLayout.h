// DialogLayout: what the library's dialogs build alike: the frame of a fixed
// dialog, their buttons, the help button with the library's bitmap 101 (a
// question mark), OK and Cancel along the bottom edge, and the look of a grid
// cell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Forms/Common/Picture.h"

namespace forms {
class CommandButton;
class Control;
class FlexGrid;
class Form;
class Label;
}  // namespace forms

namespace formbay {

class DialogsPart;

// A fixed dialog border without minimise and maximise boxes, not in the
// task bar, centred on its owner; the caption and the size in twips.
void FixedDialog(forms::Form& form, std::string_view caption, std::int32_t width,
                 std::int32_t height);

// A button with its caption, place and size (a standard button's size by default).
std::shared_ptr<forms::CommandButton> AddButton(forms::Form& form, std::string name,
                                                std::string_view caption, std::int32_t left,
                                                std::int32_t top, std::int32_t width = 1155,
                                                std::int32_t height = 375);

// The picture button "cmdHelp", 375 twips square, that shows the topic the
// function answers at that moment (the dialogs whose topic depends on their
// mode pass their current one) for the form's window.
std::shared_ptr<forms::CommandButton> AddHelpButton(const DialogsPart& part, forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic);

// A word-wrapping label with its caption, place and size, inside the
// container (a frame) when one is given.
std::shared_ptr<forms::Label> AddLabel(forms::Form& form, std::string name, std::string_view caption,
                                       std::int32_t left, std::int32_t top, std::int32_t width,
                                       std::int32_t height, forms::Control* container = nullptr);

// Adds "cmdOK" (the default button) at (left, top) and "cmdCancel" (the
// cancel button, ESC) beside it, each of a standard button's size.
void AddOkCancelButtons(forms::Form& form, std::int32_t left, std::int32_t top,
                        std::function<void()> onOK, std::function<void()> onCancel);

// 16 x 16 pixels in the 16 colours: a dark blue question mark on silver.
forms::Picture HelpButtonPicture();

// A bitmap of the library in the 16 colours, from one text per pixel row
// with one hexadecimal digit per pixel (the colour's number); every row as
// long as the first. Four bits a pixel, the left pixel in the high half of
// a byte, each row padded to whole 32-bit words as a device-independent
// bitmap keeps it.
forms::Picture HexPicture(std::int32_t resourceId, std::span<const char* const> rows);

// One grid cell: bold or not, its alignment and, when given, its font size.
// Makes the cell current.
void FormatCell(forms::FlexGrid& grid, std::int32_t row, std::int32_t col, bool bold,
                std::int16_t alignment, std::optional<double> size = {});

}  // namespace formbay
