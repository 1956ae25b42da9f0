#include "FormbayDLL/Common/mDialogGlobals.h"

#include "Automation/SafeArray.h"
#include "Automation/StringTable.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ComponentNotice.h"
#include "CorvaDLL/DocumentNotice.h"
#include "CorvaDLL/ICommandData.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/dlgInputBox.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/mText.h"

std::string_view FormbayStrings();

namespace formbay {
namespace {

const ole::StringTable& OwnStrings() {
  static const ole::StringTable table(FormbayStrings());
  return table;
}

void SendNow(std::int32_t command, const corva::ICommandDataPtr& data) {
  CommandHandler().DoCommand(command, data, corva::KS_DoNow);
}

corva::ICommandDataPtr NoticeData(ole::Variant texts) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(std::move(texts));
  return data;
}

}  // namespace

const ole::StringTable& StringTable() {
  const auto& replaced = Context().ReplacedStrings;
  return replaced ? *replaced : OwnStrings();
}

void UseStringTable(std::shared_ptr<const ole::StringTable> table) {
  Context().ReplacedStrings = std::move(table);
}

std::string LoadResString(std::int32_t row) { return StringTable().Load(row); }

void LogItem(std::int32_t logType, std::string_view text, std::string_view details) {
  if (const auto& globals = Context().Globals) globals->LogItem(logType, text, details);
}

void LoadTemplateNames() {
  DialogsContext& context = Context();
  context.NewDrawingTemplate = LoadResString(str::kNewDrawingTemplate);
  context.NewDatasheetTemplate = LoadResString(str::kNewDatasheetTemplate);
  context.NewListTemplate = LoadResString(str::kNewListTemplate);
  context.NewSheetFormatTemplate = LoadResString(str::kNewSheetFormatTemplate);
  context.EditTagCaption = LoadResString(str::kEditTagCaption);
}

std::int32_t ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title,
                         const std::string& helpFile, std::int32_t context) {
  return corva::ShowMessage(Context().Globals.get(), prompt, buttons, title, helpFile, context);
}

std::string ShowInputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) {
  std::string caption = title;
  if (caption.empty()) caption = Globals().LocNames()->SolutionName();
  const auto form = forms::Form::New<dlgInputBox>();
  const std::string answer = form->InputBox(prompt, caption, defaultText);
  form->Unload();
  return answer;
}

std::vector<std::string> SplitList(std::string_view text) {
  const std::string& delimiter = Context().ListDelimiter;
  return ledgery::Split(text, delimiter.empty() ? '\x03' : delimiter.front());
}

std::vector<std::string> SplitValueList(std::string_view text) {
  const std::string& delimiter = Context().ListDelimiter;
  return SplitValueList(text, delimiter.empty() ? '\x03' : delimiter.front());
}

std::vector<std::string> SplitValueList(std::string_view text, char delimiter) {
  std::vector<std::string> entries = ledgery::Split(text, delimiter);
  if (entries.size() == 1) entries = ledgery::Split(text, ';');
  return entries;
}

std::string DatasheetNameOf(std::string_view documentName) {
  return std::string(documentName.substr(0, documentName.find(".kxt")));
}

void NotifyComponentChange(std::int32_t kind, const std::string& category,
                           const std::string& datasheet, const std::string& guid,
                           const std::string& tag, std::int32_t status) {
  std::int32_t command = 0;
  switch (kind) {
    case corva::pidKXLShapeAdded:
      command = corva::KSCmd_KSComponentAdded;
      break;
    case corva::pidKXLShapeDeleted:
      command = corva::KSCmd_KSComponentDeleted;
      break;
    case corva::pidKXLTagChanged:
      command = corva::KSCmd_KSComponentTagChanged;
      break;
    default:
      return;  // a selection, or no notice at all
  }
  SendNow(command, NoticeData(corva::ComponentNotice{.Form = corva::ComponentNotice::Layout::Brief,
                                                     .Category = category, .Datasheet = datasheet,
                                                     .Guid = guid, .Tag = tag, .Status = status}
                                  .ToArray()));
}

void NotifyDocumentChange(std::int32_t action, const std::string& name, std::int32_t docType,
                          const std::string& oldName) {
  const ole::Variant named = corva::DocumentNotice{.Name = name, .Type = docType}.ToArray();
  switch (action) {
    case corva::pidKXLDocAdd:
      SendNow(corva::KSCmd_KSDocumentAdded, NoticeData(named));
      break;
    case corva::pidKXLDocRemove:
      SendNow(corva::KSCmd_KSDocumentRemoved, NoticeData(named));
      break;
    case corva::pidKXLDocOpened:
      SendNow(corva::KSCmd_KSDocumentOpened, NoticeData(named));
      break;
    case corva::pidKXLDocClosed:
      SendNow(corva::KSCmd_KSDocumentClosed, NoticeData(named));
      break;
    case corva::pidKXLDocAddOpen: {
      const corva::ICommandDataPtr data = NoticeData(named);
      SendNow(corva::KSCmd_KSDocumentAdded, data);
      SendNow(corva::KSCmd_KSDocumentOpened, data);
      break;
    }
    case corva::pidKXLDocRenamed:
      SendNow(corva::KSCmd_KSDocumentRenamed,
              NoticeData(corva::DocumentNotice{.Form = corva::DocumentNotice::Layout::Renamed, .Name = oldName,
                                               .NewName = name, .Type = docType}
                             .ToArray()));
      break;
    default:
      break;  // activated, or no notice at all
  }
}

void NotifyNavBar(std::int32_t command, std::int32_t recordState, const std::string& recordText,
                  std::int32_t windowHandle) {
  CommandHandler().DoCommand(corva::KSCmd_UpdateNavBar,
                             NoticeData(ole::Variant(ole::SafeArray::OfStrings(
                                 {std::to_string(command), std::to_string(recordState), recordText,
                                  std::to_string(windowHandle)}))),
                             corva::KS_QueueIt);
}

}  // namespace formbay
