/*
 * Shows messages and fits dialog fonts to the user's locale, in both cases carrying on when a part
 * fails. ShowMessage tries the shared services first and SystemMessageBox second, which hands the
 * request to the forms driver. SetProperFont looks the locale up in kLocaleFonts and applies the
 * row found to the form and then to its controls, logging each setting that fails.
 */
#include "mDialogGlobals.h"

#include <array>
#include <functional>

#include "Automation/SafeArray.h"
#include "CLocNames.h"
#include "CProcessGlobals.h"
#include "CorvaDLL/CorvaStrings.h"
#include "Forms/Core/Control.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Core/Form.h"
#include "System/UserLocale.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {


// The dialog font of each East Asian locale.
struct LocaleFont {
  std::int32_t lcid;
  const char* face;  // UTF-8
  std::int16_t charset;
};
constexpr std::array<LocaleFont, 4> kLocaleFonts{{
    {1028, "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", 136},  // U+65B0 U+7D30 U+660E U+9AD4
    {1041, "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     128},                                                             // U+FF2D U+FF33 U+0020 U+FF30 ...
    {1042, "\xEA\xB5\xB4\xEB\xA6\xBC", 129},                          // U+AD74 U+B9BC
    {2052, "\xE5\xAE\x8B\xE4\xBD\x93", 134},                          // U+5B8B U+4F53
}};

}  // namespace

std::int32_t ShowMessage(const CProcessGlobals* globals, const std::string& prompt, std::int32_t buttons,
                         const std::string& title, const std::string& helpFile, std::int32_t context) {
  std::string caption = title;
  try {
    // The caption is settled before the services are used, so a plain box shown after LogMsgBox
    // fails still carries the solution name. Without services it stays empty.
    if (caption.empty() && globals) caption = globals->LocNames()->SolutionName();
    // Raised only to reach the catch below, and from there the plain box.
    if (!globals) ole::Raise(ole::rt::kObjectNotSet, "mDialogGlobals::ShowMessage");
    return globals->LogMsgBox(prompt, buttons, caption, helpFile, context);
  } catch (const std::exception&) {
    // Without the shared services the plain system box below shows the message.
  }
  try {
    return SystemMessageBox(prompt, buttons, caption, helpFile, context);
  } catch (const std::exception&) {
    // No button has the value 0, so a caller that compares with kIdYes or kIdOk takes this as not
    // agreed.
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

void SetProperFont(forms::Form& form) {
  const std::int32_t lcid = winsys::GetUserDefaultLCID();
  const LocaleFont* chosen = nullptr;
  for (const LocaleFont& font : kLocaleFonts)
    if (font.lcid == lcid) chosen = &font;
  // Leaves before any font is touched.
  if (!chosen) return;
  // Each setting on its own, so that one that fails leaves the others made.
  const auto attempt = [&](const std::function<void()>& setting) {
    try {
      setting();
    } catch (const std::exception&) {
      LogItem(KSLogTypeError, LoadResString(str::kFontError) + form.Name(), "mDialogGlobals::SetProperFont");
    }
  };
  // Takes a function, not a font, so that fetching the font happens inside `attempt` too and a
  // failure there is logged. One font can thus add up to three log entries.
  const auto apply = [&](const std::function<forms::Font*()>& fontOf) {
    attempt([&] { fontOf()->charset = chosen->charset; });
    attempt([&] { fontOf()->name = chosen->face; });
    attempt([&] { fontOf()->size = 9; });
  };
  apply([&] { return &form.GetFont(); });
  for (const std::shared_ptr<forms::Control>& control : form.Controls()) {
    if (!control->GetFont()) continue;  // lines, images: no font to set
    apply([&] { return control->GetFont(); });
  }
}

}  // namespace corva
