/*
 * Gives the library's objects their shared services through the weak context reference each one
 * holds. Calls that cannot work without the context go through Context(), which raises when it is
 * gone; the log, the string table, the message box and the list splitting lock the reference
 * themselves and fall back to a default. The change notices pack their values into a command data
 * object and hand it to the command handler, at once for components and documents, queued for the
 * navigation bar.
 */
#include "FormbayDLL/Common/DialogsPart.h"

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
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/mText.h"

namespace formbay {
namespace {

void SendNow(corva::CCommandHandler& handler, std::int32_t command,
             const corva::ICommandDataPtr& data) {
  handler.DoCommand(command, data, corva::KS_DoNow);
}

// Takes the array by value and moves it on, so a caller with a temporary makes no copy, while one
// that passes a named array keeps its own for another notice.
corva::ICommandDataPtr NoticeData(ole::Variant texts) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(std::move(texts));
  return data;
}

}  // namespace

DialogsContext& DialogsPart::Context() const { return ContextOf(context_); }

corva::CCommandHandler& DialogsPart::CommandHandler() const {
  return formbay::CommandHandler(Context());
}
corva::CProcessGlobals& DialogsPart::Globals() const { return formbay::Globals(Context()); }
tavlo::TavloApplication& DialogsPart::AppTavlo() const { return formbay::AppTavlo(Context()); }
corva::CAppContext& DialogsPart::AppContext() const { return formbay::AppContext(Context()); }
ledgery::CLedgery& DialogsPart::Database() const { return formbay::Database(Context()); }
ledgery::cProject& DialogsPart::Project() const { return formbay::Project(Context()); }
winsys::FileSystem& DialogsPart::FileSystem() const { return formbay::FileSystem(Context()); }

std::string DialogsPart::LoadResString(std::int32_t row) const { return StringTable().Load(row); }

// The reference returned does not keep the context alive: a replaced table lasts only as long as
// something still owns it, so use the result at once rather than storing it. The library's own
// table is static and has no such limit.
const ole::StringTable& DialogsPart::StringTable() const {
  const DialogsContextPtr context = context_.lock();
  return context && context->ReplacedStrings ? *context->ReplacedStrings : OwnStringTable();
}

void DialogsPart::LogItem(std::int32_t logType, std::string_view text,
                          std::string_view details) const {
  // Locks the reference directly instead of calling Globals(), which would raise. Without a
  // context or shared services the entry is dropped, and RunLogged depends on this because it logs
  // from inside a catch block.
  if (const DialogsContextPtr context = context_.lock())
    if (const auto& globals = context->Globals) globals->LogItem(logType, text, details);
}

std::int32_t DialogsPart::ShowMessage(const std::string& prompt, std::int32_t buttons,
                                      const std::string& title, const std::string& helpFile,
                                      std::int32_t helpContext) const {
  // The local pointer keeps the context alive while the box is open. A null pointer for the shared
  // services is passed on as it is, so a message can be asked for before Initialize.
  const DialogsContextPtr context = context_.lock();
  return corva::ShowMessage(context ? context->Globals.get() : nullptr, prompt, buttons, title,
                            helpFile, helpContext);
}

std::string DialogsPart::ShowInputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) const {
  std::string caption = title;
  // Only an empty title needs the shared services, so only then can this line raise for a missing
  // context. It runs before the form is made, which leaves no form behind in that case.
  if (caption.empty()) caption = Globals().LocNames()->SolutionName();
  const auto form = forms::Form::New<dlgInputBox>();
  const std::string answer = form->InputBox(prompt, caption, defaultText);
  // The form only hides itself when a button is clicked, so it is unloaded here, after the answer
  // has been copied out.
  form->Unload();
  return answer;
}

namespace {

// The context's list delimiter; character 3 when it has none.
char ListDelimiterOf(const DialogsContextRef& reference) {
  // The fallback lets lists be split by an object whose context is gone, with the same character
  // the context normally holds.
  const DialogsContextPtr context = reference.lock();
  return context && !context->ListDelimiter.empty() ? context->ListDelimiter.front() : '\x03';
}

}  // namespace

std::vector<std::string> DialogsPart::SplitList(std::string_view text) const {
  return ledgery::Split(text, ListDelimiterOf(context_));
}

std::vector<std::string> DialogsPart::SplitValueList(std::string_view text, char delimiter) {
  return formbay::SplitValueList(text, delimiter);
}

std::vector<std::string> DialogsPart::SplitValueList(std::string_view text) const {
  return formbay::SplitValueList(text, ListDelimiterOf(context_));
}

// Picks the command first and sends in one place at the end, since the three notices carry the
// same values. A new kind needs only its own case here.
void DialogsPart::NotifyComponentChange(std::int32_t kind, const std::string& category,
                                        const std::string& datasheet, const std::string& guid,
                                        const std::string& tag, std::int32_t status) const {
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
      // Leaves before CommandHandler() is reached, so a kind without a notice raises nothing even
      // when no context is there.
      return;  // a selection, or no notice at all
  }
  SendNow(CommandHandler(), command, NoticeData(corva::ComponentNotice{.Form = corva::ComponentNotice::Layout::Brief,
                                                     .Category = category, .Datasheet = datasheet,
                                                     .Guid = guid, .Tag = tag, .Status = status}
                                  .ToArray()));
}

void DialogsPart::NotifyDocumentChange(std::int32_t action, const std::string& name,
                                       std::int32_t docType, const std::string& oldName) const {
  // Built once for the cases that send name and type alone; the rename builds its own array
  // because it carries two names.
  const ole::Variant named = corva::DocumentNotice{.Name = name, .Type = docType}.ToArray();
  switch (action) {
    case corva::pidKXLDocAdd:
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentAdded, NoticeData(named));
      break;
    case corva::pidKXLDocRemove:
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentRemoved, NoticeData(named));
      break;
    case corva::pidKXLDocOpened:
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentOpened, NoticeData(named));
      break;
    case corva::pidKXLDocClosed:
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentClosed, NoticeData(named));
      break;
    case corva::pidKXLDocAddOpen: {
      // One data object serves both commands. The order matters: listeners hear that the document
      // was added before they hear that it is open.
      const corva::ICommandDataPtr data = NoticeData(named);
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentAdded, data);
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentOpened, data);
      break;
    }
    case corva::pidKXLDocRenamed:
      // The old name goes in Name and the new one in NewName. Renaming "A.kxt" to "B.kxt"
      // therefore calls this method with name "B.kxt" and oldName "A.kxt", and sends "A.kxt"
      // first.
      SendNow(CommandHandler(), corva::KSCmd_KSDocumentRenamed,
              NoticeData(corva::DocumentNotice{.Form = corva::DocumentNotice::Layout::Renamed, .Name = oldName,
                                               .NewName = name, .Type = docType}
                             .ToArray()));
      break;
    default:
      break;  // activated, or no notice at all
  }
}

void DialogsPart::NotifyNavBar(std::int32_t command, std::int32_t recordState,
                               const std::string& recordText, std::int32_t windowHandle) const {
  // Queued with KS_QueueIt instead of going through SendNow, so the caller does not wait for the
  // bar to be redrawn. The values travel as four strings in a fixed order: command 3, state 1,
  // text "2 of 5" and window 1024 become "3", "1", "2 of 5", "1024".
  CommandHandler().DoCommand(corva::KSCmd_UpdateNavBar,
                             NoticeData(ole::Variant(ole::SafeArray::OfStrings(
                                 {std::to_string(command), std::to_string(recordState), recordText,
                                  std::to_string(windowHandle)}))),
                             corva::KS_QueueIt);
}

}  // namespace formbay
