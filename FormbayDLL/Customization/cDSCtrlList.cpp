/*
 * Splits a field record's value list into the dialog's list box and joins the confirmed entries
 * back into the record. ShowForm keeps the record, fills the dialog through InitialiseForm and
 * passes itself as the owner, which gives the dialog BuildCtrlList to call. Reading and writing
 * take their separator from Delimiter, so a list is split by the same character it was joined
 * with.
 */
#include "FormbayDLL/Customization/cDSCtrlList.h"

#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "FormbayDLL/Customization/dlgCustDSCtrlList.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Data/cFieldInfo.h"

namespace formbay {
namespace {

// Just the first character of the context's delimiter counts; an empty one falls back to character
// 3.
char Delimiter(const DialogsPart& part) {
  const std::string& delimiter = part.Context().ListDelimiter;
  return delimiter.empty() ? '\x03' : delimiter.front();
}

}  // namespace

void cDSCtrlList::ShowForm(const std::shared_ptr<ledgery::cFieldInfo>& fieldInfo) {
  form_ = forms::Form::New<dlgCustDSCtrlList>(ContextRef());
  m_objFieldInfo = fieldInfo;
  colControlList_.reset();
  InitialiseForm();
  form_->ShowForm(*this);
  // The result was reset before the dialog opened, so without a list from the dialog it stays
  // unset.
  if (form_->colList()) colControlList_ = form_->colList();
  form_->Unload();
  form_.reset();
}

void cDSCtrlList::InitialiseForm() {
  forms::ListBox& values = form_->Get<forms::ListBox>("lstValues");
  values.Clear();
  for (const std::string& entry : ParseCtrlList(*this, m_objFieldInfo->ControlList())) values.AddItem(entry);
  form_->Get<forms::TextBox>("txtValue").Text("");
  form_->Get<forms::CommandButton>("cmdAdd").Enabled(false);
  form_->Get<forms::CommandButton>("cmdRemove").Enabled(false);
}

// With ';' as the delimiter, "a;;b" gives "a", "" and "b", while "a;" gives "a" alone.
cDSCtrlList::Entries cDSCtrlList::ParseCtrlList(const DialogsPart& part, std::string_view list) {
  Entries entries;
  const char delimiter = Delimiter(part);
  std::size_t start = 0;
  for (std::size_t end = list.find(delimiter); end != std::string_view::npos;
       end = list.find(delimiter, start)) {
    entries.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  if (start < list.size()) entries.emplace_back(list.substr(start));
  return entries;
}

void cDSCtrlList::BuildCtrlList(const Entries& entries) {
  std::string list;
  for (const std::string& entry : entries) list += entry + Delimiter(*this);
  // The loop puts a delimiter after the last entry too. Without entries the string is empty, and
  // pop_back on it would be undefined.
  if (!entries.empty()) list.pop_back();
  m_objFieldInfo->SetControlList(list);
}

}  // namespace formbay
