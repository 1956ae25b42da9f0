/*
 * Drives the context's progress bar when there is one: the constructor resets and shows it, Step
 * advances it, and Hide drops the pointer, so that later calls, the destructor's included, do
 * nothing.
 */
#include "FormbayDLL/Lists/CListProgress.h"

#include "CorvaDLL/CProgressBar.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/DialogsPart.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {

CListProgress::CListProgress(const DialogsPart& part, std::int32_t captionRow,
                             std::int32_t messageRow, std::int32_t range)
    : bar_(part.Context().ProgressBar.get()) {
  if (!bar_) return;
  bar_->SetFormCaption(part.LoadResString(captionRow));
  bar_->SetMessage(part.LoadResString(messageRow));
  bar_->SetCurValue(0);
  bar_->SetMaxValue(range);
  bar_->Show();
}

void CListProgress::Step() {
  if (bar_) bar_->Increment();
}

void CListProgress::Hide() {
  if (bar_) bar_->Hide();
  bar_ = nullptr;
}

}  // namespace formbay
