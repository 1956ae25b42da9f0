// UnitCatalog: the units of measure of the project database, the unit table
// DSUnits, one row per unit of a unit type; a type lives as long as it has
// rows, its base unit being the row with Multiplier 1 and Offset 0. The
// conversion between units is the UnitConverter's. The members are
// CLedgery's (CLedgery.h tells what each answers and raises).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class UnitCatalog : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames);
  void AddUnitType(std::string_view unitType, std::string_view defaultUnit);
  void DeleteUnitType(std::string_view unitType);
  void SetUnitType(std::string_view unitType, const ole::Collection& units);
  std::string QueryDeleteUnitType(std::string_view unitType);
  std::string QueryDeleteUnit(std::string_view unitType, std::string_view unitName);
  void GetDefaultUnit(std::string_view unitType, std::string& unitName);
  void GetUnitType(std::string_view unitType, ole::CollectionPtr& units);
  void GetUnitTypes(ole::CollectionPtr& unitTypes);
  void RenameUnitType(std::string_view oldName, std::string_view newName);
  void RenameUnit(std::string_view unitType, std::string_view oldName, std::string_view newName);

 private:
  // The fields (datasheet, field name) a unit rename changed: the project's
  // records of them take the new names and the database's cached
  // definitions of their datasheets are read again on their next use.
  using FieldNames = std::vector<std::pair<std::string, std::string>>;
  // The (DatasheetName, FieldName) rows a query gives.
  FieldNames FieldsOf(const dao::Sql& query);
  void KeepRenamedUnits(std::string_view member, const FieldNames& fields,
                        const std::function<void(cFieldInfo&)>& rename);
};

}  // namespace ledgery
