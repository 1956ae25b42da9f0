// CListProgress: the shared progress display while a list form is made or a
// list generated: shown with its caption and message for a range of steps,
// hidden again when it goes (or earlier, before a closing message).
#pragma once

#include <cstdint>

namespace corva {
class CProgressBar;
}

namespace formbay {

class DialogsPart;

class CListProgress {
 public:
  // Caption and message are rows of the string table.
  CListProgress(const DialogsPart& part, std::int32_t captionRow, std::int32_t messageRow,
                std::int32_t range);
  ~CListProgress() { Hide(); }
  CListProgress(const CListProgress&) = delete;
  CListProgress& operator=(const CListProgress&) = delete;

  void Step();
  void Hide();

 private:
  corva::CProgressBar* bar_;
};

}  // namespace formbay
