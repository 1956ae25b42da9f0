/*
 * Reads message box styles as bit fields and turns each kind of request into one line of text for
 * error messages and transcripts. The button list is the base of the answer logic: the default
 * answer indexes it and membership searches it, so a new button set belongs there first. Nothing
 * here keeps state or changes the request.
 */
#include "Forms/Core/ModalDriver.h"

#include <algorithm>

#include "Forms/Common/Quote.h"

namespace forms {

std::vector<std::int32_t> MessageBoxRequest::Buttons() const {
  // Only the low four bits choose the buttons, so style 0x124 gives {6, 7} whatever the higher
  // bits say.
  switch (style & 0xF) {
    case 0:
      return {1};
    case 1:
      return {1, 2};
    case 2:
      return {3, 4, 5};
    case 3:
      return {6, 7, 2};
    case 4:
      return {6, 7};
    case 5:
      return {4, 2};
    default:
      return {};
  }
}

std::int32_t MessageBoxRequest::DefaultAnswer() const {
  const std::vector<std::int32_t> buttons = Buttons();
  if (buttons.empty()) return 0;
  // Bits 8 and 9 are a zero-based index: 0x104 picks index 1 of {6, 7}, so 7. An index past the
  // last button falls back to the first.
  const std::size_t index = static_cast<std::size_t>((style >> 8) & 0x3);
  return index < buttons.size() ? buttons[index] : buttons.front();
}

std::int32_t MessageBoxRequest::EscapeAnswer() const {
  if (Offers(2)) return 2;
  if ((style & 0xF) == 0) return 1;
  // Reached by styles 2 and 4, whose lists lack answer 2, and by unknown styles.
  return 0;
}

bool MessageBoxRequest::Offers(std::int32_t answer) const {
  const std::vector<std::int32_t> buttons = Buttons();
  return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

std::string MessageBoxRequest::Describe() const {
  return "message box " + Quote(prompt) + " title " + Quote(title) + " style " +
         std::to_string(style);
}

std::string InputBoxRequest::Describe() const {
  return "input box " + Quote(prompt) + " title " + Quote(title) + " default " + Quote(defaultText);
}

bool FileDialogRequest::MultiSelect() const { return (flags & 0x200) != 0; }

std::string FileDialogRequest::Describe() const {
  return std::string(save ? "save" : "open") + " dialog " + Quote(title) + " filter " +
         Quote(filter) + " folder " + Quote(initDir) + " file " + Quote(fileName) + " flags " +
         std::to_string(flags);
}

std::string PopupMenuRequest::Describe() const {
  std::string text = "popup menu of " + owner + ":";
  for (const PopupMenuItem& item : items) {
    if (item.separator) continue;
    text += " " + Quote(item.caption);
    if (!item.enabled) text += "(disabled)";
  }
  return text;
}

}  // namespace forms
