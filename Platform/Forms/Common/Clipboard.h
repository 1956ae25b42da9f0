// The process's clipboard, plain text only. A test can make it "held by
// another program", after which every access fails as the real one does
// when it cannot be opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

constexpr std::int16_t vbCFText = 1;

class Clipboard {
 public:
  void Clear();
  void SetText(std::string_view text, std::int16_t format = vbCFText);
  std::string GetText(std::int16_t format = vbCFText) const;  // "" when it holds no text
  bool GetFormat(std::int16_t format) const;                  // whether text is held

  // While held, Clear, SetText and GetText raise 521 "Can't open Clipboard".
  void SetHeldByOtherProgram(bool held) { held_ = held; }

 private:
  void RequireOpen(const char* source) const;
  std::string text_;
  bool hasText_ = false;
  bool held_ = false;
};

}  // namespace forms
