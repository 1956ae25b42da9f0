#include "LedgeryDLL/mDialogGlobals.h"

#include <string>

#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Desktop.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

// The toolkit's own message box, for when the shared services cannot show one.
std::int32_t PlainMessageBox(const std::string& prompt, std::int32_t buttons,
                             const std::string& title, const std::string& helpFile,
                             std::int32_t helpContext) {
  forms::MessageBoxRequest request;
  request.prompt = prompt;
  request.style = buttons;
  request.title = title;
  request.helpFile = helpFile;
  request.context = helpContext;
  return forms::Desktop::Instance().Driver().AnswerMessageBox(request);
}

}  // namespace

std::int32_t ShowMessage(std::string_view prompt, std::int32_t buttons, std::string_view title,
                         std::string_view helpFile, std::int32_t helpContext) {
  const std::string text(prompt);
  const std::string file(helpFile);
  std::string caption(title);
  try {
    if (caption.empty() && gLocNames) caption = gLocNames->SolutionName();
    if (gGlobals) return gGlobals->LogMsgBox(text, buttons, caption, file, helpContext);
  } catch (const std::exception&) {
    // Without the shared services the plain box below shows the message.
  }
  try {
    return PlainMessageBox(text, buttons, caption, file, helpContext);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace ledgery
