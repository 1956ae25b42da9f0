// Tags of CLedgery: the stored format of a datasheet, the typed-tag flag of
// a component, a component's tag inputs and the tag they give, and the
// renumbering of datasheets; the registry and the counters are the tag
// service's (TagService).
#include "LedgeryDLL/Database/TagFormats.h"

#include <limits>

#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/FieldValues.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {

// --- formats and the typed-tag flag -----------------------------------------------

bool TagFormats::GetTagFormat(std::string_view datasheet, std::string& tagFormat) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT TagFormat FROM DSInfo WHERE DatasheetName = ").Value(datasheet));
    // More than one row answers false and leaves `tagFormat` as it came, so a caller can tell it
    // from an empty format, which answers true. No row at all raises inside the try and leaves
    // through the handler below as this member's error.
    const std::int16_t count = GetRecordCount(*rows);
    if (count > 1) return false;
    // No row: there is no format to read, which is the member's failure.
    if (count == 0)
      ole::Raise(dao::err::kNoCurrentRecord, "cLedgery::GetTagFormat",
                 "The datasheet " + std::string(datasheet) + " has no definition.");
    tagFormat = rows->Fields(0).Value().ToText();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTagInfo, "GetTagFormat", datasheet, e);
  }
}

// Has no handler of its own: an error of the statement reaches the caller as it was raised, not as
// a member error.
void TagFormats::SetComponentStatus(std::string_view datasheet, std::string_view guid,
                                    std::int32_t status) {
  Execute(dao::Sql("UPDATE ")
              .Name(datasheet)
              .Add(" SET _ComponentStatus = ")
              .Value(status)
              .Add(" WHERE _RecordID = ")
              .Value(guid));
}

void TagFormats::SetTagFormat(std::string_view datasheet, std::string_view tagFormat) {
  try {
    // The format and the renumbering it causes are stored together.
    DataTransaction transaction(tags_);
    Execute(dao::Sql("UPDATE DSInfo SET TagFormat = ")
                .Value(tagFormat)
                .Add(" WHERE DatasheetName = ")
                .Value(datasheet));
    // Stands between the UPDATE and the renumbering because RecalcDatasheetTags takes the
    // expression from the datasheet's definition, not from DSInfo.
    DatasheetInfo(datasheet)->UpdateDatasheet();
    // A component whose counter cannot be taken ends the renumbering after
    // its warning; the format is stored and the components before it keep
    // their new tags.
    if (!RecalcDatasheetTags(datasheet))
      context_.LogItem(KSLogTypeError, kNotEveryTagText, "cLedgery::SetTagFormat");
    // Reached after an incomplete renumbering too, since that is reported by a false result and
    // not by an error. An error raised earlier skips it.
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetTagInfo, "SetTagFormat", datasheet, e);
  }
}

bool TagFormats::GetTagOverride(std::string_view datasheet, std::string_view guid,
                                bool& tagOverride) {
  try {
    // A flag that is null or empty in the snapshot is not answered here. It falls through to the
    // query, so the missing flag is reported in one place, and a column the snapshot does not know
    // exactly takes the same way.
    if (const ole::Variant* kept = rowSnapshot_.Value(datasheet, guid, "_TagOverride");
        kept != nullptr && !kept->IsNull() && !kept->IsEmpty()) {
      tagOverride = kept->ToBool();
      return true;
    }
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT _TagOverride FROM ")
                                       .Name(datasheet)
                                       .Add(" WHERE _RecordID = ")
                                       .Value(guid));
    // The caller's `tagOverride` is left untouched here, so it holds an answer only when the
    // result is true.
    if (GetRecordCount(*rows) != 1) return false;
    const ole::Variant value = rows->Fields(0).Value();
    if (value.IsNull() || value.IsEmpty())
      ole::Raise(ole::rt::kInvalidUseOfNull, "cLedgery::GetTagOverride",
                 "The component " + std::string(guid) + " has no typed-tag flag.");
    tagOverride = value.ToBool();
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetTagInfo, "GetTagOverride", datasheet, e);
  }
}

// Folds the two answers of GetTagOverride into one: true needs exactly one row with the flag set.
// A row whose flag is null still raises.
bool TagFormats::TagOverride(std::string_view datasheet, std::string_view guid) {
  bool tagOverride = false;
  // Not exactly one row: no tag typed in that the flag could keep.
  if (!GetTagOverride(datasheet, guid, tagOverride)) return false;
  return tagOverride;
}

void TagFormats::SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride) {
  try {
    // The statement counts as a write on the connection, so a snapshot of this component stops
    // being current and the next GetTagOverride reads the table again.
    Execute(dao::Sql("UPDATE ")
                .Name(datasheet)
                .Add(" SET _TagOverride = ")
                .Value(tagOverride)
                .Add(" WHERE _RecordID = ")
                .Value(guid));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetTagInfo, "SetTagOverride", datasheet, e);
  }
}

bool TagFormats::CalcTagCounterTemp(CTagExpression& tag) { return tags_.CalcTagCounterTemp(tag); }

// --- a component's tag --------------------------------------------------------------

bool TagFormats::ReadTagInputs(std::string_view datasheet, std::string_view guid,
                               CTagExpressionPtr& tag) {
  // The null counter asks for the stored _Counter. A false here is no failure yet: the reads below
  // then run one by one and give the warnings.
  if (TagInputsFromSnapshot(datasheet, guid, tag, nullptr)) return true;
  try {
    // From here on the caller's pointer is already replaced, so after a false result `tag` may be
    // set but half filled. Callers must go by the result, not by the pointer.
    tag = DatasheetInfo(datasheet)->TagExpression();
    if (!tag) ole::Raise(ole::rt::kObjectNotSet, "cLedgery::ReadTagInputs");
    tag->SetGUID(guid);
    const std::vector<std::string>& fields = tag->UniqueFieldNames();
    // A format that uses no fields has nothing to read; the GUID and the counter are then its
    // whole input.
    if (!fields.empty()) {
      ole::SafeArray values;
      if (!parts_.fieldValues.GetFieldValues(datasheet, {std::string(guid)}, fields, values)) {
        context_.ShowMessage(
            "Error reading field values from database for shape: " + std::string(guid),
            vbExclamation);
        return false;
      }
      tag->SetFieldValues(ole::Variant(std::move(values)));
    }
    std::string counter;
    if (!parts_.fieldValues.GetFieldValue(datasheet, guid, "_Counter", counter)) {
      context_.ShowMessage(
          "Error reading tag counter value from database for shape: " + std::string(guid),
          vbExclamation);
      return false;
    }
    // The counter arrives as text and is converted here, "12" giving 12. A text that does not
    // convert raises and ends in the handler below.
    tag->SetCounterValue(ole::Variant(counter).ToInt32());
    return true;
  } catch (const ole::AutomationError&) {
    // Raised errors become a plain false, so a loop over many components can pass over one and go
    // on.
    return false;
  }
}

// Answers ReadTagInputs without a query. `counter`, when given, is used in place of the row's
// _Counter, for a number that the row does not hold yet. `tag` is assigned only once every input
// is known, so a false from one of the checks leaves the caller's pointer as it was.
bool TagFormats::TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                       CTagExpressionPtr& tag, const std::int32_t* counter) {
  if (!rowSnapshot_.Current(datasheet, guid)) return false;
  try {
    // Everything is worked out before the expression is touched, so a read
    // that cannot be answered here leaves nothing behind for the long way.
    const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    CTagExpressionPtr expression = info->TagExpression();
    if (!expression) return false;
    const std::vector<std::string>& fields = expression->UniqueFieldNames();
    std::vector<std::string> values;
    if (!fields.empty()) {
      if (fields.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        return false;
      const cFieldsPtr& definitions = info->colFieldInfo();
      values.reserve(fields.size());
      for (const std::string& name : fields) {
        // Null means that the row lacks the column or that its stored form is not known exactly.
        // One such field is enough to give up the short way, as is a field without a definition,
        // which the unit conversion needs.
        const ole::Variant* stored = rowSnapshot_.Value(datasheet, guid, name);
        const cFieldInfoPtr field = definitions->Find(name);
        if (stored == nullptr || !field) return false;
        // Values are appended in the order of UniqueFieldNames, one for each name, so a position
        // in `values` stands for the field at the same position in `fields`.
        values.push_back(units_.ToDisplayUnit(stored->ToText(), *field));
      }
    }
    std::int32_t next = 0;
    if (counter != nullptr) {
      next = *counter;
    } else {
      const ole::Variant* stored = rowSnapshot_.Value(datasheet, guid, "_Counter");
      // A missing counter is never taken as 0; the long way decides what comes of it.
      if (stored == nullptr || stored->IsNull() || stored->IsEmpty()) return false;
      // A text or a whole number converts as it stands; any other value as
      // its text does.
      const bool direct = stored->IsString() || stored->Type() == ole::vtLong ||
                          stored->Type() == ole::vtInteger;
      next = direct ? stored->ToInt32() : ole::Variant(stored->ToString()).ToInt32();
    }
    // Only the pointer moves, the expression stays where it is, so `fields` can still be used
    // below.
    tag = std::move(expression);
    tag->SetGUID(guid);
    if (!fields.empty()) tag->SetFieldValueTexts(std::move(values));
    tag->SetCounterValue(next);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// The counter is worked out only when the inputs were read. On success `tag` holds the finished
// texts.
bool TagFormats::CalcTagNumber(std::string_view datasheet, std::string_view guid,
                               CTagExpressionPtr& tag) {
  return ReadTagInputs(datasheet, guid, tag) && CalcLoadedTagNumber(datasheet, guid, *tag);
}

bool TagFormats::CalcLoadedTagNumber(std::string_view datasheet, std::string_view guid,
                                     CTagExpression& tag) {
  // Comes before CalculateTagNumber, which builds the texts from the counter. Without a counter
  // the texts are not calculated.
  if (!tags_.CalcTagCounter(tag)) {
    context_.ShowMessage(LoadResString(str::kCounterError) + std::string(guid), vbExclamation);
    return false;
  }
  // The texts stay in `tag`; unlike StoreTagNumber, this method runs no UPDATE with them.
  tag.CalculateTagNumber();
  context_.LogItem(KSLogTypeWaypoint, "Calculating Tag Number - " + tag.SingleLineText(),
                   "GUID = " + std::string(guid) + "\r\nDatasheet = " + std::string(datasheet));
  return true;
}

bool TagFormats::TakeCounter(std::string_view datasheet, std::string_view guid, CTagExpression& tag) {
  if (!tags_.TakeCounter(guid, tag)) return false;
  // The number must be stored before StoreTagNumber runs, because that method reads the inputs
  // anew, the counter among them, and would otherwise build the tag from the former one.
  tags_.StoreCounter(datasheet, guid, tag.CounterValue());
  return true;
}

void TagFormats::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                                std::string_view guid) {
  // Replaces the caller's expression with a freshly read one. When the inputs cannot be read, the
  // row keeps its tag and the caller gets no result to test.
  if (!ReadTagInputs(datasheet, guid, tag)) return;
  tag->CalculateTagNumber();
  // Both forms of the tag go into one statement, so the row never holds the single-line text of
  // one tag with the multi-line text of another.
  Execute(dao::Sql("UPDATE ")
              .Name(datasheet)
              .Add(" SET ")
              .Name(context_.LocNames().TagFieldName())
              .Add(" = ")
              .Value(tag->SingleLineText())
              .Add(", _MultiLineTag = ")
              .Value(tag->MultiLineText())
              .Add(" WHERE _RecordID = ")
              .Value(guid));
}

// The result tells whether the work succeeded, `found` what the tag service reports. A project
// that does not reuse tags answers true with `found` false and leaves `batch` alone.
bool TagFormats::CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                 ole::SafeArray& batch, bool& found) {
  found = false;
  try {
    if (!context_.Project().ReuseTags()) return true;
    CTagExpressionPtr tag;
    if (!ReadTagInputs(datasheet, guid, tag)) return false;
    return tags_.CloseCounterGap(datasheet, guid, *tag, *DatasheetInfo(datasheet)->colFieldInfo(),
                                 batch, found);
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// --- renumbering ----------------------------------------------------------------------

bool TagFormats::RecalcDatasheetTags(std::string_view datasheet) {
  // SetTagFormat and RecalcAllTags call this with a transaction of their own already open on the
  // same tag service, so this one must work nested as well as alone.
  DataTransaction transaction(tags_);
  const CTagExpressionPtr format = DatasheetInfo(datasheet)->TagExpression();
  const bool formatSet = format && format->TagFormatSet();
  std::vector<std::string> guids;
  {
    // The ids are collected first and the recordset is released at the end of the block, before
    // the loop starts to update the same table.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT _RecordID FROM ").Name(datasheet));
    const std::int16_t count = GetRecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
      guids.push_back(rows->Fields(0).Value().ToString());
  }
  IProjectModel& project = context_.Project();
  // Has to precede the loop, whose TakeCounter calls draw on the counters. A project that does not
  // reuse tags keeps its counters as they stand.
  if (project.ReuseTags()) tags_.ClearDatasheetCounters(datasheet);

  bool handledAll = true;
  for (const std::string& guid : guids) {
    const bool tagOverride = TagOverride(datasheet, guid);
    // All three conditions must hold for a new number. With intelligent tags on and a format set,
    // a component whose tag was typed in still keeps its counter and its stored tag.
    const bool calculated = project.IntelligentTagsOn() && formatSet && !tagOverride;
    CTagExpressionPtr tag;
    // A component whose inputs cannot be read keeps its tag (after the
    // warning); the others are renumbered.
    if (!ReadTagInputs(datasheet, guid, tag)) {
      handledAll = false;
      continue;
    }
    if (calculated) {
      if (!TakeCounter(datasheet, guid, *tag)) {
        handledAll = false;
        // Ends the loop where an unreadable component is merely passed over: the components after
        // this one are neither renumbered nor notified. The commit below still runs, so those
        // before it keep their new tags.
        break;
      }
      // The registry entry goes before the row changes, and Register follows StoreTagNumber
      // because it needs the text that method leaves in `tag`.
      tags_.Unregister(datasheet, guid);
      StoreTagNumber(tag, datasheet, guid);
      tags_.Register(datasheet, guid, tag->SingleLineText());
    } else {
      // Works out the texts for the notification alone; neither the row nor the registry is
      // changed.
      tag->CalculateTagNumber();
    }
    // Reached by recalculated and kept tags alike, and before the transaction is committed.
    NotifyComponentTagChanged(context_, datasheet, guid, tag->SingleLineText(),
                              tag->MultiLineText(), formatSet, tagOverride, -1);
  }
  transaction.Commit();
  return handledAll;
}

bool TagFormats::RecalcAllTags() {
  // The whole project is renumbered in one change; a datasheet that is not
  // renumbered whole leaves the others to be.
  DataTransaction transaction(tags_);
  bool handledAll = true;
  for (const std::string& name : context_.Project().GetDatasheetList()) {
    std::string format;
    // A datasheet with an empty format, or with more than one definition row, is passed over and
    // does not count as a failure. If the second of three datasheets is not renumbered whole, the
    // third still runs and the answer is false. An error raised for one of them, such as a missing
    // definition, ends the whole run before the commit.
    if (GetTagFormat(name, format) && !format.empty() && !RecalcDatasheetTags(name))
      handledAll = false;
  }
  transaction.Commit();
  return handledAll;
}

}  // namespace ledgery
