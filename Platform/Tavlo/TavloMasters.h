// TavloMasters: the masters of a document's own stencil, 1 to Count, by
// number or name; their names as 0-based arrays.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"

namespace tavlo {

class TavloDocument;
class TavloMaster;

class TavloMasters : public ole::Dispatchable<TavloMasters> {
 public:
  explicit TavloMasters(std::weak_ptr<TavloDocument> doc) : doc_(std::move(doc)) {}

  std::int32_t Count() const;
  std::shared_ptr<TavloMaster> Item(const ole::Variant& index) const;  // raises kErrorMasterMissing
  std::shared_ptr<TavloMaster> ItemByName(const std::string& name) const;
  ole::SafeArray GetNames() const;
  ole::SafeArray GetKeyNames() const;
  // A new empty master (a stencil being made by code).
  std::shared_ptr<TavloMaster> Add(const std::string& name);

  std::string TypeName() const override { return "TavloMasters"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMasters>& t);

 private:
  std::shared_ptr<TavloDocument> Doc() const;
  std::weak_ptr<TavloDocument> doc_;
};

}  // namespace tavlo
