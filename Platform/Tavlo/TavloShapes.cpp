/*
 * Finds shapes on a page or inside one group by position, number, name or GUID. Count, Item and
 * ByKey go through List, which picks the page's top shapes or the group's children anew on each
 * call, so they follow later additions and deletions. The links to page and group are weak: a
 * closed page raises an error, while a lost group reads as empty.
 */
#include "Tavlo/TavloShapes.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

std::shared_ptr<TavloPage> TavloShapes::Page() const {
  auto page = page_.lock();
  if (!page || page->IsClosed()) ole::Raise(kErrorDeleted, "TavloShapes", "The page is gone.");
  return page;
}

// The empty list is static because the function returns a reference, which must outlive the call.
// A group's result is its own child vector, not a copy, so changing the group's children while
// looping over it can invalidate the loop.
const std::vector<std::shared_ptr<TavloShape>>& TavloShapes::List() const {
  static const std::vector<std::shared_ptr<TavloShape>> none;
  if (forGroup_) {
    auto group = group_.lock();
    return group && !group->IsDeleted() ? group->Children() : none;
  }
  return Page()->TopShapes();
}

std::int32_t TavloShapes::Count() const { return static_cast<std::int32_t>(List().size()); }

std::shared_ptr<TavloShape> TavloShapes::Item(const ole::Variant& index) const {
  const auto& shapes = List();
  if (!index.IsString()) {
    std::int32_t n = index.ToInt32();
    // Positions count from 1: with three shapes, 1 gives shapes[0], 3 gives shapes[2], and 0 or 4
    // raises. The test comes before the cast, which would turn a negative index into a huge one.
    if (n < 1 || n > static_cast<std::int32_t>(shapes.size()))
      ole::Raise(kErrorNotFound, "TavloShapes.Item", "There is no shape " + std::to_string(n) + ".");
    return shapes[static_cast<std::size_t>(n - 1)];
  }
  std::string_view key = *index.StringIf();
  // A leading '*' is dropped only for the GUID test. A name such as "*Box" has no brace after it,
  // so it reaches ByKey with its star intact.
  std::string_view guid = !key.empty() && key[0] == '*' ? key.substr(1) : key;
  if (!guid.empty() && guid[0] == '{') {
    auto shape = Page()->FindByGuid(guid);
    if (shape && !forGroup_) return shape;
    // The GUID search covers the whole page, so a group accepts the hit only if it is among the
    // shape's ancestors, at any depth.
    if (shape)
      for (auto p = shape->ParentShape(); p; p = p->ParentShape())
        if (p == group_.lock()) return shape;
    ole::Raise(kErrorNotFound, "TavloShapes.Item", "There is no shape with the GUID " + std::string(guid) + ".");
  }
  return ByKey(std::string(key));
}

std::shared_ptr<TavloShape> TavloShapes::ByNumber(std::int32_t number) const {
  auto shape = Page()->FindByNumber(number);
  if (!shape || shape->IsDeleted())
    ole::Raise(kErrorNotFound, "TavloShapes.ByNumber", "There is no shape number " + std::to_string(number) + ".");
  return shape;
}

// Compares without regard to case and returns the first match in list order, so a duplicate name
// hides the later ones. Shapes nested deeper are not searched.
std::shared_ptr<TavloShape> TavloShapes::ByKey(const std::string& name) const {
  for (const auto& shape : List())
    if (ole::EqualsNoCase(shape->Name(), name)) return shape;
  ole::Raise(kErrorNotFound, "TavloShapes.Item", "There is no shape named \"" + name + "\".");
}

void TavloShapes::BuildDispatchTable(ole::DispatchTable<TavloShapes>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloShapes& s, A) { return V(s.Count()); });
  // Registered under the default member's id, so a script can write shapes(1) for shapes.Item(1).
  // The empty braces stand where a setter would go.
  t.Property("Item", ole::ArgCount{1}, [](TavloShapes& s, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(s.Item(a[0]));
  }, {}, ole::kDispIdValue);
  t.Property("ByNumber", ole::ArgCount{1}, [](TavloShapes& s, A a) { return ObjectResult(s.ByNumber(IntArg(a, 0))); });
  t.Property("ItemFromID", ole::ArgCount{1}, [](TavloShapes& s, A a) { return ObjectResult(s.ByNumber(IntArg(a, 0))); });
  t.Property("ByKey", ole::ArgCount{1}, [](TavloShapes& s, A a) { return ObjectResult(s.ByKey(TextArg(a, 0))); });
}

}  // namespace tavlo
