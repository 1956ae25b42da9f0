/*
 * Keeps one text with a flag for its presence; clearing, writing and reading pass the held check
 * first, so a held clipboard raises before anything changes.
 */
#include "Forms/Common/Clipboard.h"

#include "Forms/Common/ToolkitErrors.h"

namespace forms {

void Clipboard::RequireOpen(const char* source) const {
  if (held_) ole::Raise(err::kClipboardBusy, source, "Can't open Clipboard");
}

void Clipboard::Clear() {
  RequireOpen("Clipboard::Clear");
  text_.clear();
  hasText_ = false;
}

void Clipboard::SetText(std::string_view text, std::int16_t format) {
  RequireOpen("Clipboard::SetText");
  // Refusing here, ahead of the assignment, leaves the earlier text in place.
  if (format != vbCFText)
    ole::Raise(err::kInvalidPropertyValue, "Clipboard::SetText", "Only text is supported");
  text_ = std::string(text);
  hasText_ = true;
}

std::string Clipboard::GetText(std::int16_t format) const {
  RequireOpen("Clipboard::GetText");
  return format == vbCFText && hasText_ ? text_ : std::string();
}

bool Clipboard::GetFormat(std::int16_t format) const {
  // Answers false while held, where GetText would raise.
  return !held_ && format == vbCFText && hasText_;
}

}  // namespace forms
