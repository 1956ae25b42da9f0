// mGlobals: what every class of the drawings library shares beside its
// context: the start-up cache (InitDrawingsGlobals), the library's message
// box, the length of an array's dimension, and the restore of a drawing
// window from its minimized or maximized state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Variant.h"

namespace tavlo {
class TavloWindow;
}

namespace sheetry {

class SheetryContext;

// The warning icon of a message box (the core's styles have the others).
inline constexpr std::int32_t kMbExclamation = 48;

// Fills the context's start-up cache from the localized names and the
// string table, once, when the library starts.
void InitDrawingsGlobals(SheetryContext& context);

// The library's message box, through the system core's: an empty title is
// replaced, in the caller's variable, by the solution name. Answers the
// button pressed, 0 when no box could be shown; never raises.
std::int32_t ShowMessage(const SheetryContext& context, const std::string& prompt,
                         std::int32_t buttons, std::string& title, const std::string& helpFile = {},
                         std::int32_t helpContext = 0);
// The same, titled with the solution name.
std::int32_t ShowMessage(const SheetryContext& context, const std::string& prompt,
                         std::int32_t buttons);

// Upper bound minus lower bound plus one of a dimension (from 1) of an
// array. An array without elements, or without that dimension, gives 0; any
// other failure (no array, a count past 32 bits) is raised unchanged.
std::int32_t ArrayLength(const ole::Variant& array, std::int32_t dimension);

// Sends the host's MDI client WM_MDIRESTORE for the drawing window's frame:
// the window's handle, its parent (the frame) and the frame's parent.
void RestoreDocWindow(const tavlo::TavloWindow& window);

}  // namespace sheetry
