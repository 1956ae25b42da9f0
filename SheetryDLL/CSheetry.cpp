/*
 * Connects the drawing model to the host's command handler: it registers for two command groups
 * and turns command numbers into calls on the model, the record synchronization and the drawing
 * events, which are all built on one context. Initialize has to run before commands arrive, since
 * it fills that context. Deletion takes two steps: the handlers for a page or selection about to
 * go mark the model shapes and queue a command for each, and Execute deletes a shape only if it is
 * still marked when that command runs.
 */
#include "SheetryDLL/CSheetry.h"

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/DrawingEvents.h"
#include "SheetryDLL/ExecuteData.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "SheetryDLL/RecordSynchronization.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace sheetry {
namespace {

// Element i of a request of two: the database sends it as one row of two
// columns, (0 To 0, 0 To 1); a plain list of two reads the same.
ole::Variant RequestElement(const ole::SafeArray& request, std::int32_t i) {
  // Starting from the lower bounds keeps this right for arrays that do not begin at 0. With bounds
  // (0 To 0, 0 To 1), i = 1 reads At(0, 1).
  if (request.Dimensions() == 2) return request.At(request.LBound(1), request.LBound(2) + i);
  return request.At(request.LBound(1) + i);
}

}  // namespace

// Members are built in the order the class declares them, not the order written here, so context_
// must stay declared ahead of the two that are given it.
CSheetry::CSheetry()
    : context_(std::make_shared<SheetryContext>()), 
      drawingEvents_(std::make_unique<DrawingEvents>(context_)),
      records_(std::make_unique<RecordSynchronization>(context_)) {}

CSheetry::~CSheetry() {
  // An object destroyed before Initialize has set the globals skips the log line. The line is
  // written first because the context is released right after.
  if (context_->HasGlobals()) context_->LogItem(corva::KSLogTypeWaypoint, "CSheetry::Class_Terminate", "");
  context_->Release();
}

void CSheetry::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals, const ole::DispatchPtr& database) {
  context_->SetCommandHandler(commandHandler);
  // shared_from_this works only once a shared_ptr owns the object, so this registration cannot
  // move into the constructor.
  const auto self = std::dynamic_pointer_cast<CSheetry>(shared_from_this());
  // The order fixes this client's place in both groups.
  context_->CommandHandler().AddNotificationClient(self, corva::KSCmdGroup_Drawings);
  context_->CommandHandler().AddNotificationClient(self, corva::KSCmdGroup_Public);

  context_->SetGlobals(globals);
  InitDrawingsGlobals(*context_);

  // The cast also gives null for a null pointer, so a missing database and one of the wrong class
  // raise the same error.
  auto ledgery = std::dynamic_pointer_cast<ledgery::CLedgery>(database);
  if (!ledgery)
    ole::Raise(ole::rt::kTypeMismatch, "cSheetry::Initialize", "The database is not the project database object.");
  auto project = std::dynamic_pointer_cast<ledgery::cProject>(ledgery->Project());
  if (!project) ole::Raise(ole::rt::kTypeMismatch, "cSheetry::Initialize", "The database holds no project object.");
  context_->SetDatabase(std::move(ledgery), std::move(project));

  // C++ leaves open in which order these four arguments are built, so none of the constructors may
  // count on another of the four existing. Handler, globals and database are already in the
  // context by now.
  context_->SetModel(std::make_shared<CDrawings>(context_), std::make_shared<CPIDShapes>(context_),
                     std::make_shared<CAssociations>(context_), std::make_shared<ShapeSynchronization>(context_));
}

// Returns true also for a number the switch does not know, and false after an exception, which is
// logged. An answer goes back through `data`; undoData and redoData are set by
// KSCmd_UpdateAssociation alone.
bool CSheetry::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr& undoData,
                       corva::ICommandDataPtr& redoData) {
  try {
    switch (cmdNum) {
      case corva::KSCmd_GetAssociatedShapes: {
        // (GUID, filter as text); answered only for a shape of the model.
        const ole::SafeArray request = DataArrayOf(data);
        const std::string guid = RequestElement(request, 0).ToText();
        // For a shape outside the model `data` still holds the request afterwards, not a list. The
        // filter comes as text and is turned into a number: "3" asks with 3.
        if (context_->Shapes().IsPIDShape(guid))
          data->SetDataVariant(ole::Variant(context_->Associations().GetAssociationList(
              guid, ole::Variant(RequestElement(request, 1).ToText()).ToInt32())));
        break;
      }
      case corva::KSCmd_UpdateAssociation: {
        const std::string id = DataTextOf(data);
        // The flag is false on the first run and true when undo or redo applies the association
        // again.
        context_->Associations().UpdateAssociation(id, false);
        // Undo and redo both measure the association again from what the host restored.
        for (corva::ICommandDataPtr* step : {&undoData, &redoData}) {
          *step = std::make_shared<corva::ICommandData>();
          (*step)->SetDataVariant(ole::Variant(id));
        }
        break;
      }
      case corva::KSCmd_UndoRedoAssociation:
        context_->Associations().UpdateAssociation(DataTextOf(data), true);
        break;
      case corva::KSCmd_BeforePageDelete:
        BeforePageDeleteHandler(DataObjectAs<tavlo::TavloPage>(data, "page"));
        break;
      case corva::KSCmd_BeforeSelectionDelete:
        BeforeSelectionDeleteHandler(DataObjectAs<tavlo::TavloSelection>(data, "selection"));
        break;
      // A model shape let go while its command waited (its drawing closed)
      // is no longer the command's business: the command does nothing.
      case corva::KSCmd_DeleteChildShape:
        if (const auto model = QueuedObjectAs<CPIDShape>(data, "model shape")) context_->Shapes().DeleteChild(model);
        break;
      case corva::KSCmd_DeletePIDShape: {
        // A shape that came back before this queued deletion ran is no
        // longer marked: it keeps its record and associations.
        const auto model = QueuedObjectAs<CPIDShape>(data, "model shape");
        // The pointer is tested first because it is null for a shape let go in the meantime. The
        // mark is read when the command runs, not when it was queued.
        if (model && model->StatusDeleteMe()) context_->Shapes().DeleteShape(model, data->DataVariant().ToBool());
        break;
      }
      case corva::KSCmd_ShapeCHMoved:
        context_->Shapes().PIDShapeCHMoved(DataObjectAs<tavlo::TavloShape>(data, "shape"));
        break;
      case corva::KSCmd_ShapeMoved:
        context_->Shapes().PIDShapeMoved(DataObjectAs<tavlo::TavloShape>(data, "shape"));
        break;
      case corva::KSCmd_UpdateShapePosition:
        if (const auto object = QueuedObjectOf(data)) (void)ole::CallMethod(object, "UpdatePosition");
        break;
      case corva::KSCmd_DoAllShapeMoved:
        context_->Shapes().DoAllShapeMoved();
        break;
      case corva::KSCmd_DeleteShape:
        // The data object is a host shape; it is deleted by its own member.
        (void)ole::CallMethod(DataObjectOf(data), "Delete");
        break;
      case corva::KSCmd_UpdateData3:
        if (const auto object = QueuedObjectOf(data)) (void)ole::CallMethod(object, "StoreData");
        break;
      case corva::KSCmd_RefreshShapeReference:
        context_->Shapes().RefreshShapeReference(DataTextOf(data));
        break;
      case corva::KSCmd_AddComponentsToProject:
        context_->Synchronization().AddDrawingToProject(DataTextOf(data));
        break;
      case corva::KSCmd_Data3Changed:
        records_->Data3ChangedHandler(DataTextOf(data));
        break;
      case corva::KSCmd_KSComponentAdded:
      case corva::KSCmd_KSComponentTagChanged:
        // Both commands carry the full layout, while the data change below carries another, so a
        // command and the layout it is read with have to change together.
        records_->ComponentTagChangedHandler(
            corva::ComponentNotice::From(DataVariantOf(data), corva::ComponentNotice::Layout::Full));
        break;
      case corva::KSCmd_KSComponentDataChanged:
        records_->ComponentDataChangedHandler(
            corva::ComponentNotice::From(DataVariantOf(data), corva::ComponentNotice::Layout::Changed));
        break;
      case corva::KSCmd_SetText:
        if (const auto model = QueuedObjectAs<CPIDShape>(data, "model shape")) context_->Synchronization().SetTextFromTag(model);
        break;
      case corva::KSCmd_SynchronizeDatabase:
        context_->Synchronization().SynchronizeDatabase(DataObjectAs<tavlo::TavloShape>(data, "host shape"));
        break;
      case corva::KSCmd_SynchronizeSheetFormatWithDB:
        records_->SynchronizeSheetFormatHandler(*DataObjectAs<ole::Collection>(data, "collection of values"));
        break;
      case corva::KSCmd_TextChanged:
        context_->Synchronization().TextChanged(DataObjectAs<tavlo::TavloShape>(data, "host shape"));
        break;
      case corva::KSCmd_SelectionAdded:
        drawingEvents_->SelectionAddedHandler(DataObjectAs<tavlo::TavloSelection>(data, "selection"));
        break;
      case corva::KSCmd_ShapeAddedThroughCode:
        drawingEvents_->ShapeAddedThroughCodeHandler(DataObjectAs<tavlo::TavloShape>(data, "shape"));
        break;
      case corva::KSCmd_DrawingOpened:
        drawingEvents_->DrawingOpenedHandler(DataObjectAs<tavlo::TavloDocument>(data, "document"));
        break;
      case corva::KSCmd_DrawingClosed:
        drawingEvents_->DrawingClosedHandler(DataTextOf(data));
        break;
      case corva::KSCmd_KSDocumentRenamed:
        drawingEvents_->DocumentRenamedHandler(
            corva::DocumentNotice::From(DataVariantOf(data), corva::DocumentNotice::Layout::RenamedWithPaths));
        break;
      case corva::KSCmd_ExplorerDrawingSelected:
        drawingEvents_->ExplorerDrawingSelectedHandler(DataArrayOf(data));
        break;
      case corva::KSCmd_ExplorerShapeSelected:
        drawingEvents_->ExplorerShapeSelectedHandler(DataTextOf(data));
        break;
      case corva::KSCmd_GotoDrawing:
        drawingEvents_->GotoDrawingHandler(DataPiecesOf(data));
        break;
      case corva::KSCmd_GotoShape:
        drawingEvents_->GotoShape(DataPiecesOf(data));
        break;
      default:
        break;  // a command the drawing model has nothing to do for
    }
    return true;
  } catch (const std::exception& e) {
    context_->LogItem(corva::KSLogTypeError, "Error executing command in " + ClassName(), DescriptionOf(e));
    return false;
  }
}

// Only marks and queues. The deletions run later through Execute, so this loop does not shrink the
// collection it is walking by index.
void CSheetry::BeforePageDeleteHandler(const std::shared_ptr<tavlo::TavloPage>& page) {
  SheetryContext& context = *context_;
  const auto shapes = page->Shapes();
  const std::int32_t count = shapes->Count();
  // The page's shapes are counted from 1, so a count of 3 means items 1, 2 and 3.
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto shape = shapes->Item(ole::Variant(i));
    if (GetShapeBehavior(*shape) == -1) continue;  // no engineering shape of a drawing
    // A drawing shape the model does not hold has nothing to delete; the
    // page's other shapes still lose their records.
    const std::string id = context.Shapes().IDfromShape(shape);
    if (id.empty()) continue;
    const CPIDShapePtr model = context.Shapes().ItemFromID(id);
    // The mark has to be set before the command can run, because Execute drops a deletion whose
    // model is not marked.
    model->SetStatusDeleteMe(true);
    QueueShapeCommand(context, corva::KSCmd_DeletePIDShape, model, false);
  }
  // Sent once per page, after the loop, even when no shape was queued.
  context.CommandHandler().DoCommand(corva::KSCmd_RefreshExplorer, nullptr, corva::KS_DoLast);
}

void CSheetry::BeforeSelectionDeleteHandler(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  SheetryContext& context = *context_;
  std::int32_t count = 0;
  const ole::SafeArray guids = context.AppContext().KSGUIDsFromSelection(selection, count, nullptr);
  const auto& elements = guids.Elements();
  // Stops at the smaller of the reported count and the elements present: a count of 5 with 3
  // elements handles 3.
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(elements.size()); ++i) {
    const std::string guid = elements[static_cast<std::size_t>(i)].ToText();
    // A selection may also hold shapes outside the model. Their GUIDs leave the sheet format
    // fields at once, with nothing queued, and the lookup below is reached only for a GUID the
    // model knows.
    if (!context.Shapes().IsPIDShape(guid)) {
      context.SheetFormatFields().Remove(guid);
      continue;
    }
    const CPIDShapePtr model = context.Shapes().ItemfromGUID(guid);
    // A locked shape is neither marked nor queued, so this deletion leaves its record alone.
    if (IsDeleteLocked(*model->TavloShape())) continue;
    model->SetStatusDeleteMe(true);
    QueueShapeCommand(context, corva::KSCmd_DeletePIDShape, model, false);
  }
}

// Acts on KSCmd_UpdateAssociation alone and answers true for other commands. Execute stores the
// same id for undo and for redo, so the unnamed last argument is not needed to tell them apart.
bool CSheetry::ExecuteUndoRedo(std::int32_t cmdNum, const corva::ICommandDataPtr& data, std::int32_t) {
  try {
    // Undo and redo alike apply the stored association text again, at the next queue run.
    if (cmdNum == corva::KSCmd_UpdateAssociation) RequestAssociationUpdate(*context_, DataTextOf(data), true);
    return true;
  } catch (const std::exception& e) {
    context_->LogItem(corva::KSLogTypeError, "Error executing in undo/redo of command in " + ClassName(),
                      DescriptionOf(e));
    return false;
  }
}

void CSheetry::ContextChanged(std::int32_t areasChanged) {
  if ((areasChanged & (corva::KSContextSelectionChanged | corva::KSContextWindowChanged)) == 0) return;
  // The marks are display only: no failure of theirs reaches the host, and
  // they are updated also when the host opens no scope for them.
  const auto updateMarks = [this] {
    // Caught inside the lambda so that a failed update does not end up in the outer handler, which
    // is there for a scope that could not be opened.
    try {
      context_->Shapes().UpdateSelectionStatus();
    } catch (const std::exception&) {
      // The marks are display only; no failure of theirs reaches the host.
    }
  };
  // Makes the update run once either way. If opening the scope fails, this stays false and the
  // marks are updated after the try; if it opens, this turns true before the update and the last
  // call is skipped.
  bool updated = false;
  try {
    const corva::EventsIgnored ignored(context_->CommandHandler(), LoadResString(str::kUpdateDisplay));
    updated = true;
    updateMarks();
  } catch (const std::exception&) {
    // Without the events-ignored bracket the marks are updated below all the same.
  }
  if (!updated) updateMarks();
}

// This table gives late-bound callers ClassName alone; the commands above are not in it.
void CSheetry::BuildDispatchTable(ole::DispatchTable<CSheetry>& t) {
  t.Property("ClassName", [](CSheetry& s, std::span<ole::Variant>) { return ole::Variant(s.ClassName()); });
}

}  // namespace sheetry
