// CellChangeBatch: how a change of cells happens. Writes are staged, then
// committed in one go: the values of the written cells and of every cell that
// reads them are taken, the before-image goes to the undo list, the new
// formulas are stored, glued cells on the pages concerned follow their
// targets, one-dimensional groups whose ends moved lay their lines along
// them, and only then the events go out, per touched cell in order:
// CellChanged when its value changed, FormulaChanged when its formula was
// written. Sinks see a consistent document and may change it again. Then
// the shape's rules among the touched cells run (RunRules).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Automation/Variant.h"

#include "Tavlo/ShapeSheet.h"

namespace tavlo {

class TavloShape;
class TavloPage;

class CellChangeBatch {
 public:
  // A staged write. A glued write carries the value the host put in the cell.
  void Write(const std::shared_ptr<TavloShape>& shape, const CellLocation& cell, std::string formula,
             CellRule rule = CellRule::kFormula, ole::Variant value = {});
  // Stores everything staged and raises the events. `record` false for replays.
  void Commit(bool record = true);
  bool Empty() const { return writes_.empty(); }

 private:
  struct Staged {
    std::shared_ptr<TavloShape> shape;
    CellLocation cell;
    std::string formula;
    CellRule rule;
    ole::Variant value;
  };
  struct Touched {
    std::shared_ptr<TavloShape> shape;
    SheetRowPtr row;
    int column;
    ole::Variant before;
    bool formulaWritten;
    bool formulaChanged = false;  // a write gave it another formula or rule
    bool follows = false;         // it reads a touched cell, or moved with its glue
    bool readersTouched = false;
    // Written again as it was and reading nothing that changes: its value
    // stays, so the cells that read it need no look.
    bool Steady() const { return formulaWritten && !formulaChanged && !follows; }
  };
  void Touch(const std::shared_ptr<TavloShape>& shape, const SheetRowPtr& row, int column, bool written);
  void TouchReaders(std::size_t from);
  void TouchReadersOf(std::size_t i);
  void Store(const Staged& write);
  void FollowGlue();
  // One-dimensional groups whose ends moved lay their lines along them again.
  void LayMovedLines();
  // The rules among the touched cells (formulas that call SETF outside the
  // menu actions and event cells) run, as the host recalculates them when
  // what they read changes or they are written; their writes are changes of
  // their own.
  static void RunRules(const std::vector<Touched>& touched);

  std::vector<Staged> writes_;
  std::vector<Touched> touched_;
  // Where each touched cell stands in touched_, so that a cell read by many
  // others (a page's switch read by every shape) is found at once.
  std::map<std::pair<const SheetRow*, int>, std::size_t> touchedAt_;
};

}  // namespace tavlo
