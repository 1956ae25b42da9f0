// The window tracking and the selection analysis over the host stand-in: the
// analysis of what a window has selected, the known windows as they are
// activated and closed, the docked windows' close, and the analysis of any
// selection with an extra shape.
#include <gtest/gtest.h>

#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CorvaContext.h"
#include "ShapeData.h"
#include "SinkFixture.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloWindows.h"

namespace corva::test {
namespace {

using Texts = std::vector<std::string>;
using tavlo::TavloWindow;

// Tests start with the fixture's drawing window active and tracked, so context->ActiveDocWindow()
// can be read at once. The helpers build shapes, selections and groups through the host's objects,
// and the tests compare what the tracking reports with GUIDs read from those same shapes.
class DocWindowTest : public SinkFixture {
 protected:
  // The base set-up has to run first because core and window come from it. Activating the window
  // makes the tracking take it in; if that fails, the fatal assertion keeps the test body from
  // running with a null active window.
  void SetUp() override {
    SinkFixture::SetUp();
    context = core->Globals->AppContext();
    window->Activate();
    ASSERT_TRUE(context->ActiveDocWindow());
  }
  // A negative type gives an empty data string. Other types give a string built from the type and
  // the name in braces, so Shape(1, "Valve", 2) passes "{Valve}" to Data3.
  std::shared_ptr<tavlo::TavloShape> Shape(int type, const std::string& name, double x) {
    auto shape = AddShape(page, type < 0 ? "" : Data3(type, "{" + name + "}"), x);
    shape->SetName(name);
    return shape;
  }
  // Clearing first and then adding one by one leaves exactly these shapes selected, in this order.
  // The primary shape and the GUID lists are expected to follow that order.
  void Select(const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes) {
    window->ClearSelection();
    for (const auto& shape : shapes) window->SelectShape(shape, TavloWindow::kSelectAdd);
  }
  // Grouping replaces the window's selection as a side effect, so a test that needs a certain
  // selection afterwards has to call Select again.
  std::shared_ptr<tavlo::TavloShape> Group(
      const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes) {
    Select(shapes);
    return window->GroupSelection();
  }
  static Texts GuidsOf(const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes) {
    Texts guids;
    for (const auto& shape : shapes) guids.push_back(shape->Guid(true));
    return guids;
  }
  std::shared_ptr<CAppContext> context;
};

// One selection is read twice: with only the selected shapes listed, then with the members of
// selected groups as well. primary and guids are functions so that they are worked out after
// select has run.
struct AnalysisCase {
  const char* what;
  std::function<void()> select;
  // Counts the selected shapes whether or not they belong to the solution: the plain shape
  // together with the typeless one gives 2 here and 0 in solutionCount.
  std::int32_t selectionCount;
  std::int32_t solutionCount;     // ListUnselectedMembers false
  std::int32_t withMembersCount;  // ListUnselectedMembers true
  std::function<std::string()> primary;
  std::function<Texts()> guids;  // ListUnselectedMembers false, in order
};

// The valve called inner sits in deeper, which sits in nested, each beside a plain shape.
// Selecting nested and the annotation gives 2 selected shapes, 1 solution shape without members
// (the annotation) and 2 with them (inner and the annotation).
TEST_F(DocWindowTest, TheSelectionIsAnalysedAsItIsSelected) {
  auto annotation = Shape(3, "Note", 1);
  auto valve = Shape(1, "Valve", 2);
  auto proxy = Shape(2, "Proxy", 3);
  auto jumper = Shape(7, "Jumper", 4);
  auto plain = Shape(-1, "Plain", 5);
  auto noType =
      AddShape(page, Data3(0, ""), 6);  // begins "PID", but the parser reads shape type none
  auto first = Shape(1, "First", 7);
  auto second = Shape(1, "Second", 8);
  auto plainGroup = Group({first, second});
  auto inner = Shape(1, "Inner", 9);
  auto deeper = Group({inner, Shape(-1, "Filler", 10)});
  auto nested = Group({deeper, Shape(-1, "Other", 11)});
  // The primary GUID depends on what comes first: a valve or a proxy in front gives its GUID,
  // while an annotation in front leaves it empty even though a valve follows. The empty selection
  // must stay the last row, because the check after the loop reads the newest log entry.
  const AnalysisCase cases[] = {
      {"an annotation, then a valve",
       [&] {
         Select({annotation, valve});
       },
       2, 2, 2, [] { return std::string(); },
       [&] {
         return GuidsOf({annotation, valve});
       }},
      {"a valve, then an annotation",
       [&] {
         Select({valve, annotation});
       },
       2, 2, 2, [&] { return valve->Guid(true); },
       [&] {
         return GuidsOf({valve, annotation});
       }},
      {"a proxy first",
       [&] {
         Select({proxy, jumper});
       },
       2, 2, 2, [&] { return proxy->Guid(true); },
       [&] {
         return GuidsOf({proxy, jumper});
       }},
      {"a plain shape and a shape the parser reads as none",
       [&] {
         Select({plain, noType});
       },
       2, 0, 0, [] { return std::string(); }, [] { return Texts{}; }},
      {"a plain group of two valves", [&] { Select({plainGroup}); }, 1, 0, 2,
       [] { return std::string(); }, [] { return Texts{}; }},
      {"a valve two groups deep",
       [&] {
         Select({nested, annotation});
       },
       2, 1, 2, [] { return std::string(); }, [&] { return GuidsOf({annotation}); }},
      {"nothing", [&] { window->ClearSelection(); }, 0, 0, 0, [] { return std::string(); },
       [] { return Texts{}; }},
  };
  for (const AnalysisCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.select();
    const auto shown = context->ActiveDocWindow();
    // Set again in each round, since the previous round left the flag true on the same window
    // object.
    shown->SetListUnselectedMembers(false);
    EXPECT_EQ(shown->SelectionCount(), c.selectionCount);
    EXPECT_EQ(shown->KSSelectionCount(), c.solutionCount);
    EXPECT_EQ(shown->KSPrimaryGUID(), c.primary());
    EXPECT_EQ(shown->KSGUIDList().ToStrings(), c.guids());
    // The data strings pair up with the GUIDs, one for each listed shape, so both lists must have
    // the same length.
    EXPECT_EQ(shown->KSData3List().ToStrings().size(), c.guids().size());
    // Changing the flag alone, without selecting anew, has to change the results: the plain group
    // of two valves goes from 0 to 2.
    shown->SetListUnselectedMembers(true);
    EXPECT_EQ(shown->KSSelectionCount(), c.withMembersCount);
    EXPECT_EQ(static_cast<std::int32_t>(shown->KSGUIDList().ToStrings().size()),
              c.withMembersCount);
    // Looking into groups must leave the item mode of the window's selection at 256, as later
    // readers of that selection get the same setting.
    EXPECT_EQ(window->Selection()->ItemMode, 256);
  }
  EXPECT_EQ(Log().back(),
            (LogEntry{KSLogTypeWaypoint, "Shapes Analyzed in AppContext", "No Selection"}));
}

// IsSelected answers for the shape itself and IsParentSelected for the group around it, so with
// the group selected the member first is false for one and true for the other.
TEST_F(DocWindowTest, SelectedAndParentSelectedFollowTheGroups) {
  auto first = Shape(1, "First", 1);
  auto second = Shape(1, "Second", 2);
  auto group = Group({first, second});
  Select({group});
  const auto shown = context->ActiveDocWindow();
  EXPECT_TRUE(shown->IsSelected(group->Guid(true)));
  EXPECT_FALSE(shown->IsSelected(first->Guid(true)));
  EXPECT_TRUE(shown->IsParentSelected(first->Guid(true)));
  EXPECT_FALSE(shown->IsParentSelected(group->Guid(true)));  // its parent is the page
  Select({first});                                           // a member selected inside its group
  EXPECT_FALSE(shown->IsParentSelected(first->Guid(true)));
  // A GUID that is not on the page raises an automation error instead of answering false, so
  // callers must be ready for the exception.
  EXPECT_THROW((void)shown->IsParentSelected("{not on this page}"), ole::AutomationError);
  // The shape data strings come in the order of the GUIDs.
  Select({second, first});
  shown->SetListUnselectedMembers(false);
  EXPECT_EQ(shown->KSData3List().ToStrings(), (Texts{second->Data3(), first->Data3()}));
}

// Windows get their IDs in the order they become known, DocWin1 and then DocWin2. An object stays
// in the collection after its window closes, which keeps the IDs and positions valid.
TEST_F(DocWindowTest, KnownWindowsAreActivatedAndClosedButNeverForgotten) {
  const auto drawingWindow = context->ActiveDocWindow();
  EXPECT_EQ(drawingWindow->ID(), "DocWin1");
  EXPECT_EQ(drawingWindow->Name(), drawing->Name());
  EXPECT_EQ(drawingWindow->KSDocType(), pidDocTypeDrawing);
  EXPECT_FALSE(drawingWindow->DSWinVisible());

  auto stencil = host->Documents()->Add("kxs");  // its window is not a drawing window
  EXPECT_FALSE(context->ActiveDocWindow());
  EXPECT_EQ(context->LastActiveDocWindow(), drawingWindow);
  EXPECT_EQ(drawingWindow->WindowState(), KSDocWinStateInactive);

  auto outside = AddDocument(pidDocTypeNotInProject);
  const auto outsideWindow = context->ActiveDocWindow();
  ASSERT_TRUE(outsideWindow);
  EXPECT_EQ(outsideWindow->ID(), "DocWin2");
  AddDocument(pidDocTypeUnknown);  // a drawing the project does not know: no solution window
  EXPECT_FALSE(context->ActiveDocWindow());
  // Only the fixture's drawing and the drawing outside the project have objects. The stencil and
  // the unknown document came to the front without getting one, which is why the active window was
  // null after each.
  EXPECT_EQ(context->WindowCount(), 2);

  const std::size_t analysed = LogTexts().size();
  window->Activate();
  EXPECT_EQ(context->ActiveDocWindow(), drawingWindow);
  EXPECT_EQ(drawingWindow->WindowState(), KSDocWinStateActive);
  EXPECT_EQ(LogTexts().size(), analysed);  // activating a known window does not analyse it again

  // Closing the last window leaves its object closed, still active and still reachable.
  const auto open = host->WindowList();
  // The loop runs over a copy of the window list, because closing a window changes the host's own
  // list.
  for (const auto& other : open) {
    if (other != window) other->Close();
  }
  // Activated first so that the window is the tracked active one at the moment it closes.
  window->Activate();
  window->Close();
  EXPECT_EQ(drawingWindow->WindowState(), KSDocWinStateClosed);
  EXPECT_FALSE(drawingWindow->TavloWindow());
  EXPECT_FALSE(drawingWindow->TavloSelection());
  // With no host window left to read, the list comes back empty instead of failing.
  EXPECT_EQ(drawingWindow->KSGUIDList().ToStrings(), Texts{});
  EXPECT_EQ(context->ActiveDocWindow(), drawingWindow);
  EXPECT_EQ(context->Item(ole::Variant("DocWin1")), drawingWindow);
  // Item takes either the ID text or a number; number 2 is the second window that became known.
  EXPECT_EQ(context->Item(ole::Variant(std::int32_t{2})), outsideWindow);
  EXPECT_EQ(context->WindowCount(), 2);

  // An unknown ID gives null and an error entry in the log, not an exception.
  EXPECT_FALSE(context->Item(ole::Variant("DocWin9")));
  EXPECT_EQ(Log().back(),
            (LogEntry{KSLogTypeError, "Invalid ID for CDocWindow passed in CAppContext.",
                      "ID = DocWin9"}));
}

TEST_F(DocWindowTest, ARunModeDatasheetIsNamedAfterItsRecordAndClosesItsNavigation) {
  // The window's handle is known only once it is made: the record answers for any.
  project->anyNavBar = std::make_shared<FakeNavBar>("Pump Datasheet");
  auto datasheet = AddDocument(pidDocTypeDatasheetRunMode);
  auto shown = host->CurrentWindow();
  // Read before the close, since the expected text is built from it: a handle of 12 would give
  // "NAVCLOS12".
  const std::int32_t handle = shown->Handle();
  ASSERT_TRUE(context->ActiveDocWindow());
  EXPECT_EQ(context->ActiveDocWindow()->Name(), "Pump Datasheet");
  EXPECT_EQ(context->ActiveDocWindow()->KSDocType(), pidDocTypeDatasheetRunMode);
  (void)Sent();
  shown->Close();
  EXPECT_EQ(DataOf(KSCmd_NavRespond)->DataVariant().ToString(), "NAVCLOS" + std::to_string(handle));
  EXPECT_EQ(Sent(), std::vector<std::int32_t>{KSCmd_NavRespond});
}

TEST_F(DocWindowTest, ClosingTheDatasheetWindowHidesItOutsideTheSolutionsScopes) {
  // A window can be closed once only, so each half of the test makes its own. Nothing but the
  // caption tells this window apart here.
  const auto dock = [&] {
    return host->Windows()->Add("Datasheet Window", 0, ole::Variant(), 0, 0, 300, 200);
  };
  (void)Sent();
  dock()->Close();
  EXPECT_EQ(Sent(), std::vector<std::int32_t>{KSCmd_HideDatasheetWindow});
  // Opened before the scope begins, so that only the close falls inside it and the missing command
  // can be put down to the scope.
  auto inside = dock();
  InSolutionScope([&] { inside->Close(); });
  EXPECT_EQ(Sent(), std::vector<std::int32_t>{});
}

// The group adds no entry of its own but its two members do, so the count is first, second, the
// annotation and the extra shape: 4. The extra shape comes last although it is not selected.
TEST_F(DocWindowTest, AnySelectionIsAnalysedWithItsMembersAndAnExtraShape) {
  auto first = Shape(1, "First", 1);
  auto second = Shape(1, "Second", 2);
  auto group = Group({first, second});
  auto annotation = Shape(3, "Note", 3);
  auto extra = Shape(1, "Extra", 4);
  Select({group, annotation});
  std::int32_t count = -1;
  const ole::SafeArray guids = context->KSGUIDsFromSelection(window->Selection(), count, extra);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(guids.ToStrings(), GuidsOf({first, second, annotation, extra}));

  window->ClearSelection();
  // With an empty selection and a null extra shape the count is written as 0, replacing the 4 left
  // from the call before.
  const ole::SafeArray none = context->KSGUIDsFromSelection(window->Selection(), count, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(none.ToStrings(), Texts{});
  EXPECT_EQ(context->WindowCount(), 1);  // the analysis made no window of its own
}

// Two analyses of the same string in a row read it once; a string that
// changes between them is read again, and shapes with equal strings are
// each analysed by it.
TEST_F(DocWindowTest, AShapeIsAnalysedByTheDataStringItHoldsAtEachAnalysis) {
  auto valve = Shape(1, "Valve", 1);
  // A second shape with exactly the same string but its own GUID shows that a remembered analysis
  // of the string must not bring the first shape's identity with it.
  auto twin = AddShape(page, valve->Data3(), 2);
  Select({valve});
  const auto shown = context->ActiveDocWindow();
  EXPECT_EQ(shown->KSPrimaryGUID(), valve->Guid(true));
  std::int32_t count = -1;
  EXPECT_EQ(context->KSGUIDsFromSelection(window->Selection(), count, twin).ToStrings(),
            GuidsOf({valve, twin}));
  EXPECT_EQ(count, 2);

  // The string changes on a shape that was just analysed; selecting it again must use the new
  // type, not the remembered one.
  valve->SetData3(Data3(3, "{Valve}"));  // now an annotation: listed, never the primary shape
  Select({valve});
  EXPECT_EQ(shown->KSPrimaryGUID(), "");
  EXPECT_EQ(shown->KSSelectionCount(), 1);
  valve->SetData3("");  // now a plain shape
  Select({valve});
  EXPECT_EQ(shown->KSSelectionCount(), 0);
  Select({twin});  // the first string again
  EXPECT_EQ(shown->KSPrimaryGUID(), twin->Guid(true));
}

// With events off, the new drawing window becomes current while the tracking still has no active
// window. The request has to close that gap once and do nothing when repeated.
TEST_F(DocWindowTest, TheActiveWindowIsTakenOnRequestOnlyWhenNoneIsActive) {
  host->Documents()->Add("kxs");
  ASSERT_FALSE(context->ActiveDocWindow());
  // A drawing window the tracking has not heard of, as while the host's events were off.
  host->SetEventsFlag(0);
  auto quiet = host->Documents()->Add("");
  host->SetEventsFlag(-1);
  // The type is filed under the path, which exists only once the document does, and must be in
  // place before the request below looks at the window.
  project->types[quiet->FilePath()] = pidDocTypeDrawing;
  // Emptied here so that the list holds only what the two requests tell the clients.
  recorder->contexts.clear();
  context->CreateDocWindowForActiveWindow();
  ASSERT_TRUE(context->ActiveDocWindow());
  EXPECT_EQ(context->ActiveDocWindow()->HWnd(), host->CurrentWindow()->Handle());
  EXPECT_EQ(recorder->contexts, std::vector<std::int32_t>{KSContextWindowChanged});
  context->CreateDocWindowForActiveWindow();  // one is active now: nothing
  EXPECT_EQ(recorder->contexts.size(), 1u);
  EXPECT_EQ(context->WindowCount(), 2);
}

// The texts run from the highest flag to the lowest: 4 is the selection, 2 the window and 1 the
// options. So 5 gives the first and last names, joined by a comma.
TEST(AreasText, NamesTheFlagsInTheirOrder) {
  EXPECT_EQ(CAppContext::zf_AreasText(0), "");
  EXPECT_EQ(CAppContext::zf_AreasText(2), "Window Changed");
  EXPECT_EQ(CAppContext::zf_AreasText(4 | 1), "Selection Changed, Options/Settings Changed");
  EXPECT_EQ(CAppContext::zf_AreasText(7),
            "Selection Changed, Window Changed, Options/Settings Changed");
}

}  // namespace
}  // namespace corva::test
