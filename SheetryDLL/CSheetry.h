// CSheetry: the main object of the drawings library and its one command
// client (groups Drawings, then Public). The system core creates it by its
// ProgID and calls Initialize with the command handler, the shared services
// and the database object; from then on every command of its groups reaches
// the drawing model through Execute, a dispatch table that converts each
// command's data to what the model's operation takes.
//
// The library-wide state lives in one SheetryContext, made by Initialize and
// let go, in the library's order, when the core releases this object.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ComponentNotice.h"
#include "CorvaDLL/DocumentNotice.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreLibrary.h"

namespace ole {
class Collection;
}  // namespace ole
namespace tavlo {
class TavloDocument;
class TavloPage;
class TavloSelection;
class TavloShape;
}  // namespace tavlo

namespace sheetry {

class SheetryContext;

inline constexpr const char* kSheetryClassId = "{BF9D3A61-3FA8-11D3-A288-0060089651A8}";

class CSheetry : public ole::Dispatchable<CSheetry>, public corva::ICoreLibrary, public corva::ICommandNotify {
 public:
  CSheetry();
  // Logs "CSheetry::Class_Terminate" and lets go of the library's state.
  ~CSheetry() override;
  CSheetry(const CSheetry&) = delete;
  CSheetry& operator=(const CSheetry&) = delete;

  // Registers for Drawings and Public, keeps the services, fills the
  // start-up cache, keeps the database (a ledgery::CLedgery, anything else
  // is a type mismatch) and its project, and makes the model singletons.
  // Failures reach the core, which reports them.
  void Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                  const std::shared_ptr<corva::CProcessGlobals>& globals,
                  const ole::DispatchPtr& database) override;

  std::string ClassName() const override { return "cSheetry"; }
  // Runs a command of the table; True for a number the table does not hold.
  // A failure is logged ("Error executing command in cSheetry") and answered False.
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr& undoData,
               corva::ICommandDataPtr& redoData) override;
  // Undo and redo of an association update queue the update again, with
  // the stored association text; other commands answer True.
  bool ExecuteUndoRedo(std::int32_t cmdNum, const corva::ICommandDataPtr& data, std::int32_t doState) override;
  // A changed selection or window: the selection marks follow, in a scope
  // of the solution ("Update Display"). Never fails.
  void ContextChanged(std::int32_t areasChanged) override;

  // Before the host deletes a page or a selection: each engineering shape
  // of it the model holds is marked and its deletion queued (a shape locked
  // against deletion stays). A drawing shape the model does not hold is
  // passed over.
  void BeforePageDeleteHandler(const std::shared_ptr<tavlo::TavloPage>& page);
  void BeforeSelectionDeleteHandler(const std::shared_ptr<tavlo::TavloSelection>& selection);

  // Opens a drawing that is not open (its model is built once the project
  // has announced it) or activates the window that shows it. A failure is
  // logged and shown ("Unable to go to Drawing."); never fails.
  void OpenOrActivateDrawing(const std::string& fullName);
  // (datasheet, GUID): the component's drawing opened or activated, its
  // page shown and its shape selected alone. The drawing is looked for among
  // the project's drawings, then the other drawings, then every document.
  // A failure is logged and shown ("Unable to go to Shape."); never fails.
  void GotoShape(const ole::SafeArray& pieces);

  // The library's state (for the library's own classes and tests).
  const std::shared_ptr<SheetryContext>& Context() const { return context_; }

  std::string TypeName() const override { return "CSheetry"; }
  static void BuildDispatchTable(ole::DispatchTable<CSheetry>& t);

 private:
  // ---- handlers of arriving shapes, drawings and navigation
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

  // ---- handlers of the shape and record synchronization
  // A shape data string rewritten by other code: the model shape takes it and is synchronized.
  void Data3ChangedHandler(const std::string& guid);
  // The notices of the database (category, datasheet, GUID, ...); ignored while a model is built.
  void ComponentDataChangedHandler(const corva::ComponentNotice& notice);
  void ComponentTagChangedHandler(const corva::ComponentNotice& notice);
  // Project-information values into the recorded sheet-format fields.
  void SynchronizeSheetFormatHandler(const ole::Collection& values);
  // A component's shape, unless it is being deleted, and every proxy below it.
  void SynchronizeWithProxies(const std::string& guid);

  std::shared_ptr<SheetryContext> context_;
};

}  // namespace sheetry
