// The hit test of the drawing model: which model shape a shape touches or a
// page point lies on, among overlapping, selected and grouped shapes, and
// the searched shape's selection mark on every road out of the search.
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/KSEnums.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryFixture.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {
namespace {

// Three squares share one page: `back` spans 2 to 4, `front` 3 to 5 and `searched` 3.4 to 3.8 in
// both directions. `searched` lies wholly inside the overlap of the other two, so the point (3.5,
// 3.5) is in all three.
class SpatialSearchTest : public SheetryFixture {
 protected:
  void SetUp() override {
    SheetryFixture::SetUp();
    auto drawing = ProjectDrawing("Unit 1");
    ModelDrawing(drawing);
    window = host->CurrentWindow();
    page = drawing->PageList().front();
    back = EngineeringShape(*page, 2, 2, 4, 4);
    front = EngineeringShape(*page, 3, 3, 5, 5);
    searched = EngineeringShape(*page, 3.4, 3.4, 3.8, 3.8);
    for (const auto& shape : {back, front, searched}) Bind(shape);
    Track();
  }
  // The window tracking looks at the window's selection as it is now.
  void Track() {
    // The tests change the selection on the window itself, so they call this again after each
    // change and before the next search.
    Context().AppContext().zf_WindowActivated(window);
    Context().AppContext().zf_SelectionChanged(window);
  }
  std::shared_ptr<tavlo::TavloShape> HostOf(const std::shared_ptr<CPIDShape>& found) {
    // An empty result becomes a null host shape, so a comparison fails cleanly when nothing was
    // found.
    return found ? found->TavloShape() : nullptr;
  }
  double Mark(const std::shared_ptr<tavlo::TavloShape>& shape) {
    return shape->CellNumber("User._ShapeSelected");
  }

  std::shared_ptr<tavlo::TavloWindow> window;
  std::shared_ptr<tavlo::TavloPage> page;
  std::shared_ptr<tavlo::TavloShape> back, front, searched;
};

TEST_F(SpatialSearchTest, TheFrontMostUnselectedShapeIsFoundNeverTheSearchedOne) {
  // The point (0, 0) lies on none of the shapes, yet `front` is found: with the first flag false
  // the search goes by the shape's own place. With it true the given point counts.
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 0, 0, false, false)), front);
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 3.5, 3.5, true, false)), front);
  window->SelectShape(front, tavlo::TavloWindow::kSelectOnly);
  Track();
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 0, 0, false, false)), back);
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 3.5, 3.5, true, false)), back);
  window->SelectShape(back, tavlo::TavloWindow::kSelectAdd);
  Track();
  // With `front` and `back` both selected no candidate is left, although the point also lies
  // inside `searched` itself.
  EXPECT_FALSE(KSSpatialSearch(Context(), searched, 3.5, 3.5, true, false));
  EXPECT_NE(Mark(searched), 0);
}

TEST_F(SpatialSearchTest, WithOutlineOnlyAPointInsideButOffTheOutlineHitsNothing) {
  // The point (2.5, 2.5) is inside `back` alone, since `front` starts at 3. It is half a unit from
  // the nearest edge, while (2, 2.5) is on the edge x = 2.
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 2.5, 2.5, true, false)), back);
  EXPECT_FALSE(KSSpatialSearch(Context(), searched, 2.5, 2.5, true, true));
  EXPECT_EQ(HostOf(KSSpatialSearch(Context(), searched, 2, 2.5, true, true)),
            back);  // on its left edge
}

TEST_F(SpatialSearchTest, AFailedSearchIsLoggedFindsNothingAndLeavesTheShapeMarked) {
  // Makes the host call behind the point search fail, so the error has to come up through
  // KSSpatialSearch.
  host->CallLog().FailNext("TavloPage.ShapesNearPoint", ole::hr::kFail, "The page is busy.");
  EXPECT_FALSE(KSSpatialSearch(Context(), searched, 3.5, 3.5, true, false));
  const auto logged = LogOf(corva::KSLogTypeError, "Error performing Hit Test for PIDShape.");
  ASSERT_EQ(logged.size(), 1u);
  // The details must hold both the host's own error text and the call with its arguments.
  EXPECT_NE(logged[0].details.find("The page is busy."), std::string::npos);
  EXPECT_NE(
      logged[0].details.find("KSSpatialSearch(" + searched->Name() + ", 3.5, 3.5, True, False)"),
      std::string::npos);
  EXPECT_NE(Mark(searched), 0);
}

TEST_F(SpatialSearchTest, AShapeOutsideTheModelIsNotSearchedFor) {
  auto plain = page->DrawRectangle(3.5, 3.5, 3.6, 3.6);
  EXPECT_FALSE(KSSpatialSearch(Context(), plain, 0, 0, false, false));
  // The counts add up within the test: the unbound shape logs one error here, and the null shape
  // below brings the total to two.
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error performing Hit Test for PIDShape.").size(), 1u);
  EXPECT_TRUE(plain->GuidText().empty());  // the look-up gave it no GUID
  EXPECT_FALSE(KSSpatialSearch(Context(), nullptr, 0, 0, false, false));
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error performing Hit Test for PIDShape.").size(), 2u);
}

}  // namespace
}  // namespace sheetry::test
