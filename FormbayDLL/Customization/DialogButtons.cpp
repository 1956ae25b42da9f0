#include "FormbayDLL/Customization/HelpButton.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/DialogsContext.h"
#include "Forms/Form.h"
#include "Forms/Intrinsic/CommandButton.h"

namespace formbay {
namespace {

constexpr std::int32_t kHelpBitmap = 101;
constexpr std::int32_t kHelpButtonSize = 375;

}  // namespace

std::shared_ptr<forms::CommandButton> AddHelpButton(forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic) {
  auto help = form.Add<forms::CommandButton>("cmdHelp");
  help->Style(1);
  help->Move(left, top, kHelpButtonSize, kHelpButtonSize);
  forms::Picture picture;
  picture.resourceId = kHelpBitmap;
  help->Picture(picture);
  help->Click.Connect([&form, topic = std::move(topic)] {
    Globals().ShowHelpTopic(static_cast<std::int32_t>(form.hWnd()), topic());
  });
  return help;
}

}  // namespace formbay
