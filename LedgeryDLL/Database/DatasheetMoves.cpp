// Moving a component to another datasheet: its row goes from the old
// datasheet's table to the new one's with the fixed columns and the fields
// both datasheets have, and a calculated tag is worked out again under the
// new datasheet's format.
#include "LedgeryDLL/Database/DatasheetMoves.h"

#include <vector>

#include "Automation/Text.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/TagFormats.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::size_t kTagOverrideColumn = 4;  // in FixedColumns

// The columns every datasheet table begins with, copied unchanged.
const std::vector<std::string>& FixedColumns() {
  static const std::vector<std::string> columns{"_RecordID",        "_DocumentName", "_PageName",
                                                "_ComponentStatus", "_TagOverride",  "_Counter",
                                                "_MultiLineTag"};
  return columns;
}

}  // namespace

// The old datasheet's fields that the new one has too, in the old one's
// order and written as the new one writes them; the tag column is a field
// of both.
std::vector<std::string> DatasheetMoves::CommonFields(cDatasheetInfo& from, cDatasheetInfo& to) {
  const ole::Collection& newFields = *to.colFieldList();
  std::vector<std::string> common;
  for (const ole::Variant& field : *from.colFieldList()) {
    const ole::Variant* same = newFields.Find(field.ToString());
    if (same) common.push_back(same->ToString());
  }
  return common;
}

bool DatasheetMoves::MoveRecordDS(std::string_view guid, std::string_view oldDatasheet,
                                  std::string_view newDatasheet) {
  bool oldFormatSet = false;
  bool tagOverride = false;
  CTagExpressionPtr tag;
  std::int32_t status = 0;
  try {
    cDatasheetInfoPtr from = DatasheetInfo(oldDatasheet);
    cDatasheetInfoPtr to = DatasheetInfo(newDatasheet);
    CTagExpressionPtr oldTag = from->TagExpression();
    oldFormatSet = oldTag && oldTag->TagFormatSet();

    std::vector<std::string> columns = FixedColumns();
    const std::vector<std::string> fields = CommonFields(*from, *to);
    columns.insert(columns.end(), fields.begin(), fields.end());

    // The row leaves the old table and enters the new one together or not
    // at all: a failure anywhere on the way leaves both tables, the counters
    // and the tag registry as they were.
    if (!tags_.Registry()) ole::Raise(ole::rt::kObjectNotSet, "cLedgery::MoveRecordDS");
    DataTransaction transaction(tags_);
    dao::RecordsetPtr row = Query(dao::Sql("SELECT ")
                                      .Names(columns)
                                      .Add(" FROM ")
                                      .Name(oldDatasheet)
                                      .Add(" WHERE _RecordID = ")
                                      .Value(guid));
    if (GetRecordCount(*row) != 1) {
      transaction.Commit();
      return false;
    }
    std::vector<ole::Variant> values;
    values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      ole::Variant value = row->Fields(static_cast<int>(i)).Value();
      if (value.IsNull()) {
        if (i < FixedColumns().size())
          ole::Raise(ole::rt::kInvalidUseOfNull, "cLedgery::MoveRecordDS",
                     "The column " + columns[i] + " of the component has no value.");
        value = ole::Variant(std::string());
      }
      values.push_back(std::move(value));
    }
    row->Close();

    tagOverride = values[kTagOverrideColumn].ToBool();
    // Only a component whose tag is calculated under both formats gets a new
    // one: a datasheet without a format would give it an empty tag.
    CTagExpressionPtr newTag = to->TagExpression();
    const bool recalculate = context_.Project().IntelligentTagsOn() && oldFormatSet &&
                             !tagOverride && newTag && newTag->TagFormatSet();

    Execute(dao::Sql("INSERT INTO ")
                .Name(newDatasheet)
                .Add(" (")
                .Names(columns)
                .Add(") VALUES (")
                .Values(values)
                .Add(")"));
    Execute(dao::Sql("DELETE FROM ").Name(oldDatasheet).Add(" WHERE _RecordID = ").Value(guid));
    if (!recalculate) {
      transaction.Commit();
      // The kept tag stays registered, now under the new datasheet, so later
      // status changes reach the row where it is.
      tags_.MoveToDatasheet(guid, newDatasheet);
      return true;
    }

    tags_.Unregister(oldDatasheet, guid);
    if (!parts_.tagFormats.ReadTagInputs(newDatasheet, guid, tag) || !parts_.tagFormats.TakeCounter(newDatasheet, guid, *tag))
      ole::Raise(ole::rt::kInvalidCall, "cLedgery::MoveRecordDS",
                 "The component's tag cannot be calculated.");
    parts_.tagFormats.StoreTagNumber(tag, newDatasheet, guid);
    // The moved row's own fields decide its completeness: the fields only the
    // new datasheet has are empty, whatever their defaults.
    status = tags_.Assign(newDatasheet, guid, tag->SingleLineText(), -1);
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kMoveRecordDS, "MoveRecordDS", newDatasheet, e);
  }
  try {
    NotifyComponentTagChanged(context_, oldDatasheet, guid, tag->SingleLineText(),
                              tag->MultiLineText(), oldFormatSet, tagOverride, status);
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("MoveRecordDS", e);
  }
  return true;
}

}  // namespace ledgery
