// Tab strip, image list, progress bar, clipboard, printer and the screen.
#include <gtest/gtest.h>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/ControlRef.h"
#include "Forms/Controls/ImageList.h"
#include "Forms/Controls/ProgressBar.h"
#include "Forms/Controls/TabStrip.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/Frame.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

class OptionsForm : public Form {
 public:
  explicit OptionsForm(EventLog& log) : Form("dlgOptions"), log_(log) {}
  ControlRef<TabStrip> tabs{this, "tabOptions"};
  ControlRef<ImageList> images{this, "imlNotice"};

 protected:
  void Build() override {
    auto t = Add<TabStrip>("tabOptions");
    t->Move(120, 120, 5000, 3000);
    for (const char* caption : {"Drawing", "Datasheet", "Advanced"}) t->AddTab(caption);
    t->Click.Connect([this] { log_.Add("Click(" + std::to_string(tabs->SelectedIndex()) + ")"); });
    Add<ImageList>("imlNotice")->Add(Picture{103, 36, 36, 4, {}});
  }
  void Form_Paint() override { images->Draw(1, hDC(), 140, 200, imlTransparent); }

 private:
  EventLog& log_;
};

class Controls : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    form = Form::New<OptionsForm>(log);
  }
  void TearDown() override {
    form.reset();
    FreshDesktop::TearDown();
  }
  EventLog log;
  std::shared_ptr<OptionsForm> form;
};

TEST_F(Controls, TabStripSelectionRaisesClickByCodeAndByClick) {
  EXPECT_EQ(form->tabs->SelectedIndex(), 1);
  form->tabs->SelectedIndex(2);
  form->tabs->SelectedIndex(2);
  form->Show();
  form->tabs->UserClickTab(3);
  EXPECT_EQ(log.Joined(), "Click(2) Click(3)");
  EXPECT_THROW(form->tabs->UserClickTab(4), ole::AutomationError);
}

TEST_F(Controls, TabStripClientAreaTakesPageFrames) {
  TabStrip& t = form->tabs.Get();
  EXPECT_EQ(t.ClientLeft(), 150);
  EXPECT_EQ(t.ClientTop(), 120 + 360 + 30);
  EXPECT_EQ(t.ClientWidth(), 4940);
  EXPECT_EQ(t.ClientHeight(), 3000 - 360 - 60);
  auto frame = form->Add<Frame>("TabFrame", 0);
  frame->Container(&t);
  frame->Move(t.ClientLeft(), t.ClientTop(), t.ClientWidth(), t.ClientHeight());
  frame->ZOrder(0);
  EXPECT_EQ(frame->ZPosition(), 0u);
}

TEST_F(Controls, ImageListDrawsIntoTheFormWhenItPaints) {
  form->Show();
  EXPECT_EQ(desktop().Graphics().Drawing(form->hWnd()),
            std::vector<std::string>{"Image bitmap103 at 140,200 transparent"});
  EXPECT_THROW(form->images->Add(Picture{101, 16, 16, 4, {}}),
               ole::AutomationError);  // another size
  EXPECT_THROW(form->images->Draw(2, form->hDC(), 0, 0), ole::AutomationError);
}

TEST_F(Controls, ProgressBarKeepsItsValueInRange) {
  auto bar = form->Add<ProgressBar>("prgBar");
  bar->Max(10);
  bar->Value(10);
  EXPECT_THROW(bar->Value(11), ole::AutomationError);
  EXPECT_THROW(bar->Min(10), ole::AutomationError);
  bar->Max(5);
  EXPECT_EQ(bar->Value(), 5);
}

TEST_F(FreshDesktop, ClipboardHoldsTextUntilCleared) {
  Clipboard& clip = desktop().GetClipboard();
  EXPECT_FALSE(clip.GetFormat(vbCFText));
  clip.SetText("a\tb\rc\td");
  EXPECT_EQ(clip.GetText(), "a\tb\rc\td");
  EXPECT_TRUE(clip.GetFormat(vbCFText));
  clip.Clear();
  EXPECT_EQ(clip.GetText(), "");
}

TEST_F(FreshDesktop, AClipboardHeldByAnotherProgramFailsEveryAccess) {
  Clipboard& clip = desktop().GetClipboard();
  clip.SetText("kept");
  clip.SetHeldByOtherProgram(true);
  for (const auto& access : std::vector<std::function<void()>>{
           [&] { clip.SetText("x"); }, [&] { (void)clip.GetText(); }, [&] { clip.Clear(); }}) {
    try {
      access();
      ADD_FAILURE() << "no error";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), err::kClipboardBusy);
    }
  }
  clip.SetHeldByOtherProgram(false);
  EXPECT_EQ(clip.GetText(), "kept");
}

TEST_F(FreshDesktop, PrinterJobsAreRecordedAndNoPrinterFails) {
  Printer& printer = desktop().GetPrinter();
  printer.Submit(PrintJob{"", "Pump P-101.kxd", 2, "page 1"});
  ASSERT_EQ(printer.Jobs().size(), 1u);
  EXPECT_EQ(printer.Jobs()[0].printer, printer.DeviceName());
  printer.SetDefault("");
  EXPECT_THROW(printer.DeviceName(), ole::AutomationError);
  EXPECT_THROW(printer.Submit(PrintJob{}), ole::AutomationError);
  EXPECT_EQ(printer.Jobs().size(), 1u);
}

TEST_F(FreshDesktop, ScreenConvertsTwipsAndPixels) {
  Screen& screen = desktop().GetScreen();
  EXPECT_EQ(screen.Width(), 1280 * 15);
  EXPECT_DOUBLE_EQ(screen.ScaleX(100, vbPixels, vbTwips), 1500);
  EXPECT_DOUBLE_EQ(screen.ScaleY(1440, vbTwips, vbInches), 1);
  screen.SetSize(800, 600);
  EXPECT_EQ(screen.Height(), 9000);
  EXPECT_THROW(screen.SetSize(0, 600), ole::AutomationError);
  EXPECT_THROW(screen.ScaleX(1, vbUser, vbTwips), ole::AutomationError);
}

}  // namespace
}  // namespace forms::testing
