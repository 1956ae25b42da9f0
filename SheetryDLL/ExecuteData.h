// The data of a command as CSheetry's dispatch table reads it: the data
// object converted to the interface an operation expects, or the data value
// itself, converted to text, to an array, or to the pieces of a text split at every
// character with code 3. A conversion that fails raises, and the command
// fails with it: no data raises "object variable not set" (91), a value of
// another kind "type mismatch" (13).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandData.h"

namespace sheetry {

// The data object; Nothing raises 91.
ole::DispatchPtr DataObjectOf(const corva::ICommandDataPtr& data);

// An object as the class an operation works on (`what` names it in the error).
template <class T>
std::shared_ptr<T> ObjectAs(const ole::DispatchPtr& object, std::string_view what) {
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed)
    ole::Raise(ole::rt::kTypeMismatch, "cSheetry::Execute",
               "The command's object is not a " + std::string(what) + ".");
  return typed;
}

// The data object as the class an operation works on.
template <class T>
std::shared_ptr<T> DataObjectAs(const corva::ICommandDataPtr& data, std::string_view what) {
  return ObjectAs<T>(DataObjectOf(data), what);
}

// The object of a command the library queued about a model shape
// (CShapeCommandData): none when the shape was let go while the command
// waited, and the command then does nothing. Other data must carry its object.
ole::DispatchPtr QueuedObjectOf(const corva::ICommandDataPtr& data);
template <class T>
std::shared_ptr<T> QueuedObjectAs(const corva::ICommandDataPtr& data, std::string_view what) {
  const ole::DispatchPtr object = QueuedObjectOf(data);
  return object ? ObjectAs<T>(object, what) : nullptr;
}

// The data value itself.
ole::Variant DataVariantOf(const corva::ICommandDataPtr& data);
// The data value as text: numbers and flags as their text, Empty as "".
std::string DataTextOf(const corva::ICommandDataPtr& data);
// The data value as the array it holds.
ole::SafeArray DataArrayOf(const corva::ICommandDataPtr& data);
// The data value as text, split at every character 3: an array of texts from
// 0, one piece more than there are separators; none for an empty text.
ole::SafeArray DataPiecesOf(const corva::ICommandDataPtr& data);

}  // namespace sheetry
