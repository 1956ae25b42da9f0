// TavloPages: the pages of a document, 1 to Count; "Page.<n>" names page n.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloDocument;
class TavloPage;

class TavloPages : public ole::Dispatchable<TavloPages> {
 public:
  explicit TavloPages(std::weak_ptr<TavloDocument> doc) : doc_(std::move(doc)) {}

  std::int32_t Count() const;
  std::shared_ptr<TavloPage> Item(const ole::Variant& index) const;  // number, "Page.<n>" or name
  std::shared_ptr<TavloPage> Add();

  std::string TypeName() const override { return "TavloPages"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloPages>& t);

 private:
  std::shared_ptr<TavloDocument> Doc() const;
  std::weak_ptr<TavloDocument> doc_;
};

}  // namespace tavlo
