// The host's objects: collections and their errors, members reached late
// bound, windows, layers, masters, groups, geometry and hit tests, and the
// test switches (running commands, failure injection, recording).
#include "HostFixture.h"

#include <cmath>
#include <numbers>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "Forms/Core/Desktop.h"
#include "Tavlo/Documents/AtomicFile.h"

namespace tavlo::testing {
namespace {

// Adds nothing to the fixture. It gives these tests a suite name of their own.
class ObjectModelTest : public HostFixture {};

TEST_F(ObjectModelTest, CollectionsCountFromOneAndFailForAbsentItems) {
  auto shape = page->DrawRectangle(1, 1, 2, 2);
  // The guid is made here so that the lookups by guid further down have something to find.
  shape->Guid(true);
  const ole::ErrorNumber missing = kErrorNotFound;
  struct Case {
    const char* what;
    std::function<void()> call;
    ole::ErrorNumber error;
  };
  // The page holds one shape, so index 2 is the first past the end. An absent master has an error
  // number of its own, while the other collections share one.
  const Case cases[] = {
      {"Documents.Item(0)", [&] { app->Documents()->Item(ole::Variant(0)); }, missing},
      {"Documents.Item(name)", [&] { app->Documents()->Item(ole::Variant("Nope.kxd")); }, missing},
      {"Windows.Item(0)", [&] { app->Windows()->Item(0); }, missing},
      {"Windows.Item(Count+1)", [&] { app->Windows()->Item(app->Windows()->Count() + 1); }, missing},
      {"Pages.Item(0)", [&] { doc->Pages()->Item(ole::Variant(0)); }, missing},
      {"Pages.Item(Page.9)", [&] { doc->Pages()->Item(ole::Variant("Page.9")); }, missing},
      {"Shapes.Item(2)", [&] { page->Shapes()->Item(ole::Variant(2)); }, missing},
      {"Shapes.Item(*GUID)", [&] { page->Shapes()->Item(ole::Variant("*{00000000-0000-0000-0000-000000000000}")); }, missing},
      {"Shapes.Item(name)", [&] { page->Shapes()->Item(ole::Variant("Nope")); }, missing},
      {"Shapes.ByNumber", [&] { page->Shapes()->ByNumber(99); }, missing},
      {"Masters.Item", [&] { doc->Masters()->Item(ole::Variant("Nope")); }, kErrorMasterMissing},
      {"Layers.Item", [&] { page->Layers()->Item(ole::Variant("Nope")); }, missing},
      {"Selection.Item", [&] { window->Selection()->Item(1); }, missing},
  };
  // The trace names the failing row, since all rows fail on the same source line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf(c.call), c.error);
  }
  EXPECT_EQ(app->Documents()->Item(ole::Variant(1)), doc);
  EXPECT_EQ(app->Documents()->Item(ole::Variant(doc->Name())), doc);
  EXPECT_EQ(doc->Pages()->Item(ole::Variant("Page.1")), page);
  std::string guid = shape->Guid(false);
  // A guid is accepted with the leading asterisk and without it.
  EXPECT_EQ(page->Shapes()->Item(ole::Variant("*" + guid)), shape);
  EXPECT_EQ(page->Shapes()->Item(ole::Variant(guid)), shape);
  EXPECT_EQ(page->Shapes()->ByNumber(shape->Number()), shape);
  EXPECT_EQ(shape->Guid(true), guid);  // made once, then kept
}

TEST_F(ObjectModelTest, MembersAreReachedLateBoundByTheirNames) {
  // From here the objects are held as plain dispatch pointers, so each member is looked up by its
  // name at run time and the C++ declarations play no part.
  ole::DispatchPtr host = app;
  ole::DispatchPtr current = ole::GetProperty(host, "CurrentPage").ToObject();
  ole::DispatchPtr shape = ole::CallMethod(current, "DrawRectangle", {1.0, 1.0, 3.0, 2.0}).ToObject();
  ole::DispatchPtr cell = ole::CallMethod(shape, "CellByName", {std::string("Width")}).ToObject();
  EXPECT_DOUBLE_EQ(ole::GetProperty(cell, "Value").ToDouble(), 2);
  ole::PutProperty(cell, "Formula", std::string("50 mm"));
  // The cell was set in millimetres while its plain value is in inches. Read with unit code 70 it
  // gives back the 50 of the formula.
  EXPECT_NEAR(ole::CallMethod(cell, "ValueIn", {70}).ToDouble(), 50, 1e-9);
  // The two empty variants are output arguments: the call fills args[2] and args[3] in place,
  // which is why a named vector is passed and not a temporary list.
  std::vector<ole::Variant> args = {0.0, 0.0, ole::Variant(), ole::Variant()};
  ole::CallByName(shape, "ToPageCoords", ole::kMethod, args);
  // The pin stays at (2, 1.5) when the width changes. 50 mm is about 1.9685 inches, so the left
  // edge is now near 1.0157 and the lower edge still at 1.
  EXPECT_NEAR(args[2].ToDouble(), 2 - 50 / 25.4 / 2, 1e-12);
  EXPECT_NEAR(args[3].ToDouble(), 1, 1e-12);
  EXPECT_EQ(ole::GetProperty(host, "CurrentWindow").ToObject()->TypeName(), "TavloWindow");
  EXPECT_EQ(ole::GetProperty(ole::GetProperty(host, "CurrentWindow").ToObject(), "SubType").ToInt32(), 128);
  EXPECT_THROW(ole::GetProperty(shape, "NoSuchMember"), ole::AutomationError);
  ole::DispatchPtr document = doc;
  ole::PutProperty(document, "Company", std::string("Acme"));
  EXPECT_EQ(doc->Summary().company, "Acme");
  EXPECT_EQ(ole::GetProperty(document, "Company").ToText(), "Acme");
  // Writing a summary property late bound counts as a change of the document.
  EXPECT_FALSE(doc->IsSaved());
  // The candidate set of a hit test is selection-like: ItemMode, Count, Item.
  ole::DispatchPtr near = ole::CallMethod(current, "ShapesNearPoint", {2.0, 1.5, 0, 0.001, 0}).ToObject();
  ole::PutProperty(near, "ItemMode", 256);
  EXPECT_EQ(ole::GetProperty(near, "Count").ToInt32(), 1);
}

TEST_F(ObjectModelTest, GroupsPlaceTheirMembersAndCoordinatesConvertBothWays) {
  auto a = page->DrawRectangle(1, 1, 2, 2);
  auto b = page->DrawRectangle(3, 1, 4, 3);
  window->SelectShape(a, TavloWindow::kSelectOnly);
  window->SelectShape(b, TavloWindow::kSelectAdd);
  events->Clear();
  auto group = window->GroupSelection();
  // The new group takes the place of its members in the selection, which is what lets BreakGroup
  // below work without selecting anything.
  EXPECT_EQ(window->Selection()->Item(1), group);
  EXPECT_EQ(group->Type(), TavloShape::kTypeGroup);
  EXPECT_EQ(events->Only("ShapeParentChanged"),
            (std::vector<std::string>{"ShapeParentChanged " + a->Name(), "ShapeParentChanged " + b->Name()}));
  EXPECT_EQ(a->Parent(), group);
  EXPECT_EQ(group->Parent(), page->OwnSheet());
  EXPECT_EQ(page->Shapes()->Count(), 1);
  EXPECT_EQ(group->SubShapes()->Count(), 2);
  // The group's frame encloses both members: x from 1 to 4 and y from 1 to 3, so 3 by 2 with the
  // pin at (2.5, 2).
  EXPECT_DOUBLE_EQ(group->CellNumber("Width"), 3);
  EXPECT_DOUBLE_EQ(group->CellNumber("Height"), 2);

  // The corner lies at (0.5, -1) from the pin. A quarter turn to the left makes that (1, 0.5),
  // hence (3.5, 2.5) on the page.
  group->SetValue("Angle", std::numbers::pi / 2);
  Point corner = b->ToPage(Point{0, 0});  // b's lower left (3, 1), turned about the group's pin (2.5, 2)
  EXPECT_NEAR(corner.x, 3.5, 1e-12);
  EXPECT_NEAR(corner.y, 2.5, 1e-12);
  Point back = b->FromPage(corner);
  EXPECT_NEAR(back.x, 0, 1e-12);
  EXPECT_NEAR(back.y, 0, 1e-12);

  window->Selection()->BreakGroup();
  EXPECT_EQ(page->Shapes()->Count(), 2);
  EXPECT_TRUE(group->IsDeleted());
  // Breaking the group must carry its turn over into the members. The corner stays where it was on
  // the page, although the angle was set on the group only.
  Point after = b->ToPage(Point{0, 0});
  EXPECT_NEAR(after.x, corner.x, 1e-12);
  EXPECT_NEAR(after.y, corner.y, 1e-12);
}

// A print records what the pages showed, so a reader of the log can tell
// which texts each print carried: page by page, a group's own text before
// its members', deleted and empty shapes left out.
TEST_F(ObjectModelTest, APrintRecordsTheTextsOfEveryPage) {
  const auto label = page->DrawRectangle(1, 1, 2, 2);
  const auto value = page->DrawRectangle(2, 1, 3, 2);
  label->SetText("Span");
  value->SetText("2.5");
  const auto group = page->Group({label, value});
  group->SetText("field");
  page->DrawRectangle(4, 4, 5, 5)->SetText("gone");
  // Grouping left one top-level shape, so the second one is the rectangle that says "gone".
  page->Shapes()->Item(ole::Variant(2))->Delete();
  page->DrawRectangle(5, 5, 6, 6);  // no text
  doc->AddPage()->DrawRectangle(1, 1, 2, 2)->SetText("page two");
  // The third page is empty on purpose: it is still counted and still gets its heading in the
  // record, with nothing after the colon.
  doc->AddPage();
  doc->PrintTilesAcross = 2;
  doc->PrintTilesDown = 1;
  doc->PrintFitFlag = true;
  doc->Print();
  ASSERT_EQ(app->PrintLog().size(), 1u);
  EXPECT_EQ(app->PrintLog()[0], doc->FilePath() +
                                    ": 3 page(s), tiles 2x1, fit; page 1: field | Span | 2.5; page 2: page "
                                    "two; page 3:");
}

TEST_F(ObjectModelTest, HitTestsFindShapesByOutlineAreaAndRelation) {
  auto box = page->DrawRectangle(1, 1, 3, 2);
  auto line = page->DrawLine(3, 1.5, 5, 1.5);
  auto far = page->DrawRectangle(8, 8, 9, 9);
  // The top edge is at y = 2, so a point at 2.5 is half an inch away. The distance is never
  // signed, as the next check from inside shows.
  EXPECT_NEAR(box->DistanceToPoint(2, 2.5, 0), 0.5, 1e-12);
  EXPECT_NEAR(box->DistanceToPoint(2, 1.5, 0), 0.5, 1e-12);  // to the outline, from inside
  EXPECT_EQ(box->TestPoint(2, 1.5, 0.001), 1);
  // 0.0005 beyond the right edge is within the tolerance of 0.001 and still hits. The point at 3.1
  // misses by far more.
  EXPECT_EQ(box->TestPoint(3.0005, 1.5, 0.001), 1);
  EXPECT_EQ(box->TestPoint(3.1, 1.5, 0.001), 0);
  EXPECT_NEAR(line->DistanceToPoint(4, 1.6, 0), 0.1, 1e-12);
  // The line begins at (3, 1.5), on the box's right edge, so the two touch. That shared point is
  // also why the search at (3, 1.5) below finds both shapes.
  EXPECT_NE(box->RelationTo(line, 0.001, 0), 0);
  EXPECT_EQ(box->RelationTo(far, 0.001, 0), 0);
  auto near = box->NearbyShapes(0, 0.001, 0, page->OwnSheet());
  ASSERT_EQ(near->Count(), 1);
  EXPECT_EQ(near->Item(1), line);
  auto atPoint = page->ShapesNearPoint(3, 1.5, 0, 0.001, 0);
  EXPECT_EQ(atPoint->Count(), 2);
  EXPECT_GT(line->StackIndex(), box->StackIndex());
  // The log leaves out the coordinates and keeps only the arguments after them.
  EXPECT_EQ(app->CallLog().CallsOf("TavloPage.ShapesNearPoint").back().args, "0, 0.001, 0");

  // Geometry rows make the outline: a triangle.
  auto tri = page->DrawRectangle(10, 0, 12, 2);
  tri->AppendSection(kSectionGeometry);
  // Row 0 comes before the corners, so corner i is written to row i + 1. The first corner starts
  // the path and the others draw lines to their points.
  tri->InsertRow(kSectionGeometry, 0, 0);
  const double points[][2] = {{0, 0}, {2, 0}, {0, 2}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    tri->InsertRow(kSectionGeometry, i + 1, i == 0 ? kRowKindMoveTo : kRowKindLineTo);
    tri->CellAt(kSectionGeometry, i + 1, 0)->SetValue(points[i][0]);
    tri->CellAt(kSectionGeometry, i + 1, 1)->SetValue(points[i][1]);
  }
  // Corners are in the shape's own coordinates, starting at page (10, 0). The point is (0.5, 0.5)
  // there, inside the triangle because 0.5 + 0.5 is below 2.
  EXPECT_EQ(tri->TestPoint(10.5, 0.5, 0.001), 1);
  // Locally this is (1.8, 1.8): inside the 2 by 2 frame but beyond the slanted side, so the rows
  // decide and not the frame.
  EXPECT_EQ(tri->TestPoint(11.8, 1.8, 0.001), 0);
}

TEST_F(ObjectModelTest, OneDimensionalShapesKeepTheirFrameOnTheirEnds) {
  auto line = page->DrawLine(1, 1, 4, 5);
  // The ends are 3 apart across and 4 up, so the width is the length 5, and the pin is halfway at
  // x = 2.5.
  EXPECT_DOUBLE_EQ(line->CellNumber("Width"), 5);
  EXPECT_DOUBLE_EQ(line->CellNumber("PinX"), 2.5);
  EXPECT_NEAR(line->CellByName("Angle")->ValueIn(ole::Variant(81)), std::atan2(4, 3) * 180 / std::numbers::pi, 1e-9);
  line->MoveBegin(0, 1);
  EXPECT_DOUBLE_EQ(line->CellNumber("BeginX"), 0);
  line->SetValue("PinX", 10);  // a move of the pin moves both ends
  // After MoveBegin the ends are at x = 0 and 4 with the pin at 2. Moving the pin to 10 shifts
  // both by 8.
  EXPECT_DOUBLE_EQ(line->CellNumber("BeginX"), 8);
  EXPECT_DOUBLE_EQ(line->CellNumber("EndX"), 12);
  // An end that reads the pin, which is worked out from the ends, must not recurse without end.
  line->SetFormula("BeginX", "PinX+1");
  // Only a finite answer is asked for. The value such a circle settles on is not fixed by this
  // test.
  EXPECT_TRUE(std::isfinite(line->CellNumber("PinX")));
  auto box = page->DrawRectangle(0, 0, 1, 1);
  // A two-dimensional shape has no begin to move. Once it is made one-dimensional it gets end
  // cells, laid from its left edge at 0 to its right edge at 1.
  EXPECT_EQ(ErrorOf([&] { box->MoveBegin(0, 1); }), kErrorInvalidState);
  box->SetOneDimensional(true);
  EXPECT_TRUE(box->HasCell("BeginX"));
  EXPECT_DOUBLE_EQ(box->CellNumber("EndX"), 1);
}

TEST_F(ObjectModelTest, LayersKeepShapesWhenDeletedAndRefuseWhileLocked) {
  auto a = page->DrawRectangle(1, 1, 2, 2);
  auto layers = page->Layers();
  auto cat = layers->Add("CAT_Valves");
  auto note = layers->Add("Annotation");
  cat->Include(a, 0);
  note->Include(a, 0);
  // Membership is text: the section rows of the layers, joined by semicolons. CAT_Valves is row 0
  // and Annotation row 1.
  EXPECT_EQ(a->CellText(a->Locate("LayerMember")), "0;1");
  EXPECT_EQ(note->SectionRow(), 1);
  auto sheet = page->OwnSheet();
  // The lock is a cell in the layer's row on the page's own sheet, so it can be set by formula
  // without going through the layer object.
  sheet->CellAt(kSectionLayers, 0, TavloLayer::kLockColumn)->SetFormula("1");
  EXPECT_EQ(ErrorOf([&] { cat->Delete(0); }), kErrorLocked);
  sheet->CellAt(kSectionLayers, 0, TavloLayer::kLockColumn)->SetFormula("0");
  cat->Delete(0);
  EXPECT_FALSE(a->IsDeleted());
  EXPECT_EQ(layers->Count(), 1);
  // Deleting row 0 moves Annotation up from 1 to 0. The shape's membership text must be rewritten
  // in the same step, or its "1" would name a row that is no longer there.
  EXPECT_EQ(note->SectionRow(), 0);
  EXPECT_EQ(a->CellText(a->Locate("LayerMember")), "0");
  note->Exclude(a, 0);
  EXPECT_EQ(a->CellText(a->Locate("LayerMember")), "");
  // The pointer outlives the layer, and the object answers with an error instead of stale data.
  EXPECT_EQ(ErrorOf([&] { cat->Name(); }), kErrorDeleted);
}

// The layer membership row is the one row of a shape's own that can be
// removed: the shape leaves every layer, and undo puts it back.
TEST_F(ObjectModelTest, RemovingTheLayerRowTakesAShapeOutOfEveryLayer) {
  auto a = page->DrawRectangle(1, 1, 2, 2);
  auto layers = page->Layers();
  layers->Add("CAT_Valves")->Include(a, 0);
  layers->Add("Annotation")->Include(a, 0);
  // Idle closes the undo step, so the undo below takes back the removal alone and not the two
  // layers added before it.
  app->Idle();
  a->RemoveRow(kSectionObject, 6);
  EXPECT_EQ(a->CellText(a->Locate("LayerMember")), "");
  EXPECT_TRUE(TavloLayer::MembershipOf(*a).empty());
  // Removing this row empties it: the row itself stays present.
  EXPECT_TRUE(a->HasRow(kSectionObject, 6));
  app->Idle();
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(TavloLayer::MembershipOf(*a), (std::vector<int>{0, 1}));
  for (int row : {0, 1, 5, 7, 12})
    EXPECT_EQ(ErrorOf([&] { a->RemoveRow(kSectionObject, row); }), kErrorNoSuchRow) << row;
}

TEST_F(ObjectModelTest, MastersCopyEditAndCarryTheirIcons) {
  auto master = MakeMaster("Field shape");
  EXPECT_EQ(master->Shapes()->Count(), 1);
  auto names = master->Document()->Masters()->GetNames();
  EXPECT_EQ(names.LBound(), 0);
  EXPECT_EQ(names.At(0).ToText(), "Field shape");
  // Edits go to a separate copy. CloseCopy writes them back, the new name included, so the
  // original pointer shows both the name and the width.
  auto copy = master->OpenCopy();
  copy->Shapes()->Item(ole::Variant(1))->SetFormula("Width", "3");
  copy->SetName("Field shape simple");
  copy->CloseCopy();
  EXPECT_EQ(master->Name(), "Field shape simple");
  EXPECT_DOUBLE_EQ(master->Shapes()->Item(ole::Variant(1))->CellNumber("Width"), 3);
  std::string icon = (TempFolder() / "ICONFILE.TMP").string();
  master->Icon() = {1, 2, 3};
  master->SaveIconToFile(icon, 0);
  auto other = master->Document()->Masters()->Add("Other");
  // The icon goes out to a file and into another master, so the three bytes must survive both
  // directions unchanged.
  other->LoadIconFromFile(icon);
  EXPECT_EQ(other->Icon(), (std::vector<std::uint8_t>{1, 2, 3}));
  // A master can also be made from a shape on the page. Placing and adding happen in one call here
  // because only the result matters.
  auto fromShape = doc->AddMasterFrom(page->Place(master, 2, 2), 0, 0);
  EXPECT_EQ(fromShape->Shapes()->Count(), 1);
  EXPECT_EQ(doc->Masters()->ItemByName(fromShape->Name()), fromShape);
  other->Delete();
  EXPECT_EQ(ErrorOf([&] { other->Shapes(); }), kErrorMasterMissing);
  // A master reached only through the document's own list deletes itself too.
  doc->Masters()->Add("Listed only");
  // The pointer returned by Add was dropped at once. The new master is the last in the list, so
  // back() reaches it, and it must stay alive while it removes itself from that list.
  doc->MasterList().back()->Delete();
  // Here a lookup failing with whatever error number is enough.
  EXPECT_NE(ErrorOf([&] { doc->Masters()->ItemByName("Listed only"); }), 0);
  auto masterWindow = master->OpenDrawingWindow();
  EXPECT_EQ(masterWindow->SubType(), TavloWindow::kSubTypeMaster);
  masterWindow->SelectAll();
  EXPECT_EQ(masterWindow->Selection()->Count(), 1);
}

// Shapes placed from a master follow an edit of the master made through
// its editable copy, where they still hold what the master held before;
// what a shape made its own stays.
TEST_F(ObjectModelTest, ShapesPlacedFromAMasterFollowItsEdit) {
  auto master = doc->Masters()->Add("Line");
  auto body = master->Drawing()->DrawRectangle(0, 0, 1, 0.5);
  auto mark = master->Drawing()->DrawRectangle(0, 0, 0.2, 0.2);
  mark->SetName("Mark");
  // The group is the master's only top-level shape, so Item(1) of the copy below is this group.
  auto top = master->Drawing()->Group({body, mark});
  // Each row plays one part: _Old will be removed, _Kept changed, and _New added later.
  top->InsertNamedRow(kSectionUser, "_Old", 0);
  top->InsertNamedRow(kSectionUser, "_Kept", 0);
  top->SetFormula("User._Kept", "1");
  top->SetFormula("LineWeight", "1 pt");
  auto other = doc->Masters()->Add("Other");
  // A second master with the same row name shows that the update goes by master and not by the
  // names of rows.
  other->Drawing()->DrawRectangle(0, 0, 1, 1)->InsertNamedRow(kSectionUser, "_Old", 0);

  auto first = page->Place(master, 2, 2);
  auto second = page->Place(master, 4, 4);
  second->SetFormula("User._Kept", "7");  // its own
  second->SetText("P-2");
  auto foreign = page->Place(other, 6, 6);
  auto elsewhere = app->Documents()->Add("");
  auto far = elsewhere->PageList().front()->Place(master, 1, 1);  // through that document's own master

  auto copy = master->OpenCopy();
  auto edited = copy->Shapes()->Item(ole::Variant(1));
  // Rows are removed by index, so the index is asked for by cell name just before. Adding or
  // removing rows would make an index kept from earlier wrong.
  edited->RemoveRow(kSectionUser, edited->RowOfCell("User._Old"));
  edited->InsertNamedRow(kSectionUser, "_New", 0);
  edited->SetFormula("User._New", "5");
  edited->SetFormula("User._Kept", "2");
  edited->SetFormula("LineWeight", "3 pt");
  // The edit also takes a sub-shape away, so the placed shapes must go from two children to one.
  edited->SubShapes()->ByKey("Mark")->Delete();
  copy->CloseCopy();

  for (const auto& shape : {first, second}) {
    SCOPED_TRACE(shape->Name());
    EXPECT_FALSE(shape->HasCell("User._Old"));
    ASSERT_TRUE(shape->HasCell("User._New"));
    EXPECT_EQ(shape->CellByName("User._New")->Formula(), "5");
    EXPECT_EQ(shape->CellByName("LineWeight")->Formula(), "3 pt");
    EXPECT_EQ(shape->Children().size(), 1u);
  }
  // Both started with the formula "1". The first still held it and follows to "2", while the
  // second had been set to "7" and keeps that.
  EXPECT_EQ(first->CellByName("User._Kept")->Formula(), "2");
  EXPECT_EQ(second->CellByName("User._Kept")->Formula(), "7");
  EXPECT_EQ(second->Text(), "P-2");
  EXPECT_TRUE(foreign->HasCell("User._Old"));
  EXPECT_TRUE(far->HasCell("User._Old"));
  // The far shape still has both children: a drawing placed from this master before does not
  // follow an edit made in another document.
  EXPECT_EQ(far->Children().size(), 2u);

  // What they follow is in their document.
  const std::string path = (TempFolder() / "Followed.kxd").string();
  doc->SaveAs(path);
  // A second host reads the file, so nothing can come from objects still in memory.
  auto host = TavloApplication::Create();
  auto reopened = host->Documents()->OpenWithFlags(path, 8)->PageList().front();
  auto back = reopened->FindByName(second->Name());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->HasCell("User._Old"));
  EXPECT_EQ(back->CellByName("User._New")->Formula(), "5");
  EXPECT_EQ(back->CellByName("User._Kept")->Formula(), "7");
}

TEST_F(ObjectModelTest, CutAndPasteKeepTheGlueAmongThePastedShapes) {
  auto master = MakeMaster();
  auto valve = page->Place(master, 4, 4);
  auto line = page->DrawLine(0, 0, 1, 1);
  // The line's begin is glued to the valve's connection point, and both ends of that tie are put
  // into the selection before the cut.
  line->CellByName("BeginX")->AttachTo(valve->CellByName("Connections.Association"));
  window->SelectShape(valve, TavloWindow::kSelectOnly);
  window->SelectShape(line, TavloWindow::kSelectAdd);
  window->Selection()->Cut();
  EXPECT_EQ(page->Shapes()->Count(), 0);
  auto second = doc->AddPage();
  window->ShowPage(second->Name());
  events->Clear();
  second->Paste();
  ASSERT_EQ(second->Shapes()->Count(), 2);
  auto pastedLine = second->Shapes()->Item(ole::Variant(2));
  ASSERT_EQ(pastedLine->Connections()->Count(), 1);
  // Pasting keeps the order, valve then line. The glue must lead to the pasted valve, as the one
  // it was made with has been cut.
  EXPECT_EQ(pastedLine->Connections()->Item(1)->GluedShape(), second->Shapes()->Item(ole::Variant(1)));
  // Two shapes arrive but the paste is reported as one event.
  EXPECT_EQ(events->Only("SelectionAdded").size(), 1u);
  second->Shapes()->Item(ole::Variant(1))->MovePin(6, 4);
  // The connection point is at half the width, straight above the pin, so the glued x equals the
  // new pin x of 6.
  EXPECT_DOUBLE_EQ(pastedLine->CellNumber("BeginX"), 6);
}

// Shapes cut or copied and pasted onto another page take numbers of that
// page: the glued ends of a pasted line name the pasted shapes they are glued
// to and stand on their points, when those move, and after save and open.
TEST_F(ObjectModelTest, PastedShapesOnAnotherPageHaveFormulasThatMatchWhereTheyStand) {
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut" : "copied");
    auto master = MakeMaster(cut ? "Cut Valve" : "Copied Valve");
    auto from = doc->AddPage();
    window->ShowPage(from->Name());
    from->DrawRectangle(0, 0, 1, 1);  // numbers on the two pages differ
    auto valve = from->Place(master, 4, 4);
    auto tank = from->Place(master, 8, 4);
    auto line = from->DrawLine(0, 0, 1, 1);
    line->CellByName("BeginX")->AttachTo(valve->CellByName("Connections.Association"));
    line->CellByName("EndX")->AttachTo(tank->CellByName("Connections.Association"));
    // The first shape starts a new selection and the others join it. Paste keeps this order, so
    // the indices 0, 1 and 2 below are valve, tank and line.
    for (const auto& shape : {valve, tank, line})
      window->SelectShape(shape, shape == valve ? TavloWindow::kSelectOnly : TavloWindow::kSelectAdd);
    if (cut)
      window->Selection()->Cut();
    else
      window->Selection()->Copy();
    auto to = doc->AddPage();
    window->ShowPage(to->Name());
    to->Paste();
    ASSERT_EQ(to->TopShapes().size(), 3u);
    const auto pastedValve = to->TopShapes()[0], pastedTank = to->TopShapes()[1], pastedLine = to->TopShapes()[2];
    // Equal numbers would hide the mistake this test looks for: a formula that still names the
    // shape on the old page.
    ASSERT_NE(pastedValve->Number(), valve->Number());
    // Both the X and the Y cell of a glued end hold the same formula, which names the target by
    // its sheet number. The point is at the full height of 0.5, so 0.25 above the pin: a valve at
    // (4, 4) is met at (4, 4.25).
    const auto expectOnTheirPoints = [](TavloShape& line, TavloShape& begin, TavloShape& end) {
      for (const auto& [cell, target] : {std::pair{"Begin", &begin}, std::pair{"End", &end}}) {
        const std::string glued =
            "PAR(PNT(Sheet." + std::to_string(target->Number()) + "!Connections.Association,Sheet." +
            std::to_string(target->Number()) + "!Connections.Association.Y))";
        EXPECT_EQ(line.CellByName(std::string(cell) + "X")->Formula(), glued);
        EXPECT_EQ(line.CellByName(std::string(cell) + "Y")->Formula(), glued);
        EXPECT_NEAR(line.CellNumber(std::string(cell) + "X"), target->CellNumber("PinX"), 1e-9);
        EXPECT_NEAR(line.CellNumber(std::string(cell) + "Y"), target->CellNumber("PinY") + 0.25, 1e-9);
      }
    };
    expectOnTheirPoints(*pastedLine, *pastedValve, *pastedTank);
    // A move after the paste shows that the glue is live and not just right by position: the end
    // must follow to (9, 5.25).
    pastedTank->MovePin(9, 5);
    expectOnTheirPoints(*pastedLine, *pastedValve, *pastedTank);

    const std::string path = (TempFolder() / "Pasted.kxd").string();
    doc->SaveAs(path);
    auto host = TavloApplication::Create();
    // Page numbers count from one and the list from zero.
    auto reopened = host->Documents()->OpenWithFlags(path, 8)->PageList()[static_cast<std::size_t>(to->Number() - 1)];
    ASSERT_EQ(reopened->TopShapes().size(), 3u);
    const auto& shapes = reopened->TopShapes();
    expectOnTheirPoints(*shapes[2], *shapes[0], *shapes[1]);
    // The reopened glue has to work too: the valve's move takes the line's begin to (3, 2.25).
    shapes[0]->MovePin(3, 2);
    expectOnTheirPoints(*shapes[2], *shapes[0], *shapes[1]);
    host->Quit();
  }
}

// The shape a name finds, looked for the long way: the first of that name in
// the page's order level by level.
std::shared_ptr<TavloShape> FirstNamed(const TavloPage& page, const std::string& name) {
  // The search takes one level at a time, so a top-level shape wins over a sub-shape of the same
  // name wherever they stand in the order. It gives null when no shape has the name.
  std::vector<std::shared_ptr<TavloShape>> level = page.TopShapes();
  while (!level.empty()) {
    std::vector<std::shared_ptr<TavloShape>> next;
    for (const auto& shape : level) {
      // Case is ignored, as the index does when "pump." finds "Pump." below.
      if (ole::EqualsNoCase(shape->Name(), name)) return shape;
      // Children are collected in the order of their parents, which settles who is first among
      // equals on the next level.
      next.insert(next.end(), shape->Children().begin(), shape->Children().end());
    }
    level = std::move(next);
  }
  return nullptr;
}

// Placing shapes keeps the page's name index as it goes: n placements build it
// from the page at most once, however large n is, and after every kind of
// change each name finds the shape the long way finds.
TEST_F(ObjectModelTest, PlacingShapesCostsNoRebuildOfTheNameIndexAndNamesFindTheFirstOfThem) {
  auto stencil = app->Documents()->Add("kxs");
  auto master = stencil->Masters()->Add("Pump");
  master->Drawing()->DrawRectangle(0, 0, 1, 1)->SetNameQuietly("Body");
  master->Drawing()->DrawRectangle(1, 0, 2, 1)->SetNameQuietly("Nozzle");
  window->Activate();
  page->FindByName("anything");  // the index stands from here on
  // Two sizes are tried so that a cost growing with the number of placements would show. The
  // counter is read again for each size.
  for (const int n : {50, 400}) {
    const std::size_t builds = page->NameIndexBuilds();
    // The shapes stand in rows of twenty: number 25 goes to x = 5, y = 1.25.
    for (int i = 0; i < n; ++i) page->Place(master, i % 20, i / 20.0);
    EXPECT_EQ(page->NameIndexBuilds(), builds) << n;
  }
  // The first placement gets the master's plain name, and the second has its number added after a
  // dot.
  EXPECT_EQ(page->FindByName("Pump")->Number(), page->TopShapes().front()->Number());
  const auto second = page->TopShapes()[1];
  EXPECT_EQ(page->FindByName("pump." + std::to_string(second->Number())), second);

  // Compares the index with the long way for the current top-level names and a fixed set. The
  // fixed names cover sub-shapes, a name that appears only after the renaming, and one that should
  // find nothing.
  const auto expectAsTheLongWay = [&](const char* after) {
    SCOPED_TRACE(after);
    std::vector<std::string> names = {"Pump", "Body", "Nozzle", "Renamed", "Sheet.1", "Missing"};
    for (const auto& shape : page->TopShapes()) names.push_back(shape->Name());
    for (const std::string& name : names) EXPECT_EQ(page->FindByName(name), FirstNamed(*page, name)) << name;
  };
  // This is a copy of the list as it stands now, so an index below keeps meaning the same shape
  // after others have been deleted, grouped or pasted. Shapes deleted for good are not used again.
  const auto shapes = page->TopShapes();
  // The first of these held the plain name "Pump", so the index must give up that entry and not
  // return a deleted shape.
  page->DeleteShapes({shapes[0], shapes[3]});
  expectAsTheLongWay("deleting");
  shapes[5]->SetName("Renamed");
  // A top-level shape and a sub-shape now share a name, and the top-level one must be found.
  shapes[6]->Children()[0]->SetName("Renamed");
  shapes[7]->SetName("Body");  // a top-level shape of a name sub-shapes have
  expectAsTheLongWay("renaming");
  window->SelectShape(shapes[7], TavloWindow::kSelectOnly);
  window->Selection()->Copy();
  // With its top-level holder gone, "Body" has to fall back to the first sub-shape of that name.
  page->DeleteShapes({shapes[7]});
  expectAsTheLongWay("deleting the top-level shape of that name");
  page->Paste();  // a top-level shape of a name sub-shapes have, in front
  expectAsTheLongWay("pasting it again");
  window->SelectShape(shapes[8], TavloWindow::kSelectOnly);
  window->SelectShape(shapes[9], TavloWindow::kSelectAdd);
  // Grouping moves two shapes down a level and their children down two, which changes who comes
  // first for a shared name though no name of theirs was changed.
  auto group = window->GroupSelection();
  expectAsTheLongWay("grouping");
  window->SelectShape(group, TavloWindow::kSelectOnly);
  window->Selection()->BreakGroup();
  expectAsTheLongWay("ungrouping");
  app->Idle();  // what comes before is one undo step, the deletion another
  // A top-level shape and a sub-shape of another are deleted together, so the undo must put
  // entries of both levels back in the index.
  page->DeleteShapes({shapes[11], shapes[12]->Children()[1]});
  app->Idle();
  ASSERT_TRUE(app->Undo());
  expectAsTheLongWay("undoing a deletion");
  window->SelectShape(shapes[10], TavloWindow::kSelectOnly);
  window->Selection()->Cut();
  page->Paste();
  expectAsTheLongWay("cutting and pasting");
  page->DrawRectangle(0, 0, 1, 1);
  expectAsTheLongWay("drawing");
}

TEST_F(ObjectModelTest, WindowsAnchorSubWindowsAndActivationFollowsClosing) {
  auto second = page->ShowInWindow();
  second->Activate();
  EXPECT_EQ(app->CurrentWindow(), second);
  auto bar = second->SubWindows()->Add("Datasheet Navigator", 0x8000040, ole::Variant(10), 100, 0, 300, 50);
  EXPECT_EQ(second->SubWindows()->Count(), 1);
  EXPECT_EQ(forms::Desktop::Instance().Windows().GetParent(bar->ParentHandle()), second->Handle());
  auto explorer = app->Windows()->Add("Project Explorer", 32, ole::Variant(9), 0, 0, 200, 500);
  // The four values are filled in by the call. Only width and height are checked.
  std::int32_t l, t, w, h;
  explorer->GetWindowRect(l, t, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 500);
  events->Clear();
  second->Close();
  EXPECT_TRUE(bar->IsClosed());
  EXPECT_EQ(app->CurrentWindow(), window);
  // The activation of the remaining window is the last thing reported, after the events of the
  // closing itself.
  EXPECT_EQ(events->lines.back(), "WindowActivated " + window->Caption());
  // The log writes the flags in decimal: 0x8000040 is 134217728 + 64. The sub-window was added
  // before the explorer, so it is the first entry.
  EXPECT_EQ(app->CallLog().CallsOf("TavloWindows.Add").front().args,
            "\"Datasheet Navigator\", 134217792, 10, 100, 0, 300, 50");
}

// The window that comes forward when the active one closes is the one that
// was in front before it, made earlier or later: a window activated again
// goes in front of those made after it.
TEST_F(ObjectModelTest, ClosingTheActiveWindowBringsForwardTheOneActiveBeforeIt) {
  auto later = app->Documents()->Add("");
  auto laterWindow = app->CurrentWindow();
  ASSERT_NE(laterWindow, window);
  // This puts the older window in front of the later one. If creation order decided, closing the
  // scratch window would bring forward laterWindow instead.
  window->Activate();
  auto scratch = page->ShowInWindow();
  scratch->Activate();
  scratch->Close();
  EXPECT_EQ(app->CurrentWindow(), window);
  // Without an activation in between, the newest window is the one in front.
  window->Close();
  EXPECT_EQ(app->CurrentWindow(), laterWindow);
  // The new window is shown but not activated, and still it is next in line when the active one
  // closes.
  auto newest = later->Pages()->Item(ole::Variant(1))->ShowInWindow();
  laterWindow->Close();
  EXPECT_EQ(app->CurrentWindow(), newest);
}

TEST_F(ObjectModelTest, SwitchesForRunningCommandsFailuresAndRecording) {
  EXPECT_FALSE(app->IsRunningCommand(1051));
  bool inside = false;
  // The command counts as running only while its callback runs, so the state is captured inside
  // and checked afterwards.
  app->RunCommand(1051, "Paste", [&] { inside = app->IsRunningCommand(1051); });
  EXPECT_TRUE(inside);
  EXPECT_FALSE(app->IsRunningCommand(1051));

  // The failure is set by the bare method name, while the log is asked by class and method. The
  // path need not exist, as the expected number is the one set here.
  app->CallLog().FailNext("OpenWithFlags", static_cast<ole::ErrorNumber>(0x86DB09C6u));
  EXPECT_EQ(ErrorOf([&] { app->Documents()->OpenWithFlags("/anything.kxd", 8); }),
            static_cast<ole::ErrorNumber>(0x86DB09C6u));
  app->CallLog().FailNext("ClearUndo", ole::hr::kFail);
  EXPECT_EQ(ErrorOf([&] { app->ClearUndo(); }), ole::hr::kFail);
  EXPECT_NO_THROW(app->ClearUndo());  // once only

  app->SetPromptMode(7);
  auto scratch = app->Documents()->Add("");
  scratch->OwnSheet()->InsertNamedRow(kSectionUser, "X", 0);
  // The scratch document is changed and marked unsaved, so closing it would normally be a reason
  // to ask. The log shows the prompt mode in force and that nothing was asked.
  scratch->SetIsSaved(false);
  scratch->Close();
  EXPECT_EQ(app->CallLog().CallsOf("TavloDocument.Close").back().args, "PromptMode 7, asks nothing");
  doc->PrintTilesAcross = 1;
  doc->PrintTilesDown = 1;
  doc->Print();
  ASSERT_EQ(app->PrintLog().size(), 1u);
  EXPECT_NE(app->PrintLog()[0].find("tiles 1x1"), std::string::npos);

  // A registered control class makes the embedded object of InsertControl.
  struct TextBox : ole::Dispatchable<TextBox> {
    std::string TypeName() const override { return "TextBox"; }
    static void BuildDispatchTable(ole::DispatchTable<TextBox>&) {}
  };
  // The registry is one for the whole process, so the class is taken out again at the end or later
  // tests would find it registered.
  ole::ClassRegistry::Instance().Register({"Forms.TextBox.1", "", "", [] { return std::make_shared<TextBox>(); }});
  auto control = page->InsertControl("Forms.TextBox.1", 8192);
  EXPECT_EQ(control->Object()->TypeName(), "TextBox");
  ole::ClassRegistry::Instance().Unregister("Forms.TextBox.1");
  EXPECT_EQ(app->CallLog().CallsOf("TavloPage.InsertControl").back().args, "\"Forms.TextBox.1\", 8192");
}

TEST_F(ObjectModelTest, QuitAsksNothingAndClosesEverything) {
  // An unsaved document would be a reason to ask before quitting.
  doc->SetIsSaved(false);
  app->Quit();
  EXPECT_EQ(events->lines.front(), "BeforeQuit");
  EXPECT_EQ(app->Documents()->Count(), 0);
  EXPECT_EQ(app->CurrentWindow(), nullptr);
  // The fixture still holds the page, so the object is alive in memory. Using it after the quit
  // must raise the deleted error.
  EXPECT_EQ(ErrorOf([&] { page->Shapes()->Count(); }), kErrorDeleted);
}

}  // namespace
}  // namespace tavlo::testing
