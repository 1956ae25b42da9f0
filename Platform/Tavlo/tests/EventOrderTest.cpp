// The order of events the host raises for the actions the solution reacts
// to, as a recording sink sees them.
#include "HostFixture.h"

#include <utility>

#include "Tavlo/TavloUserActions.h"

namespace tavlo::testing {
namespace {

using Lines = std::vector<std::string>;

// Each test drives the host through the app, page and window of the fixture, then compares the
// text lines its recorder has collected in events->lines. Such comparisons are mostly of the whole
// list, so a test calls events->Clear() after its setup and just before the step it measures;
// leaving that out would mix setup events into the expected order. Scope numbers appear in the
// lines as well, and they count every scope opened since the test began, whether by a user action,
// by undo or by code, so an extra action earlier in a test shifts them.
class EventOrderTest : public HostFixture {};

TEST_F(EventOrderTest, DropRaisesShapeAddedThenSelectionEventsInsideItsScope) {
  auto master = MakeMaster();
  auto shape = TavloUserActions::DropMaster(window, master, 3, 3);
  // The shape's own events must lie between EnterScope and ExitScope, because a listener ties them
  // to the user action through the scope that is open.
  EXPECT_EQ(events->lines, (Lines{"EnterScope 1 Drop Shape", "ShapeAdded Valve", "SelectionChanged Valve",
                                  "SelectionAdded Valve", "ExitScope 1 Drop Shape"}));
  EXPECT_DOUBLE_EQ(shape->CellNumber("PinX"), 3);
  EXPECT_DOUBLE_EQ(shape->CellNumber("PinY"), 3);
  EXPECT_EQ(shape->Master(), doc->MasterNamed("Valve"));
  // The first drop took the plain master name, so a second shape from the same master has to be
  // told apart by its number.
  auto second = TavloUserActions::DropMaster(window, master, 5, 3);
  EXPECT_EQ(second->Name(), "Valve." + std::to_string(second->Number()));
}

// Members keep their cells in the group's coordinates, so a move rewrites two cells of the group
// and none of its members, and no event names a or b.
TEST_F(EventOrderTest, MovingAGroupChangesOnlyTheGroupsPinAndKeepsMembersInItsFrame) {
  auto a = page->DrawRectangle(1, 1, 2, 2);
  auto b = page->DrawRectangle(3, 1, 4, 2);
  window->SelectShape(a, TavloWindow::kSelectOnly);
  window->SelectShape(b, TavloWindow::kSelectAdd);
  auto group = window->GroupSelection();
  events->Clear();
  TavloUserActions::MoveSelection(window, 1, 0.5);
  std::string name = group->Name();
  EXPECT_EQ(events->lines, (Lines{"EnterScope 1 Move Shapes", "CellChanged " + name + "!PinX",
                                  "FormulaChanged " + name + "!PinX", "CellChanged " + name + "!PinY",
                                  "FormulaChanged " + name + "!PinY", "ExitScope 1 Move Shapes"}));
  // Converting b's local pin to the page shows where b really lies. It was drawn from (3, 1) to
  // (4, 2), so its centre was (3.5, 1.5); the move by (1, 0.5) takes it to (4.5, 2.0).
  Point centre = b->ToPage(Point{b->CellNumber("LocPinX"), b->CellNumber("LocPinY")});
  EXPECT_NEAR(centre.x, 4.5, 1e-12);
  EXPECT_NEAR(centre.y, 2.0, 1e-12);
}

TEST_F(EventOrderTest, GlueMovesTheEndOntoTheConnectionPointAndKeepsItThere) {
  auto master = MakeMaster();
  auto valve = page->Place(master, 4, 4);
  auto line = page->DrawLine(0, 0, 1, 1);
  events->Clear();
  // The false picks the line's end rather than its begin. The drop point (3.9, 4.1) is
  // deliberately a little off the connection point, so the end can only reach (4, 4.25) through
  // the glue. The end is reported twice inside the one scope, and each time the cells derived from
  // it follow with CellChanged but without FormulaChanged, since their values change and their
  // formulas don't.
  TavloUserActions::MoveConnectorEnd(line, false, 3.9, 4.1, valve->CellByName("Connections.Association"));
  std::string l = line->Name();
  // The press on the line's end selects it first.
  EXPECT_EQ(events->lines,
            (Lines{"SelectionChanged " + l, "EnterScope 1 Move End", "CellChanged " + l + "!EndX", "FormulaChanged " + l + "!EndX",
                   "CellChanged " + l + "!EndY", "FormulaChanged " + l + "!EndY", "CellChanged " + l + "!PinX",
                   "CellChanged " + l + "!PinY", "CellChanged " + l + "!Width", "CellChanged " + l + "!Angle",
                   "CellChanged " + l + "!LocPinX", "CellChanged " + l + "!EndX", "FormulaChanged " + l + "!EndX", "CellChanged " + l + "!EndY",
                   "FormulaChanged " + l + "!EndY", "CellChanged " + l + "!PinX", "CellChanged " + l + "!PinY",
                   "CellChanged " + l + "!Width", "CellChanged " + l + "!Angle",
                   "CellChanged " + l + "!LocPinX", "ExitScope 1 Move End"}));
  // The connection point is the top middle of the valve: (4, 4.25).
  EXPECT_DOUBLE_EQ(line->CellNumber("EndX"), 4);
  EXPECT_DOUBLE_EQ(line->CellNumber("EndY"), 4.25);
  auto connects = line->Connections();
  // This stops the test if there is no connection, as the next checks read Item(1); items count
  // from 1.
  ASSERT_EQ(connects->Count(), 1);
  EXPECT_EQ(connects->Item(1)->OwnPart(), kPartEnd);
  EXPECT_EQ(connects->Item(1)->GluedShape(), valve);

  events->Clear();
  // Moving the valve by code from x = 4 to x = 6 carries its connection point along, and the glued
  // end with it. The end must be written once here, unlike in the drag above.
  valve->MovePin(6, 4);
  EXPECT_DOUBLE_EQ(line->CellNumber("EndX"), 6);
  EXPECT_EQ(events->Only("CellChanged " + l + "!EndX"), Lines{"CellChanged " + l + "!EndX"});
}

// A person's press on a connector's end selects it before the drag, alone,
// unless it is already part of the selection, which the drag then keeps.
TEST_F(EventOrderTest, DraggingTheEndOfAConnectorSelectsItAsThePressDoes) {
  auto box = page->DrawRectangle(5, 5, 6, 6);
  auto line = page->DrawLine(0, 0, 1, 1);
  auto other = page->DrawLine(2, 2, 3, 3);
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<TavloShape>> before, after;
  };
  // Each case starts from a cleared selection and adds the shapes in before one by one. The
  // comparison with after covers the order too, so {box, line} must come back in that order.
  const Case cases[] = {
      {"nothing selected", {}, {line}},
      {"another shape selected", {box}, {line}},
      {"the line selected with another", {box, line}, {box, line}},
      {"the line selected alone", {line}, {line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->ClearSelection();
    for (const auto& shape : c.before) window->SelectShape(shape, TavloWindow::kSelectAdd);
    TavloUserActions::MoveConnectorEnd(line, false, 2, 1);
    EXPECT_EQ(window->Selection()->Shapes(), c.after);
  }
  // The selection change comes before the drag's command.
  window->ClearSelection();
  // The recorder is emptied after the selection is cleared; otherwise the clearing's own event
  // could take the place of the first line checked below.
  events->Clear();
  TavloUserActions::MoveConnectorEnd(other, true, 2, 1);
  // Guards the access to lines[0] when nothing was recorded.
  ASSERT_GE(events->lines.size(), 2u);
  EXPECT_EQ(events->lines[0], "SelectionChanged " + other->Name());
  const Lines scopes = events->Only("EnterScope");
  ASSERT_EQ(scopes.size(), 1u);
  // Only the end of the line is compared, because the drags in the loop have already used up scope
  // numbers.
  EXPECT_TRUE(scopes[0].ends_with(" Move Begin")) << scopes[0];
}

// Ctrl+Z and Ctrl+Y that reach the host undo and redo the last user action;
// other keys are not the host's.
TEST_F(EventOrderTest, CtrlZAndCtrlYReachingTheHostUndoAndRedo) {
  auto box = page->DrawRectangle(1, 1, 2, 2);
  window->SelectShape(box, TavloWindow::kSelectOnly);
  // The idle moment finishes what the setup left pending, and clearing the undo list then removes
  // the drawing of the box. The move below is thus the only action that can be undone, which the
  // case with nothing left relies on.
  app->Idle();
  app->ClearUndo();
  TavloUserActions::MoveSelection(window, 2, 0);
  app->Idle();
  const auto key = [](forms::KeyMessage::Kind kind, std::int16_t code, std::int16_t shift) {
    forms::KeyMessage m;
    m.kind = kind;
    m.key = code;
    m.shift = shift;
    return m;
  };
  // used is what ReceiveKey must return, that is, whether the host took the key for itself; pinX
  // is where the box must stand afterwards.
  struct Case {
    const char* what;
    forms::KeyMessage key;
    bool used;
    double pinX;
  };
  // The cases build on each other and must keep their order. The box starts at 1.5 and was moved
  // to 3.5; Ctrl+Z brings it to 1.5, a second one changes nothing but is still taken by the host,
  // and Ctrl+Y returns it to 3.5. The remaining keys must leave it there, although at that point a
  // stray undo would show at once.
  const Case cases[] = {
      {"Ctrl+Z", key(forms::KeyMessage::Down, 'Z', forms::vbCtrlMask), true, 1.5},
      {"Ctrl+Z with nothing left to undo", key(forms::KeyMessage::Down, 'Z', forms::vbCtrlMask), true, 1.5},
      {"Ctrl+Y", key(forms::KeyMessage::Down, 'Y', forms::vbCtrlMask), true, 3.5},
      {"Z alone", key(forms::KeyMessage::Down, 'Z', 0), false, 3.5},
      {"Ctrl+Alt+Z", key(forms::KeyMessage::Down, 'Z', forms::vbCtrlMask | forms::vbAltMask), false, 3.5},
      {"the release of Ctrl+Z", key(forms::KeyMessage::Up, 'Z', forms::vbCtrlMask), false, 3.5},
      {"the character of Ctrl+Z", key(forms::KeyMessage::Char, 26, forms::vbCtrlMask), false, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app->ReceiveKey(c.key), c.used);
    EXPECT_DOUBLE_EQ(box->CellNumber("PinX"), c.pinX);
  }
}

// A line master as the stencils make one: a group of one line, made one-
// dimensional, its begin at (0, 1) and its end at (1, 0) of the master page.
std::shared_ptr<TavloMaster> MakeLineMaster(TavloApplication& app, const std::shared_ptr<TavloWindow>& window) {
  auto master = app.Documents()->Add("kxs")->Masters()->Add("Process Line");
  auto drawing = master->Drawing();
  // The line is drawn between the same two points that the group's begin and end are set to below,
  // so the drawing and the ends agree before anything is dropped.
  auto group = drawing->Group({drawing->DrawLine(0, 1, 1, 0)});
  group->SetOneDimensional(true);
  group->MoveBegin(0, 1);
  group->MoveEnd(1, 0);
  // Makes the caller's window the active one again before the drop that follows.
  window->Activate();
  return master;
}

// Where the line drawn inside a one-dimensional group lies on the page.
std::pair<Point, Point> DrawnLine(TavloShape& group) {
  // The child's ends are stored in the group's frame, so they go through the group's ToPage to be
  // comparable with the group's BeginX to EndY cells. The group must have at least one child, as
  // at(0) throws otherwise.
  auto& drawn = *group.Children().at(0);
  return {group.ToPage(Point{drawn.CellNumber("BeginX"), drawn.CellNumber("BeginY")}),
          group.ToPage(Point{drawn.CellNumber("EndX"), drawn.CellNumber("EndY")})};
}

TEST_F(EventOrderTest, ALineDroppedLiesAlongItsEndsWhereverTheyGo) {
  auto box = page->Place(MakeMaster(), 6, 2);  // its connection point is the top middle: (6, 2.25)
  auto line = TavloUserActions::DropMaster(window, MakeLineMaster(*app, window), 3, 3);
  struct Step {
    const char* what;
    std::function<void()> act;
    Point begin, end;
  };
  // Each step continues from the state the previous one left, with the expected ends given in page
  // coordinates. The master's ends (0, 1) and (1, 0) have their middle at (0.5, 0.5); dropped at
  // (3, 3) they become (2.5, 3.5) and (3.5, 2.5). The last undo takes back only the move of the
  // box, so the begin returns to (6, 2.25) while the glue and the dragged end stay.
  const Step steps[] = {
      {"dropped: the master's ends around the drop point", [] {}, {2.5, 3.5}, {3.5, 2.5}},
      {"its end dragged", [&] { TavloUserActions::MoveConnectorEnd(line, false, 1, 3); }, {2.5, 3.5}, {1, 3}},
      {"its begin glued to the box",
       [&] { TavloUserActions::MoveConnectorEnd(line, true, 5.9, 2.3, box->CellByName("Connections.Association")); },
       {6, 2.25}, {1, 3}},
      {"the box moved: the glued begin follows", [&] { box->MovePin(7, 5); }, {7, 5.25}, {1, 3}},
      {"the move undone", [&] { ASSERT_TRUE(app->Undo()); }, {6, 2.25}, {1, 3}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_NEAR(line->CellNumber("BeginX"), step.begin.x, 1e-9);
    EXPECT_NEAR(line->CellNumber("BeginY"), step.begin.y, 1e-9);
    EXPECT_NEAR(line->CellNumber("EndX"), step.end.x, 1e-9);
    EXPECT_NEAR(line->CellNumber("EndY"), step.end.y, 1e-9);
    // The group's end cells could be right while the line inside it is left behind or turned the
    // wrong way, so the drawn line is checked separately against the same points.
    const auto [from, to] = DrawnLine(*line);
    EXPECT_NEAR(from.x, step.begin.x, 1e-9);
    EXPECT_NEAR(from.y, step.begin.y, 1e-9);
    EXPECT_NEAR(to.x, step.end.x, 1e-9);
    EXPECT_NEAR(to.y, step.end.y, 1e-9);
    // The host finds the line where it is drawn: on the way between its ends.
    const Point middle{(step.begin.x + step.end.x) / 2, (step.begin.y + step.end.y) / 2};
    // With the box moved, for example, the ends (7, 5.25) and (1, 3) give the middle (4, 4.125),
    // and the distance from there to the line must be 0.
    EXPECT_NEAR(line->DistanceToPoint(middle.x, middle.y, 0), 0, 1e-9);
  }
}

TEST_F(EventOrderTest, DeleteAsksFirstAndACancelLeavesTheShape) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  window->SelectShape(shape, TavloWindow::kSelectOnly);
  events->Clear();
  events->cancelSelectionDelete = true;
  // A listener's veto makes the call return false and ends the scope as failed.
  // BeforeSelectionDelete must not appear then, since listeners take it as word that the shape is
  // going.
  EXPECT_FALSE(TavloUserActions::DeleteSelection(window));
  std::string n = shape->Name();
  EXPECT_EQ(events->lines, (Lines{"EnterScope 1 Delete", "QueryCancelSelectionDelete " + n, "ExitScope 1 Delete failed"}));
  EXPECT_FALSE(shape->IsDeleted());

  events->Clear();
  events->cancelSelectionDelete = false;
  EXPECT_TRUE(TavloUserActions::DeleteSelection(window));
  // The scope is number 2 because the cancelled attempt used up 1. The SelectionChanged line
  // carries no name, as nothing is left selected.
  EXPECT_EQ(events->lines, (Lines{"EnterScope 2 Delete", "QueryCancelSelectionDelete " + n,
                                  "BeforeSelectionDelete " + n, "SelectionChanged ", "ExitScope 2 Delete"}));
  EXPECT_TRUE(shape->IsDeleted());
  EXPECT_EQ(page->Shapes()->Count(), 0);
}

TEST_F(EventOrderTest, DeleteByCodeAsksNothingTellsOfItAndIsRefusedWhileLocked) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  shape->SetFormula("LockDelete", "1");
  // Setting the lock raises events of its own, which must not count against the check that the
  // refused deletion is silent.
  events->Clear();
  EXPECT_EQ(ErrorOf([&] { shape->Delete(); }), kErrorLocked);
  EXPECT_FALSE(shape->IsDeleted());
  EXPECT_TRUE(events->lines.empty());  // a refused deletion tells nobody
  shape->SetFormula("LockDelete", "0");
  events->Clear();
  // The name is taken while the shape still exists, since a deleted shape answers cell access with
  // an error, as the last check shows.
  const std::string n = shape->Name();
  shape->Delete();
  // No question and no scope of its own, but listeners hear of it before it goes.
  EXPECT_EQ(events->lines, (Lines{"BeforeSelectionDelete " + n}));
  EXPECT_EQ(ErrorOf([&] { shape->CellByName("PinX"); }), kErrorDeleted);
}

// An undo step that notes, at each run, whether the host says it is replaying. It registers itself
// again each time, so that the same object serves undo, redo and the next undo in turn. Whoever
// creates it must set self, and the application must outlive it because it is held by reference.
class CountingUnit : public TavloUndoUnit {
 public:
  explicit CountingUnit(TavloApplication& app) : app_(app) {}
  std::string Description() const override { return "Update Association"; }
  void Do(TavloUndoManager* manager) override {
    replaying.push_back(app_.IsReplayingUndo());
    // Without this the unit would run once and be missing from the opposite direction. A null
    // manager means there is nowhere to register.
    if (manager) manager->Register(self.lock());
  }
  std::vector<bool> replaying;
  // A weak reference, because a shared one to itself would keep the unit alive for good.
  std::weak_ptr<CountingUnit> self;

 private:
  TavloApplication& app_;
};

// The solution's answer to a user action at the idle moment after it (a
// shape of its own moved and an association update, in a scope of its own)
// is part of that action: one undo takes back both, one redo brings both
// again. A change by code after the action is an action of its own.
TEST_F(EventOrderTest, UndoTakesBackAUserActionWithTheSolutionsAnswerToIt) {
  auto box = page->DrawRectangle(1, 1, 2, 2);
  auto follower = page->DrawRectangle(5, 1, 6, 2);
  auto unit = std::make_shared<CountingUnit>(*app);
  unit->self = unit;
  struct Answer : TavloEvents {
    std::shared_ptr<TavloShape> follower;
    std::shared_ptr<CountingUnit> unit;
    bool pending = false;
    void NoEventsPending(TavloApplication& a) override {
      // Answers once for each time pending is set. The exchange clears the flag before any work is
      // done, so later idle moments, including those after each undo and redo below, don't open
      // another group and add a new action.
      if (!std::exchange(pending, false)) return;
      const std::int32_t id = a.OpenUndoGroup("Update Display");
      follower->SetFormula("PinX", "7");
      // Adding the step does not run it: the count of replays is still 1 after the first undo.
      a.AddUndoStep(unit);
      a.CloseUndoGroup(id, true);
    }
  };
  auto answer = std::make_shared<Answer>();
  answer->follower = follower;
  answer->unit = unit;
  app->Advise(answer);
  window->SelectShape(box, TavloWindow::kSelectOnly);
  // Empties the undo list of the setup. pending is set only after this, so that the answer comes
  // at the idle moment following the move and not at this one.
  app->Idle();
  app->ClearUndo();
  answer->pending = true;
  TavloUserActions::MoveSelection(window, 2, 0);
  app->Idle();
  struct Step {
    const char* what;
    std::function<bool()> act;
    double boxX, followerX;
    std::size_t replays;
  };
  // The box goes between 1.5 and 3.5 and the follower between 5.5 and 7, always together. The unit
  // runs once per undo or redo, so replays grows to 3 and stays there when nothing is left to
  // undo.
  const Step steps[] = {
      {"undone", [&] { return app->Undo(); }, 1.5, 5.5, 1},
      {"redone", [&] { return app->Redo(); }, 3.5, 7, 2},
      {"undone again", [&] { return app->Undo(); }, 1.5, 5.5, 3},
      {"nothing left to undo", [&] { return !app->Undo(); }, 1.5, 5.5, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_TRUE(step.act());
    app->Idle();
    EXPECT_DOUBLE_EQ(box->CellNumber("PinX"), step.boxX);
    EXPECT_DOUBLE_EQ(follower->CellNumber("PinX"), step.followerX);
    EXPECT_EQ(unit->replaying.size(), step.replays);
  }
  // After the redo the box is at 3.5 and the follower at 7. The user's move takes the box to 4.5,
  // then code sets the follower to 9 with no idle moment between. One undo must take back only the
  // code's change: the follower returns to 7 and the box stays at 4.5.
  ASSERT_TRUE(app->Redo());
  TavloUserActions::MoveSelection(window, 1, 0);
  follower->SetFormula("PinX", "9");
  ASSERT_TRUE(app->Undo());
  EXPECT_DOUBLE_EQ(follower->CellNumber("PinX"), 7);
  EXPECT_DOUBLE_EQ(box->CellNumber("PinX"), 4.5);
}

TEST_F(EventOrderTest, UndoAndRedoReplayHostChangesAndUnitsInsideAHostScope) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  // The drawing must be an action apart from the group opened next, as the end of the test undoes
  // the two one after the other.
  app->Idle();
  std::int32_t id = app->OpenUndoGroup("Update Display");
  auto unit = std::make_shared<CountingUnit>(*app);
  unit->self = unit;
  shape->SetFormula("PinX", "5");
  app->AddUndoStep(unit);
  app->CloseUndoGroup(id, true);
  app->Idle();
  events->Clear();

  ASSERT_TRUE(app->Undo());
  std::string n = shape->Name();
  // Undo runs in a scope of its own, number 2 after the group's 1. The unit is replayed inside it
  // but raises no event, so it is visible only through its own record.
  EXPECT_EQ(events->lines, (Lines{"EnterScope 2 Undo", "CellChanged " + n + "!PinX", "FormulaChanged " + n + "!PinX",
                                  "ExitScope 2 Undo"}));
  EXPECT_DOUBLE_EQ(shape->CellNumber("PinX"), 1.5);
  EXPECT_EQ(unit->replaying, (std::vector<bool>{true}));
  // The flag holds only during the replay; left on, it would make ordinary changes look like
  // replayed ones.
  EXPECT_FALSE(app->IsReplayingUndo());

  events->Clear();
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(events->lines, (Lines{"EnterScope 3 Redo", "CellChanged " + n + "!PinX", "FormulaChanged " + n + "!PinX",
                                  "ExitScope 3 Redo"}));
  EXPECT_DOUBLE_EQ(shape->CellNumber("PinX"), 5);
  EXPECT_EQ(unit->replaying, (std::vector<bool>{true, true}));

  // Undo of the drawing action takes the shape away; redo brings the same shape back.
  ASSERT_TRUE(app->Undo());
  // The first of the two undos takes back the group and this one the drawing.
  ASSERT_TRUE(app->Undo());
  EXPECT_TRUE(shape->IsDeleted());
  events->Clear();
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(events->Only("ShapeAdded"), Lines{"ShapeAdded " + n});
  EXPECT_FALSE(shape->IsDeleted());
  // Compares pointers: references held from before the undo must work again, so redo may not build
  // a new shape in place of the old.
  EXPECT_EQ(page->Shapes()->Item(1), shape);
}

TEST_F(EventOrderTest, EnterScopeArrivesOnlyAfterOpenUndoGroupReturned) {
  std::int32_t id = app->OpenUndoGroup("A");
  // The event waits until the caller has received the id; a sink that hears of a scope could
  // otherwise ask about a number its own code has not stored yet.
  EXPECT_TRUE(events->lines.empty());
  app->Documents();  // the caller's next call into the host
  EXPECT_EQ(events->lines, (Lines{"EnterScope " + std::to_string(id) + " A"}));
  app->CloseUndoGroup(id, true);
  EXPECT_EQ(events->lines.back(), "ExitScope " + std::to_string(id) + " A");
  EXPECT_EQ(app->CallLog().CallsOf("TavloApplication.OpenUndoGroup"), (std::vector<CallRecord>{{"TavloApplication.OpenUndoGroup", "\"A\""}}));
}

TEST_F(EventOrderTest, ASinkMayChangeTheDocumentInsideAnEvent) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  shape->InsertNamedRow(kSectionUser, "_Action", 0);
  // A double click runs this formula, which writes 10 into the user cell and so triggers the sink
  // below.
  shape->SetFormula("EventDblClick", "=SETF(\"User._Action\",10)");
  // Like the solution's sink: run the action, then reset the cell to 0.
  struct Resetter : TavloEvents {
    void CellChanged(const std::shared_ptr<TavloCell>& cell) override {
      // The sink's own write raises CellChanged again while the first is still being delivered.
      // The test for a value other than 0 ends that recursion at the second call.
      if (cell->Name() == "User._Action" && cell->Value() != 0) cell->SetFormula("0");
    }
  };
  app->Advise(std::make_shared<Resetter>());
  events->Clear();
  TavloUserActions::DoubleClick(shape);
  std::string n = shape->Name();
  // The events nest: the cell changes to 10, and the sink's reset to 0 raises its CellChanged and
  // FormulaChanged before the FormulaChanged of the outer write is delivered.
  EXPECT_EQ(events->lines, (Lines{"EnterScope 1 Double Click", "CellChanged " + n + "!User._Action",
                                  "CellChanged " + n + "!User._Action", "FormulaChanged " + n + "!User._Action",
                                  "FormulaChanged " + n + "!User._Action", "ExitScope 1 Double Click"}));
  EXPECT_EQ(shape->CellNumber("User._Action"), 0);
}

TEST_F(EventOrderTest, EventsFlagOffSilencesAndASinkCanLeaveWhileCalled) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  events->Clear();
  // 0 silences the host's events and -1 turns them on again; the change to the cell itself still
  // takes place.
  app->SetEventsFlag(0);
  shape->SetFormula("PinX", "3");
  EXPECT_TRUE(events->lines.empty());
  app->SetEventsFlag(-1);

  struct Leaver : TavloEvents {
    TavloApplication* app = nullptr;
    std::uint32_t cookie = 0;
    int calls = 0;
    void TextChanged(const std::shared_ptr<TavloShape>&) override {
      ++calls;
      // Removes the sink from the list of subscribers while the host is going through it.
      EXPECT_TRUE(app->Unadvise(cookie));
    }
  };
  auto leaver = std::make_shared<Leaver>();
  leaver->app = app.get();
  // The cookie exists only once Advise has returned, so it is filled in afterwards, before any
  // text change can call the sink.
  leaver->cookie = app->Advise(leaver);
  app->Advise(events);  // a second subscription of the recorder, after the leaver
  events->Clear();
  shape->SetText("a");
  shape->SetText("b");
  EXPECT_EQ(leaver->calls, 1);
  // If removing the leaver made the host skip the next subscriber, the first change would reach
  // the recorder once and the total would be 3.
  EXPECT_EQ(events->lines.size(), 4u);  // two subscriptions, two changes
}

TEST_F(EventOrderTest, ASinkUnsubscribedAndReleasedByAnEarlierOneIsNotCalled) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  struct Counter : TavloEvents {
    explicit Counter(int& c) : calls(c) {}
    // The count lives in the test and not in the sink, because it is read after the sinks have
    // been destroyed.
    int& calls;
    void TextChanged(const std::shared_ptr<TavloShape>&) override { ++calls; }
  };
  // Unsubscribes both victims and lets go of the one it owns, the first time it is called.
  struct Releaser : TavloEvents {
    TavloApplication* app = nullptr;
    std::vector<std::uint32_t> cookies;
    std::shared_ptr<Counter> owned;
    void TextChanged(const std::shared_ptr<TavloShape>&) override {
      // The exchange empties the member and loops over the old list, so the second text change
      // finds no cookies and doesn't unsubscribe anyone twice.
      for (const std::uint32_t cookie : std::exchange(cookies, {})) EXPECT_TRUE(app->Unadvise(cookie));
      // Drops the last reference to the weakly subscribed victim in the middle of the delivery, so
      // the host must not reach for it when its turn comes.
      owned.reset();
    }
  };
  int victimCalls = 0, laterCalls = 0;
  auto releaser = std::make_shared<Releaser>();
  releaser->app = app.get();
  releaser->owned = std::make_shared<Counter>(victimCalls);  // subscribed weakly: the releaser owns it
  auto held = std::make_shared<Counter>(victimCalls);        // subscribed: the host holds it
  const std::weak_ptr<Counter> watchOwned = releaser->owned, watchHeld = held;
  app->Advise(releaser);
  // The elements of a braced list are evaluated in order, so both victims are subscribed after the
  // releaser and before the later counter. Moving held gives up the test's own reference; keeping
  // it would stop watchHeld from expiring.
  releaser->cookies = {app->AdviseWeak(releaser->owned), app->Advise(std::move(held))};
  app->Advise(std::make_shared<Counter>(laterCalls));
  shape->SetText("a");
  shape->SetText("b");
  EXPECT_EQ(victimCalls, 0);
  EXPECT_EQ(laterCalls, 2) << "the sinks after them go on hearing the events";
  EXPECT_TRUE(watchOwned.expired());
  EXPECT_TRUE(watchHeld.expired()) << "unsubscribing let the host's reference go";
}

TEST_F(EventOrderTest, MarkersArriveAtTheNextIdleMomentBeforeNoEventsPending) {
  // The number returned here comes back in the event, which lets the poster recognise its own
  // marker.
  std::int32_t marker = app->PostMarker("Kesmar");
  EXPECT_TRUE(events->lines.empty());
  app->Idle();
  EXPECT_EQ(events->lines, (Lines{"MarkerEvent " + std::to_string(marker) + " Kesmar", "NoEventsPending"}));
}

TEST_F(EventOrderTest, WindowCloseByTheUserAsksAndByCodeDoesNot) {
  auto second = page->ShowInWindow();
  second->SetCaption("Second");
  events->cancelWindowClose = true;
  EXPECT_FALSE(second->UserClose());
  // The list was not cleared before this, so the check also shows that opening the window and
  // setting its caption add no lines.
  EXPECT_EQ(events->lines, (Lines{"QueryCancelWindowClose Second"}));
  events->Clear();
  // cancelWindowClose is still set, so a question asked here would be refused; closing by code
  // goes through because it never asks.
  second->Close();
  EXPECT_EQ(events->lines, (Lines{"BeforeWindowClosed Second"}));
  EXPECT_TRUE(second->IsClosed());
}

}  // namespace
}  // namespace tavlo::testing
