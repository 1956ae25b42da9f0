#include "CUndoUnit.h"

#include "KSEnums.h"
#include "Tavlo/TavloUndoManager.h"

namespace corva {

void CUndoUnit::InitializeUnit(const std::shared_ptr<IUndoDispatcher>& commandHandler, std::int32_t cmdNum,
                               std::string description, std::string clientKey, ICommandDataPtr undoData,
                               ICommandDataPtr redoData) {
  commandHandler_ = commandHandler;
  cmdNum_ = cmdNum;
  description_ = std::move(description);
  clientKey_ = std::move(clientKey);
  undoData_ = std::move(undoData);
  redoData_ = std::move(redoData);
  state_ = 1;
}

void CUndoUnit::Do(tavlo::TavloUndoManager* undoManager) {
  // The client's answer is not looked at, and its failures are swallowed by
  // the dispatcher: the unit flips and goes back to the manager regardless.
  const auto handler = commandHandler_.lock();
  if (state_ == 1) {
    if (handler) (void)handler->zf_ExecuteUndoRedo(cmdNum_, clientKey_, undoData_, KS_Undo);
    state_ = 2;
  } else {
    if (handler) (void)handler->zf_ExecuteUndoRedo(cmdNum_, clientKey_, redoData_, KS_Redo);
    state_ = 1;
  }
  if (undoManager) undoManager->Register(shared_from_this());
}

}  // namespace corva
