// CSheetry: the main object of the drawings library and its one command
// client (groups Drawings, then Public). The system core creates it by its
// ProgID and calls Initialize with the command handler, the shared services
// and the database object; from then on every command of its groups reaches
// the drawing model through Execute, a dispatch table that converts each
// command's data to what the model's operation takes. Shapes arriving,
// drawings opened and closed and the Explorer's navigation are
// DrawingEvents' business; the database's notices RecordSynchronization's.
//
// The library-wide state lives in one SheetryContext, made by Initialize and
// let go, in the library's order, when the core releases this object.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreLibrary.h"

namespace tavlo {
class TavloPage;
class TavloSelection;
}  // namespace tavlo

namespace sheetry {

class DrawingEvents;
class RecordSynchronization;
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

  // The library's state (for the library's own classes and tests).
  const std::shared_ptr<SheetryContext>& Context() const { return context_; }

  std::string TypeName() const override { return "CSheetry"; }
  static void BuildDispatchTable(ole::DispatchTable<CSheetry>& t);

 private:
  std::shared_ptr<SheetryContext> context_;
  std::unique_ptr<DrawingEvents> drawingEvents_;
  std::unique_ptr<RecordSynchronization> records_;
};

}  // namespace sheetry
