// The component list of a datasheet for the Project Explorer, and the change
// of a field's display unit picked on a datasheet form; both are called late
// bound by member name.
#include "LedgeryDLL/Database/ComponentLists.h"

#include "Automation/Locale.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/ICoreProject.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "LedgeryDLL/Database/DatasheetDefinitions.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::int32_t kComponentListColumns = 5;

// The unit picked at `index` of a unit list, counted from the current one:
// index 0 is the first item, an index past the last item the last item, a
// negative index keeps the current unit.
std::string PickUnit(std::string_view list, std::int32_t index, const std::string& current) {
  std::string unit = current;
  for (std::int32_t i = 0; i <= index; ++i) {
    const std::size_t at = list.find(CShapeParser::kList6);
    if (at == std::string_view::npos) {
      unit = std::string(list);
      continue;
    }
    unit = std::string(list.substr(0, at));
    list.remove_prefix(at + 1);
  }
  return unit;
}

}  // namespace

void ComponentLists::KXLGetComponentList(std::string_view datasheet, ole::SafeArray& compInfo) {
  try {
    const std::string tagField = context_.LocNames().TagFieldName();
    // The database's text order: letter case ignored, digits as characters.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT _RecordID, ")
                                       .Name(tagField)
                                       .Add(", _DocumentName, _PageName, _ComponentStatus FROM ")
                                       .Name(datasheet)
                                       .Add(" ORDER BY ")
                                       .Name(tagField)
                                       .Add(" COLLATE NOCASE, _RecordID COLLATE NOCASE"));
    const std::int16_t count = GetRecordCount(*rows);
    if (count <= 0) return;
    ole::SafeArray list =
        ole::SafeArray::Matrix(0, count - 1, 0, kComponentListColumns - 1, ole::vtString);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
      for (std::int32_t j = 0; j < kComponentListColumns; ++j)
        list.Set(i, j, ole::Variant(rows->Fields(j).Value().ToString()));  // a Null fails the list
    compInfo = std::move(list);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kComponentList, "KXLGetComponentList", "", e);
  }
}

void ComponentLists::KXLChangeUnit(std::string& value, std::string_view shapeData,
                                   std::string_view windowHandle) {
  std::string fieldName;  // in the message once it is known
  try {
    corva::ICoreProjectPtr project = CoreProject();
    if (!project) ole::Raise(ole::rt::kObjectNotSet, "cLedgery::KXLChangeUnit");
    auto navigator =
        std::dynamic_pointer_cast<cNavBar>(project->GetNavBarData(std::string(windowHandle)));
    if (!navigator)
      ole::Raise(ole::rt::kObjectNotSet, "cLedgery::KXLChangeUnit",
                 "The window shows no datasheet.");
    const std::string datasheet = navigator->DSName();

    CShapeParser parser;
    parser.SetData3(shapeData);
    fieldName = parser.FieldName();
    const cFieldInfoPtr field = DatasheetInfo(datasheet)->colFieldInfo()->Item(fieldName);
    const std::string oldUnit = field->DisplayUnit();
    const std::string newUnit = PickUnit(parser.UnitList(), parser.UnitIndex(), oldUnit);
    if (newUnit != oldUnit) {
      field->SetDisplayUnit(newUnit);
      // The definition is kept even when it cannot be stored: the form shows
      // the unit the user picked, and the log tells that it was not stored.
      if (!parts_.definitions.DBUpdateFieldInfo(datasheet, fieldName, *field))
        context_.LogItem(
            KSLogTypeError,
            "The display unit " + newUnit + " of the field " + fieldName + " could not be stored.",
            "cLedgery::KXLChangeUnit");
    }

    const std::optional<double> number = ole::ParseNumber(value);
    if (!number) return;
    const double shown =
        newUnit == oldUnit ? *number : units_.Convert(*number, field->UnitType(), oldUnit, newUnit);
    value = FormatToPrecision(shown, field->Precision());
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kChangeUnit, "KXLChangeUnit", fieldName, e);
  }
}

}  // namespace ledgery
