#include "Tavlo/TavloMasters.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"

namespace tavlo {

std::shared_ptr<TavloDocument> TavloMasters::Doc() const {
  auto doc = doc_.lock();
  if (!doc || doc->IsClosed()) ole::Raise(kErrorDeleted, "TavloMasters", "The document was closed.");
  return doc;
}

std::int32_t TavloMasters::Count() const { return static_cast<std::int32_t>(Doc()->MasterList().size()); }

std::shared_ptr<TavloMaster> TavloMasters::Item(const ole::Variant& index) const {
  if (index.IsString()) return ItemByName(*index.StringIf());
  const auto& masters = Doc()->MasterList();
  std::int32_t n = index.ToInt32();
  if (n < 1 || n > static_cast<std::int32_t>(masters.size()))
    ole::Raise(kErrorMasterMissing, "TavloMasters.Item", "There is no master " + std::to_string(n) + ".");
  return masters[static_cast<std::size_t>(n - 1)];
}

std::shared_ptr<TavloMaster> TavloMasters::ItemByName(const std::string& name) const {
  auto doc = Doc();
  if (auto master = doc->MasterNamed(name)) return master;
  for (const auto& master : doc->MasterList())
    if (ole::EqualsNoCase(master->KeyName(), name)) return master;
  ole::Raise(kErrorMasterMissing, "TavloMasters.Item", "The master \"" + name + "\" is not in " + doc->Name() + ".");
}

ole::SafeArray TavloMasters::GetNames() const {
  std::vector<std::string> names;
  for (const auto& master : Doc()->MasterList()) names.push_back(master->Name());
  return ole::SafeArray::OfStrings(names);
}

ole::SafeArray TavloMasters::GetKeyNames() const {
  std::vector<std::string> names;
  for (const auto& master : Doc()->MasterList()) names.push_back(master->KeyName());
  return ole::SafeArray::OfStrings(names);
}

std::shared_ptr<TavloMaster> TavloMasters::Add(const std::string& name) {
  auto doc = Doc();
  auto master = TavloMaster::Create(doc, name);
  master->SetKeyName(name);
  doc->AddMaster(master);
  doc->MarkChanged();
  return master;
}

void TavloMasters::BuildDispatchTable(ole::DispatchTable<TavloMasters>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloMasters& m, A) { return V(m.Count()); });
  t.Property("Item", ole::ArgCount{1}, [](TavloMasters& m, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(m.Item(a[0]));
  }, {}, ole::kDispIdValue);
  t.Property("ItemByName", ole::ArgCount{1}, [](TavloMasters& m, A a) { return ObjectResult(m.ItemByName(TextArg(a, 0))); });
  t.Method("GetNames", [](TavloMasters& m, A) { return V(m.GetNames()); });
  t.Method("GetKeyNames", [](TavloMasters& m, A) { return V(m.GetKeyNames()); });
}

}  // namespace tavlo
