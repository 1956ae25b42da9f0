// TableDef: the definition of one table, as it stands when it is looked up
// (Database::TableDefs): its stored name and its columns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"

namespace dao {

class TableDef {
 public:
  TableDef(std::string name, std::vector<ColumnInfo> columns)
      : name_(std::move(name)),
        fields_(std::make_shared<const std::vector<ColumnInfo>>(std::move(columns)), nullptr) {}
  TableDef(const TableDef&) = delete;
  TableDef& operator=(const TableDef&) = delete;

  const std::string& Name() const { return name_; }
  dao::Fields& Fields() { return fields_; }
  Field& Fields(std::string_view name) { return fields_.Item(name); }

 private:
  std::string name_;    // the table's name as stored
  dao::Fields fields_;  // its columns in order
};

using TableDefPtr = std::shared_ptr<TableDef>;

}  // namespace dao
