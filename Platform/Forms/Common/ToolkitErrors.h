// Error numbers the toolkit raises, with the texts it gives them. Callers
// compare the numbers (a taken control name is tried again under the next
// name; a common dialog's Cancel is caught by number).
#pragma once

#include "Automation/AutomationError.h"

namespace forms::err {

constexpr ole::ErrorNumber kInvalidPropertyValue = 380;  // "Invalid property value"
constexpr ole::ErrorNumber kInvalidArrayIndex = 381;     // "Invalid property array index"
constexpr ole::ErrorNumber kReadOnlyProperty = 383;      // "'Text' property is read-only"
constexpr ole::ErrorNumber kAlreadyModal = 400;  // "Form already displayed; can't show modally"
constexpr ole::ErrorNumber kCantShowNonModal =
    401;  // "Can't show non-modal form when modal form is displayed"
constexpr ole::ErrorNumber kObjectUnloaded = 364;  // "Object was unloaded"
constexpr ole::ErrorNumber kCantFocus = 5;         // "Invalid procedure call or argument"
constexpr ole::ErrorNumber kControlNameTaken =
    727;  // "There is already a control with the name '...'"
constexpr ole::ErrorNumber kControlNotFound = 730;  // "Control '...' not found"
constexpr ole::ErrorNumber kNoDefaultPrinter =
    484;  // "Problem getting printer information from the system"
constexpr ole::ErrorNumber kClipboardBusy = 521;        // "Can't open Clipboard"
constexpr ole::ErrorNumber kInvalidRow = 30009;         // "Invalid Row value"
constexpr ole::ErrorNumber kInvalidCol = 30010;         // "Invalid Col value"
constexpr ole::ErrorNumber kCantRemoveLastRow = 30015;  // "Can not remove last non-fixed row"
constexpr ole::ErrorNumber kSubscript = 30013;          // "Subscript out of range" (grid)
constexpr ole::ErrorNumber kElementNotFound = 35601;    // "Element not found"
constexpr ole::ErrorNumber kKeyNotUnique = 35602;       // "Key is not unique in collection"
constexpr ole::ErrorNumber kInvalidKey = 35603;         // "Invalid key"
constexpr ole::ErrorNumber kInvalidObject = 35605;      // "Control has been deleted" (node removed)
// A modal moment that no driver answered, or a driver's answer that the
// dialog would not have accepted. Not a number the toolkit itself raises: it
// marks a fault of the test or session script.
constexpr ole::ErrorNumber kUnanswered = ole::ObjectError(0x7F00);
// A user action a person could not do: clicking a hidden or disabled
// control, choosing an entry a list does not hold.
constexpr ole::ErrorNumber kRefused = ole::ObjectError(0x7F01);

}  // namespace forms::err
