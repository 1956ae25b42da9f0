// The event sink over the host stand-in: every host event it handles, raised
// by the host as a person's action or a library's call raises it, the filters
// that silence events (the solution's own scopes, the host's undo and redo,
// windows that are not drawing windows, documents outside the project), the
// window close requests, host modal dialogs and the scope events.
#include <gtest/gtest.h>

#include <filesystem>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "ShapeData.h"
#include "SinkFixture.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindows.h"

namespace corva::test {
namespace {

using Numbers = std::vector<std::int32_t>;
using tavlo::TavloUserActions;

// Two different GUIDs keep the valve and the pump apart; the valve's is also compared with the
// text a refresh command carries.
constexpr const char* kValveGuid = "{00000000-0000-0000-0000-0000000000A1}";
constexpr const char* kPumpGuid = "{00000000-0000-0000-0000-0000000000B2}";

// Adds to the shared fixture a ready valve string, file paths under the home folder, and typed
// access to the object a recorded command carried.
class EventSinkTest : public SinkFixture {
 protected:
  std::string ValveData() const { return Data3(1, kValveGuid); }
  std::filesystem::path File(const std::string& name) const { return home.Path() / name; }
  // The object a command carried, as a host object of type T.
  template <class T>
  std::shared_ptr<T> ObjectOf(std::int32_t cmd) const {
    // Gives null both when the command carried no data and when its object is of another type, so
    // a comparison with the expected object fails instead of crashing.
    const ICommandDataPtr data = DataOf(cmd);
    return data ? std::dynamic_pointer_cast<T>(data->DataObject()) : nullptr;
  }
};

// One row of the sink's table: an action that makes the host raise the
// event, and what the sink sent at once and what it queued for the idle moment.
struct EventRow {
  const char* event;
  std::function<void()> raise;
  Numbers now;
  Numbers queued;
};

// The rows run in order and share state, so they can't be moved freely. The first fills other,
// which is then saved, closed and opened again from the same path; PageAdded fills added for the
// delete row. The delete row selects nothing itself and relies on what the grouping row left
// selected.
TEST_F(EventSinkTest, EachEventBecomesItsCommand) {
  auto valve = AddShape(page, ValveData());
  auto pump = AddShape(page, Data3(1, kPumpGuid), 3);
  auto master = AddMaster(ValveData());
  std::shared_ptr<tavlo::TavloDocument> other;
  std::shared_ptr<tavlo::TavloPage> added;
  const std::string saved = File("Saved.kxd").string();
  // At the quit three documents are open, the drawing, the master's stencil and the reopened one,
  // which accounts for the three close commands after the terminate command.
  const EventRow rows[] = {
      {"DocumentCreated", [&] { other = host->Documents()->Add(""); }, {KSCmd_DocumentCreated}, {}},
      {"BeforeDocumentSaveAs, DocumentSavedAs",
       [&] { other->SaveAs(saved); },
       {KSCmd_BeforeDocumentSaveAs, KSCmd_DocumentSavedAs},
       {}},
      {"DocumentSaved", [&] { other->Save(); }, {KSCmd_DocumentSaved}, {}},
      {"BeforeDocumentClose", [&] { other->Close(); }, {KSCmd_BeforeDocumentClose}, {}},
      {"DocumentOpened",
       [&] { other = host->Documents()->OpenWithFlags(saved, 0); },
       {KSCmd_DocumentOpened},
       {}},
      {"PageAdded", [&] { added = drawing->Pages()->Add(); }, {KSCmd_PageAdded}, {}},
      {"BeforePageDelete", [&] { added->Delete(); }, {KSCmd_BeforePageDelete}, {}},
      {"SelectionAdded (a drop)",
       [&] { TavloUserActions::DropMaster(window, master, 5, 5); },
       {},
       {KSCmd_SelectionAdded}},
      {"TextChanged", [&] { valve->SetText("V-101"); }, {}, {KSCmd_TextChanged}},
      {"ShapeParentChanged (a group)",
       [&] {
         window->SelectShape(valve, tavlo::TavloWindow::kSelectOnly);
         window->SelectShape(pump, tavlo::TavloWindow::kSelectAdd);
         // Both shapes get a new parent here, so two refresh commands are queued, one for each
         // member.
         window->GroupSelection();
       },
       {},
       {KSCmd_RefreshShapeReference, KSCmd_RefreshShapeReference}},
      {"BeforeSelectionDelete",
       [&] { (void)TavloUserActions::DeleteSelection(window); },
       {KSCmd_BeforeSelectionDelete},
       {}},
      {"BeforeQuit",
       [&] { host->Quit(); },
       {KSCmd_SolutionTerminate, KSCmd_BeforeDocumentClose, KSCmd_BeforeDocumentClose,
        KSCmd_BeforeDocumentClose},
       {}},
  };
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.event);
    (void)Sent();
    row.raise();
    // Read before the idle moment, so that commands sent during the event stay apart from those
    // that waited in the queue.
    EXPECT_EQ(Sent(), row.now);
    EXPECT_EQ(Idle(), row.queued);
  }
}

// The host holds the system's sink weakly: a sink that releases it in the
// middle of an event ends its subscription there, and it is not called again.
TEST_F(EventSinkTest, ASinkReleasedByAnEarlierSinkDuringAnEventIsNotCalled) {
  // Stands in for a client that drops the system's sink while the host is still going through its
  // sinks. It stays harmless until armed, so the same subscription can first show the normal case.
  struct Releaser : tavlo::TavloEvents {
    explicit Releaser(CorvaContext& context) : context(context) {}
    CorvaContext& context;
    bool armed = false;
    void TextChanged(const std::shared_ptr<tavlo::TavloShape>&) override {
      if (armed) context.EventSink.reset();
    }
  };
  // The releaser is subscribed before the system's sink.
  core->EventSink.reset();
  // The fixture holds the sink too. Without this reset the old sink would stay alive and
  // subscribed beside the new one.
  sink.reset();
  const auto releaser = std::make_shared<Releaser>(*core);
  const std::uint32_t cookie = host->Advise(releaser);
  core->EventSink = CEventSink::Create(core);
  // A weak pointer, so that the test itself does not keep the sink alive; core->EventSink must be
  // the owner whose reset ends it.
  const std::weak_ptr<CEventSink> watch = core->EventSink;
  auto valve = AddShape(page, ValveData());
  (void)Sent();
  // The unarmed round shows that the new sink works. Without it the silence after arming would
  // prove nothing.
  valve->SetText("V-101");
  EXPECT_EQ(Idle(), (Numbers{KSCmd_TextChanged})) << "the sink hears the event while it is held";

  const std::size_t subscribed = host->Events().SinkCount();
  releaser->armed = true;
  valve->SetText("V-102");
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Idle().empty());
  // Exactly one entry is gone: the sink removed its own, and the releaser's is still there.
  EXPECT_EQ(host->Events().SinkCount(), subscribed - 1) << "the sink took its entry out";
  // The sink ends its subscription while the event is being raised, and this must count as a
  // normal end, not as a sink that had no subscription.
  for (const LogEntry& entry : Log()) EXPECT_NE(entry.text, "EventSink was not subscribed");
  // The releaser's cookie is still good, so the removal in mid-event did not disturb the other
  // entries.
  EXPECT_TRUE(host->Unadvise(cookie));
}

// Immediate commands can be looked up right after the action, while queued ones need host->Idle()
// first. Most carry the host object itself; a saved document and a shape refresh carry text
// instead.
TEST_F(EventSinkTest, CommandsCarryWhatTheEventWasAbout) {
  auto document = host->Documents()->Add("");
  EXPECT_EQ(ObjectOf<tavlo::TavloDocument>(KSCmd_DocumentCreated), document);
  const std::string path = File("Carried.kxd").string();
  document->SaveAs(path);
  EXPECT_EQ(ObjectOf<tavlo::TavloDocument>(KSCmd_BeforeDocumentSaveAs), document);
  EXPECT_EQ(ObjectOf<tavlo::TavloDocument>(KSCmd_DocumentSavedAs), document);
  document->Save();
  EXPECT_EQ(DataOf(KSCmd_DocumentSaved)->DataVariant().ToString(), path);  // the path, as text
  EXPECT_FALSE(DataOf(KSCmd_DocumentSaved)->DataObject());

  auto added = drawing->Pages()->Add();
  EXPECT_EQ(ObjectOf<tavlo::TavloPage>(KSCmd_PageAdded), added);

  auto valve = AddShape(page, ValveData());
  valve->SetText("V-1");
  // TextChanged waits in the queue, so its data can be looked up only after the idle moment.
  host->Idle();
  EXPECT_EQ(ObjectOf<tavlo::TavloShape>(KSCmd_TextChanged), valve);
  EXPECT_EQ(DataOf(KSCmd_TextChanged)->ComparisonID(), "0");

  auto master = AddMaster(ValveData());
  auto dropped = TavloUserActions::DropMaster(window, master, 4, 4);
  host->Idle();
  const auto selection = ObjectOf<tavlo::TavloSelection>(KSCmd_SelectionAdded);
  ASSERT_TRUE(selection);
  // Items of a host selection count from 1, so this is the shape just dropped.
  EXPECT_EQ(selection->Item(1), dropped);
  EXPECT_EQ(DataOf(KSCmd_SelectionAdded)->ComparisonID(), "0");

  window->SelectShape(valve, tavlo::TavloWindow::kSelectOnly);
  window->SelectShape(dropped, tavlo::TavloWindow::kSelectAdd);
  window->GroupSelection();
  host->Idle();
  // Both grouped shapes are built from ValveData, so the GUID is the same whichever of the two
  // refresh commands is found.
  EXPECT_EQ(DataOf(KSCmd_RefreshShapeReference)->DataVariant().ToString(),
            kValveGuid);  // the shape data's GUID

  (void)Sent();
  window->SelectShape(dropped, tavlo::TavloWindow::kSelectOnly);
  (void)TavloUserActions::DeleteSelection(window);
  // The command hands over the window's own selection object, not a copy, so what a client reads
  // from it follows the window.
  EXPECT_EQ(ObjectOf<tavlo::TavloSelection>(KSCmd_BeforeSelectionDelete), window->Selection());
}

// Events the solution's own scopes silence, and events they never silence.
TEST_F(EventSinkTest, TheSolutionsOwnScopeSilencesItsChanges) {
  auto valve = AddShape(page, ValveData());
  auto pump = AddShape(page, Data3(1, kPumpGuid), 3);
  auto master = AddMaster(ValveData());
  std::shared_ptr<tavlo::TavloDocument> other;
  std::shared_ptr<tavlo::TavloPage> added;
  const EventRow rows[] = {
      {"DocumentCreated", [&] { other = host->Documents()->Add(""); }, {}, {}},
      {"PageAdded", [&] { added = drawing->Pages()->Add(); }, {}, {}},
      {"BeforePageDelete", [&] { added->Delete(); }, {}, {}},
      {"SelectionAdded", [&] { TavloUserActions::DropMaster(window, master, 5, 5); }, {}, {}},
      {"TextChanged", [&] { valve->SetText("V-101"); }, {}, {}},
      {"CellChanged", [&] { valve->SetFormula("PinX", "4"); }, {}, {}},
      {"BeforeSelectionDelete",
       [&] {
         window->SelectShape(valve, tavlo::TavloWindow::kSelectOnly);
         (void)TavloUserActions::DeleteSelection(window);
       },
       {},
       {}},
      // Never silenced: the document events other than created and opened,
      // and the parent changes of shapes.
      {"BeforeDocumentClose", [&] { other->Close(); }, {KSCmd_BeforeDocumentClose}, {}},
      {"ShapeParentChanged",
       [&] {
         window->Activate();  // closing the other document brought the stencil's window forward
         window->SelectShape(pump, tavlo::TavloWindow::kSelectOnly);
         // The valve was deleted in an earlier row, so a new shape with the same GUID takes its
         // place beside the pump.
         window->SelectShape(AddShape(page, Data3(1, kValveGuid), 7),
                             tavlo::TavloWindow::kSelectAdd);
         window->GroupSelection();
       },
       {},
       {KSCmd_RefreshShapeReference, KSCmd_RefreshShapeReference}},
  };
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.event);
    (void)Sent();
    // The scope ends before the checks. An empty result from Idle() therefore shows that the event
    // was dropped when it was raised, not just held back until the scope closed.
    InSolutionScope(row.raise);
    EXPECT_EQ(Sent(), row.now);
    EXPECT_EQ(Idle(), row.queued);
  }
}

// During undo and redo the host restores earlier states, so its events report changes already
// dealt with. The same drop, text change and deletion do send commands in the table of events
// above.
TEST_F(EventSinkTest, TheHostsUndoAndRedoAreIgnored) {
  auto valve = AddShape(page, ValveData());
  auto master = AddMaster(ValveData());
  const EventRow rows[] = {
      {"SelectionAdded", [&] { TavloUserActions::DropMaster(window, master, 5, 5); }, {}, {}},
      {"TextChanged", [&] { valve->SetText("V-102"); }, {}, {}},
      {"CellChanged", [&] { valve->SetFormula("PinX", "6"); }, {}, {}},
      {"ShapeAdded", [&] { (void)AddShape(page, Data3Version5(kPumpGuid)); }, {}, {}},
      {"BeforeSelectionDelete",
       [&] {
         window->SelectShape(valve, tavlo::TavloWindow::kSelectOnly);
         (void)TavloUserActions::DeleteSelection(window);
       },
       {},
       {}},
  };
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.event);
    // Only the action runs as a replay. The queue is emptied afterwards, so a command queued
    // during the replay would still show up.
    WhileReplaying(row.raise);
    EXPECT_EQ(Sent(), row.now);
    EXPECT_EQ(Idle(), row.queued);
  }
}

// The filter goes by the window in front, not the one being worked on: every action here is on the
// drawing, yet nothing is sent because a stencil window is active.
TEST_F(EventSinkTest, ShapeEventsNeedADrawingWindowActive) {
  auto valve = AddShape(page, ValveData());
  auto pump = AddShape(page, Data3(1, kPumpGuid), 3);
  auto master = AddMaster(ValveData());
  auto stencilWindow = master->Document()->OpenWindow();
  stencilWindow->Activate();
  // Guards the set-up: if a drawing window were still in front, the empty results below would say
  // nothing about the filter.
  ASSERT_NE(host->CurrentWindow()->SubType(), tavlo::TavloWindow::kSubTypeDrawing);
  (void)Sent();
  TavloUserActions::DropMaster(window, master, 5, 5);          // SelectionAdded
  valve->SetText("V-103");                                     // TextChanged
  (void)AddShape(page, Data3Version5(kPumpGuid));              // ShapeAdded
  window->SelectShape(pump, tavlo::TavloWindow::kSelectOnly);  // ShapeParentChanged
  window->GroupSelection();
  EXPECT_EQ(Sent(), Numbers{});
  EXPECT_EQ(Idle(), Numbers{});
}

// A drop is taken in from a project drawing, or from a drawing outside the project when it is
// signed. A signature does not help a document of unknown type, as the fourth row shows.
TEST_F(EventSinkTest, SelectionsAreTakenInOnlyFromProjectDrawingsAndNotDuringTheHostsDrop) {
  auto master = AddMaster(ValveData());
  struct Case {
    const char* what;
    std::int32_t type;
    bool isSigned;
    bool runningCommand1051;
    Numbers queued;
  };
  const Case cases[] = {
      {"project drawing", pidDocTypeDrawing, false, false, {KSCmd_SelectionAdded}},
      {"signed drawing not in the project",
       pidDocTypeNotInProject,
       true,
       false,
       {KSCmd_SelectionAdded}},
      {"drawing not in the project", pidDocTypeNotInProject, false, false, {}},
      {"document the project does not know", pidDocTypeUnknown, true, false, {}},
      {"datasheet", pidDocTypeDatasheet, false, false, {}},
      {"while the host runs its command 1051", pidDocTypeDrawing, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = AddDocument(c.type);
    if (c.isSigned) project->signedDocuments.insert(document->FilePath());
    // The command counts as running only while the drop happens. It has ended by the idle moment,
    // so the decision must be made when the event arrives. The first row is the same drop without
    // it and does queue the command.
    if (c.runningCommand1051) host->PushRunningCommand(1051);
    TavloUserActions::DropMaster(host->CurrentWindow(), master, 2, 2);
    if (c.runningCommand1051) host->PopRunningCommand();
    EXPECT_EQ(Idle(), c.queued);
  }
}

TEST_F(EventSinkTest, PagesOfDrawingsOutsideTheProjectCountOnlyWhenSigned) {
  auto outside = AddDocument(pidDocTypeNotInProject);
  (void)Sent();
  outside->Pages()->Add();
  EXPECT_EQ(Sent(), Numbers{});
  // Signing takes effect on the open document at once: the next page counts, with no reopening
  // between.
  project->signedDocuments.insert(outside->FilePath());
  outside->Pages()->Add();
  EXPECT_EQ(Sent(), Numbers{KSCmd_PageAdded});
  auto unknown = AddDocument(pidDocTypeUnknown);  // type 0 is not type 7: its pages count
  (void)Sent();
  unknown->Pages()->Add();
  EXPECT_EQ(Sent(), Numbers{KSCmd_PageAdded});
}

// A version 5 shape is converted whatever the document. A field is edited only where it belongs:
// type 4 on a datasheet or the project information, type 5 on a list. The rows that put a field
// elsewhere pin down that pairing.
TEST_F(EventSinkTest, NewShapesOfThePreviousVersionAreConvertedInEveryDocument) {
  struct Case {
    const char* what;
    std::int32_t docType;
    std::string data3;
    // Holds at most one command, which lets the checks below use front() as the command that
    // carries the new shape.
    Numbers now;
  };
  const Case cases[] = {
      {"version 5 shape on a drawing",
       pidDocTypeDrawing,
       Data3Version5(kPumpGuid),
       {KSCmd_Convert50Shape}},
      {"version 5 shape on an unknown document",
       pidDocTypeUnknown,
       Data3Version5(kPumpGuid),
       {KSCmd_Convert50Shape}},
      {"datasheet field on a datasheet", pidDocTypeDatasheet, Data3(4, ""), {KSCmd_EditField}},
      {"datasheet field on the project information",
       pidDocTypeProjectInformation,
       Data3(4, ""),
       {KSCmd_EditField}},
      {"datasheet field on a drawing", pidDocTypeDrawing, Data3(4, ""), {}},
      {"list field on a list", pidDocTypeList, Data3(5, ""), {KSCmd_EditField}},
      {"list field on a datasheet", pidDocTypeDatasheet, Data3(5, ""), {}},
      {"process shape on a drawing", pidDocTypeDrawing, ValveData(), {}},
      {"plain shape", pidDocTypeDrawing, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = AddDocument(c.docType);
    auto master = AddMaster(c.data3);
    host->Documents();  // the stencil's window is gone behind the drawing's again
    document->Pages()->Item(ole::Variant(std::int32_t{1}));
    (void)Sent();
    // Places the master on the page directly, by code and not as a user's drop; the new shape is
    // recognised either way.
    auto shape = document->PageList().front()->Place(master, 2, 2);
    // Rows that expect nothing have no command to look up, and front() on an empty list would be
    // undefined.
    if (!c.now.empty()) {
      EXPECT_EQ(ObjectOf<tavlo::TavloShape>(c.now.front()), shape);
    }
    if (c.now == Numbers{KSCmd_EditField}) {
      EXPECT_EQ(DataOf(KSCmd_EditField)->DataVariant().ToString(),
                c.data3);  // as the parser writes it back
    }
    EXPECT_EQ(Sent(), c.now);
    (void)Idle();
  }
}

// The question and the answer share one data object: the command goes out with False, the client
// writes its answer into it, and the sink reads it when the command returns. True keeps the shapes
// and False lets the deletion go on.
TEST_F(EventSinkTest, DeletingInDatasheetsAsksTheClientsAndTheirAnswerCancels) {
  struct Case {
    const char* what;
    std::int32_t docType;
    bool answer;  // what the client writes back
    Numbers now;
    bool deleted;
  };
  // The drawing row also has the answer true, yet its shape is deleted: no question is sent, so
  // the hook gets no chance to answer.
  const Case cases[] = {
      {"datasheet, the client keeps the shapes",
       pidDocTypeDatasheet,
       true,
       {KSCmd_QuerySelectionDelete},
       false},
      {"datasheet, the client lets them go",
       pidDocTypeDatasheet,
       false,
       {KSCmd_QuerySelectionDelete},
       true},
      {"project information",
       pidDocTypeProjectInformation,
       true,
       {KSCmd_QuerySelectionDelete},
       false},
      {"drawing: nothing is asked", pidDocTypeDrawing, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = AddDocument(c.docType);
    auto field = AddShape(document->PageList().front(),
                          "");  // not a solution shape: no BeforeSelectionDelete
    auto shown = host->CurrentWindow();
    shown->SelectShape(field, tavlo::TavloWindow::kSelectOnly);
    // Runs while the command is being executed, in the middle of the host's delete request, and so
    // can still change the outcome.
    recorder->onExecute = [&](std::int32_t cmd, const ICommandDataPtr& data) {
      if (cmd != KSCmd_QuerySelectionDelete) return;
      EXPECT_FALSE(data->DataVariant().ToBool());  // sent as False
      EXPECT_EQ(std::dynamic_pointer_cast<tavlo::TavloSelection>(data->DataObject())->Item(1),
                field);
      data->SetDataVariant(ole::Variant(c.answer));
    };
    (void)Sent();
    (void)TavloUserActions::DeleteSelection(shown);
    EXPECT_EQ(Sent(), c.now);
    // The test's own pointer keeps the shape object readable after the deletion.
    EXPECT_EQ(field->IsDeleted(), c.deleted);
    // The hook refers to this round's locals, so it must be gone before they are.
    recorder->onExecute = nullptr;
  }
}

// A deletion by code tells of itself as the user's does, so the drawing
// model hears of it; inside the solution's scope it stays silent.
TEST_F(EventSinkTest, ADeletionByCodeIsAnnouncedOutsideTheSolutionsScopesOnly) {
  for (const bool scoped : {false, true}) {
    SCOPED_TRACE(scoped ? "in a scope" : "outside every scope");
    auto valve = AddShape(page, ValveData(), scoped ? 3 : 5);
    // The checks sit in the hook because the shape has to be seen before it goes. In the scoped
    // round no command arrives and the hook does not run.
    recorder->onExecute = [&](std::int32_t cmd, const ICommandDataPtr& data) {
      if (cmd != KSCmd_BeforeSelectionDelete) return;
      const auto selection = std::dynamic_pointer_cast<tavlo::TavloSelection>(data->DataObject());
      // A fatal assertion inside the lambda leaves only the lambda, which is enough to protect the
      // lines below from a null selection; the test itself goes on.
      ASSERT_TRUE(selection);
      EXPECT_EQ(selection->Count(), 1);
      EXPECT_EQ(selection->Item(1), valve);  // still there when the command runs
    };
    (void)Sent();
    if (scoped)
      InSolutionScope([&] { valve->Delete(); });
    else
      valve->Delete();
    EXPECT_EQ(Sent(), scoped ? Numbers{} : Numbers{KSCmd_BeforeSelectionDelete});
    EXPECT_TRUE(valve->IsDeleted());
    recorder->onExecute = nullptr;
  }
}

// Whether a deletion is announced depends on what the selection holds at any depth: a plain shape
// sends nothing, while a group without data of its own sends the command because of the valve
// inside.
TEST_F(EventSinkTest, OnlyDeletionsOfSolutionShapesAreAnnounced) {
  auto plain = AddShape(page, "");
  auto inner = AddShape(page, ValveData(), 3);
  auto other = AddShape(page, "", 5);
  window->SelectShape(inner, tavlo::TavloWindow::kSelectOnly);
  window->SelectShape(other, tavlo::TavloWindow::kSelectAdd);
  auto group = window->GroupSelection();  // a plain group holding a valve
  (void)Sent();
  window->SelectShape(plain, tavlo::TavloWindow::kSelectOnly);
  (void)TavloUserActions::DeleteSelection(window);
  EXPECT_EQ(Sent(), Numbers{});
  window->SelectShape(group, tavlo::TavloWindow::kSelectOnly);
  (void)TavloUserActions::DeleteSelection(window);
  EXPECT_EQ(Sent(), Numbers{KSCmd_BeforeSelectionDelete});
}

// Closing a datasheet or the explorer by hand is refused, and commands are queued in its place.
// Running command 1016 changes this for the explorer only: it then closes and nothing is queued,
// while a datasheet is refused as before.
TEST_F(EventSinkTest, WindowCloseRequestsOfDatasheetsAndTheExplorerAreRefused) {
  struct Case {
    const char* what;
    std::int32_t docType;  // of a drawing window's document; 0 for the explorer's window
    bool running1016;
    // Both the answer of UserClose and the final state of the window; a refused close must leave
    // the window open.
    bool closes;
    Numbers queued;
  };
  const Case cases[] = {
      {"datasheet",
       pidDocTypeDatasheet,
       false,
       false,
       {KSCmd_DeleteActiveXControl, KSCmd_CloseDatasheet}},
      {"datasheet in run mode",
       pidDocTypeDatasheetRunMode,
       false,
       false,
       {KSCmd_DeleteActiveXControl, KSCmd_CloseDatasheet}},
      {"project information",
       pidDocTypeProjectInformation,
       false,
       false,
       {KSCmd_DeleteActiveXControl, KSCmd_CloseDatasheet}},
      {"datasheet while the host runs 1016",
       pidDocTypeDatasheet,
       true,
       false,
       {KSCmd_DeleteActiveXControl, KSCmd_CloseDatasheet}},
      {"drawing", pidDocTypeDrawing, false, true, {}},
      {"Project Explorer", pidDocTypeUnknown, false, false, {KSCmd_HideProjectExplorer}},
      {"Project Explorer while the host runs 1016", pidDocTypeUnknown, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<tavlo::TavloWindow> closing;
    std::shared_ptr<tavlo::TavloDocument> document;
    // The unknown type marks the explorer rows: a window with that caption and no document, so
    // document stays null.
    if (c.docType == pidDocTypeUnknown) {
      closing = host->Windows()->Add("Project Explorer", 0, ole::Variant(), 0, 0, 200, 400);
    } else {
      document = AddDocument(c.docType);
      closing = host->CurrentWindow();
    }
    (void)Idle();
    // Running only during the close request and taken off before the idle moment, so the queued
    // commands do not run under it.
    if (c.running1016) host->PushRunningCommand(1016);
    EXPECT_EQ(closing->UserClose(), c.closes);
    if (c.running1016) host->PopRunningCommand();
    EXPECT_EQ(closing->IsClosed(), c.closes);
    EXPECT_EQ(Sent(), Numbers{});  // nothing at once
    // The datasheet's commands: one on the normal queue, then one on the last queue.
    EXPECT_EQ(handler->LastQueueCount(), c.queued.size() == 2 ? 1 : 0);
    // The normal queue empties before the last queue, so the control is deleted before the
    // datasheet that holds it is told to close.
    host->Idle();
    if (c.queued.size() == 2) {
      // The close command names its document, so a client does not have to rely on which window is
      // in front when the queue runs.
      EXPECT_EQ(ObjectOf<tavlo::TavloDocument>(KSCmd_CloseDatasheet), document);
    }
    EXPECT_EQ(Sent(), c.queued);
  }
}

TEST_F(EventSinkTest, AHostModalDialogSwitchesTabAndEnterOffAndPutsEveryOptionBack) {
  const auto options = core->Globals->UserOptions();
  // Each value here differs from the one written inside the dialog below, so an option that was
  // not put back would show up.
  options->WriteUserOptions(0.25, 0.5, pidDblClickDatasheet, true, true, false, true);
  // The write above tells the clients as well; clearing the list leaves only what happens around
  // the dialog.
  recorder->contexts.clear();
  host->RunModal([&] {
    // Only these two keys are switched off while the dialog is up; the spacing and glue checks
    // below show the other settings keeping their values.
    EXPECT_FALSE(options->User_TABkey());
    EXPECT_FALSE(options->User_ENTERkey());
    EXPECT_DOUBLE_EQ(options->User_CompCompSpacing(), 0.25);
    EXPECT_FALSE(options->User_AutoCorrectGlue());
    // A change of the options while the host's dialog is up does not outlive it.
    options->WriteUserOptions(1, 1, pidDblClickTag, false, false, true, false);
  });
  EXPECT_TRUE(options->User_TABkey());
  EXPECT_TRUE(options->User_ENTERkey());
  EXPECT_DOUBLE_EQ(options->User_CompCompSpacing(), 0.25);
  EXPECT_DOUBLE_EQ(options->User_CompCornerSpacing(), 0.5);
  EXPECT_EQ(options->User_DblClickAction(), pidDblClickDatasheet);
  EXPECT_FALSE(options->User_AutoCorrectGlue());
  EXPECT_TRUE(options->User_AutoCorrectCR());
  // Before, the change inside, after: each one stored and told to every client.
  EXPECT_EQ(recorder->contexts, (Numbers{4, 4, 4}));
}

TEST_F(EventSinkTest, ScopeEventsFollowOnlyTheScopesTheSolutionOpened) {
  handler->StartIgnoreEvents("Own");
  ASSERT_EQ(core->OpenScopes->Count(), 1);
  // The only entry is the scope just opened. Its host ID also makes its key, "K" and the number,
  // so ID 3 would be stored under "K3".
  const std::int32_t id = core->OpenScopes->begin()->item.ToInt32();
  EXPECT_TRUE(core->OpenScopes->Exists(ole::Variant("K" + std::to_string(id))));
  EXPECT_FALSE(sink->mbInCommandScope);  // the host reports the scope once the caller has its id
  (void)host->Documents();
  // Any call into the host lets it deliver the pending scope report; the result of Documents()
  // itself does not matter.
  EXPECT_TRUE(sink->mbInCommandScope);
  handler->StopIgnoreEvents();
  EXPECT_FALSE(sink->mbInCommandScope);
  EXPECT_EQ(core->OpenScopes->Count(), 0);

  // A command of the host's own opens a scope the solution does not know.
  host->RunCommand(0, "Host work", [&] { EXPECT_FALSE(sink->mbInCommandScope); });
  EXPECT_FALSE(sink->mbInCommandScope);
}

TEST_F(EventSinkTest, IdleRunsTheQueuesAndThenTheDeferredPurge) {
  auto valve = AddShape(page, ValveData());
  // Runs whatever the set-up queued, so that the later Idle() shows the text change alone.
  host->Idle();
  // There must be something to purge, or the count of 0 at the end would mean nothing.
  ASSERT_GT(host->UndoManager().UndoCount(), 0u);
  valve->SetText("V-104");  // TextChanged is not undo-safe: a purge is asked for
  // The purge is only noted when the command is queued. Clearing the host's undo list has to wait
  // until the idle moment has run the command.
  EXPECT_TRUE(handler->PurgePending());
  EXPECT_EQ(Idle(), Numbers{KSCmd_TextChanged});
  EXPECT_FALSE(handler->PurgePending());
  EXPECT_EQ(host->UndoManager().UndoCount(), 0u);
  EXPECT_TRUE(handler->QueuesIdle());
}

// These events go to the tracking and on to the clients as context changes, not as commands. The
// three calls, activating, selecting and closing, give one change each, in that order.
TEST_F(EventSinkTest, WindowAndSelectionEventsReachTheWindowTrackingAndEveryClient) {
  const auto context = core->Globals->AppContext();
  auto valve = AddShape(page, ValveData());
  recorder->contexts.clear();
  window->Activate();
  ASSERT_TRUE(context->ActiveDocWindow());
  EXPECT_EQ(context->ActiveDocWindow()->HWnd(), window->Handle());
  window->SelectShape(valve, tavlo::TavloWindow::kSelectOnly);
  EXPECT_EQ(context->ActiveDocWindow()->KSPrimaryGUID(), valve->Guid(true));
  // Kept from before the close, so that the same object can be asked for its state once the host
  // window is gone.
  const auto known = context->ActiveDocWindow();
  window->Close();
  EXPECT_EQ(known->WindowState(), KSDocWinStateClosed);
  EXPECT_EQ(recorder->contexts,
            (Numbers{KSContextWindowChanged, KSContextSelectionChanged, KSContextWindowChanged}));
  EXPECT_EQ(Sent(), Numbers{});  // none of them is a command
}

}  // namespace
}  // namespace corva::test
