/*
 * Turns what a command carries into the object, value, text, array or pieces an operation asks
 * for; every reader but the one for queued shape data goes through Required, so missing data
 * raises before it is read.
 */
#include "SheetryDLL/ExecuteData.h"

#include <vector>

#include "SheetryDLL/Model/CShapeCommandData.h"

namespace sheetry {
namespace {

const corva::ICommandData& Required(const corva::ICommandDataPtr& data) {
  if (!data)
    ole::Raise(ole::rt::kObjectNotSet, "cSheetry::Execute", "The command carries no data.");
  return *data;
}

}  // namespace

ole::DispatchPtr DataObjectOf(const corva::ICommandDataPtr& data) {
  ole::DispatchPtr object = Required(data).DataObject();
  if (!object)
    ole::Raise(ole::rt::kObjectNotSet, "cSheetry::Execute", "The command carries no object.");
  return object;
}

ole::DispatchPtr QueuedObjectOf(const corva::ICommandDataPtr& data) {
  // Queued shape data may answer with no object, and that null is passed on. Missing data fails
  // the cast and so still meets the check in DataObjectOf.
  if (const auto* queued = dynamic_cast<const CShapeCommandData*>(data.get())) return queued->DataObject();
  return DataObjectOf(data);
}

ole::Variant DataVariantOf(const corva::ICommandDataPtr& data) { return Required(data).DataVariant(); }

std::string DataTextOf(const corva::ICommandDataPtr& data) {
  return Required(data).DataVariant().ToString();
}

ole::SafeArray DataArrayOf(const corva::ICommandDataPtr& data) {
  return Required(data).DataVariant().Array();
}

ole::SafeArray DataPiecesOf(const corva::ICommandDataPtr& data) {
  const std::string text = DataTextOf(data);
  std::vector<std::string> pieces;
  if (text.empty())
    return ole::SafeArray::OfStrings(pieces);  // no pieces at all, as a split of nothing
  std::size_t start = 0;
  for (std::size_t at = text.find('\x03'); at != std::string::npos; at = text.find('\x03', start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The rest after the last separator counts even when empty: "a", code 3, "b", code 3 gives "a",
  // "b" and "".
  pieces.push_back(text.substr(start));
  return ole::SafeArray::OfStrings(pieces);
}

}  // namespace sheetry
