// Component records of CLedgery: adding, deleting, copying and moving the
// rows of datasheet tables, and the store of deleted rows that lets a
// deleted component come back with all its data when its deletion is
// undone while the project stays open.
#include "LedgeryDLL/Database/ComponentRecords.h"

#include <limits>

#include "Automation/Locale.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "LedgeryDLL/Database/FieldValues.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/TagFormats.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::string_view kMultiLineTag = "_MultiLineTag";
// The columns of a new row before its fields: GUID, document, page, typed-tag
// flag and counter.
constexpr std::size_t kFirstFieldColumn = 5;

// A kept row's value of a column as text; "" when it has none.
std::string KeptText(const ole::Collection& kept, std::string_view column) {
  const ole::Variant* value = kept.Find(column);
  return value == nullptr ? std::string() : value->ToText();
}

bool KeptFlag(const ole::Collection& kept, std::string_view column) {
  const ole::Variant* value = kept.Find(column);
  return value != nullptr && !value->IsNull() && !value->IsEmpty() && value->ToBool();
}

// The rows of a copy list, one datasheet at a time: the targets in the
// order of their first row, each with the columns and values it is given.
struct CopyGroup {
  std::string datasheet;
  GroupedValues targets;
};

CopyGroup& GroupOf(std::vector<CopyGroup>& groups, const std::string& datasheet) {
  for (CopyGroup& group : groups)
    if (ole::EqualsNoCase(group.datasheet, datasheet)) return group;
  groups.push_back(CopyGroup{datasheet, {}});
  return groups.back();
}

bool HoldsTarget(const CopyGroup& group, const std::string& target) {
  for (const ComponentValues& held : group.targets)
    if (ole::EqualsNoCase(held.guid, target)) return true;
  return false;
}

}  // namespace

// --- the store of deleted rows -------------------------------------------------

ole::CollectionPtr ComponentRecords::ReadRecord(std::string_view datasheet, std::string_view guid) {
  dao::RecordsetPtr rows =
      Query(dao::Sql("SELECT * FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
  if (GetRecordCount(*rows) == 0)
    ole::Raise(
        dao::err::kNoCurrentRecord, "cLedgery",
        "The component " + std::string(guid) + " has no row in " + std::string(datasheet) + ".");
  auto row = std::make_shared<ole::Collection>();
  dao::Fields& fields = rows->Fields();
  for (std::int32_t i = 0; i < fields.Count(); ++i) {
    dao::Field& field = fields.Item(i);
    row->Add(field.Value(), field.Name());
  }
  return row;
}

void ComponentRecords::KeepDeletedRecord(std::string_view guid, ole::CollectionPtr row) {
  if (!deletedRecords_)
    ole::Raise(dao::err::kObjectClosed, "cLedgery", "The project database is not open.");
  if (deletedRecords_->Contains(guid)) deletedRecords_->Remove(ole::Variant(guid));
  deletedRecords_->Add(ole::Variant(std::move(row)), std::string(guid));
}

// The row comes back column by column under the names it was kept with, so
// columns added or dropped since the deletion shift nothing: a dropped
// column's value is left out, an added column stays without value, as it is
// in the rows that were there when it was added.
void ComponentRecords::RestoreRecord(std::string_view datasheet, const ole::Collection& kept) {
  dao::TableDefPtr table = Db().TableDefs(datasheet);
  std::vector<std::string> columns;
  std::vector<ole::Variant> values;
  for (std::int32_t i = 0; i < table->Fields().Count(); ++i) {
    const std::string& column = table->Fields().Item(i).Name();
    const ole::Variant* value = kept.Find(column);
    if (value == nullptr) continue;
    columns.push_back(column);
    values.push_back(*value);
  }
  Execute(dao::Sql("INSERT INTO ")
              .Name(datasheet)
              .Add(" (")
              .Names(columns)
              .Add(") VALUES (")
              .Values(values)
              .Add(")"));
}

// --- adding ------------------------------------------------------------------------

void ComponentRecords::NewRow::Set(std::string_view column, ole::Variant value) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (ole::EqualsNoCase(columns[i], column)) {
      values[i] = std::move(value);
      return;
    }
  columns.emplace_back(column);
  values.push_back(std::move(value));
}

// A new row: every field at its default, then the values it is made with
// (a number converted from the field's display unit to its stored one); the
// multi-line tag the tag as it then stands (a copy's target gets both from
// its source later).
ComponentRecords::NewRow ComponentRecords::NewRecord(cDatasheetInfo& info, std::string_view guid,
                                     std::string_view docName, std::string_view pageName,
                                     bool copiedRecord, const FieldEntries& values) {
  NewRow row{info.DatasheetName(), std::string(guid), {}, {}, nullptr};
  const ole::CollectionPtr& fieldList = info.colFieldList();
  const cFieldsPtr& fieldInfo = info.colFieldInfo();
  // Room for the fields and the columns the add sets later (the multi-line
  // tag, the status), so the row is never moved while it is made.
  const std::size_t width = kFirstFieldColumn + static_cast<std::size_t>(fieldList->Count()) + 2;
  row.columns.reserve(width);
  row.values.reserve(width);
  for (const char* column : {"_RecordID", "_DocumentName", "_PageName", "_TagOverride", "_Counter"})
    row.columns.emplace_back(column);
  row.values.emplace_back(guid);
  row.values.emplace_back(context_.Project().RelativeName(docName));
  row.values.emplace_back(pageName);
  row.values.emplace_back(false);
  row.values.emplace_back(std::int32_t{0});
  for (std::int32_t i = 1; i <= fieldList->Count(); ++i) {
    row.columns.push_back(fieldList->Item(i).ToString());
    row.values.emplace_back(fieldInfo->Item(i)->DefaultValue());
  }
  if (copiedRecord) return row;
  const std::string tagField = context_.LocNames().TagFieldName();
  std::string tag;
  for (std::size_t i = kFirstFieldColumn; i < row.columns.size(); ++i)
    if (ole::EqualsNoCase(row.columns[i], tagField)) tag = row.values[i].ToText();
  for (const auto& [field, value] : values) {
    const cFieldInfoPtr definition = field.empty() || field.front() == '_' ? nullptr : fieldInfo->Find(field);
    if (!definition) {
      // The shape names a field its datasheet does not have: the row is made
      // without it.
      context_.LogItem(KSLogTypeError,
                       "The datasheet " + info.DatasheetName() + " has no field " + field + ".",
                       "cLedgery::AddRecord");
      continue;
    }
    std::string stored = value;
    if (definition->StoredUnit() != definition->DisplayUnit() && ole::ParseNumber(value).has_value())
      stored = units_.DisplayToStored(value, *definition);
    if (ole::EqualsNoCase(field, tagField)) tag = stored;
    row.Set(field, std::move(stored));
  }
  row.columns.emplace_back(kMultiLineTag);
  row.values.emplace_back(tag);
  return row;
}

void ComponentRecords::InsertRecord(const NewRow& row) {
  Execute(dao::Sql("INSERT INTO ")
              .Name(row.datasheet)
              .Add(" (")
              .Names(row.columns)
              .Add(") VALUES (")
              .BorrowedValues(row.values)
              .Add(")"));
}

bool ComponentRecords::StageNewRow(cDatasheetInfo& info, NewRow& row) {
  try {
    if (!rowSnapshot_.StageNew(row.datasheet, row.guid, row.columns, row.values)) return false;
    const CTagExpressionPtr expression = info.TagExpression();
    const bool calculated =
        expression && expression->TagFormatSet() && context_.Project().IntelligentTagsOn();
    if (!calculated || parts_.tagFormats.TagInputsFromSnapshot(row.datasheet, row.guid, row.tagInputs, nullptr))
      return true;
  } catch (const ole::AutomationError&) {  // the row goes in first; its tag work reads it
  }
  rowSnapshot_.Drop();
  return false;
}

bool ComponentRecords::DeferNewRowStatus(std::string_view datasheet, std::string_view guid,
                                         std::int32_t status) {
  if (newRow_ == nullptr || newRow_->datasheet != datasheet ||
      !ole::EqualsNoCase(newRow_->guid, guid))
    return false;
  newRow_->Set("_ComponentStatus", status);
  return true;
}

std::int32_t ComponentRecords::AddTagWork(cDatasheetInfo& info, std::string_view datasheet,
                                          std::string_view guid, bool tagOverride,
                                          std::string& tag, std::string& multiLineTag, bool& tagFormatSet,
                                          NewRow* row) {
  CTagExpressionPtr expression = info.TagExpression();
  if (!expression) expression = std::make_shared<CTagExpression>(context_.Ref());
  tagFormatSet = expression->TagFormatSet();
  if (context_.Project().IntelligentTagsOn() && tagFormatSet && !tagOverride) {
    if (row == nullptr) rowSnapshot_.Refresh(datasheet, guid);  // the tag inputs, in one read
    // A staged row's inputs were loaded when it was staged; nothing has run since.
    const bool calculated = row != nullptr && row->tagInputs == expression
                                ? parts_.tagFormats.CalcLoadedTagNumber(datasheet, guid, *expression)
                                : parts_.tagFormats.CalcTagNumber(datasheet, guid, expression);
    if (!calculated)
      ole::Raise(dao::err::kReservedError, "cLedgery::AddRecord",
                 "The tag of the component " + std::string(guid) + " could not be calculated.");
    tag = expression->SingleLineText();
    multiLineTag = expression->MultiLineText();
    const std::string tagField = context_.LocNames().TagFieldName();
    if (row != nullptr) {
      row->Set(tagField, tag);
      row->Set(kMultiLineTag, multiLineTag);
      row->Set("_Counter", expression->CounterValue());
      // The completeness the registration reads sees the tag as it will be.
      (void)rowSnapshot_.Stage(datasheet, guid,
                               {{tagField, tag}, {std::string(kMultiLineTag), multiLineTag}});
    } else {
      Execute(dao::Sql("UPDATE ")
                  .Name(datasheet)
                  .Add(" SET ")
                  .Name(tagField)
                  .Add(" = ")
                  .Value(tag)
                  .Add(", _MultiLineTag = ")
                  .Value(multiLineTag)
                  .Add(", _Counter = ")
                  .Value(expression->CounterValue())
                  .Add(" WHERE _RecordID = ")
                  .Value(guid));
      rowSnapshot_.Written(datasheet, guid,
                           {{tagField, tag},
                            {std::string(kMultiLineTag), multiLineTag},
                            {"_Counter", std::to_string(expression->CounterValue())}});
    }
  }
  // The status is the completeness of the row as it is made, its tag
  // included: a required field whose default is empty may have been given
  // its value (the tag just worked out, a value of the shape).
  const ole::ScopedValue<NewRow*> pending(newRow_, row);
  return tags_.Assign(datasheet, guid, tag, -1);
}

void ComponentRecords::AddRecord(std::string_view datasheet, std::string_view guid,
                                 std::string_view docName, std::string_view pageName, bool copiedRecord,
                                 const FieldEntries& values) {
  std::string tag;
  std::string multiLineTag;
  bool tagFormatSet = false;
  bool tagOverride = false;
  std::int32_t status = 0;
  try {
    const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    const std::string tagField = context_.LocNames().TagFieldName();

    // The row and its tag are written in one commit.
    DataTransaction transaction(tags_);
    RowSnapshot::Scope rowRead(rowSnapshot_);
    const ole::Variant* keptEntry = deletedRecords_ ? deletedRecords_->Find(guid) : nullptr;
    const ole::CollectionPtr kept =
        keptEntry ? std::dynamic_pointer_cast<ole::Collection>(keptEntry->ToObject()) : nullptr;
    NewRow row;
    bool staged = false;  // the row waits for its tag work: one INSERT with all of it
    if (kept) {
      // A deleted component comes back with its document, page, values,
      // tag, counter and override flag; its own tag texts are the ones it
      // goes on with unless its tag is calculated again below.
      RestoreRecord(datasheet, *kept);
      tag = KeptText(*kept, tagField);
      multiLineTag = KeptText(*kept, kMultiLineTag);
      tagOverride = KeptFlag(*kept, "_TagOverride");
    } else {
      row = NewRecord(*info, guid, docName, pageName, copiedRecord, values);
      const cFieldInfoPtr tagInfo = info->colFieldInfo()->Find(tagField);
      tag = tagInfo ? tagInfo->DefaultValue() : std::string();
      for (std::size_t i = 0; i < row.columns.size(); ++i)
        if (ole::EqualsNoCase(row.columns[i], kMultiLineTag)) tag = row.values[i].ToText();
      multiLineTag = tag;
      staged = !copiedRecord && StageNewRow(*info, row);
      if (!staged) InsertRecord(row);
    }

    if (!copiedRecord) {
      // The tag work is a part of its own: when it fails, the row stays as it
      // was inserted (the values it was made with, counter 0, no status) and is
      // committed without notice, and the member fails with the tag work's
      // error. The counter the tag takes is stored with the row.
      DataSavepoint tagWork(tags_, staged ? DataSavepoint::Set::kAtFirstStatement
                                          : DataSavepoint::Set::kNow);
      try {
        status = AddTagWork(*info, datasheet, guid, tagOverride, tag, multiLineTag, tagFormatSet,
                            staged ? &row : nullptr);
        if (staged) {
          // The row with its tag is the tag work's last statement.
          tagWork.LastStatement();
          InsertRecord(row);
        }
      } catch (const ole::AutomationError&) {
        tagWork.Rollback();
        if (staged) InsertRecord(NewRecord(*info, guid, docName, pageName, false, values));
        transaction.Commit();
        throw;
      }
      tagWork.Release();
    } else {
      tagOverride = false;
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kAddRecord, "AddRecord", datasheet, e);
  }
  try {
    NotifyComponentAdded(context_, datasheet, guid, tag, multiLineTag, tagFormatSet, tagOverride,
                         status);
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("AddRecord", e);
  }
}

// --- deleting ------------------------------------------------------------------------

// The deletion, the lowered counters of the later components and the
// combination's next counter are one change: when a part fails, the row, its
// registration and the counters are left as they were, and nothing is
// announced as deleted.
void ComponentRecords::DeleteRecord(std::string_view datasheet, std::string_view guid) {
  ole::CollectionPtr row;
  try {
    std::string tagFormat;
    if (!parts_.tagFormats.GetTagFormat(datasheet, tagFormat))
      context_.ShowMessage(LoadResString(str::kTagFormatReadError) + std::string(datasheet),
                           vbExclamation);
    DataTransaction transaction(tags_);
    ole::SafeArray counterBatch;
    bool pending = false;
    if (!tagFormat.empty() && !parts_.tagFormats.CloseCounterGap(datasheet, guid, counterBatch, pending)) {
      context_.ShowMessage(LoadResString(str::kCounterGap), vbExclamation);
      pending = false;
    }
    row = ReadRecord(datasheet, guid);
    Execute(dao::Sql("DELETE FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
    // A copy's target not yet written has no registration to give up.
    tags_.Unregister(datasheet, guid);
    if (pending) parts_.fieldValues.SetFieldValues(datasheet, counterBatch);
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kDeleteRecord, "DeleteRecord",
                     std::string(datasheet) + ", " + std::string(guid), e);
  }
  // The row is gone: what follows keeps it for undo and announces it.
  try {
    KeepDeletedRecord(guid, std::move(row));
    NotifyComponentDeleted(context_, datasheet, guid, "", 0);
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DeleteRecord", e);
  }
}

// --- moving and copying ------------------------------------------------------------

void ComponentRecords::MoveRecord(std::string_view datasheet, std::string_view guid,
                                  std::string_view newDocName, std::string_view newPageName) {
  try {
    Execute(dao::Sql("UPDATE ")
                .Name(datasheet)
                .Add(" SET _DocumentName = ")
                .Value(context_.Project().RelativeName(newDocName))
                .Add(", _PageName = ")
                .Value(newPageName)
                .Add(" WHERE _RecordID = ")
                .Value(guid));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kMoveRecord, "MoveRecord", newPageName, e);
  }
}

void ComponentRecords::CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                                       std::string_view targetField) {
  try {
    // The engine would take a quoted name that is no column for a text and
    // write that text into every row.
    if (!connection_.HasColumn(datasheet, sourceField))
      ole::Raise(dao::err::kItemNotFound, "cLedgery",
                 "The datasheet " + std::string(datasheet) + " has no column " +
                     std::string(sourceField) + ".");
    Execute(dao::Sql("UPDATE ")
                .Name(datasheet)
                .Add(" SET ")
                .Name(targetField)
                .Add(" = ")
                .Name(sourceField));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(
        str::kCopyFieldValues, "CopyFieldValues",
        std::string(datasheet) + ", " + std::string(sourceField) + ", " + std::string(targetField),
        e);
  }
}

// Every row of the list is read before anything is written, so a list with
// a row that cannot be read (its datasheet, its source row, its columns)
// fails as a whole and copies nothing.
bool ComponentRecords::CopyRecords(const ole::Variant& shapeInfo) {
  std::vector<CopyGroup> groups;
  try {
    const ole::SafeArray& list = shapeInfo.Array();
    const std::int32_t count = list.Count(1);
    if (count > std::numeric_limits<std::int16_t>::max())
      ole::Raise(ole::rt::kOverflow, "cLedgery::CopyRecords");
    const std::int32_t first = list.LBound(1);
    for (std::int32_t i = first; i < first + count; ++i) {
      const std::string datasheet = list.At(i, 1).ToString();
      const std::string source = list.At(i, 2).ToString();
      const std::string target = list.At(i, 3).ToString();
      const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
      const ole::CollectionPtr row = ReadRecord(datasheet, source);
      ComponentValues copied{target, {}, {}, {}};
      const ole::CollectionPtr& fieldList = info->colFieldList();
      for (std::int32_t f = 1; f <= fieldList->Count() + 1; ++f) {
        std::string column =
            f <= fieldList->Count() ? fieldList->Item(f).ToString() : std::string(kMultiLineTag);
        const ole::Variant* value = row->Find(column);
        if (value == nullptr)
          ole::Raise(dao::err::kItemNotFound, "cLedgery",
                     "The datasheet " + datasheet + " has no column " + column + ".");
        copied.values.push_back(value->IsNull() || value->IsEmpty() ? std::string(" ")
                                                                    : value->ToText());
        copied.columns.push_back(std::move(column));
      }
      CopyGroup& group = GroupOf(groups, datasheet);
      if (!HoldsTarget(group, target)) group.targets.push_back(std::move(copied));
    }
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kCopyRecords, "CopyRecords", "", e);
  }
  // Each datasheet is one change, its counters stored with it; a datasheet
  // whose write fails keeps nothing of it, and the ones after it are not
  // written.
  for (CopyGroup& group : groups) {
    try {
      DataTransaction transaction(tags_);
      writer_.Write(group.datasheet, group.targets, true);
      transaction.Commit();
    } catch (const ole::AutomationError& e) {
      context_.LogItem(KSLogTypeError, LoadResString(str::kCopyRecords),
                       ole::CauseDetails("cLedgery::CopyRecords", e));
      return false;
    }
  }
  return true;
}

}  // namespace ledgery
