/*
 * Performs user gestures on windows and shapes by script, each as a named command of the
 * application that the window or shape belongs to. DeleteSelection opens and closes its host scope
 * itself, because it must also report a cancelled deletion; the others hand their work to
 * RunCommand. The class holds no state: changes go through the window's page and selection or the
 * shape's cells. Menu picks and double-clicks read a formula from the shape and let ShapeAction
 * carry it out.
 */
#include "Tavlo/TavloUserActions.h"

#include "Automation/Text.h"

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/ShapeAction.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloEvents.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {
namespace {

// Raises for a null window as well as for one without an application, so callers may use both the
// window and the result without further tests.
std::shared_ptr<TavloApplication> AppOf(const std::shared_ptr<TavloWindow>& window) {
  auto app = window ? window->Application() : nullptr;
  if (!app) ole::Raise(kErrorInvalidState, "TavloUserActions", "The window is not open in the host.");
  return app;
}

std::shared_ptr<TavloApplication> AppOf(const std::shared_ptr<TavloShape>& shape) {
  auto app = shape ? shape->Application() : nullptr;
  if (!app) ole::Raise(kErrorInvalidState, "TavloUserActions", "The shape is not open in the host.");
  return app;
}

// Cells of a row of the shape's menu.
constexpr int kActionsMenu = 0;
constexpr int kActionsAction = 3;
constexpr int kActionsDisabled = 5;

constexpr std::string_view kDoubleClickCell = "EventDblClick";

// The formula a new shape has in its double-click cell: no action of its own.
std::string_view DefaultDoubleClickFormula() {
  // Takes the default from the catalog instead of repeating it here, so DoubleClick compares with
  // the catalog's own text. The result is empty when the cell is not listed.
  for (const ObjectCellInfo& info : *CellCatalog::ObjectRowCells(kRowEvents))
    if (info.name == kDoubleClickCell) return info.defaultFormula;
  return {};
}

// A person's drag starts with the shape under the mouse: the press selects
// it (alone) unless it is already selected, in the window that shows its
// page (the active one first), so the drag moves what is selected.
void SelectForDrag(TavloApplication& app, const std::shared_ptr<TavloShape>& shape) {
  // The active window wins if it shows the shape's page; otherwise the first listed window that
  // does is taken. With none, the selection stays as it is.
  std::shared_ptr<TavloWindow> window = app.ActiveWindow();
  if (!window || window->Page() != shape->Page()) {
    window = nullptr;
    for (const auto& w : app.WindowList())
      if (w->Page() == shape->Page()) {
        window = w;
        break;
      }
  }
  // A shape that is already selected leaves the selection alone: pressing on one of three selected
  // shapes keeps all three.
  if (!window || window->Selection()->Contains(*shape)) return;
  window->SelectShape(shape, TavloWindow::kSelectOnly);
}

}  // namespace

std::shared_ptr<TavloShape> TavloUserActions::DropMaster(const std::shared_ptr<TavloWindow>& window,
                                                         const std::shared_ptr<TavloMaster>& master, double x, double y) {
  auto app = AppOf(window);
  std::shared_ptr<TavloShape> dropped;
  // The lambda fills `dropped` by reference, so the new shape can be returned once the command has
  // ended.
  app->RunCommand(0, "Drop Shape", [&] {
    auto page = window->Page();
    if (!page) ole::Raise(kErrorInvalidState, "TavloUserActions.DropMaster", "The window shows no page.");
    dropped = page->Place(master, x, y);
  });
  return dropped;
}

void TavloUserActions::MoveSelection(const std::shared_ptr<TavloWindow>& window, double dx, double dy) {
  auto app = AppOf(window);
  app->RunCommand(0, "Move Shapes", [&] {
    // The offset is added to each shape's current pin: a pin at (2, 3) moved by (0.5, -1) lands at
    // (2.5, 2).
    for (const auto& shape : window->Selection()->Shapes())
      shape->MovePin(shape->CellNumber("PinX") + dx, shape->CellNumber("PinY") + dy);
  });
}

void TavloUserActions::DragControlHandle(const std::shared_ptr<TavloShape>& shape, int row, double x, double y) {
  auto app = AppOf(shape);
  app->RunCommand(0, "Move Control Handle", [&] {
    // Addresses come in triples of section, row and cell, one triple per value: x goes to cell 0
    // and y to cell 1 of the row. The row is narrowed to 16 bits, so it must fit that range.
    ole::SafeArray addresses = ole::SafeArray::Of({std::int16_t(kSectionControls), std::int16_t(row), std::int16_t(0),
                                                   std::int16_t(kSectionControls), std::int16_t(row), std::int16_t(1)});
    ole::SafeArray values = ole::SafeArray::Of({x, y});
    shape->WriteValues(addresses, values, ole::Variant(), 0);
  });
}

void TavloUserActions::MoveConnectorEnd(const std::shared_ptr<TavloShape>& connector, bool begin, double x, double y,
                                        const std::shared_ptr<TavloCell>& glueTo) {
  auto app = AppOf(connector);
  // Done before the command starts, so the selection change is not part of the "Move Begin" or
  // "Move End" work.
  SelectForDrag(*app, connector);
  app->RunCommand(0, begin ? "Move Begin" : "Move End", [&] {
    // The end is placed first and glued afterwards; the glue is attached through the X cell of
    // that end.
    begin ? connector->MoveBegin(x, y) : connector->MoveEnd(x, y);
    if (glueTo) connector->CellByName(begin ? "BeginX" : "EndX")->AttachTo(glueTo);
  });
}

void TavloUserActions::TypeText(const std::shared_ptr<TavloShape>& shape, const std::string& text) {
  AppOf(shape)->RunCommand(0, "Type Text", [&] { shape->SetText(text); });
}

bool TavloUserActions::PickShapeMenu(const std::shared_ptr<TavloShape>& shape, int row) {
  auto app = AppOf(shape);
  const std::string formula = shape->CellAt(kSectionActions, row, kActionsAction)->Formula();
  // The menu text and the disabled flag are needed as computed values, while the action above is
  // read as formula text for ShapeAction to run.
  auto cell = [&](int column) {
    return shape->CellValue(shape->Locate(kSectionActions, row, column));
  };
  const bool disabled = CellEvaluator::ToNumber(cell(kActionsDisabled)) != 0;
  // Leaves before RunCommand, so a disabled or hidden row opens no command at all.
  if (disabled || CellEvaluator::ToText(cell(kActionsMenu)).empty()) return false;
  // Built before the command, so an error raised while building it comes before any scope is
  // opened.
  const ShapeAction action(shape, formula, "menu row " + std::to_string(row),
                           "TavloUserActions.PickShapeMenu");
  app->RunCommand(0, "Shape Menu", [&] { action.Apply(); });
  return true;
}

void TavloUserActions::DoubleClick(const std::shared_ptr<TavloShape>& shape) {
  auto app = AppOf(shape);
  // Climbs to the outermost group: for a shape in group B inside group A, the cell of A is read.
  std::shared_ptr<TavloShape> top = shape;
  while (auto group = top->ParentShape()) top = group;
  const std::string formula = top->CellByName(kDoubleClickCell)->Formula();
  const std::string_view trimmed = ole::Trim(formula);
  // Apart from the trimming, the match with the default is exact; a formula written differently
  // counts as the shape's own and is run.
  if (trimmed.empty() || trimmed == DefaultDoubleClickFormula()) {
    app->RunCommand(0, "Double Click", [&] { ShapeAction::OpenTextForEditing(*top); });
    return;
  }
  const ShapeAction action(top, formula, kDoubleClickCell, "TavloUserActions.DoubleClick");
  app->RunCommand(0, "Double Click", [&] { action.Apply(); });
}

bool TavloUserActions::DeleteSelection(const std::shared_ptr<TavloWindow>& window) {
  auto app = AppOf(window);
  auto selection = window->Selection();
  if (selection->Count() == 0) return false;
  std::string description = "Delete";
  std::int32_t scope = app->EnterHostScope(description);
  // The scope is already open when the sinks are asked, so a refusal must close it too. The last
  // argument of ExitHostScope is true for a cancelled or failed deletion and false for a completed
  // one.
  if (app->Events().Query([&](TavloEvents& e) { return e.QueryCancelSelectionDelete(selection); })) {
    app->ExitHostScope(scope, description, true);
    return false;
  }
  try {
    app->Events().Fire([&](TavloEvents& e) { e.BeforeSelectionDelete(selection); });
    auto page = window->Page();
    // Read after BeforeSelectionDelete has fired, so a change a handler made to the selection
    // counts.
    std::vector<std::shared_ptr<TavloShape>> shapes = selection->Shapes();
    // Every lock is checked before anything is deleted: one locked shape among five keeps all
    // five.
    for (const auto& shape : shapes)
      if (shape->CellNumber("LockDelete") != 0)
        ole::Raise(kErrorLocked, "TavloUserActions.DeleteSelection", "A shape is locked against deletion.");
    page->DeleteShapes(shapes);
  } catch (...) {
    app->ExitHostScope(scope, description, true);
    throw;
  }
  // Stands outside the try block, so an exception from this call cannot close the scope a second
  // time.
  app->ExitHostScope(scope, description, false);
  return true;
}

void TavloUserActions::Paste(const std::shared_ptr<TavloWindow>& window) {
  auto app = AppOf(window);
  app->RunCommand(0, "Paste", [&] {
    // A window without a page makes this an empty command, whereas DropMaster raises an error in
    // that case.
    if (auto page = window->Page()) page->Paste();
  });
}

}  // namespace tavlo
