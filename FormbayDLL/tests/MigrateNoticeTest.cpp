// The "Migrating Shape" notice and command 11: a shape of the previous
// version dropped on a drawing reaches the dialogs library through the real
// event sink and dispatcher, is migrated at once, and the notice is shown
// until the user ticks its box and presses Ok.
#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "CorvaDLL/CEventSink.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Conversion/dlgMigrateShape.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Conversion/MigrationNotices.h"
#include "Forms/Controls/ImageList.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloUserActions.h"
#include "TestSupport/CoreHost.h"

namespace formbay::test {
namespace {

// Drops a master of an old stencil on the active drawing and checks both results: the shape,
// already converted when the drop returns, and the notice form that appears. SetUp installs the
// library's real conversion and notice, opens drawing and stencil, and attaches the event sink
// that carries the drop to the dispatcher. The notices and the Off flag live in the library's
// migration state, so they last from one drop to the next and vanish when the library is made
// again. Shown picks the visible notices out of that state, and the tests count them after drops
// and presses of Ok.
class MigrateNoticeTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    // Both entries have to be set before the first drop, which converts the shape and then shows
    // the notice.
    Context().Factory.ConvertShapes = LibraryDialogFactory(ContextRef()).ConvertShapes;
    Context().Factory.MigrateShape = LibraryDialogFactory(ContextRef()).MigrateShape;
    ActiveDrawing("Unit 100.kxd");
    // Taken while the drawing is the current window, before the stencil is opened.
    window = host->CurrentWindow();
    oldStencil = OpenPreviousVersion("Previous Version.kxs");
    // Makes the drawing active again, as opening the stencil can bring another window to the
    // front.
    window->Activate();
    // Attached last, so that opening the drawing and the stencil above is not reported through it.
    core->EventSink = corva::CEventSink::Create(core);
  }
  void TearDown() override {
    // Released first, in the reverse order of SetUp, so the fixture is taken down with no sink
    // listening.
    core->EventSink.reset();
    ConversionFixture::TearDown();
  }
  // The notices on screen.
  std::vector<std::shared_ptr<forms::Form>> Shown() const {
    std::vector<std::shared_ptr<forms::Form>> shown;
    // Ok hides a notice without unloading it, so an answered one can still be in this list and has
    // to be filtered out by visibility.
    for (const auto& notice : Context().Migration->Shown)
      if (notice->IsLoaded() && notice->Visible()) shown.push_back(notice);
    return shown;
  }
  // Returns the placed shape after the events of the drop have been handled, so the caller can
  // check its conversion at once.
  std::shared_ptr<tavlo::TavloShape> Drop() {
    return tavlo::TavloUserActions::DropMaster(window, oldStencil->Masters()->ItemByName("Old Tank"), 4, 4);
  }

  std::shared_ptr<tavlo::TavloWindow> window;
  std::shared_ptr<tavlo::TavloDocument> oldStencil;
};

TEST_F(MigrateNoticeTest, TheNoticeShowsUntilTheUserTicksItsBox) {
  enum Step { kDrop, kOkTicked, kOkClear };
  struct Case {
    const char* what;
    Step step;
    std::size_t shown;  // notices on screen afterwards
    bool off;           // MigrationNotices.Off afterwards
  };
  // The rows form one story and cannot be reordered, because notices and the Off flag carry over:
  // two drops give 1 and 2 notices, a clear Ok leaves 1, a ticked Ok leaves 0, and the last drop
  // adds none.
  const Case cases[] = {
      {"the first drop", kDrop, 1, false},
      {"a second drop before the first notice is answered", kDrop, 2, false},
      {"Ok with the box clear", kOkClear, 1, false},
      {"Ok with the box ticked", kOkTicked, 0, true},
      {"a drop after the box was ticked", kDrop, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.step == kDrop) {
      const auto depth = handler->ScopeDepth();
      const auto shape = Drop();
      EXPECT_EQ(handler->ScopeDepth(), depth);
      // Checked after the box was ticked as well: ticking it silences the notice but must not stop
      // the conversion.
      EXPECT_EQ(VersionOf(*shape), 6);
      EXPECT_EQ(shape->Text(), "P-101");
      EXPECT_TRUE(shape->HasCell("User._ShapeSelected"));
    } else {
      // Takes the last visible notice, so the rows before must have left at least one; back() of
      // an empty list is undefined.
      const auto notice = Shown().back();
      // The box is set before Ok is pressed, because pressing Ok is what brings its value into the
      // Off flag.
      notice->Get<forms::CheckBox>("chkNotAgain").Value(c.step == kOkTicked ? forms::vbChecked : forms::vbUnchecked);
      notice->Get<forms::CommandButton>("cmdOk").UserClick();
      EXPECT_TRUE(notice->IsLoaded());  // hidden, not unloaded
    }
    EXPECT_EQ(Shown().size(), c.shown);
    EXPECT_EQ(Context().Migration->Off, c.off);
  }
}

TEST_F(MigrateNoticeTest, AClearedBoxBringsTheNoticeBackAndSoDoesTheNextLibrary) {
  Drop();
  auto notice = Shown().back();
  notice->Get<forms::CommandButton>("cmdOk").UserClick();
  Drop();
  // One and not two: the notice answered above is hidden and no longer counts.
  ASSERT_EQ(Shown().size(), 1u);
  notice = Shown().back();
  notice->Get<forms::CheckBox>("chkNotAgain").Value(forms::vbChecked);
  notice->Get<forms::CommandButton>("cmdOk").UserClick();
  ASSERT_TRUE(Context().Migration->Off);

  // The library is made again, as after the host started again.
  const DialogsContextRef context = ContextRef();
  // The handler has to let go of the library before the reset below; a share kept there would hold
  // the library and its context alive.
  handler->RemoveNotificationClient(formbay);
  formbay.reset();
  EXPECT_TRUE(context.expired());  // the notices went with the library
  formbay = std::make_shared<CFormbay>();
  formbay->Initialize(handler, globals, ledgery);
  // The choice is kept in the library's memory only, so a new library starts with the notice
  // switched on.
  EXPECT_FALSE(Context().Migration->Off);
  Drop();
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(MigrateNoticeTest, TheNoticeIsLaidOutWithItsPicture) {
  Drop();
  forms::Form* found = forms::Desktop::Instance().FindForm("dlgMigrateShape");
  ASSERT_TRUE(found);
  auto& notice = *found;
  EXPECT_EQ(notice.Caption(), "Migrating Shape");
  EXPECT_EQ(notice.BorderStyle(), forms::vbFixedDialog);
  EXPECT_FALSE(notice.MinButton());
  EXPECT_FALSE(notice.MaxButton());
  EXPECT_FALSE(notice.ShowInTaskbar());
  EXPECT_EQ(notice.StartUpPosition(), forms::vbStartUpScreen);
  EXPECT_EQ(notice.ScaleWidth(), 5475);
  EXPECT_EQ(notice.ScaleHeight(), 2760);
  struct Text {
    const char* name;
    const char* caption;
    std::int32_t top, height;
  };
  for (const Text& t : {Text{"Label1", "You have dropped a shape from a previous version of Tavlo.", 120, 255},
                        Text{"Label2",
                             "Use the Shape Conversion Wizard to convert the stencil to Tavlo 2000 for better "
                             "performance.",
                             480, 495},
                        Text{"Label3", "To run the wizard, go to the Kesmar menu and select Shape Conversion Wizard.",
                             1080, 495}}) {
    const auto& label = notice.Get<forms::Label>(t.name);
    EXPECT_EQ(label.Caption(), t.caption);
    // The four numbers are compared as one list, so a failure prints the whole rectangle of the
    // label.
    EXPECT_EQ(std::vector<std::int32_t>({label.Left(), label.Top(), label.Width(), label.Height()}),
              (std::vector<std::int32_t>{960, t.top, 4335, t.height}))
        << t.name;
  }
  // The grey line at 1665 and the white one 15 units below it, at 1680, together look like an
  // engraved separator.
  EXPECT_EQ(notice.Get<forms::Line>("Line2").BorderColor(), 0x00808080);
  EXPECT_EQ(notice.Get<forms::Line>("Line2").Y1(), 1665);
  EXPECT_EQ(notice.Get<forms::Line>("Line1").BorderColor(), 0x00FFFFFF);
  EXPECT_EQ(notice.Get<forms::Line>("Line1").Y2(), 1680);
  const auto& box = notice.Get<forms::CheckBox>("chkNotAgain");
  EXPECT_EQ(box.Caption(), "&Do not show me this message again.");
  EXPECT_EQ(box.Value(), forms::vbUnchecked);
  const auto& ok = notice.Get<forms::CommandButton>("cmdOk");
  EXPECT_EQ(ok.Caption(), "Ok");
  EXPECT_TRUE(ok.Default());
  EXPECT_EQ(std::vector<std::int32_t>({ok.Left(), ok.Top(), ok.Width(), ok.Height()}),
            (std::vector<std::int32_t>{2160, 2280, 1155, 375}));

  const auto& images = notice.Get<forms::ImageList>("ImageList1");
  // Has to hold before the picture is read; the list counts its pictures from 1.
  ASSERT_EQ(images.Count(), 1);
  EXPECT_EQ(images.Picture(1).resourceId, 103);
  EXPECT_EQ(images.Picture(1).width, 36);
  EXPECT_EQ(images.Picture(1).height, 36);
  EXPECT_EQ(images.Picture(1).bitsPerPixel, 4);
  // A row of 36 pixels at 4 bits is 144 bits or 18 bytes, padded to a multiple of 4 as bitmap rows
  // are, which gives 20. With 36 rows that makes 720 bytes.
  EXPECT_EQ(images.Picture(1).bits.size(), 36u * 20u);
  auto& graphics = forms::Desktop::Instance().Graphics();
  // Drops what was drawn when the notice first appeared, so the list below holds the output of
  // this one Refresh.
  graphics.ClearDrawing(notice.hWnd());
  notice.Refresh();
  EXPECT_EQ(graphics.Drawing(notice.hWnd()), std::vector<std::string>{"Image bitmap103 at 140,200 transparent"});
}

}  // namespace
}  // namespace formbay::test
