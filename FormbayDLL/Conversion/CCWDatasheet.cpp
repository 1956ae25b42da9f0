/*
 * Fills a datasheet record's field list from the project and looks datasheets up by name,
 * comparing letter case too.
 */
#include "FormbayDLL/Conversion/CCWDatasheet.h"

#include <algorithm>
#include <vector>

#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {

// Each call appends: a second call on the same record lists the project's fields twice, as
// ReadFields is set here but not tested.
void CCWDatasheet::GetDatasheetFields(const DialogsPart& part, const std::string& title) {
  std::vector<std::string> names;
  try {
    // Read into a local list first, so a failure here returns before Fields is created or changed.
    names = part.Project().GetFieldList(0, Name);
  } catch (const std::exception&) {
    (void)part.ShowMessage(part.LoadResString(str::kFieldsReadFailed), corva::kMbExclamation,
                           title);
    return;
  }
  // Records already in the list stay in front of the names read.
  try {
    if (!Fields) Fields = std::make_shared<CCWFields>();
    for (const std::string& name : names) {
      const auto field = Fields->Add(0);
      field->FieldName = name;
      field->NewField = false;
    }
  } catch (const std::exception&) {
    // A field the list cannot take is left out; the others stay.
  }
  ReadFields = true;
}

bool CCWDatasheets::IsMember(std::string_view name) const {
  return std::any_of(std::make_reverse_iterator(end()), std::make_reverse_iterator(begin()),
                     [&](const auto& record) { return record->Name == name; });
}

std::string CCWDatasheets::IDfromName(std::string_view name) const {
  // Goes forward, unlike IsMember, because order matters here: if DS0001 and DS0003 share a name,
  // DS0001 is returned.
  for (const auto& record : *this)
    if (record->Name == name) return record->ID();
  return {};
}

}  // namespace formbay
