/*
 * Holds the defaults the notification objects share, and picks a by-reference put of DataVariant
 * out of dispatch before the general Invoke handles the rest.
 */
#include "Panely/Frame/PanelyCmdNotify.h"

#include "Automation/AutomationError.h"

namespace panely {

bool PanelyCmdNotify::ExecuteUndoRedo(std::int32_t, const corva::ICommandDataPtr&, std::int32_t) {
  return true;
}

ole::Variant PanelyCmdNotify::Invoke(ole::DispId id, std::uint16_t kind,
                                     std::span<ole::Variant> args) {
  if ((kind & ole::kPropertyPutRef) && !args.empty() && id == GetIDsOfNames("DataVariant")) {
    // The value being put is the last argument, whatever comes before it.
    SetDataVariantByRef(args.back());
    return ole::Variant();
  }
  return corva::ICommandData::Invoke(id, kind, args);
}

void PanelyCmdNotify::NotImplemented(const char* member) const {
  ole::Raise(ole::hr::kNotImpl, typeName_ + "." + member, "Not implemented");
}

}  // namespace panely
