// cDatasheet's field definitions, the builder half: a new field stored, an
// edited one updated, defined on its dropped shape or renamed (the tag field
// keeps its name), a field renamed in steps that are undone in reverse when
// one fails, its name carried into the datasheet's tag format, a field
// deleted.
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/dlgEditField.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowInsertFailed = 8654;
constexpr std::int32_t kRowUpdateFailed = 8655;
constexpr std::int32_t kRowDeleteFailed = 8659;
constexpr std::int32_t kRowTagFieldFixed = 8668;
// Counted from 0, so this is the fourth part; a format with three parts or fewer has no such list.
constexpr std::size_t kCounterFieldsPart = 3;  // of the stored tag format's Tab-separated parts

// Runs an undo step of a failed rename; a step that fails too is logged, and
// the steps after it still run.
template <class Step>
void Undo(const char* what, Step step) {
  RunLogged(std::string("cDatasheet::RenameField: ") + what, step);
}

}  // namespace

// Replaces the field name in both places of the format that can hold it: as a bracketed token in
// the first part and as an entry of the counter list. With Room renamed to Area and Tab as the
// separator, the parts "[Room]-[No]", "x", "y", "Room,No" become "[Area]-[No]", "x", "y",
// "Area,No". found tells whether either place matched.
std::string cDatasheet::RenamedTagFormat(std::string_view tagFormat, std::string_view oldName,
                                         std::string_view newName, bool& found) {
  found = false;
  std::vector<std::string> parts = ledgery::Split(tagFormat, '\t');
  if (parts.empty()) return std::string(tagFormat);
  // The brackets belong to the search text, so renaming Room leaves "[Room2]" alone.
  const std::string oldToken = "[" + ole::FoldCase(oldName) + "]";
  const std::string newToken = "[" + std::string(newName) + "]";
  std::string& expression = parts[0];
  // The search runs on the folded copy while the pieces are cut from the original, so the text
  // between tokens keeps its case. Offsets found in one are used in the other, so both must stay
  // aligned.
  std::string folded = ole::FoldCase(expression);
  std::string renamed;
  std::size_t from = 0;
  for (std::size_t at = folded.find(oldToken); at != std::string::npos;
       at = folded.find(oldToken, from)) {
    renamed += expression.substr(from, at - from) + newToken;
    // Continues after the old token in the source text, not in the result, so a rename that only
    // changes letter case still ends.
    from = at + oldToken.size();
    found = true;
  }
  expression = renamed + expression.substr(from);
  if (parts.size() > kCounterFieldsPart) {
    std::vector<std::string> fields = ledgery::Split(parts[kCounterFieldsPart], ',');
    // Entries are compared whole and without regard to case, so a name that merely contains the
    // old one stays.
    for (std::string& field : fields)
      if (ole::EqualsNoCase(field, oldName)) {
        field = std::string(newName);
        found = true;
      }
    parts[kCounterFieldsPart] = ledgery::Join(fields, ",");
  }
  return ledgery::Join(parts, "\t");
}

// Returns true only after the new format has been written; RenameField relies on this to know
// whether there is a format to put back.
bool cDatasheet::RenameFieldInTagFormat(const std::string& datasheet, const std::string& oldName,
                                        const std::string& newName) {
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  bool found = false;
  const std::string renamed = RenamedTagFormat(tagFormat, oldName, newName, found);
  if (!found) return false;
  Database().SetTagFormat(datasheet, renamed);
  return true;
}

// The old field is deleted last, so its definition and values exist until every other step has
// succeeded.
void cDatasheet::RenameField(const std::string& oldName, const std::string& newName,
                             const std::shared_ptr<ledgery::cFieldInfo>& record) {
  const std::string datasheet = DSName();
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  // Stands outside the try: when the adding itself fails, the undo must not delete a field of that
  // name which this call did not add.
  Project().AddField(datasheet, newName, record);
  bool formatRewritten = false;
  try {
    Database().CopyFieldValues(datasheet, oldName, newName);
    formatRewritten = RenameFieldInTagFormat(datasheet, oldName, newName);
    Project().DeleteField(datasheet, oldName);
  } catch (const std::exception&) {
    if (formatRewritten)
      Undo("the tag format put back", [&] { Database().SetTagFormat(datasheet, tagFormat); });
    Undo("the new field deleted", [&] { Project().DeleteField(datasheet, newName); });
    // Passed on after the undo steps, so that UpdateFieldDB shows the failure and returns false.
    throw;
  }
}

bool cDatasheet::InsertFieldDB() {
  try {
    Project().AddField(DSName(), form_->Get<forms::TextBox>("txtFieldName").Text(), fieldInfo_);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(kRowInsertFailed, e);
    return false;
  }
}

// The old name decides the route: empty adds a field, unchanged updates it, anything else renames
// it. The comparison is exact, so changing "room" to "Room" goes through the rename.
bool cDatasheet::UpdateFieldDB() {
  try {
    const std::string oldName = FieldName();
    const std::string newName = form_->Get<forms::TextBox>("txtFieldName").Text();
    // Checked before ReadForm, so a refused rename ends before the form is read into the record or
    // anything is stored.
    if (oldName == Globals().LocNames()->TagFieldName() && newName != oldName) {
      (void)formbay::ShowMessage(LoadResString(kRowTagFieldFixed), corva::kMbExclamation,
                                 Globals().LocNames()->SolutionName());
      return false;
    }
    ReadForm();
    // The shape the edit command was given for; a shape dropped on the form
    // announces itself before the host selects it.
    const std::shared_ptr<tavlo::TavloShape> shape =
        fieldShape_ ? fieldShape_ : AppTavlo().CurrentWindow()->Selection()->Item(1);
    if (!shape)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::UpdateFieldDB", "No field shape is selected.");
    ledgery::cFieldInfo& record = *fieldInfo_;
    record.SetShapeID(shape->Number());
    // A tab stop without a number gets the next free one, and one that has a number keeps it.
    // Turning the tab stop off sets 0, so turning it on again later fetches a new number.
    if (record.TabStop() && record.TabNumber() == 0) {
      std::int16_t next = 0;
      Database().GetNextTabNumber(DSName(), next);
      record.SetTabNumber(next);
    } else if (!record.TabStop()) {
      record.SetTabNumber(0);
    }
    if (oldName.empty())
      Project().AddField(DSName(), newName, fieldInfo_);
    else if (oldName == newName)
      Project().UpdateFieldInfo(DSName(), newName, fieldInfo_);
    else
      RenameField(oldName, newName, fieldInfo_);
    // Comes after the storing, and UpdateFieldShape shows its own failure without passing it on:
    // the result stays true because the field is stored.
    UpdateFieldShape(*shape);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(kRowUpdateFailed, e);
    return false;
  }
}

// Deletes a single field of the datasheet, not the datasheet itself. A failure is shown here and
// the caller is not told.
void cDatasheet::DeleteDS(const std::string& fieldName) {
  try {
    Project().DeleteField(DSName(), fieldName);
  } catch (const std::exception& e) {
    ShowFailure(kRowDeleteFailed, e);
  }
}

}  // namespace formbay
