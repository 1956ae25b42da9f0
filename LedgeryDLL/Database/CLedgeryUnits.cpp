// Units of measure of CLedgery: the unit table DSUnits, one row per unit of
// a unit type; a type lives as long as it has rows, its base unit being the
// row with Multiplier 1 and Offset 0. The conversion between units is the
// UnitConverter's.
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Database/CLedgeryParts.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/DispatchMembers.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/Data/cUnit.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

// Reads and replaces the rows of DSUnits and looks up in DSFieldInfo which datasheets use a unit.
// The methods hold no units in memory: each call goes to the database, and an engine error is
// raised again with the member's name and one of the message numbers below. The two QueryDelete
// methods are the check before a deletion; DeleteUnitType and SetUnitType do not call them, so the
// caller has to ask first. AddUnitMembers makes the methods callable by name, with results handed
// back through the argument list.
constexpr std::int32_t kGetUnitNamesRow = 2539;
constexpr std::int32_t kAddUnitTypeRow = 2540;
constexpr std::int32_t kDeleteUnitTypeRow = 2541;
constexpr std::int32_t kSetUnitTypeRow = 2542;
constexpr std::int32_t kQueryUnitTypeRow = 2543;
constexpr std::int32_t kRetrieveUnitTypeRow = 2544;
constexpr std::int32_t kGetUnitTypesRow = 2545;

// Compares exactly, without a tolerance, which suits the 1.0 and 0.0 that AddUnitType writes. Both
// parts count: multiplier 1 with offset 273.15 is not a base unit. GetDefaultUnit makes the same
// test in SQL, so the two must change together.
bool IsBaseUnit(double multiplier, double offset) { return multiplier == 1 && offset == 0; }

}  // namespace

// --- the unit table ---------------------------------------------------------------

bool CLedgery::GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT UnitName FROM DSUnits WHERE UnitType = ").Value(unitType));
    // Made after the query has succeeded, so an error there leaves the caller's collection alone.
    // An unknown unit type gives an empty collection and true, not an error.
    unitNames = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), unitNames);
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kGetUnitNamesRow, "GetUnitNames", unitType, e);
  }
}

bool CLedgery::AddUnitType(std::string_view unitType, std::string_view defaultUnit) {
  try {
    // The first unit is written with multiplier 1 and offset 0, which makes it the base unit that
    // GetDefaultUnit finds and GetUnitType puts first.
    Execute(dao::Sql("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (")
                .Values(std::vector<ole::Variant>{unitType, defaultUnit, 1.0, 0.0})
                .Add(")"));
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kAddUnitTypeRow, "AddUnitType", unitType, e);
  }
}

bool CLedgery::DeleteUnitType(std::string_view unitType) {
  try {
    // Removes all units of the type and with them the type itself. A type without rows also gives
    // true, and fields that still name the type are not looked at.
    Execute(dao::Sql("DELETE FROM DSUnits WHERE UnitType = ").Value(unitType));
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kDeleteUnitTypeRow, "DeleteUnitType", unitType, e);
  }
}

// One transaction: a failure keeps the type's previous units.
bool CLedgery::SetUnitType(std::string_view unitType, const ole::Collection& units) {
  try {
    Transaction transaction(connection_);
    Execute(dao::Sql("DELETE FROM DSUnits WHERE UnitType = ").Value(unitType));
    for (const ole::Variant& item : units) {
      auto unit = std::dynamic_pointer_cast<cUnit>(item.ToObject());
      // An item of another kind is found after the delete and perhaps after some inserts. The
      // raise skips the commit, so none of that is kept.
      if (!unit)
        ole::Raise(ole::rt::kTypeMismatch, "cLedgery::SetUnitType", "The item is no unit.");
      Execute(dao::Sql("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (")
                  .Values(std::vector<ole::Variant>{unitType, unit->Name(), unit->Multiplier(),
                                                    unit->Offset()})
                  .Add(")"));
    }
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kSetUnitTypeRow, "SetUnitType", unitType, e);
  }
}

// Answers with the name of one datasheet that has a field of this unit type, or with an empty
// string when there is none. With several such datasheets just the first row is reported, so the
// name serves as an example and not as a full list.
std::string CLedgery::QueryDeleteUnitType(std::string_view unitType) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT DISTINCT DatasheetName FROM DSFieldInfo WHERE UnitType = ")
                  .Value(unitType));
    if (GetRecordCount(*rows) == 0) return {};
    return rows->Fields(0).Value().ToString();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kQueryUnitTypeRow, "QueryDeleteUnitType", unitType, e);
  }
}

std::string CLedgery::QueryDeleteUnit(std::string_view unitType, std::string_view unitName) {
  try {
    // The parentheses around the OR are needed because AND binds tighter in SQL. Without them, a
    // field of another unit type would count as a use as soon as its display unit had the same
    // name. A unit is in use whether values are stored or shown in it.
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT DISTINCT DatasheetName FROM DSFieldInfo WHERE UnitType = ")
                  .Value(unitType)
                  .Add(" AND (StoredUnit = ")
                  .Value(unitName)
                  .Add(" OR DisplayUnit = ")
                  .Value(unitName)
                  .Add(")"));
    if (GetRecordCount(*rows) == 0) return {};
    return rows->Fields(0).Value().ToString();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kQueryUnitTypeRow, "QueryDeleteUnit", unitType, e);
  }
}

bool CLedgery::GetDefaultUnit(std::string_view unitType, std::string& unitName) {
  try {
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT UnitName FROM DSUnits WHERE UnitType = ")
                                       .Value(unitType)
                                       .Add(" AND Multiplier = ")
                                       .Value(1.0)
                                       .Add(" AND Offset = ")
                                       .Value(0.0));
    // A type that has units but no row with multiplier 1 and offset 0 is an error here, as is an
    // unknown type; false is not used for either. If several rows qualify, the first one returned
    // is taken.
    if (GetRecordCount(*rows) == 0)
      ole::Raise(dao::err::kNoCurrentRecord, "cLedgery::GetDefaultUnit",
                 "The unit type has no base unit.");
    unitName = rows->Fields(0).Value().ToString();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kRetrieveUnitTypeRow, "GetDefaultUnit", unitType, e);
  }
}

// Rows in table order, except that a base unit found after the first row
// goes before the first item: the base unit leads the collection.
bool CLedgery::GetUnitType(std::string_view unitType, ole::CollectionPtr& units) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT UnitName, Multiplier, Offset FROM DSUnits WHERE UnitType = ")
                  .Value(unitType));
    const std::int16_t count = GetRecordCount(*rows);
    units = std::make_shared<ole::Collection>();
    ole::Collection& made = *units;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      auto unit = std::make_shared<cUnit>();
      unit->SetName(rows->Fields(0).Value().ToString());
      unit->SetMultiplier(rows->Fields(1).Value().ToDouble());
      unit->SetOffset(rows->Fields(2).Value().ToDouble());
      // The first row needs no move, and the collection has no item 1 yet to insert before.
      // Position 1 is the first item, as collections count from 1.
      if (i > 0 && IsBaseUnit(unit->Multiplier(), unit->Offset()))
        made.AddBefore(ole::Variant(unit), unit->Name(), ole::Variant(std::int32_t{1}));
      else
        made.Add(ole::Variant(unit), unit->Name());
    }
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kRetrieveUnitTypeRow, "GetUnitType", unitType, e);
  }
}

bool CLedgery::GetUnitTypes(ole::CollectionPtr& unitTypes) {
  try {
    // DISTINCT is needed because the table has a row for each unit: a type with five units would
    // otherwise be listed five times.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DISTINCT UnitType FROM DSUnits"));
    unitTypes = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), unitTypes);
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(kGetUnitTypesRow, "GetUnitTypes", {}, e);
  }
}

// --- dispatch ---------------------------------------------------------------------

void CLedgery::AddUnitMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  // Members that fill an out collection: (unit type, collection).
  const auto withCollection = [&t](std::string name,
                                   bool (L::*member)(std::string_view, ole::CollectionPtr&)) {
    // The member pointer is captured by value because the table keeps the handler after
    // withCollection has returned.
    t.Method(std::move(name), [member](L& l, Args a) {
      ole::RequireArgs(a, 2);
      ole::CollectionPtr collection;
      const bool done = (l.*member)(a[0].ToString(), collection);
      // The collection goes back through the second argument and the success flag is the return
      // value. An error raised by the member skips this line, so the caller's argument stays as it
      // was.
      a[1] = ole::Variant(collection);
      return ole::Variant(done);
    });
  };
  withCollection("GetUnitNames", &L::GetUnitNames);
  t.Method("AddUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    return ole::Variant(l.AddUnitType(a[0].ToString(), a[1].ToString()));
  });
  t.Method("DeleteUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(l.DeleteUnitType(a[0].ToString()));
  });
  t.Method("SetUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The units arrive as a collection object in the second argument; their kind is checked item
    // by item in SetUnitType.
    return ole::Variant(l.SetUnitType(a[0].ToString(), dispatch::CollectionArg(a, 1)));
  });
  t.Method("QueryDeleteUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(l.QueryDeleteUnitType(a[0].ToString()));
  });
  t.Method("QueryDeleteUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    return ole::Variant(l.QueryDeleteUnit(a[0].ToString(), a[1].ToString()));
  });
  t.Method("GetDefaultUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The second argument works both ways: its text is the starting value, and the base unit's
    // name replaces it after the call.
    std::string unit = a[1].ToText();
    const bool done = l.GetDefaultUnit(a[0].ToString(), unit);
    a[1] = ole::Variant(unit);
    return ole::Variant(done);
  });
  withCollection("GetUnitType", &L::GetUnitType);
  // Registered by itself because it takes no unit type: the collection is the first and sole
  // argument, which does not fit the pair that withCollection expects.
  t.Method("GetUnitTypes", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    ole::CollectionPtr types;
    const bool done = l.GetUnitTypes(types);
    a[0] = ole::Variant(types);
    return ole::Variant(done);
  });
}

}  // namespace ledgery
