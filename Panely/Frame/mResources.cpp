/*
 * Serves the library's strings, progress dialog, context menus and bitmaps behind calls that take
 * a module and a resource id. Each of these loaders first checks that the module is this library's
 * own, as ModuleInstance finds it, and answers nullopt for any other. LoadResString is the
 * shortcut for the own module and turns a missing string into an empty one.
 */
#include "Panely/Frame/mResources.h"

#include <dlfcn.h>

#include <string_view>

#include "Automation/StringTable.h"
#include "Forms/Native/NativeButton.h"
#include "Forms/Native/NativeProgressBar.h"
#include "Panely/Frame/Bitmaps.h"
#include "Panely/PanelyStrings.h"

// Declared outside the namespace because it must match a definition at global scope.
std::string_view PanelyStringsText();

namespace panely {
namespace {

// The text is parsed on first use and the table is then kept for later calls.
const ole::StringTable& Strings() {
  static const ole::StringTable table(PanelyStringsText());
  return table;
}

// The progress dialog: a status line, the bar with its percent label, and a
// Cancel button the dialog hides when the caller wants none.
forms::DialogTemplate ProgressDialog() {
  forms::DialogTemplate t;
  t.style = forms::WS_POPUP | forms::WS_VISIBLE | forms::WS_CAPTION | forms::WS_SYSMENU |
            forms::DS_MODALFRAME | forms::DS_SETFONT;
  t.cx = 186;
  t.cy = 68;
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  t.items = {
      {"Button", "Cancel", forms::IDCANCEL, forms::BS_DEFPUSHBUTTON | forms::WS_TABSTOP, 0, 66, 48,
       50, 14},
      {"msctls_progress32", "", 1003, forms::WS_BORDER, 0, 8, 28, 154, 13},
      {"Static", " 0 %", 1004, 0, 0, 164, 30, 18, 8},
      {"Static", "", 1005, 0, 0, 13, 7, 158, 8},
  };
  return t;
}

// The explorer's context menus: each holds its items directly.
std::optional<std::vector<forms::MenuTemplateItem>> ContextMenu(std::int32_t id) {
  using Item = forms::MenuTemplateItem;
  switch (id) {
    case 162:
      return std::vector<Item>{{"&Go to Drawing", str::kGoToDrawingCommand, 0, {}},
                               {"&Add to Project", str::kAddToProjectCommand, 0, {}}};
    case 163:
      return std::vector<Item>{{"&Go to Drawing", str::kGoToDrawingCommand, 0, {}},
                               {"&Remove from Project", str::kRemoveFromProjectCommand, 0, {}}};
    case 164:
      return std::vector<Item>{{"&Print Datasheets", str::kPrintDatasheetsCommand, 0, {}}};
    case 165:
      return std::vector<Item>{{"&Go to Shape", str::kGoToShapeCommand, 0, {}},
                               {"&Edit Datasheet", str::kEditDatasheetCommand, 0, {}}};
    default:
      // nullopt rather than an empty list, so an unknown id differs from a menu without items.
      return std::nullopt;
  }
}

}  // namespace

forms::Instance ModuleInstance() {
  // The base address the library was loaded at, found from an object of its own.
  static const char anchor = 0;
  // Worked out once. A failed lookup is kept as 0, and the loaders then refuse every module.
  static const forms::Instance instance = [] {
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fbase == nullptr) return forms::Instance{0};
    return reinterpret_cast<forms::Instance>(info.dli_fbase);
  }();
  return instance;
}

std::optional<std::string> LoadString(forms::Instance module, std::int32_t id) {
  // Zero is tested first because ModuleInstance may itself be 0; without the test a zero module
  // would then match.
  if (module == 0 || module != ModuleInstance() || !Strings().Has(id)) return std::nullopt;
  return Strings().Load(id);
}

// A caller cannot tell a missing string from an empty one; InsertSolutionMenu, for one, refuses an
// empty anchor.
std::string LoadResString(std::int32_t id) {
  return LoadString(ModuleInstance(), id).value_or(std::string());
}

std::optional<forms::DialogTemplate> LoadDialogTemplate(forms::Instance module, std::int32_t id) {
  if (module == 0 || module != ModuleInstance() || id != kIddProgress) return std::nullopt;
  return ProgressDialog();
}

std::optional<std::vector<forms::MenuTemplateItem>> LoadMenuResource(forms::Instance module,
                                                                     std::int32_t id) {
  if (module == 0 || module != ModuleInstance()) return std::nullopt;
  return ContextMenu(id);
}

std::optional<forms::Picture> LoadBitmap(forms::Instance module, std::int32_t id) {
  if (module == 0 || module != ModuleInstance()) return std::nullopt;
  return BitmapResource(id);
}

}  // namespace panely
