/*
 * Caches the SVG of a document's first page, redrawing it only when the page, its name, the
 * document's edition or the undo manager's replay count has changed. A document without pages
 * gives an empty text.
 */
#include "Tavlo/PageThumbnail.h"

#include "Tavlo/PageSvg.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloUndoManager.h"

namespace tavlo {

const std::string& PageThumbnail::Of(TavloDocument& doc) {
  if (doc.PageList().empty()) {
    Forget();
    return svg_;
  }
  const std::shared_ptr<TavloPage>& page = doc.PageList().front();
  const std::shared_ptr<TavloApplication> app = doc.Application();
  Key now{page, page->Name(), doc.Edition(), app ? app->UndoManager().Replays() : 0};
  if (!Matches(page, now)) {
    svg_ = PageSvg::Text(*page);
    key_ = std::move(now);
    drawn_ = true;
  }
  return svg_;
}

void PageThumbnail::Forget() {
  drawn_ = false;
  key_ = Key{};
  svg_.clear();
}

bool PageThumbnail::Matches(const std::shared_ptr<TavloPage>& page, const Key& now) const {
  // The key doesn't keep its page alive: once that page is destroyed, lock() gives null and
  // matches no current page.
  return drawn_ && key_.page.lock() == page && key_.pageName == now.pageName && key_.edition == now.edition &&
         key_.replays == now.replays;
}

}  // namespace tavlo
