// Substitution tables of CLedgery: named lists of (value, substitution)
// pairs whose "_Default" row stands in for every value a table does not list.
#include "CLedgery.h"

namespace ledgery {
namespace {

constexpr std::int32_t kGetSubstitutionsRow = 2553;
constexpr std::string_view kDefaultValue = "_Default";

}  // namespace

bool CLedgery::GetSubstitution(std::string_view table, std::string_view value,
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
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetSubstitutionsRow, "GetSubstitution", table);
  }
}

}  // namespace ledgery
