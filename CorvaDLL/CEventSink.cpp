/*
 * Turns host events into commands and holds back those the solution should not act on. A typical
 * handler tests for an open command scope, a replayed undo, the window kind or the document type,
 * then wraps the object concerned in command data and sends it, either to run at once or to wait
 * in a queue until NoEventsPending has the handler run it. The scope events keep mbInCommandScope
 * in step with the context's table of open scopes, and many handlers stay silent while it is set.
 * Window and selection events update the AppContext first and then announce the changed context.
 */
#include "CEventSink.h"

#include <cmath>

#include "Automation/SafeArray.h"
#include "CAppContext.h"
#include "CCommandHandler.h"
#include "CLocNames.h"
#include "CProcessGlobals.h"
#include "CUserOptions.h"
#include "ShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr std::int32_t kDrawingWindow = 128;
constexpr std::int32_t kHostCommandSelectionAdd = 1051;
constexpr std::int32_t kHostCommandCloseWindow = 1016;
constexpr std::int32_t kDrawingTypeDrawing = 1;
constexpr std::int32_t kDrawingTypeDatasheet = 2;
constexpr std::int32_t kDrawingTypeList = 3;
constexpr std::int16_t kBehaviorPipeline = 1;
// Watched cells: position and size (section 1, rows 1 and 4), the first
// geometry section, custom properties, user-defined cells; controls.
constexpr std::int32_t kSectionObject = 1;
constexpr std::int32_t kSectionControls = 9;
constexpr std::int32_t kSectionGeometry = 10;
constexpr std::int32_t kSectionUser = 242;
constexpr std::int32_t kSectionProperties = 243;

// The identifier decides about merging in the queue: "0" keeps each entry separate, while other
// text lets a newer entry replace a waiting one of the same command and identifier.
ICommandDataPtr MakeData(ole::DispatchPtr object, ole::Variant value = {}, std::string comparisonId = "0") {
  auto data = std::make_shared<ICommandData>();
  data->SetComparisonID(std::move(comparisonId));
  data->SetDataObject(std::move(object));
  data->SetDataVariant(std::move(value));
  return data;
}

bool IsPositionCell(std::int32_t section, std::int32_t row) {
  return section == kSectionObject && (row == 1 || row == 4);
}

// Callers have already turned away unsigned drawings through IsOutsideProject, so "not in project"
// here means a signed drawing.
bool IsProjectType(std::int32_t type) { return type == pidDocTypeDrawing || type == pidDocTypeNotInProject; }

// The shape action codes of "User._Action": the command each runs (all at
// once) and what it carries. Codes 2 and 3 run nothing; 10 follows the
// double-click option.
enum class ActionData { None, DatasheetZeroes, ShapeAndData3, TagBuilder };
struct ShapeAction {
  std::int32_t code;
  bool drawingOnly;  // runs only in a project drawing (document type 1)
  std::int32_t command;
  ActionData data;
};
// RunShapeAction stops at the first row with a matching code, so a code should stand here once; a
// code without a row runs nothing.
constexpr ShapeAction kShapeActions[] = {
    {pidActionShowDatasheet, true, KSCmd_EditDatasheet, ActionData::DatasheetZeroes},
    {pidActionChangeDisplayUnit, false, KSCmd_ChangeDisplayUnits, ActionData::None},
    {pidActionEditField, false, KSCmd_EditField, ActionData::ShapeAndData3},
    {pidActionTagBuilder, false, KSCmd_TagBuilder, ActionData::TagBuilder},
    {pidActionDSFieldBuilder, false, KSCmd_DatasheetBuilder, ActionData::None},
    {pidActionSetTabOrder, false, KSCmd_SetTabOrder, ActionData::None},
    {pidActionEditTag, true, KSCmd_EditTagNumber, ActionData::ShapeAndData3},
};

}  // namespace

// Subscribing needs a shared_ptr to the sink, which a constructor cannot supply for its own
// object, hence the factory.
std::shared_ptr<CEventSink> CEventSink::Create(CorvaContextRef context) {
  std::shared_ptr<CEventSink> sink(new CEventSink(std::move(context)));
  const CorvaContext& held = ContextOf(sink->context_);
  sink->mAppTavlo = held.TavloApp;
  // The host holds the sink weakly, so releasing the sink ends the
  // subscription; the sink takes its entry out when it goes.
  sink->cookie_ = held.Host().AdviseWeak(sink);
  // The flag and the table of scopes both begin at "no scope open", so a key left from earlier
  // cannot silence the new sink.
  sink->mbInCommandScope = false;
  if (held.OpenScopes) held.OpenScopes->RemoveAll();
  held.Host().ClearUndo();
  LogItem(KSLogTypeWaypoint, "EventSink started", "CEventSink::Initialize");
  return sink;
}

// The sink has its own reference to the host, so it can unsubscribe without asking the context. An
// entry the host does not know is logged and not raised.
CEventSink::~CEventSink() {
  if (!mAppTavlo) return;
  if (!mAppTavlo->Unadvise(cookie_))
    LogItem(KSLogTypeError, "EventSink was not subscribed", "CEventSink::Class_Terminate");
  mAppTavlo.reset();
}

// Host, handler and shared services are looked up through the context at each call; the sink
// stores no handler or services of its own that could keep them alive.
tavlo::TavloApplication& CEventSink::Host() const { return ContextOf(context_).Host(); }

CCommandHandler& CEventSink::Handler() const { return *Require(ContextOf(context_).CommandHandler); }

CProcessGlobals& CEventSink::Globals() const { return *Require(ContextOf(context_).Globals); }

// Calls that give no priority run at once; QueryCancelSelectionDelete depends on it, as it reads
// the answer straight after sending.
void CEventSink::Send(std::int32_t cmd, const ICommandDataPtr& data, std::int32_t priority) const {
  Handler().DoCommand(cmd, data, priority);
}

bool CEventSink::Replaying() const { return Host().IsReplayingUndo(); }

bool CEventSink::DrawingWindowActive() const {
  const auto window = Host().CurrentWindow();
  return window && window->SubType() == kDrawingWindow;
}

// True when the changed document is the active one but the active window is not a drawing window;
// changes to a document that is not active pass. Documents are compared by name.
bool CEventSink::IgnoredForActiveDocument(const tavlo::TavloDocument& document) const {
  try {
    const std::string active = Require(Host().CurrentDocument())->Name();
    const std::int32_t subType = Require(Host().CurrentWindow())->SubType();
    return active == document.Name() && subType != kDrawingWindow;
  } catch (const std::exception&) {
    // If the host cannot tell its current document or window, the event is dropped instead of
    // raising an error into the host.
    return true;
  }
}

std::int32_t CEventSink::DocType(const std::shared_ptr<tavlo::TavloDocument>& document) const {
  return Require(ContextOf(context_).Project)->GetDocType(Require(document)->FilePath());
}

bool CEventSink::IsSigned(const std::shared_ptr<tavlo::TavloDocument>& document) const {
  return Require(ContextOf(context_).Project)->IsDocSigned(document);
}

// A drawing opened without being part of the project, and not signed.
bool CEventSink::IsOutsideProject(const std::shared_ptr<tavlo::TavloDocument>& document, std::int32_t type) const {
  return type == pidDocTypeNotInProject && !IsSigned(document);
}

bool CEventSink::IsSolutionShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  return Globals().IsKSShape(shape, false);
}

// `guid` may be null and is written only when the answer is true.
bool CEventSink::IsDrawingShape(const tavlo::TavloShape& shape, std::string* guid) const {
  ShapeParser parser;
  parser.SetData3(shape.Data3());
  if (parser.DrawingType() != kDrawingTypeDrawing) return false;
  if (guid) *guid = parser.GUID();
  return true;
}

// Writes back what BeforeModal saved, so it relies on that call having come first; option changes
// made in between are overwritten.
void CEventSink::AfterModal(tavlo::TavloApplication&) {
  Globals().UserOptions()->WriteUserOptions(saved_.compCompSpacing, saved_.compCornerSpacing, saved_.dblClickAction,
                                            saved_.tabKey, saved_.enterKey, saved_.autoCorrectGlue,
                                            saved_.autoCorrectCR);
}

// The solution's own keyboard handling obeys TAB and ENTER; they are off
// while the host shows a modal dialog of its own.
void CEventSink::BeforeModal(tavlo::TavloApplication&) {
  const auto options = Globals().UserOptions();
  // The values fill saved_ by position, so their order must match its fields.
  saved_ = {options->User_CompCompSpacing(), options->User_CompCornerSpacing(), options->User_DblClickAction(),
            options->User_TABkey(),          options->User_ENTERkey(),          options->User_AutoCorrectGlue(),
            options->User_AutoCorrectCR()};
  // The options are written as one set of seven, so the five that do not change are passed back as
  // read and only TAB and ENTER become false.
  options->WriteUserOptions(saved_.compCompSpacing, saved_.compCornerSpacing, saved_.dblClickAction, false, false,
                            saved_.autoCorrectGlue, saved_.autoCorrectCR);
}

void CEventSink::BeforeQuit(tavlo::TavloApplication&) {
  // A command run at once may make the context drop its sink, as terminating can. This extra
  // reference keeps the object alive until the handler returns, here and in the other handlers
  // that take it.
  const auto keep = shared_from_this();
  Send(KSCmd_SolutionTerminate, nullptr);
}

void CEventSink::NoEventsPending(tavlo::TavloApplication&) {
  const auto keep = shared_from_this();
  Handler().zf_RunPendingCommands();
}

void CEventSink::EnterScope(tavlo::TavloApplication&, std::int32_t scopeId, const std::string&) {
  const auto& openScopes = ContextOf(context_).OpenScopes;
  // Only scopes listed in the table count. Scope 12 is looked up as "K12"; one that is not listed
  // leaves the flag alone.
  if (openScopes && openScopes->Exists(ole::Variant("K" + std::to_string(scopeId)))) mbInCommandScope = true;
}

void CEventSink::ExitScope(tavlo::TavloApplication&, std::int32_t scopeId, const std::string&, bool) {
  const ole::Variant key("K" + std::to_string(scopeId));
  const auto& openScopes = ContextOf(context_).OpenScopes;
  if (!openScopes || !openScopes->Exists(key)) return;
  openScopes->Remove(key);
  // The flag falls with the last listed scope: with "K12" and "K15" in the table, leaving 15
  // removes its key, but events stay silenced until 12 is left as well.
  if (openScopes->Count() == 0) mbInCommandScope = false;
}

void CEventSink::BeforeDocumentClose(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  const auto keep = shared_from_this();
  // Sent even inside a command scope, unlike the events for created and opened documents.
  Send(KSCmd_BeforeDocumentClose, MakeData(doc));
}

void CEventSink::BeforeDocumentSaveAs(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  const auto keep = shared_from_this();
  Send(KSCmd_BeforeDocumentSaveAs, MakeData(doc));
}

void CEventSink::DocumentCreated(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  if (mbInCommandScope) return;
  const auto keep = shared_from_this();
  Send(KSCmd_DocumentCreated, MakeData(doc));
}

void CEventSink::DocumentOpened(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  if (mbInCommandScope) return;
  const auto keep = shared_from_this();
  Send(KSCmd_DocumentOpened, MakeData(doc));
}

void CEventSink::DocumentSaved(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  const auto keep = shared_from_this();
  // Carries the path as text and no document object, in contrast to the other document events.
  Send(KSCmd_DocumentSaved, MakeData(nullptr, ole::Variant(Require(doc)->FilePath())));
}

void CEventSink::DocumentSavedAs(const std::shared_ptr<tavlo::TavloDocument>& doc) {
  const auto keep = shared_from_this();
  Send(KSCmd_DocumentSavedAs, MakeData(doc));
}

void CEventSink::BeforePageDelete(const std::shared_ptr<tavlo::TavloPage>& page) {
  if (mbInCommandScope) return;
  const auto keep = shared_from_this();
  Send(KSCmd_BeforePageDelete, MakeData(page));
}

void CEventSink::PageAdded(const std::shared_ptr<tavlo::TavloPage>& page) {
  if (mbInCommandScope) return;
  const auto document = Require(page)->Document();
  // A page added to an unsigned drawing outside the project is of no concern to the solution.
  if (IsOutsideProject(document, DocType(document))) return;
  const auto keep = shared_from_this();
  Send(KSCmd_PageAdded, MakeData(page));
}

bool CEventSink::QueryCancelSelectionDelete(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  const std::int32_t type = DocType(Require(selection)->Document());
  if (type != pidDocTypeDatasheet && type != pidDocTypeProjectInformation) return false;
  const auto keep = shared_from_this();
  // The command answers through this value. It starts as false, so a command that leaves it alone
  // lets the deletion go ahead.
  const ICommandDataPtr data = MakeData(selection, ole::Variant(false));
  Send(KSCmd_QuerySelectionDelete, data);
  return data->DataVariant().ToBool();  // true keeps the shapes
}

void CEventSink::BeforeSelectionDelete(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  // The search for a solution shape can descend through nested groups, so it stands last, after
  // the two cheap tests.
  if (mbInCommandScope || Replaying() || !SelectionHasKSShape(*Require(selection))) return;
  const auto keep = shared_from_this();
  Send(KSCmd_BeforeSelectionDelete, MakeData(selection));
}

void CEventSink::SelectionAdded(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  if (mbInCommandScope || Replaying() || Host().IsRunningCommand(kHostCommandSelectionAdd) ||
      !DrawingWindowActive()) {
    return;
  }
  const auto document = Require(selection)->Document();
  const std::int32_t type = DocType(document);
  // Lets through project drawings and, of the drawings outside the project, only signed ones.
  if (type != pidDocTypeDrawing && !(type == pidDocTypeNotInProject && IsSigned(document))) return;
  // Queued under the identifier "0", which is the very entry QueueShapeMoved looks for before it
  // queues a move.
  Send(KSCmd_SelectionAdded, MakeData(selection), KS_QueueIt);
}

void CEventSink::SelectionChanged(const std::shared_ptr<tavlo::TavloWindow>& window) {
  const auto keep = shared_from_this();
  // The AppContext must know the new selection before the context change is announced, or those
  // who react to it would read the old one.
  Globals().AppContext()->zf_SelectionChanged(window);
  Handler().ContextChanged(KSContextSelectionChanged);
}

void CEventSink::WindowActivated(const std::shared_ptr<tavlo::TavloWindow>& window) {
  const auto keep = shared_from_this();
  Globals().AppContext()->zf_WindowActivated(window);
  Handler().ContextChanged(KSContextWindowChanged);
}

void CEventSink::BeforeWindowClosed(const std::shared_ptr<tavlo::TavloWindow>& window) {
  const auto keep = shared_from_this();
  // Whether the window closes inside a command scope is passed along, as the event itself is not
  // held back by one.
  Globals().AppContext()->zf_WindowClosed(window, mbInCommandScope);
  Handler().ContextChanged(KSContextWindowChanged);
}

bool CEventSink::QueryCancelWindowClose(const std::shared_ptr<tavlo::TavloWindow>& window) {
  try {
    bool keepOpen = false;
    if (window->SubType() == kDrawingWindow) {
      const auto document = window->Document();
      const std::int32_t type = DocType(document);
      if (type == pidDocTypeDatasheet || type == pidDocTypeDatasheetRunMode || type == pidDocTypeProjectInformation) {
        // The host keeps such a window; the two queued commands close it.
        Send(KSCmd_DeleteActiveXControl, nullptr, KS_QueueIt);
        // Sent with KS_DoLast so that the control is deleted before the datasheet closes.
        Send(KSCmd_CloseDatasheet, MakeData(document), KS_DoLast);
        keepOpen = true;
      }
    }
    // While the host's own close command runs, the caption is not examined and the answer found so
    // far stands.
    if (Host().IsRunningCommand(kHostCommandCloseWindow)) return keepOpen;
    // The explorer window is recognised by its localised caption; it is hidden by a command and
    // not closed.
    if (window->Caption() == Globals().LocNames()->ProjectExplorerWindowName()) {
      Send(KSCmd_HideProjectExplorer, nullptr, KS_QueueIt);
      keepOpen = true;
    }
    return keepOpen;
  } catch (const std::exception&) {
    // A failure lets the window close, so an error here cannot keep it open.
    return false;
  }
}

void CEventSink::ShapeAdded(const std::shared_ptr<tavlo::TavloShape>& shape) {
  // A shape that appears through a scope of the solution, a replayed undo or a window of another
  // kind is not treated as newly dropped.
  if (mbInCommandScope || Replaying() || !DrawingWindowActive()) return;
  const auto keep = shared_from_this();
  ShapeParser parser;
  parser.SetData3(shape->Data3());
  const std::int32_t type = DocType(shape->Document());
  // A shape of the previous version is converted in every document.
  if (static_cast<std::int32_t>(std::floor(parser.Version() + 0.1)) == 5) {
    // The added 0.1 absorbs small deviations below a whole number: 4.95 becomes 5.05 and counts as
    // version 5, while 5.95 becomes 6.05 and does not.
    Send(KSCmd_Convert50Shape, MakeData(shape));
  }
  const std::int32_t drawingType = parser.DrawingType();
  if ((drawingType == kDrawingTypeDatasheet && (type == pidDocTypeDatasheet || type == pidDocTypeProjectInformation)) ||
      (drawingType == kDrawingTypeList && type == pidDocTypeList)) {
    // A datasheet field dropped on a datasheet or project information document, or a list field
    // dropped on a list, opens its editor at once.
    Send(KSCmd_EditField, MakeData(shape, ole::Variant(parser.Data3())));
  }
}

void CEventSink::ShapeParentChanged(const std::shared_ptr<tavlo::TavloShape>& shape) {
  // Neither a command scope nor an undo replay holds this event back, so regrouping during them
  // also refreshes references.
  if (!DrawingWindowActive()) return;
  std::string guid;
  if (IsDrawingShape(*shape, &guid)) Send(KSCmd_RefreshShapeReference, MakeData(nullptr, ole::Variant(guid)), KS_QueueIt);
}

void CEventSink::TextChanged(const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (mbInCommandScope || Replaying() || !Host().CurrentWindow() || !DrawingWindowActive()) return;
  // The identifier stays "0", so repeated edits of one shape wait as separate entries.
  if (IsDrawingShape(*shape, nullptr)) Send(KSCmd_TextChanged, MakeData(shape), KS_QueueIt);
}

// Sorts a cell change into one of three outcomes: a shape action, a move, or a changed property to
// synchronise. Filters come first, then the members of moved groups, then the action cell, and
// last the cells of the drawing shape itself.
void CEventSink::CellChanged(const std::shared_ptr<tavlo::TavloCell>& cell) {
  const std::shared_ptr<tavlo::TavloShape> shape = cell->OwnerShape();
  if (!shape || mbInCommandScope || Replaying()) return;
  const std::shared_ptr<tavlo::TavloDocument> document = cell->OwnerDocument();
  const std::int32_t section = cell->SectionIndex();
  const std::int32_t row = cell->RowIndex();
  const bool position = IsPositionCell(section, row);
  // These index tests need no project or parser, so a change to an unwatched cell ends here
  // cheaply.
  if (!position && section != kSectionGeometry && section != kSectionProperties && section != kSectionUser) return;
  if (IgnoredForActiveDocument(*Require(document))) return;
  const std::int32_t type = DocType(document);
  if (IsOutsideProject(document, type)) return;
  const auto keep = shared_from_this();

  ShapeParser parser;  // stays empty (drawing type none) unless the shape is a solution shape
  if (shape->Type() == tavlo::TavloShape::kTypeShape || shape->Type() == tavlo::TavloShape::kTypeGroup) {
    if (IsSolutionShape(shape)) parser.SetData3(shape->Data3());
    // Comes before the drawing shape test below, because a plain group has no shape data of its
    // own and would be turned away there together with its members.
    if (position && IsProjectType(type)) QueueMovedMembers(shape);
  }

  if (cell->Name() == Globals().LocNames()->UserActionCell()) {
    const double code = cell->Value();
    // Zero means no action is asked for. It also ends the event that the reset below may cause in
    // turn.
    if (code == 0) return;
    // Runs before the cell is reset, so if the action raises, the cell keeps its code.
    RunShapeAction(shape, code, type, parser);
    cell->SetFormula("0");  // also for codes that run nothing
    return;
  }

  if (parser.DrawingType() != kDrawingTypeDrawing || !IsProjectType(type)) return;
  // For a pipeline a changed geometry counts as a move; other shapes need a change of position or
  // size.
  if ((section == kSectionGeometry && parser.Behavior() == kBehaviorPipeline) || position) {
    // With the shape's GUID as identifier, several cells changed by one drag leave a single
    // waiting move command.
    QueueShapeMoved(shape, parser.GUID());
  } else if (section == kSectionProperties && cell->ColumnIndex() == 0 &&
             ArrayCountChecked(parser.MappedCustProps(), 1) > 0) {
    // Merged by GUID too, so several edited properties of one shape ask for one synchronisation.
    // The command number is part of the merging key, so a waiting move is not replaced.
    Send(KSCmd_SynchronizeDatabase, MakeData(shape, {}, parser.GUID()), KS_QueueIt);
  }
}

void CEventSink::RunShapeAction(const std::shared_ptr<tavlo::TavloShape>& shape, double code, std::int32_t docType,
                                const ShapeParser& parser) {
  // A double click is translated into another action's code and then looked up like any other.
  // With the option pidDblClickTag it becomes pidActionEditTag and runs KSCmd_EditTagNumber with
  // the shape and its data string; an option other than tag or datasheet runs nothing.
  if (code == static_cast<double>(pidActionDoubleClick)) {
    if (docType != pidDocTypeDrawing) return;
    const std::int32_t option = Globals().UserOptions()->User_DblClickAction();
    if (option == pidDblClickTag) code = static_cast<double>(pidActionEditTag);
    else if (option == pidDblClickDatasheet) code = static_cast<double>(pidActionShowDatasheet);
    else return;
  }
  for (const ShapeAction& action : kShapeActions) {
    // The cell value is compared as it is, without rounding, so a fractional code matches no row.
    if (static_cast<double>(action.code) != code) continue;
    if (action.drawingOnly && docType != pidDocTypeDrawing) return;
    ICommandDataPtr data;
    switch (action.data) {
      case ActionData::None: break;
      case ActionData::DatasheetZeroes:
        data = MakeData(nullptr, ole::Variant(ole::SafeArray::Of({ole::Variant("0"), ole::Variant("0")})));
        break;
      // The data string comes from the caller's parser and is therefore empty for a shape that is
      // not a solution shape.
      case ActionData::ShapeAndData3: data = MakeData(shape, ole::Variant(parser.Data3())); break;
      case ActionData::TagBuilder: data = MakeData(nullptr, ole::Variant("RMA")); break;
    }
    Send(action.command, data);
    return;
  }
}

void CEventSink::FormulaChanged(const std::shared_ptr<tavlo::TavloCell>& cell) {
  const std::shared_ptr<tavlo::TavloShape> shape = cell->OwnerShape();
  if (!shape || mbInCommandScope || Replaying()) return;
  const std::shared_ptr<tavlo::TavloDocument> document = cell->OwnerDocument();
  const std::int32_t row = cell->RowIndex();
  // Only control handles are of interest here; position, geometry and property cells are the
  // business of CellChanged.
  if (cell->SectionIndex() != kSectionControls) return;
  if (IgnoredForActiveDocument(*Require(document))) return;
  const std::int32_t type = DocType(document);
  if (IsOutsideProject(document, type)) return;
  ShapeParser parser;
  if (IsSolutionShape(shape)) parser.SetData3(shape->Data3());
  // Pipelines are left out, as are shapes whose data does not mark them as drawing shapes.
  if (parser.DrawingType() != kDrawingTypeDrawing || !IsProjectType(type) || parser.Behavior() == kBehaviorPipeline) {
    return;
  }
  // The association's control handle is the row before "User._AssocRow".
  const std::int16_t assocRow =
      ole::Variant(shape->CellByName(Globals().LocNames()->UserAssocRowCell())->Value()).ToInt16();
  // With 3 in the association cell, only a change in control row 2 is reported; the GUID merges
  // repeated changes of that handle into one waiting command.
  if (row == assocRow - 1) Send(KSCmd_ShapeCHMoved, MakeData(shape, {}, parser.GUID()), KS_QueueIt);
}

// The identifier merges moves of one shape: a newer move replaces the waiting one and goes to the
// end of the queue.
void CEventSink::QueueShapeMoved(const std::shared_ptr<tavlo::TavloShape>& shape, const std::string& comparisonId) {
  // A drop waiting to be taken in covers its moves.
  if (Handler().IsCommandQueued(KSCmd_SelectionAdded, "0")) return;
  Send(KSCmd_ShapeMoved, MakeData(shape, {}, comparisonId), KS_QueueIt);
}

// Solution shapes inside a moved group that is not one itself move with it;
// the moved shape itself (depth 1) is queued by the cell algorithm.
void CEventSink::QueueMovedMembers(const std::shared_ptr<tavlo::TavloShape>& shape) {
  // Stops the 16-bit depth counter from overflowing when groups are nested extremely deep.
  if (movedDepth_ == INT16_MAX) ole::Raise(ole::rt::kOverflow, "CEventSink::QueueMovedMembers");
  ++movedDepth_;
  // Lowers the depth on each way out, including an exception, so the next cell event starts again
  // at depth 0.
  struct Leave {
    std::int16_t& depth;
    ~Leave() { --depth; }
  } leave{movedDepth_};
  // A solution shape ends the descent, so its own members are not queued. For a moved plain group
  // at depth 1 with solution shape A at depth 2 and a plain subgroup holding B at depth 3, moves
  // are queued for A and B.
  if (!IsSolutionShape(shape)) {
    if (shape->Type() != tavlo::TavloShape::kTypeGroup) return;
    const auto members = shape->SubShapes();
    const std::int32_t count = members->Count();
    for (std::int32_t i = 1; i <= count; ++i) QueueMovedMembers(members->Item(ole::Variant(i)));
  } else if (movedDepth_ > 1) {
    QueueShapeMoved(shape, shape->Guid(true));
  }
}

// Stops at the first solution shape found; an empty selection answers false.
bool CEventSink::SelectionHasKSShape(const tavlo::TavloSelection& selection) const {
  const std::int32_t count = selection.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (ShapeHasKSShape(selection.Item(i))) return true;
  }
  return false;
}

// Searches depth first. A group that is a solution shape itself answers without its members being
// read.
bool CEventSink::ShapeHasKSShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  if (IsSolutionShape(shape)) return true;
  if (shape->Type() != tavlo::TavloShape::kTypeGroup) return false;
  const auto members = shape->SubShapes();
  const std::int32_t count = members->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (ShapeHasKSShape(members->Item(ole::Variant(i)))) return true;
  }
  return false;
}

void CEventSink::BuildDispatchTable(ole::DispatchTable<CEventSink>& t) {
  // Setting the flag from outside does not touch the table of open scopes, so it lasts until
  // another assignment or until ExitScope removes the last listed key.
  t.Property(
      "mbInCommandScope", [](CEventSink& self, auto) { return ole::Variant(self.mbInCommandScope); },
      [](CEventSink& self, auto, const ole::Variant& v) { self.mbInCommandScope = v.ToBool(); });
}

}  // namespace corva
