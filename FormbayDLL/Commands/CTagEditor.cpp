/*
 * Loads one component's tag data into the edit form, runs it and writes the outcome back as a
 * single batch of field values. The shape's type decides whose GUID is used, and from then on
 * reads, writes and the shape's text lock concern that component. What is written depends on the
 * layout: plain text, a typed override, or member values with the tag text the expression makes.
 * Asking to customize opens the Tag Builder and then starts over with fresh data.
 */
#include "FormbayDLL/Commands/CTagEditor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Commands/CTagBuilder.h"
#include "FormbayDLL/Commands/frmEditTag.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

constexpr std::int32_t kTagMembers = 2;  // the field list's filter of tag members
constexpr const char* kMultiLineTag = "_MultiLineTag";

// A field value batch (1 To n, 1 To 3) of one component.
ole::SafeArray Batch(const std::string& guid,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  // Both dimensions start at 1, hence the k + 1 below: the first entry goes to row 1 as GUID,
  // field name and value.
  ole::SafeArray batch =
      ole::SafeArray::Matrix(1, static_cast<std::int32_t>(entries.size()), 1, 3, ole::vtString);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const auto row = static_cast<std::int32_t>(k) + 1;
    batch.Set(row, 1, ole::Variant(guid));
    batch.Set(row, 2, ole::Variant(entries[k].first));
    batch.Set(row, 3, ole::Variant(entries[k].second));
  }
  return batch;
}

// The call's result is ignored, so a value that could not be read comes back as whatever the call
// left in the string, which starts out empty.
std::string Value(const DialogsPart& part, const std::string& datasheet, const std::string& guid, const std::string& field) {
  std::string value;
  (void)part.Database().GetFieldValue(datasheet, guid, field, value);
  return value;
}

// The component's counter number; an empty or zero counter shows as 1.
std::int32_t CounterOf(const DialogsPart& part, const std::string& datasheet, const std::string& guid) {
  // An empty text and "0" both give 1, and "7" gives 7. A text such as "abc" raises, and
  // StartTagEditor's handler shows the message and ends the dialog before it opens.
  const std::string text = Value(part, datasheet, guid, "_Counter");
  if (text.empty()) return 1;
  const std::optional<double> number = ole::ParseNumber(text);
  if (!number)
    ole::Raise(ole::rt::kTypeMismatch, "CTagEditor::StartTagEditor",
               "The counter \"" + text + "\" of the component is not a number.");
  return *number == 0 ? 1 : ole::Variant(*number).ToInt32();
}

void LockTextEdit(tavlo::TavloShape& shape, bool locked) {
  shape.CellByName("LockTextEdit")->SetValue(locked ? -1 : 0);
}

}  // namespace

CTagEditor::~CTagEditor() = default;

void CTagEditor::StartTagEditor(const std::shared_ptr<tavlo::TavloShape>& componentShape,
                                ledgery::CShapeParser& parser) {
  // A copy, because the proxy case below points it at another shape; the caller's pointer stays as
  // it was.
  std::shared_ptr<tavlo::TavloShape> shape = componentShape;
  // Only the customize answer goes round again; the other paths return. Each pass makes a new form
  // and reads the format, members and values anew, because the Tag Builder may have changed them.
  for (;;) {
    // Made outside the try so that the handler can unload it; a failure to make it therefore goes
    // to the caller.
    const auto form = forms::Form::New<frmEditTag>(ContextRef());
    try {
      std::string datasheet = parser.DatasheetName();
      std::string guid;
      switch (parser.ShapeType()) {
        case ledgery::pidTypeProcess:
          guid = parser.GUID();
          break;
        // A proxy's data belongs to its parent, so the parent's GUID is used throughout and the
        // text lock is set on the parent's shape, which is looked up on the current page.
        case ledgery::pidTypeProxy:
          guid = parser.ParentGUID();
          shape = AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + guid));
          break;
        // Other shape types carry no tag to edit here, so the command ends without a message.
        default:
          form->Unload();
          return;
      }
      auto expression = std::make_shared<ledgery::CTagExpression>(Database().Context());
      expression->SetSubstitutions(Database().Substitutions());
      std::string format;
      (void)Database().GetTagFormat(datasheet, format);

      std::vector<std::string> names;
      // A failing field list is not treated as an error: the dialog opens without member columns
      // and the tag can still be edited.
      try {
        names = Project().GetFieldList(kTagMembers, datasheet);
      } catch (const std::exception&) {
        names.clear();  // no tag-member fields
      }
      std::vector<std::string> values;
      if (!names.empty()) {
        form->FieldInfoArray(Project().GetFieldInfo(datasheet, names));
        ole::SafeArray read;
        (void)Database().GetFieldValues(datasheet, {guid}, names, read);
        // One component was asked for, so its values are all in row 0, with the columns in the
        // order of names. That keeps values[i] paired with names[i] up to the write at the end.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(names.size()); ++i)
          values.push_back(read.At(0, i).ToString());
      }
      form->FieldValues(values);
      form->OriginalCounterValue(CounterOf(*this, datasheet, guid));
      bool tagOverride = false;
      (void)Database().GetTagOverride(datasheet, guid, tagOverride);
      const std::string tagField = Globals().LocNames()->TagFieldName();
      form->OverrideStatus(tagOverride);
      form->OverrideTag(Value(*this, datasheet, guid, tagField));

      expression->SetRunTimeMode(true);
      expression->SetStorageText(format);
      expression->SetDatasheet(datasheet);
      expression->SetGUID(guid);
      // The expression's fields that are no tag members have no column: they
      // keep their stored values, so the tag shown is the one the database makes.
      std::map<std::string, std::string> others;
      for (const std::string& field : expression->UniqueFieldNames())
        if (std::find(names.begin(), names.end(), field) == names.end())
          others[field] = Value(*this, datasheet, guid, field);
      form->OtherFieldValues(std::move(others));
      // With no expression, or with intelligent tags switched off, there is nothing to compute the
      // tag from, so the user types it directly.
      const bool plain = expression->ExpressionText().empty() || !Project().IntelligentTagsOn();
      form->PlainTag(plain);

      const std::int16_t result = form->LaunchDialog(expression);
      // The form is unloaded without its entries being read, so nothing typed before customizing
      // is stored here.
      if (result == frmEditTag::kCustomize) {
        form->Unload();
        Context().Factory.TagBuilder()->StartTagBuilder(datasheet);
        continue;  // the dialog again, from the data as the Tag Builder left them
      }
      if (result != frmEditTag::kConfirmed) {
        form->Unload();
        return;
      }
      if (plain) {
        // The plain layout writes the typed text as the tag, whatever the format.
        Database().SetFieldValues(
            datasheet, Batch(guid, {{tagField, form->OverrideTag()}, {kMultiLineTag, form->OverrideTag()}}));
        // A plain tag is free text, so the shape's text stays editable. The stored override flag
        // is left as it is in this branch.
        LockTextEdit(*shape, false);
      } else {
        // A typed override unlocks the shape's text, while a computed tag locks it, so that it
        // cannot be edited on the drawing away from its field values.
        const bool typed = form->OverrideStatus();
        LockTextEdit(*shape, !typed);
        Database().SetTagOverride(datasheet, guid, typed);
        std::vector<std::pair<std::string, std::string>> entries;
        if (typed) {
          entries = {{tagField, form->OverrideTag()}, {kMultiLineTag, form->OverrideTag()}};
        } else if (!form->FieldValues().empty()) {
          // Both lengths bound the loop, so a shorter list from the form is not read past its end:
          // three names and two values give two entries. The single-line tag is not part of this
          // batch, only the multi-line text.
          for (std::size_t i = 0; i < names.size() && i < form->FieldValues().size(); ++i)
            entries.emplace_back(names[i], form->FieldValues()[i]);
          entries.emplace_back(kMultiLineTag, expression->MultiLineText());
        } else {
          // Without member values there are no fields to store, so both forms of the tag text are
          // written from the expression the dialog worked on.
          entries = {{tagField, expression->SingleLineText()},
                     {kMultiLineTag, expression->MultiLineText()}};
        }
        Database().SetFieldValues(datasheet, Batch(guid, entries));
      }
      form->Unload();
      return;
    } catch (const std::exception& e) {
      // Covers the whole pass, from reading the shape's data to the last write; the user sees one
      // message and the loop ends.
      ShowMessage(DescriptionOf(e), corva::kMbExclamation, LoadResString(str::kEditTagCaption));
      form->Unload();
      return;
    }
  }
}

}  // namespace formbay
