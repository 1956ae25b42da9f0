// The library's resources: its module instance and what is loaded from it,
// the string table (Panely.strings), the progress dialog's template 109, the
// explorer's context menus 162 to 165 and the bitmaps of the tree and of the
// record bar. A resource asked of another module instance, or one the
// library does not have, is not found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Forms/Native/NativeDialog.h"
#include "Forms/Core/NativeMenus.h"
#include "Forms/Common/Picture.h"
#include "Forms/Common/WindowDefs.h"

namespace panely {

// Resource identifiers of the library.
inline constexpr std::int32_t kIddProgress = 109;

// The library's own module handle (never 0 once the library is loaded).
forms::Instance ModuleInstance();

// A row of the string table, from the given module instance; nothing for
// another instance or a row the table does not have.
std::optional<std::string> LoadString(forms::Instance module, std::int32_t id);
// A row of the library's own table; "" when it has none.
std::string LoadResString(std::int32_t id);

// The dialog template, the menu or the bitmap of an identifier; nothing
// when the module instance is not the library's or the resource is absent.
std::optional<forms::DialogTemplate> LoadDialogTemplate(forms::Instance module, std::int32_t id);
std::optional<std::vector<forms::MenuTemplateItem>> LoadMenuResource(forms::Instance module,
                                                                     std::int32_t id);
std::optional<forms::Picture> LoadBitmap(forms::Instance module, std::int32_t id);

}  // namespace panely
