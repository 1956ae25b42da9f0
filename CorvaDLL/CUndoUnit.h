// CUndoUnit: the undo unit an undoable command leaves in the host's undo
// list. The host calls Do on undo and on redo; the unit hands the undo data
// (then the redo data, alternately) back to the client that executed the
// command, through the dispatcher, by the client's key.
//
// The unit refers to its dispatcher weakly: once the system has gone, the
// dispatcher holds no clients, so an undo of the unit reaches nobody either
// way, and the host's list never keeps the dispatcher alive past shutdown.
// It knows the dispatcher only as IUndoDispatcher, which the dispatcher
// implements, since the dispatcher makes the units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ICommandData.h"
#include "IUndoDispatcher.h"
#include "Tavlo/TavloUndoUnit.h"

namespace corva {

class CUndoUnit : public tavlo::TavloUndoUnit, public std::enable_shared_from_this<CUndoUnit> {
 public:
  void InitializeUnit(const std::shared_ptr<IUndoDispatcher>& commandHandler, std::int32_t cmdNum,
                      std::string description, std::string clientKey, ICommandDataPtr undoData,
                      ICommandDataPtr redoData);

  // What the host calls.
  std::string Description() const override { return description_; }
  void Do(tavlo::TavloUndoManager* undoManager) override;
  void OnNextAdd() override {}
  std::int32_t UnitSize() const override { return 100; }
  std::string UnitTypeCLSID() const override { return clientKey_; }
  std::int32_t UnitTypeLong() const override { return 0; }

  // 1: the next Do undoes; 2: the next Do redoes.
  std::int32_t State() const { return state_; }

 private:
  std::weak_ptr<IUndoDispatcher> commandHandler_;
  std::int32_t cmdNum_ = 0;
  std::string description_;
  std::string clientKey_;
  ICommandDataPtr undoData_;
  ICommandDataPtr redoData_;
  std::int32_t state_ = 1;
};

}  // namespace corva
