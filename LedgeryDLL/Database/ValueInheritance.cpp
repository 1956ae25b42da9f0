// Inherited values: fields of a datasheet that take over the value of a field
// of the components a component is associated with (its parents up the
// association hierarchy, nearest first). The first parent whose datasheet
// has the source field and holds a value for it gives the value.
#include "LedgeryDLL/Database/ValueInheritance.h"

#include <algorithm>

#include "Automation/Locale.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "LedgeryDLL/Database/FieldValues.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::string_view kNoDatasheet = "None";

}  // namespace

std::string ValueInheritance::StoredValue(std::string_view datasheet, std::string_view guid,
                                          std::string_view column) {
  dao::RecordsetPtr rows = Query(dao::Sql("SELECT ")
                                     .Name(column)
                                     .Add(" FROM ")
                                     .Name(datasheet)
                                     .Add(" WHERE _RecordID = ")
                                     .Value(guid));
  if (GetRecordCount(*rows) != 1) return {};
  return rows->Fields(0).Value().ToText();
}

// A value of one field as another field takes it over. Between fields of one
// unit type it travels in stored units (`stored`), converted when the two
// store different units; otherwise as the source field shows it.
std::string ValueInheritance::InheritedValue(const std::string& storedValue, const cFieldInfo& from,
                                             const cFieldInfo& to, bool& stored) {
  stored = from.UnitType() == to.UnitType();
  if (!stored) return units_.ToDisplayUnit(storedValue, from);
  const std::optional<double> number = ole::ParseNumber(storedValue);
  if (!number || from.StoredUnit() == to.StoredUnit()) return storedValue;
  return ole::FormatNumber(
      units_.Convert(*number, to.UnitType(), from.StoredUnit(), to.StoredUnit()));
}

void ValueInheritance::InheritValues(std::string_view guid, std::string_view datasheet,
                                     const ole::SafeArray& associations) {
  try {
    // (source field, inheriting field) of the fields still open.
    std::vector<std::pair<std::string, std::string>> open = writer_.InheritingFields(datasheet);
    if (open.empty() || !associations.IsAllocated()) return;
    const cFieldsPtr targetFields = DatasheetInfo(datasheet)->colFieldInfo();
    const std::int32_t rows = associations.Count(1);
    const std::int32_t first = associations.LBound(1);
    const std::int32_t column = associations.LBound(2);

    // Row 0 is the component itself; its parents follow, nearest first.
    for (std::int32_t r = first + 1; r < first + rows && !open.empty(); ++r) {
      const std::string parent = associations.At(r, column).ToText();
      const std::string parentDatasheet = associations.At(r, column + 1).ToText();
      if (parentDatasheet == kNoDatasheet) continue;
      const cDatasheetInfoPtr parentInfo = DatasheetInfo(parentDatasheet);
      ComponentValues batch{std::string(guid), {}, {}, {}};
      std::vector<std::string> satisfied;
      for (const auto& [source, field] : open) {
        const cFieldInfoPtr from = parentInfo->colFieldInfo()->Find(source);
        const cFieldInfoPtr to = targetFields->Find(field);
        if (!from || !to) continue;
        std::string value;
        try {
          value = StoredValue(parentDatasheet, parent, source);
        } catch (const ole::AutomationError&) {  // a value that cannot be read is none
        }
        if (value.empty()) continue;
        bool stored = false;
        batch.columns.push_back(field);
        batch.values.push_back(InheritedValue(value, *from, *to, stored));
        batch.stored.push_back(stored);
        satisfied.push_back(source);
      }
      // A satisfied source is not overridden by a later parent.
      std::erase_if(open, [&satisfied](const auto& entry) {
        return std::find(satisfied.begin(), satisfied.end(), entry.first) != satisfied.end();
      });
      if (batch.columns.empty()) continue;
      GroupedValues components{std::move(batch)};
      parts_.fieldValues.WriteBatch(datasheet, components);
    }
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kInheritValues, "InheritValues",
                     std::string(datasheet) + ", " + std::string(guid), e);
  }
}

}  // namespace ledgery
