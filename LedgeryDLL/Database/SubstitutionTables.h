// SubstitutionTables: named lists of (value, substitution) pairs in
// DSSubstitutions, whose "_Default" row stands in for every value a table
// does not list. A table exists as long as it has rows. The members are
// CLedgery's (CLedgery.h tells what each answers and raises).
#pragma once

#include <string>
#include <string_view>

#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class SubstitutionTables : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void GetSubstTable(std::string_view table, ole::CollectionPtr& values,
                     ole::CollectionPtr& substitutions);
  void GetSubstTables(ole::CollectionPtr& tables);
  void DeleteSubstTables(const ole::Collection& tableNames);
  void SetSubstTable(std::string_view table, const ole::Collection& values,
                     const ole::Collection& substitutions);
  [[nodiscard]] bool GetSubstitution(std::string_view table, std::string_view value,
                                     std::string& substitution);
  [[nodiscard]] bool GetSubstValue(std::string_view table, std::string_view substitution,
                                   std::string& value);
};

}  // namespace ledgery
