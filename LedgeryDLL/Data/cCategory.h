// cCategory: a category of the project's definition model and its datasheets.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"
#include "LedgeryDLL/Data/cDatasheets.h"

namespace ledgery {

class cCategory : public ole::Dispatchable<cCategory> {
 public:
  const std::string& CategoryName() const { return categoryName_; }
  void SetCategoryName(std::string_view name) { categoryName_ = name; }
  const cDatasheetsPtr& Datasheets() const { return datasheets_; }

  std::string TypeName() const override { return "cCategory"; }
  static void BuildDispatchTable(ole::DispatchTable<cCategory>& t);

 private:
  std::string categoryName_;
  // Made together with the category and without a setter, so Datasheets gives a usable collection
  // from the start. Callers receive a pointer to this very object, so a datasheet they add to it
  // belongs to the category.
  cDatasheetsPtr datasheets_ = std::make_shared<cDatasheets>();
};

using cCategoryPtr = std::shared_ptr<cCategory>;

}  // namespace ledgery
