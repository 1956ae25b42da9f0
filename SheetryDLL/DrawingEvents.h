// DrawingEvents: what the drawings library does when shapes arrive on a
// drawing (dropped, pasted or placed by code), when drawings are opened,
// closed and renamed, and when the Project Explorer asks to go to a drawing
// or a shape. CSheetry hands each such command to it.
#pragma once

#include <memory>
#include <string>

#include "Automation/SafeArray.h"
#include "CorvaDLL/DocumentNotice.h"

namespace tavlo {
class TavloDocument;
class TavloSelection;
class TavloShape;
}  // namespace tavlo

namespace sheetry {

class SheetryContext;

class DrawingEvents {
 public:
  explicit DrawingEvents(std::shared_ptr<SheetryContext> context) : context_(std::move(context)) {}

  // The engineering shapes of a drop or paste in the active window: taken
  // into the model with their records, their associations among each other
  // re-made, each associated with what it lies on.
  void SelectionAddedHandler(const std::shared_ptr<tavlo::TavloSelection>& selection);
  // A shape placed by code: its drawing's windows activated, the shape taken
  // into the model with its record and associated.
  void ShapeAddedThroughCodeHandler(const std::shared_ptr<tavlo::TavloShape>& shape);
  // A drawing's window activated and its model built.
  void DrawingOpenedHandler(const std::shared_ptr<tavlo::TavloDocument>& document);
  // The drawing's share of the model removed; a path without model changes nothing.
  void DrawingClosedHandler(const std::string& fullName);
  // (old bare, new bare, type, old full, new full): the drawing keeps its ID.
  void DocumentRenamedHandler(const corva::DocumentNotice& notice);
  // (name, kind): the window of the drawing activated; a drawing without window is not opened.
  void ExplorerDrawingSelectedHandler(const ole::SafeArray& request);
  // The shape of the GUID on the current page selected alone; failures ignored.
  void ExplorerShapeSelectedHandler(const std::string& guid);
  // (name, kind digit): the drawing opened or activated.
  void GotoDrawingHandler(const ole::SafeArray& pieces);

  // Opens a drawing that is not open (its model is built once the project
  // has announced it) or activates the window that shows it. A failure is
  // logged and shown ("Unable to go to Drawing."); never fails.
  void OpenOrActivateDrawing(const std::string& fullName);
  // (datasheet, GUID): the component's drawing opened or activated, its
  // page shown and its shape selected alone. The drawing is looked for among
  // the project's drawings, then the other drawings, then every document.
  // A failure is logged and shown ("Unable to go to Shape."); never fails.
  void GotoShape(const ole::SafeArray& pieces);

 private:
  std::shared_ptr<SheetryContext> context_;
};

}  // namespace sheetry
