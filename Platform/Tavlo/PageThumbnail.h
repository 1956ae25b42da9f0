// PageThumbnail: the picture of a document's first page that its file
// carries, kept from one save to the next. Drawing it works out every shape
// of the page, so a save of a document that has not changed since the
// picture was drawn takes the one it has. It is drawn anew when the first
// page is another page or bears another name, when the document was changed
// since (TavloDocument::Edition), or when an undo or a redo ran since: a
// replay puts back what it took without marking the document changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class TavloDocument;
class TavloPage;

class PageThumbnail {
 public:
  // The SVG text of the document's first page as it is now; "" for a document without pages.
  const std::string& Of(TavloDocument& doc);
  // Drops the picture kept, so the next one is drawn (the document was filled anew).
  void Forget();

 private:
  struct Key {
    std::weak_ptr<TavloPage> page;
    std::string pageName;
    std::uint64_t edition = 0;
    std::uint64_t replays = 0;
  };
  bool Matches(const std::shared_ptr<TavloPage>& page, const Key& now) const;

  bool drawn_ = false;
  Key key_;
  std::string svg_;
};

}  // namespace tavlo
