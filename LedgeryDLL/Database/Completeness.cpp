// Completeness of component records: whether every required field of a
// component's datasheet holds a value.
#include "LedgeryDLL/Database/Completeness.h"

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {

bool Completeness::CheckRequiredFields(std::string_view datasheet, std::string_view guid,
                                       std::int32_t& status) {
  status = corva::pidCompStatusComplete;
  const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
  if (info->RequiredFieldCount() <= 0) return true;
  // Within a write, the row just read (and written) answers: only whether a
  // value is empty counts here.
  if (rowSnapshot_.Current(datasheet, guid)) {
    bool known = true;
    bool empty = false;
    for (const std::string& name : info->RequiredFieldNames()) {
      const ole::Variant* value = rowSnapshot_.Value(datasheet, guid, name, false);
      if (value == nullptr) {
        known = false;
        break;
      }
      if (empty) continue;
      // Read where the text is: only whether it is empty counts.
      const std::string* text = value->StringIf();
      empty = text != nullptr ? text->empty() : value->ToText().empty();
    }
    if (known) {
      if (empty) status = corva::pidCompStatusIncomplete;
      return true;
    }
  }
  // The column list is kept as text, its names quoted when it was built.
  dao::Sql query = dao::Sql::FromText("SELECT " + info->RequiredFieldQuery());
  query.Add(" FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid);
  dao::RecordsetPtr rows = Query(query);
  if (GetRecordCount(*rows) != 1) return false;
  for (std::int32_t i = 0; i < rows->Fields().Count(); ++i) {
    if (rows->Fields(i).Value().ToText().empty()) {
      status = corva::pidCompStatusIncomplete;
      break;
    }
  }
  return true;
}

bool Completeness::IsComplete(std::string_view datasheet, std::string_view guid, bool& complete) {
  try {
    std::int32_t status = corva::pidCompStatusComplete;
    if (!CheckRequiredFields(datasheet, guid, status)) return false;
    // Without required fields there is nothing to check, but a component
    // still has to exist to be complete.
    if (DatasheetInfo(datasheet)->RequiredFieldCount() <= 0) {
      dao::RecordsetPtr rows = Query(dao::Sql("SELECT _RecordID FROM ")
                                         .Name(datasheet)
                                         .Add(" WHERE _RecordID = ")
                                         .Value(guid));
      if (GetRecordCount(*rows) != 1) return false;
    }
    complete = status == corva::pidCompStatusComplete;
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kIsComplete, "IsComplete",
                     std::string(datasheet) + ", " + std::string(guid), e);
  }
}

std::int32_t Completeness::CompletenessStatus(std::string_view datasheet, std::string_view guid) {
  std::int32_t status = corva::pidCompStatusComplete;
  // A component without a row is complete, as the record check reports it.
  if (!CheckRequiredFields(datasheet, guid, status)) return corva::pidCompStatusComplete;
  return status;
}

}  // namespace ledgery
