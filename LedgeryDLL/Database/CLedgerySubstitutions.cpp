// Substitution tables of CLedgery: named lists of (value, substitution)
// pairs in DSSubstitutions, whose "_Default" row stands in for every value a
// table does not list. A table exists as long as it has rows.
#include "Automation/Text.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Database/CLedgeryParts.h"
#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery {
namespace {

// These numbers go to RaiseMemberError with the member's name. GetSubstTable, GetSubstitution and
// GetSubstValue share the first one, so only the name tells their errors apart.
constexpr std::int32_t kGetSubstitutionsRow = 2553;
constexpr std::int32_t kGetSubstTablesRow = 2554;
constexpr std::int32_t kDeleteSubstTablesRow = 2555;
constexpr std::int32_t kSetSubstitutionsRow = 2556;
constexpr std::string_view kDefaultValue = "_Default";

// Builds the statement without running it; the caller passes it to Execute, inside a transaction
// or not.
dao::Sql DeleteTable(std::string_view table) {
  return dao::Sql("DELETE FROM DSSubstitutions WHERE SubstTable = ").Value(table);
}

}  // namespace

// Empty when no shared_ptr owns the object, because lock() then gives null and the cast keeps it
// null. The weak result does not keep the database object alive.
std::weak_ptr<ISubstitutions> CLedgery::Substitutions() {
  return std::dynamic_pointer_cast<ISubstitutions>(weak_from_this().lock());
}

// Fills two parallel collections, both keyed by the value: rows (A, Alpha) and (B, Alpha) give A,
// B and Alpha, Alpha, and key B finds its substitution. "_Default" appears as an ordinary entry. A
// table without rows gives two empty collections and true, not an error.
bool CLedgery::GetSubstTable(std::string_view table, ole::CollectionPtr& values,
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
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kGetSubstitutionsRow, "GetSubstTable", table, e);
  }
}

bool CLedgery::GetSubstTables(ole::CollectionPtr& tables) {
  try {
    // A table has one row per value, so DISTINCT reduces them to one name each. No order is asked
    // for, so callers must not rely on one.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DISTINCT SubstTable FROM DSSubstitutions"));
    tables = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), tables);
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kGetSubstTablesRow, "GetSubstTables", {}, e);
  }
}

// One table after the other, without a transaction: the tables deleted
// before a failure stay deleted.
bool CLedgery::DeleteSubstTables(const ole::Collection& tableNames) {
  try {
    // A name without rows deletes nothing and still counts as success.
    for (const ole::Variant& name : tableNames) Execute(DeleteTable(name.ToString()));
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kDeleteSubstTablesRow, "DeleteSubstTables", {}, e);
  }
}

// One transaction: a failure leaves the table's former rows in place.
bool CLedgery::SetSubstTable(std::string_view table, const ole::Collection& values,
                             const ole::Collection& substitutions) {
  try {
    // Declared inside the try block, so an uncommitted transaction has already ended when the
    // handler raises the error.
    Transaction transaction(connection_);
    Execute(DeleteTable(table));
    // Collections count from 1, and the values set the length: two values with three substitutions
    // write two rows. With no values only the deletion is committed, and the table ceases to
    // exist.
    for (std::int32_t k = 1; k <= values.Count(); ++k)
      // Fewer substitutions than values: the missing one is out of range (9).
      Execute(dao::Sql("INSERT INTO DSSubstitutions (SubstTable, sValue, Substitution) VALUES (")
                  .Values(std::vector<ole::Variant>{table, values.Item(k).ToString(),
                                                    substitutions.Item(k).ToString()})
                  .Add(")"));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kSetSubstitutionsRow, "SetSubstTable", table, e);
  }
}

// With A listed as Alpha and "_Default" as Other, A gives Alpha and B gives Other. A listed value
// may have an empty substitution, so the return value, not the text, tells whether one was found.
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
    // Covers both lookups: no row even for "_Default", or several rows for one value. A value
    // listed twice therefore gives false and does not fall back.
    if (count != 1) return false;
    substitution = rows->Fields(0).Value().ToString();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kGetSubstitutionsRow, "GetSubstitution", table, e);
  }
}

// The reverse lookup has no fallback: a substitution that no row holds gives false and an empty
// value. If only the "_Default" row holds it, "_Default" itself is the answer.
bool CLedgery::GetSubstValue(std::string_view table, std::string_view substitution,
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
    RaiseMemberError(kGetSubstitutionsRow, "GetSubstValue", table, e);
  }
}

// --- dispatch ---------------------------------------------------------------------

void CLedgery::AddSubstitutionMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  t.Method("GetSubstTable", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    ole::CollectionPtr values;
    ole::CollectionPtr substitutions;
    const bool done = l.GetSubstTable(a[0].ToString(), values, substitutions);
    // The out arguments are assigned only after the call returns, so an error leaves the caller's
    // variables as they were.
    a[1] = ole::Variant(values);
    a[2] = ole::Variant(substitutions);
    return ole::Variant(done);
  });
  t.Method("GetSubstTables", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    ole::CollectionPtr tables;
    const bool done = l.GetSubstTables(tables);
    a[0] = ole::Variant(tables);
    return ole::Variant(done);
  });
  t.Method("DeleteSubstTables", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(l.DeleteSubstTables(dispatch::CollectionArg(a, 0)));
  });
  t.Method("SetSubstTable", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    return ole::Variant(l.SetSubstTable(a[0].ToString(), dispatch::CollectionArg(a, 1),
                                        dispatch::CollectionArg(a, 2)));
  });
  // (table, value or substitution, out text)
  using Lookup = bool (L::*)(std::string_view, std::string_view, std::string&);
  // The inner lambda is kept by the table, so it copies the member pointer; t is used only while
  // registering and can be held by reference.
  const auto lookup = [&t](std::string name, Lookup member) {
    t.Method(std::move(name), [member](L& l, Args a) {
      ole::RequireArgs(a, 3);
      std::string found;
      const bool done = (l.*member)(a[0].ToString(), a[1].ToString(), found);
      // Assigned even when nothing was found, so the caller's variable then becomes empty text.
      a[2] = ole::Variant(found);
      return ole::Variant(done);
    });
  };
  lookup("GetSubstitution", &L::GetSubstitution);
  lookup("GetSubstValue", &L::GetSubstValue);
}

}  // namespace ledgery
