// IUndoDispatcher: what an undo unit (CUndoUnit) hands its undo and redo
// data to: the dispatcher that left it, which implements this, so that the
// unit need not know the dispatcher that makes it.
#pragma once

#include <cstdint>
#include <string>

#include "ICommandData.h"

namespace corva {

class IUndoDispatcher {
 public:
  // Hands an undo (KS_Undo) or redo (KS_Redo) to the client of that key.
  virtual bool zf_ExecuteUndoRedo(std::int32_t cmdNum, const std::string& clientKey,
                                  const ICommandDataPtr& data, std::int32_t doState) = 0;

 protected:
  ~IUndoDispatcher() = default;
};

}  // namespace corva
