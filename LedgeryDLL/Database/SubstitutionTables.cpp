// Substitution tables of CLedgery: named lists of (value, substitution)
// pairs in DSSubstitutions, whose "_Default" row stands in for every value a
// table does not list. A table exists as long as it has rows.
#include "LedgeryDLL/Database/SubstitutionTables.h"

#include "Automation/Text.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::string_view kDefaultValue = "_Default";

dao::Sql DeleteTable(std::string_view table) {
  return dao::Sql("DELETE FROM DSSubstitutions WHERE SubstTable = ").Value(table);
}

}  // namespace

void SubstitutionTables::GetSubstTable(std::string_view table, ole::CollectionPtr& values,
                                       ole::CollectionPtr& substitutions) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT sValue, Substitution FROM DSSubstitutions WHERE SubstTable = ")
                  .Value(table)
                  .Add(" ORDER BY sValue"));
    const std::int16_t count = GetRecordCount(*rows);
    values = std::make_shared<ole::Collection>();
    substitutions = std::make_shared<ole::Collection>();
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      const std::string value = rows->Fields(0).Value().ToString();
      values->Add(ole::Variant(value), value);
      substitutions->Add(ole::Variant(rows->Fields(1).Value().ToString()), value);
    }
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetSubstitutions, "GetSubstTable", table, e);
  }
}

void SubstitutionTables::GetSubstTables(ole::CollectionPtr& tables) {
  try {
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DISTINCT SubstTable FROM DSSubstitutions"));
    tables = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), tables);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetSubstTables, "GetSubstTables", {}, e);
  }
}

// One table after the other, without a transaction: the tables deleted
// before a failure stay deleted.
void SubstitutionTables::DeleteSubstTables(const ole::Collection& tableNames) {
  try {
    for (const ole::Variant& name : tableNames) Execute(DeleteTable(name.ToString()));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kDeleteSubstTables, "DeleteSubstTables", {}, e);
  }
}

// One transaction: a failure leaves the table's former rows in place.
void SubstitutionTables::SetSubstTable(std::string_view table, const ole::Collection& values,
                                       const ole::Collection& substitutions) {
  try {
    Transaction transaction(connection_);
    Execute(DeleteTable(table));
    for (std::int32_t k = 1; k <= values.Count(); ++k)
      // Fewer substitutions than values: the missing one is out of range (9).
      Execute(dao::Sql("INSERT INTO DSSubstitutions (SubstTable, sValue, Substitution) VALUES (")
                  .Values(std::vector<ole::Variant>{table, values.Item(k).ToString(),
                                                    substitutions.Item(k).ToString()})
                  .Add(")"));
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetSubstitutions, "SetSubstTable", table, e);
  }
}

bool SubstitutionTables::GetSubstitution(std::string_view table, std::string_view value,
                                         std::string& substitution) {
  try {
    substitution.clear();
    const auto rowsOf = [this, table](std::string_view v) {
      return Query(dao::Sql("SELECT Substitution FROM DSSubstitutions WHERE SubstTable = ")
                       .Value(table)
                       .Add(" AND sValue = ")
                       .Value(v));
    };
    dao::RecordsetPtr rows = rowsOf(value);
    std::int16_t count = GetRecordCount(*rows);
    // A listed value wins; only a value the table lacks falls back on its
    // one "_Default" row.
    if (count == 0) {
      rows = rowsOf(kDefaultValue);
      count = GetRecordCount(*rows);
    }
    if (count != 1) return false;
    substitution = rows->Fields(0).Value().ToString();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetSubstitutions, "GetSubstitution", table, e);
  }
}

bool SubstitutionTables::GetSubstValue(std::string_view table, std::string_view substitution,
                                       std::string& value) {
  try {
    value.clear();
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT sValue FROM DSSubstitutions WHERE SubstTable = ")
                  .Value(table)
                  .Add(" AND Substitution = ")
                  .Value(substitution));
    const std::int16_t count = GetRecordCount(*rows);
    if (count == 0) return false;
    std::string found = rows->Fields(0).Value().ToString();
    // Among several holders of the substitution a real value comes before
    // the "_Default" row, matched ignoring case as the table's statements do.
    if (count > 1 && ole::EqualsNoCase(found, kDefaultValue)) {
      rows->MoveNext();
      found = rows->Fields(0).Value().ToString();
    }
    value = std::move(found);
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetSubstitutions, "GetSubstValue", table, e);
  }
}

}  // namespace ledgery
