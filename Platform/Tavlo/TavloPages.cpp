/*
 * Gives scripts a live view of a document's pages, looked up by number or by text. The collection
 * stores no pages: each call goes through Doc(), which locks the weak reference and raises
 * kErrorDeleted once the document is gone or closed. Holding the collection therefore does not
 * keep the document alive.
 */
#include "Tavlo/TavloPages.h"

#include <charconv>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"

namespace tavlo {

std::shared_ptr<TavloDocument> TavloPages::Doc() const {
  auto doc = doc_.lock();
  if (!doc || doc->IsClosed()) ole::Raise(kErrorDeleted, "TavloPages", "The document was closed.");
  return doc;
}

std::int32_t TavloPages::Count() const { return static_cast<std::int32_t>(Doc()->PageList().size()); }

std::shared_ptr<TavloPage> TavloPages::Item(const ole::Variant& index) const {
  const auto& pages = Doc()->PageList();
  std::int32_t n = 0;
  if (index.IsString()) {
    std::string_view key = *index.StringIf();
    // Names are tried before the "Page.<n>" form, so a third page named "Page.2" is what "Page.2"
    // returns, not the second page.
    for (const auto& page : pages)
      if (ole::EqualsNoCase(page->Name(), key)) return page;
    if (!ole::StartsWithNoCase(key, "Page."))
      ole::Raise(kErrorNotFound, "TavloPages.Item", "There is no page \"" + std::string(key) + "\".");
    std::string_view digits = key.substr(5);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest must be a number: "Page.2x" stops at the x, so n becomes 0 and the range
    // check below raises.
    if (ec != std::errc() || end != digits.data() + digits.size()) n = 0;
  } else {
    n = index.ToInt32();
  }
  // Serves both lookups, and runs before the shift to a zero-based place: n = 1 reads pages[0].
  if (n < 1 || n > static_cast<std::int32_t>(pages.size()))
    ole::Raise(kErrorNotFound, "TavloPages.Item", "There is no page " + std::to_string(n) + ".");
  return pages[static_cast<std::size_t>(n - 1)];
}

std::shared_ptr<TavloPage> TavloPages::Add() { return Doc()->AddPage(); }

void TavloPages::BuildDispatchTable(ole::DispatchTable<TavloPages>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloPages& p, A) { return V(p.Count()); });
  t.Property("Item", ole::ArgCount{1}, [](TavloPages& p, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(p.Item(a[0]));
  }, {}, ole::kDispIdValue);
  t.Method("Add", [](TavloPages& p, A) { return ObjectResult(p.Add()); });
}

}  // namespace tavlo
