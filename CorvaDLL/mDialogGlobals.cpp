#include "mDialogGlobals.h"

#include "Automation/SafeArray.h"
#include "CLocNames.h"
#include "CProcessGlobals.h"
#include "Forms/Desktop.h"
#include "mGlobals.h"

namespace corva {

std::int32_t ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title,
                         const std::string& helpFile, std::int32_t context) {
  std::string caption = title;
  try {
    if (caption.empty() && gGlobals) caption = gGlobals->LocNames()->SolutionName();
    if (!gGlobals) ole::Raise(ole::rt::kObjectNotSet, "mDialogGlobals::ShowMessage");
    return gGlobals->LogMsgBox(prompt, buttons, caption, helpFile, context);
  } catch (const std::exception&) {
  }
  try {
    return SystemMessageBox(prompt, buttons, caption, helpFile, context);
  } catch (const std::exception&) {
    return 0;
  }
}

std::int32_t SystemMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title,
                              const std::string& helpFile, std::int32_t context) {
  forms::MessageBoxRequest request;
  request.prompt = prompt;
  request.style = buttons;
  request.title = title;
  request.helpFile = helpFile;
  request.context = context;
  return forms::Desktop::Instance().Driver().AnswerMessageBox(request);
}

std::int32_t ArrayCount(const ole::Variant& array, std::int16_t dimension) { return ole::ArrayCount(array, dimension); }

}  // namespace corva
