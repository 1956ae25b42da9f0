/*
 * Keeps the custom properties and texts of drawing shapes in step with their database records.
 * SynchronizeShape fills a new record from its shape once and afterwards copies the record's
 * values onto the shape, while SynchronizeDatabase and TextChanged carry edits the other way.
 * Shape data is parsed into pairs of property and field, and those pairs drive both directions.
 * AddDrawingToProject makes the records of a whole drawing and sets the not-in-database status
 * that the other methods consult before they touch a record.
 */
#include "SheetryDLL/Model/ShapeSynchronization.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "Automation/DateText.h"
#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDrawing.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

// The field name under which TextChanged sends the tag with its line breaks, beside the joined
// tag.
constexpr const char* kMultiLineTag = "_MultiLineTag";
constexpr std::int32_t kProgressFrom = 20;  // model shapes from which the progress display shows

// The mapped (property, field) pairs of a parsed shape data string.
std::vector<std::pair<std::string, std::string>> MappedPairs(const ledgery::CShapeParser& parser) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const ole::SafeArray props = parser.MappedCustProps();
  const ole::SafeArray fields = parser.MappedFields();
  if (!props.IsAllocated() || !fields.IsAllocated()) return pairs;
  // The two arrays are matched by position, each counted from its own lower bound. The properties
  // set the count, so there must be at least as many fields.
  const std::int32_t count = props.Count(1);
  for (std::int32_t i = 0; i < count; ++i)
    pairs.emplace_back(props.At(props.LBound(1) + i).ToText(),
                       fields.At(fields.LBound(1) + i).ToText());
  return pairs;
}

// For the property "Size" this gives "Prop.Size", and with ".Type" as the column "Prop.Size.Type".
std::string PropertyCell(const std::string& property, const char* column = "") {
  return "Prop." + property + column;
}

// The text of a custom property as the record takes it: without a unit.
std::string PropertyText(tavlo::TavloShape& shape, const std::string& property) {
  return shape.CellByName(PropertyCell(property))->ValueText(ole::Variant(std::string()));
}

// The (field, property text) pairs of the mapped properties; one that cannot
// be read is handed to `failed` and left out.
std::vector<std::pair<std::string, std::string>> PropertyValues(
    tavlo::TavloShape& shape, const std::vector<std::pair<std::string, std::string>>& pairs,
    const std::function<void(const std::exception&)>& failed) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [property, field] : pairs) {
    // The catch sits inside the loop, so one unreadable property costs only its own value.
    try {
      values.emplace_back(field, PropertyText(shape, property));
    } catch (const std::exception& e) {
      failed(e);
    }
  }
  return values;
}

// A batch of field values of one component: rows 1..n of (GUID, field, value).
ole::SafeArray Batch(const std::string& guid,
                     const std::vector<std::pair<std::string, std::string>>& values) {
  // The callers pass at least one value, so the matrix has at least one row. Rows count from 1,
  // the list from 0.
  ole::SafeArray batch =
      ole::SafeArray::Matrix(1, static_cast<std::int32_t>(values.size()), 1, 3);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto row = static_cast<std::int32_t>(i + 1);
    batch.Set(row, 1, ole::Variant(guid));
    batch.Set(row, 2, ole::Variant(values[i].first));
    batch.Set(row, 3, ole::Variant(values[i].second));
  }
  return batch;
}

// Besides the two words, any number passes: " True ", "0" and "-1" are accepted, "yes" is not.
bool ReadsAsBoolean(const std::string& value) {
  return ole::EqualsNoCase(ole::Trim(value), "true") ||
         ole::EqualsNoCase(ole::Trim(value), "false") || ole::ParseNumber(value).has_value();
}

// A quoted text in a formula: each double quote in it doubled.
std::string Quoted(const std::string& value) {
  // Without the doubling, a quote in the value would end the formula's text early. The value 3"
  // becomes "3""".
  std::string text = "\"";
  for (const char c : value) {
    text += c;
    if (c == '"') text += '"';
  }
  return text + "\"";
}

}  // namespace

// The direction depends on the shape. A process shape still marked for initializing writes to its
// record, a later call reads from the record, and a proxy takes one field of its parent's record.
// Failures are logged and not raised, so a caller cannot tell from the return that a step was left
// out.
void ShapeSynchronization::SynchronizeShape(const CPIDShapePtr& shape, const std::string& data3) {
  ++synchronizations_;
  SheetryContext& context = Context();
  const auto logged = [&context](const std::exception& e) {
    context.LogItem(corva::KSLogTypeError, DescriptionOf(e), "cPIDShapes::SynchronizeShape");
  };
  try {
    ledgery::CShapeParser parser;
    // Shape data given by the caller wins over what the shape carries now; an empty text means to
    // read the shape.
    parser.SetData3(data3.empty() ? shape->TavloShape()->Data3() : data3);
    if (shape->ShapeType() == ledgery::pidTypeProcess && !shape->StatusNotInDatabase()) {
      // The text is queued before the mapped properties are looked at, so a shape without any
      // still gets its tag text.
      QueueShapeCommand(context, corva::KSCmd_SetText, shape);
      const auto pairs = MappedPairs(parser);
      if (pairs.empty()) return;
      tavlo::TavloShape& host = *shape->TavloShape();
      if (shape->StatusInitialize()) {
        // The shape was just added and its record made with its property
        // texts (a copy's with its source's values): the texts that differ
        // from those fill the record.
        std::vector<std::pair<std::string, std::string>> values;
        // A pair is skipped only when both field and text agree. If the record was made with Size
        // "4" and the shape now says "6", only Size is written. This is a reference into the
        // shape, so it must not be used after the reset below.
        const CPIDShape::FieldValues& madeWith = shape->RecordMadeWith();
        for (auto& entry : PropertyValues(host, pairs, logged))
          if (std::find(madeWith.begin(), madeWith.end(), entry) == madeWith.end())
            values.push_back(std::move(entry));
        try {
          if (!values.empty())
            context.Database().SetFieldValues(shape->Datasheet(), Batch(shape->GUID(), values));
        } catch (const std::exception& e) {
          logged(e);
        }
        // Cleared even when the write failed, so from the next call on the record's values go onto
        // the shape.
        shape->SetStatusInitialize(false);
        shape->SetRecordMadeWith({});
        return;
      }
      std::vector<std::string> fields;
      // The fields are asked for in the order of the pairs, which lets column i of the answer be
      // written to property i.
      for (const auto& pair : pairs) fields.push_back(pair.second);
      ole::SafeArray values;
      // Without an answer from the database the shape keeps the texts it has.
      if (!context.Database().GetFieldValues(shape->Datasheet(), {shape->GUID()}, fields, values))
        return;
      for (std::size_t i = 0; i < pairs.size(); ++i)
        SetCustomPropertyValue(
            host, pairs[i].first,
            values.At(values.LBound(1), values.LBound(2) + static_cast<std::int32_t>(i)).ToText());
    } else if (shape->ShapeType() == ledgery::pidTypeProxy) {
      // Must come first: the datasheet, parent GUID and proxy field used below are read from the
      // shape after this update.
      shape->UpdateFromData3(parser);
      if (shape->Datasheet().empty()) return;
      std::string value;
      // The lookup uses the parent's GUID, since the value shown belongs to the parent's record.
      if (!context.Database().GetFieldValue(shape->Datasheet(), shape->ParentGUID(),
                                            shape->ProxyField(), value))
        return;
      // The tag number is set before the text command is queued, so the command finds the new
      // value when it runs.
      shape->SetTagNumber(value);
      QueueShapeCommand(context, corva::KSCmd_SetText, shape);
      try {
        // The cell gets -1 when the proxy shows the tag field and 0 for any other field; letter
        // case does not matter.
        const bool showsTag = ole::EqualsNoCase(shape->ProxyField(), context.Cache().tagFieldName);
        shape->TavloShape()->CellByName(context.Cache().tagFieldCell)->SetFormula(showsTag ? "-1" : "0");
      } catch (const std::exception& e) {
        logged(e);
      }
      // A separate try, so that a missing cell above does not keep the parent's label state from
      // being updated.
      try {
        context.Associations().UpdateTagShownInLabel(context.Shapes().ItemfromGUID(shape->ParentGUID()));
      } catch (const std::exception& e) {
        logged(e);
      }
    }
  } catch (const std::exception& e) {
    logged(e);
  }
}

std::vector<std::pair<std::string, std::string>> ShapeSynchronization::ShapeValues(tavlo::TavloShape& shape) const {
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  // Properties that cannot be read are logged and missing from the result. Failures in reading or
  // parsing the shape data itself do reach the caller.
  return PropertyValues(shape, MappedPairs(parser), [this](const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError, DescriptionOf(e), "cPIDShapes::ShapeValues");
  });
}

void ShapeSynchronization::SetTextFromTag(const CPIDShapePtr& shape) {
  try {
    tavlo::TavloShape& host = *shape->TavloShape();
    const auto lock = host.CellByName("LockTextEdit");
    // The edit lock is opened before the text is written, and afterwards set to what the model
    // shape asks for.
    if (lock->Value() != 0) lock->SetFormula("0");
    host.SetText(shape->TagNumber());
    SetTextEditLock(host, shape->LockText());
  } catch (const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError, DescriptionOf(e), "cPIDShapes::SetTextFromTag");
  }
}

// Writes the value only if it suits the property's type, and otherwise leaves the cell as it was.
// No message or log entry tells the caller of a refusal.
void ShapeSynchronization::SetCustomPropertyValue(tavlo::TavloShape& shape, const std::string& property,
                                        const std::string& value) const {
  try {
    // The cell gives a floating-point number, so it is rounded before the exact comparisons.
    const double type = std::nearbyint(shape.CellByName(PropertyCell(property, ".Type"))->Value());
    bool accepted = false;
    if (type == 1) {
      ole::CollectionPtr items;
      // A list property accepts only its own items. The format text is stripped at both ends and
      // split at semicolons, and the comparison is exact: for A;B;C the value "B" passes and "b"
      // does not.
      const std::string list = StripEnds(shape.CellByName(PropertyCell(property, ".Format"))->Formula());
      if (!list.empty() && Context().Globals().ConvertStringToCollection(list, ";", items) && items)
        for (const ole::Variant& item : *items)
          if (item.ToText() == value) accepted = true;
    } else if (type == 2) {
      accepted = ole::ParseNumber(value).has_value();
    } else if (type == 3) {
      accepted = ReadsAsBoolean(value);
    } else if (type == 5) {
      accepted = ole::ParseDate(value).has_value();
    } else {
      // These four types take any text; a type not named here refuses every value.
      accepted = type == 0 || type == 4 || type == 6 || type == 7;
    }
    if (accepted) shape.CellByName(PropertyCell(property))->SetFormula(Quoted(value));
  } catch (const std::exception&) {  // a property the shape lacks keeps nothing to write
  }
}

// Works from the shape data alone and needs no model shape. A failed write is shown to the user,
// unlike the logged failures of SynchronizeShape.
void ShapeSynchronization::SynchronizeDatabase(const std::shared_ptr<tavlo::TavloShape>& shape) {
  SheetryContext& context = Context();
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  if (parser.CategoryName() == LoadResString(str::kUnknownCategory)) return;
  const auto pairs = MappedPairs(parser);
  if (pairs.empty()) return;
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [property, field] : pairs) {
    std::string text;
    try {
      text = PropertyText(*shape, property);
    } catch (const std::exception&) {  // a property the shape lacks gives no value
    }
    // A property that could not be read still gets its row, with an empty text, so the batch has
    // one row for each mapped pair.
    values.emplace_back(field, text);
  }
  try {
    context.Database().SetFieldValues(parser.DatasheetName(), Batch(parser.GUID(), values));
  } catch (const std::exception& e) {
    (void)ShowMessage(context, DescriptionOf(e), kMbExclamation);
  }
}

// Walks the shapes of the whole model, which may belong to several drawings, and takes the process
// shapes whose document has the given name.
void ShapeSynchronization::AddDrawingToProject(const std::string& fullName) {
  SheetryContext& context = Context();
  const std::shared_ptr<corva::CProgressBar> progress = context.Globals().ProgressBar();
  const std::int16_t count = context.Shapes().Count();
  const bool display = count >= kProgressFrom;
  // Undoes whichever display was started. Both the normal and the failing path call it before a
  // message box appears.
  const auto stop = [&] {
    if (!progress) return;
    if (display)
      progress->Hide();
    else
      progress->SetWaitCursor(false);
  };
  try {
    if (progress) {
      if (display) {
        progress->SetFormCaption(context.Cache().solutionName);
        progress->SetMessage(context.Cache().addingShapes);
        progress->SetMaxValue(count);
        progress->Show();
      } else {
        progress->SetWaitCursor(true);
      }
    }
    std::vector<std::string> missing;
    for (std::int16_t i = 1; i <= count; ++i) {
      const CPIDShapePtr shape = context.Shapes().Item(ole::Variant(static_cast<std::int32_t>(i)));
      if (shape->ShapeType() == ledgery::pidTypeProcess &&
          ole::EqualsNoCase(shape->Drawing()->DocumentName(), fullName)) {
        // The record is made with the shape's values (none for a shape of an
        // unknown category); a shape whose values cannot be read ends it.
        ledgery::CShapeParser parser;
        parser.SetData3(shape->TavloShape()->Data3());
        // The values are read outside the inner try, so a failure here ends the whole run instead
        // of marking one shape.
        const auto values = parser.CategoryName() == LoadResString(str::kUnknownCategory)
                                ? ledgery::CLedgery::FieldEntries()
                                : ShapeValues(*shape->TavloShape());
        bool added = false;
        try {
          context.Database().AddRecord(shape->Datasheet(), shape->GUID(), fullName,
                                               shape->PageID(), false, values);
          added = true;
        } catch (const std::exception&) {
          // A record that cannot be added marks the shape as not in the database below.
        }
        // This status decides later whether SynchronizeShape and TextChanged use the record, so it
        // is set in both outcomes.
        if (added) {
          shape->SetStatusNotInDatabase(false);
        } else {
          bool listed = false;
          // Each datasheet is named once in the message, whatever its letter case: "Pumps" and
          // "PUMPS" give one line.
          for (const std::string& name : missing) listed = listed || ole::EqualsNoCase(name, shape->Datasheet());
          if (!listed) missing.push_back(shape->Datasheet());
          shape->SetStatusNotInDatabase(true);
        }
      }
      // Counts skipped shapes too, because the maximum was set to the count of all model shapes.
      if (progress && display) progress->Increment();
    }
    stop();
    if (!missing.empty()) {
      std::string prompt = LoadResString(str::kMissingDatasheets) + "\r\n";
      for (const std::string& name : missing) prompt += "\r\n" + name;
      (void)ShowMessage(context, prompt, corva::kMbInformation);
    }
  } catch (const std::exception&) {
    stop();
    (void)ShowMessage(context, LoadResString(str::kAddToProjectFailed), kMbExclamation);
  }
}

// Takes a text typed on a shape into its record and then into the model. If the tag is locked, the
// typed text is undone and the user is offered the tag-editing command instead.
void ShapeSynchronization::TextChanged(const std::shared_ptr<tavlo::TavloShape>& shape) {
  SheetryContext& context = Context();
  const CPIDShapePtr model = context.Shapes().ItemfromShape(shape);
  if (model->LockText()) {
    // A calculated tag is edited through its own command, not typed over.
    const std::int32_t answer =
        ShowMessage(context, LoadResString(str::kCalculatedTagStart) + LoadResString(str::kEditTagNumber) + LoadResString(str::kCalculatedTagEnd),
                    corva::kMbYesNoCancel | corva::kMbInformation);
    // The old tag comes back before the answer is looked at, so the typed text is gone whichever
    // button was pressed.
    shape->SetText(model->TagNumber());
    if (answer == corva::kIdYes) {
      // The tag-editing action (code 9) is served here: this runs inside the
      // queue's scope, where the event sink takes no notice of the action
      // cell, so a code written there would stay in the cell unserved and
      // block the shape's own "Edit Tag Number..." row. The sink's command
      // for that code goes out with what the sink gives it; the cell stays 0.
      auto data = std::make_shared<corva::ICommandData>();
      // The command gets the drawing shape itself, which CShapeCommandData would not hold, so the
      // plain data class is used.
      data->SetDataObject(shape);
      data->SetDataVariant(ole::Variant(shape->Data3()));
      context.CommandHandler().DoCommand(corva::KSCmd_EditTagNumber, data, corva::KS_DoLast);
      const auto action = shape->CellByName(context.Globals().LocNames()->UserActionCell());
      if (action->Value() != 0) action->SetFormula("0");
    }
    return;
  }
  std::string text = shape->Text();
  const auto options = context.Globals().UserOptions();
  // Removes one trailing line break at most: "P-101" followed by two breaks keeps one of them. The
  // shape's text is rewritten so that it matches what goes into the record.
  if (options && options->User_AutoCorrectCR() && !text.empty() && text.back() == '\n') {
    text.pop_back();
    shape->SetText(text);
  }
  // For other shapes, and for those without a record, the typed text stays on the shape and the
  // model's tag number is not changed.
  if (model->ShapeType() != ledgery::pidTypeProcess || model->StatusNotInDatabase()) return;
  try {
    // One batch carries the tag twice: joined into one line for the tag field, and as typed for
    // the multi-line entry.
    context.Database().SetFieldValues(
        model->Datasheet(),
        Batch(model->GUID(), {{context.Cache().tagFieldName, JoinLines(text)}, {kMultiLineTag, text}}));
  } catch (const std::exception& e) {
    (void)ShowMessage(context, DescriptionOf(e), kMbExclamation);
    return;
  }
  // Reached only after the write succeeded, so a failed one leaves the model with the tag it had
  // before.
  model->SetTagNumber(text);
}

}  // namespace sheetry
