// TavloUndoUnit: an undo step the solution hands the host (AddUndoStep). The
// host calls Do to undo and, after the unit registered itself again, to redo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class TavloUndoManager;

class TavloUndoUnit {
 public:
  virtual ~TavloUndoUnit() = default;
  virtual std::string Description() const = 0;  // the command name shown in the undo list
  // Undoes (or redoes) the step; a unit that can be redone calls manager->Register(itself).
  virtual void Do(TavloUndoManager* manager) = 0;
  virtual void OnNextAdd() {}  // another unit was added after this one
  virtual std::int32_t UnitSize() const { return 0; }
  virtual std::string UnitTypeCLSID() const { return {}; }
  virtual std::int32_t UnitTypeLong() const { return 0; }
};

using TavloUndoUnitPtr = std::shared_ptr<TavloUndoUnit>;

}  // namespace tavlo
