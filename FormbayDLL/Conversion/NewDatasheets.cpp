// NewDatasheets: the datasheets and fields the user named new in the
// wizard, made after the masters are converted. The new marks are the only
// state: a datasheet made loses its mark, and so do the fields handed to
// its datasheet, so a conversion run again makes only what is still marked.
#include "FormbayDLL/Conversion/NewDatasheets.h"

#include <vector>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/cFieldInfo.h"

namespace formbay {
namespace {

// The definition of a new field: labelled with its name, of the control
// type its text gives in decimal; every other attribute as a new record has it.
ledgery::cFieldInfoPtr FieldRecord(const CCWField& field) {
  auto record = std::make_shared<ledgery::cFieldInfo>();
  record->SetFieldName(field.FieldName);
  record->SetLabel(field.FieldName);
  record->SetControlList(field.ControlList);
  record->SetControlType(static_cast<ledgery::dsFieldTypes>(ole::Variant(field.ControlType).ToInt16()));
  return record;
}

}  // namespace

NewDatasheets::NewDatasheets(std::shared_ptr<WizardState> state)
    : DialogsPart(state->ContextRef()), state_(std::move(state)) {}

bool NewDatasheets::CreateDatasheet(CCWDatasheet& datasheet) {
  if (!datasheet.NewDatasheet) return true;
  if (!Context().Factory.DatasheetBuilder()->AddNewDatasheet(datasheet.Name)) return false;
  datasheet.NewDatasheet = false;
  return true;
}

bool NewDatasheets::CreateNewDatasheets() {
  bool answer = true;
  try {
    const auto& datasheets = state_->Model.WizardDatasheets;
    for (std::int32_t n = 1; n <= datasheets->Count(); ++n) {
      CCWDatasheet& datasheet = *datasheets->Item(n);
      if (!CreateDatasheet(datasheet)) answer = false;
      if (datasheet.NewDatasheet || !datasheet.Fields) continue;
      // Every record is made before any mark is cleared: a record that
      // cannot be made leaves the datasheet's fields all marked.
      std::vector<ledgery::cFieldInfoPtr> records;
      std::vector<CCWField*> collected;
      for (std::int32_t f = 1; f <= datasheet.Fields->Count(); ++f) {
        CCWField& field = *datasheet.Fields->Item(f);
        if (!field.NewField) continue;
        records.push_back(FieldRecord(field));
        collected.push_back(&field);
      }
      if (records.empty()) continue;
      for (CCWField* field : collected) field->NewField = false;
      if (!Context().Factory.DatasheetBuilder()->AddNewFields(datasheet.Name, records)) answer = false;
    }
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation, state_->Start.WizardTitle);
    return false;
  }
  return answer;
}

}  // namespace formbay
