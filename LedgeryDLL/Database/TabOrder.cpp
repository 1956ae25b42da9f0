// Tab order of CLedgery: which fields of a datasheet form are tab stops and
// in what order (TabStop and TabNumber of their DSFieldInfo rows), and the
// shapes that show them there (ShapeID).
#include "LedgeryDLL/Database/TabOrder.h"

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

// The labels, field names and shape ids (as decimal text, keyed by
// themselves) of the tab stops of a datasheet in tab order, or of its other
// fields as the table gives them. Labels of tab stops are keyed by field
// name, the others' by themselves. Collections made before a failure stay
// partly filled.
void ReadTabFields(dao::Database& db, std::string_view datasheet, bool tabStop,
                   ole::CollectionPtr& labels, ole::CollectionPtr& fieldNames,
                   ole::CollectionPtr& shapeIds) {
  dao::Sql query("SELECT Label, FieldName, ShapeID FROM DSFieldInfo WHERE DatasheetName = ");
  query.Value(datasheet).Add(" AND TabStop = ").Value(tabStop);
  if (tabStop) query.Add(" ORDER BY TabNumber");
  dao::RecordsetPtr rows = db.OpenRecordset(query);
  const std::int16_t count = TabOrder::GetRecordCount(*rows);
  labels = std::make_shared<ole::Collection>();
  fieldNames = std::make_shared<ole::Collection>();
  shapeIds = std::make_shared<ole::Collection>();
  for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
    const std::string label = rows->Fields(0).Value().ToString();
    const std::string field = rows->Fields(1).Value().ToString();
    const std::string shapeId = rows->Fields(2).Value().ToString();
    fieldNames->Add(ole::Variant(field), field);
    labels->Add(ole::Variant(label), tabStop ? field : label);
    shapeIds->Add(ole::Variant(shapeId), shapeId);
  }
}

}  // namespace

// The project's definitions of the fields (which the datasheet's cached
// definition shares) take the tab order just written, so that a definition
// written back later (UpdateFieldInfo) keeps it instead of the old one.
void TabOrder::KeepTabOrder(std::string_view datasheet, const ole::Collection& tabStops,
                            const ole::Collection& others) {
  if (const IProjectModelPtr project = Project()) {
    for (std::int32_t k = 1; k <= tabStops.Count(); ++k) {
      const cFieldInfoPtr info = project->GetFieldInfo(datasheet, {tabStops.Item(k).ToString()}).front();
      info->SetTabStop(true);
      info->SetTabNumber(k);
    }
    for (const ole::Variant& name : others) {
      const cFieldInfoPtr info = project->GetFieldInfo(datasheet, {name.ToString()}).front();
      info->SetTabStop(false);
      info->SetTabNumber(0);
    }
  }
  DatasheetInfo(datasheet)->UpdateDatasheet();
}

void TabOrder::GetTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                           ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds) {
  try {
    ReadTabFields(Db(), datasheet, true, labels, fieldNames, shapeIds);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTabOrder, "GetTabOrder", datasheet, e);
  }
}

bool TabOrder::KXLGetTabOrder(std::string_view datasheet, ole::Variant& shapeIdList) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT ShapeID FROM DSFieldInfo WHERE DatasheetName = ")
                  .Value(datasheet)
                  .Add(" AND TabStop = ")
                  .Value(true)
                  .Add(" ORDER BY TabNumber"));
    const std::int16_t count = GetRecordCount(*rows);
    if (count == 0) return false;
    ole::SafeArray ids = ole::SafeArray::Vector(0, count - 1, ole::vtInteger);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
      ids.Set(i, ole::Variant(rows->Fields(0).Value().ToInt16()));
    shapeIdList = ole::Variant(std::move(ids));
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTabOrder, "KXLGetTabOrder", datasheet, e);
  }
}

void TabOrder::GetNonTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                              ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds) {
  try {
    ReadTabFields(Db(), datasheet, false, labels, fieldNames, shapeIds);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTabOrder, "GetNonTabOrder", datasheet, e);
  }
}

// No transaction: the fields renumbered before a failure stay renumbered.
void TabOrder::SetTabOrder(std::string_view datasheet, const ole::Collection& fieldNames) {
  try {
    ole::Collection others;  // the datasheet's fields not named yet
    for (const ole::Variant& name : *DatasheetInfo(datasheet)->colFieldList())
      others.Add(name, name.ToString());
    for (std::int32_t k = 1; k <= fieldNames.Count(); ++k) {
      const std::string field = fieldNames.Item(k).ToString();
      Execute(dao::Sql("UPDATE DSFieldInfo SET TabNumber = ")
                  .Value(k)
                  .Add(", TabStop = ")
                  .Value(true)
                  .Add(" WHERE DatasheetName = ")
                  .Value(datasheet)
                  .Add(" AND FieldName = ")
                  .Value(field));
      // A name that is no field of the datasheet, or one named twice, is
      // not there to remove and fails the call.
      others.Remove(ole::Variant(field));
    }
    if (others.Count() > 0) {
      std::vector<ole::Variant> names;
      for (const ole::Variant& name : others) names.push_back(name);
      Execute(dao::Sql("UPDATE DSFieldInfo SET TabNumber = 0, TabStop = ")
                  .Value(false)
                  .Add(" WHERE DatasheetName = ")
                  .Value(datasheet)
                  .Add(" AND FieldName IN (")
                  .Values(names)
                  .Add(")"));
    }
    KeepTabOrder(datasheet, fieldNames, others);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetTabOrder, "SetTabOrder", datasheet, e);
  }
}

void TabOrder::GetNextTabNumber(std::string_view datasheet, std::int16_t& next) {
  try {
    dao::RecordsetPtr rows = Query(
        dao::Sql("SELECT MAX(TabNumber) FROM DSFieldInfo WHERE DatasheetName = ").Value(datasheet));
    const ole::Variant highest =
        GetRecordCount(*rows) == 0 ? ole::Variant::Null() : rows->Fields(0).Value();
    // A 16-bit answer: a highest number of 32,767 has no next one (overflow).
    next = highest.IsNull() ? std::int16_t{1} : ole::Variant(highest.ToDouble() + 1).ToInt16();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTagInfo, "GetNextTabNumber", datasheet, e);
  }
}

}  // namespace ledgery
