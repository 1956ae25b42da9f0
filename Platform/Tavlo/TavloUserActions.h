// TavloUserActions: what the user does in the host, for tests and scripted
// sessions. Each action runs as a command of the host (its own scope, so
// EnterScope and ExitScope frame it) and raises the events the host raises
// for it, in the host's order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class TavloCell;
class TavloMaster;
class TavloShape;
class TavloWindow;

class TavloUserActions {
 public:
  // Drops a master on the window's page with its pin at (x, y); the new shape is selected.
  static std::shared_ptr<TavloShape> DropMaster(const std::shared_ptr<TavloWindow>& window,
                                                const std::shared_ptr<TavloMaster>& master, double x, double y);
  // Moves the selected shapes of the window by (dx, dy).
  static void MoveSelection(const std::shared_ptr<TavloWindow>& window, double dx, double dy);
  // Drags a control handle (row of section 9) to (x, y), the shape's own coordinates.
  static void DragControlHandle(const std::shared_ptr<TavloShape>& shape, int row, double x, double y);
  // Drags the begin or end of a connector to (x, y), the parent's coordinates,
  // and glues it to `glueTo` (a connection point X cell or any cell of a shape) when given.
  // A connector that is not selected is selected first (alone), as pressing on it does.
  static void MoveConnectorEnd(const std::shared_ptr<TavloShape>& connector, bool begin, double x, double y,
                               const std::shared_ptr<TavloCell>& glueTo = nullptr);
  static void TypeText(const std::shared_ptr<TavloShape>& shape, const std::string& text);
  // Picks row `row` of the shape's menu (section 240): runs the row's action
  // formula (cell 3) as one command. False, and nothing done, when the row is
  // disabled (its "Disabled" cell is true) or hidden (its menu text is empty).
  // An action that does not run raises the host's error naming the shape, the
  // row and the formula, and changes nothing.
  static bool PickShapeMenu(const std::shared_ptr<TavloShape>& shape, int row);
  // Double-clicks the shape: runs its "EventDblClick" formula as one command,
  // or opens its text for editing when that cell holds no formula of its own
  // (blank or the host's default). A shape in a group is the group's: the
  // top group's cell runs.
  static void DoubleClick(const std::shared_ptr<TavloShape>& shape);
  // Deletes the window's selection; false when a sink cancelled it.
  static bool DeleteSelection(const std::shared_ptr<TavloWindow>& window);
  static void Paste(const std::shared_ptr<TavloWindow>& window);
};

}  // namespace tavlo
