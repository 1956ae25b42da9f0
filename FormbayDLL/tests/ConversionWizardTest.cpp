// The conversion wizard's controller and its first two pages through the
// command client: the pages each run visits, Back, the readings that keep
// a page, the conversion step, the end of a run however it ends, and where
// the pages are placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>

#include "Automation/AutomationError.h"
#include "Automation/ClassRegistry.h"
#include "Automation/Locale.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Wizard/WizardPage.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/PictureBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::Form;
using forms::OptionButton;

// Indexed by page number less one: kPages[3] is page 4, "frm4Stencil".
constexpr const char* kPages[] = {"frm1Start", "frm2Source", "frm3Files", "frm4Stencil",
                                  "frm5Datasheets", "frm6Fields", "frm7Finish"};
// Not the name of a control. Answer compares it by content, after copying the step's button into a
// std::string, and calls UserClose instead of clicking a button.
constexpr const char* kClose = "close box";

// What a person does on one page: the source option chosen first (page 2),
// then a button, or the close box.
struct Step {
  // The tables fill these fields by position, so their order matters: {"frm5Datasheets",
  // "cmdBack", -1, {}, true} sets clearSelection.
  const char* page;
  const char* button;
  // Index into the optSource buttons: 0 for CAD files, 1 for a stencil, 2 for the selection. A
  // negative value clicks no option and leaves the page's present choice standing.
  std::int16_t option = -1;
  // Runs ahead of every other action of the step, so it sees the page as it was displayed. Tests
  // put their checks on a page's controls here, because the pages are gone once RunWizard returns.
  std::function<void(Form&)> before = {};
  bool clearSelection = false;  // the user clears the drawing's selection meanwhile
  bool closeSource = false;     // the source stencil is closed meanwhile
};

// Where the wizard's shapes come from in a case.
enum class Source { kPlainStencil, kEquipmentStencil, kEmptyStencil, kSelection };

// Drives a whole wizard run without a user. Script stores the answers and hooks Answer into
// everyPage; Answer then takes one step for each page displayed and notes the page in seen.
// UseSource, where a test calls it, fills prepare, which puts the source into the wizard's state.
// All of this has to be in place before RunWizard is called, since the answers are given while it
// runs.
class ConversionWizardTest : public WizardFixture {
 protected:
  // Answers the pages as the steps say; each display is noted with the
  // pages visited at that moment ("frm4Stencil 124").
  void Script(std::vector<Step> steps) {
    // Replaces whatever an earlier run left over, so a test can call Script again in a loop. It
    // does not empty seen; a test that compares seen after several runs must clear it itself.
    steps_.assign(steps.begin(), steps.end());
    everyPage = [this](Form& form) { Answer(form); };
  }
  void Answer(Form& form) {
    // Noted before the step is looked at, so a page nobody expected still shows up in seen.
    seen.push_back(form.Name() + " " + wizard->VisitedPages());
    // Cancelling after the failure lets the run come to an end instead of leaving the page without
    // an answer.
    if (steps_.empty()) {
      ADD_FAILURE() << "no step left for " << form.Name();
      form.Get<CommandButton>("cmdCancel").UserClick();
      return;
    }
    // The step is copied and removed before anything is clicked. Should a click bring up the next
    // page before it returns, that page finds its own step at the front, and this one does not
    // refer to a removed element.
    Step step = steps_.front();
    steps_.pop_front();
    // A mismatch does not stop the step: its button is still looked up and clicked on the page
    // that is actually showing.
    EXPECT_EQ(form.Name(), step.page);
    if (step.before) step.before(form);
    if (step.clearSelection) host->CurrentWindow()->ClearSelection();
    if (step.closeSource) source_->Close();
    if (step.option >= 0) form.Get<OptionButton>("optSource", step.option).UserClick();
    const std::string button = step.button;
    // Going on from the stencil page needs the source picked, and from the
    // types page a shape given a type (one without a datasheet).
    if (form.Name() == "frm4Stencil" && button == "cmdNext" && source_ &&
        form.Get<forms::ComboBox>("cmbStencilList").Text().empty())
      PickOpenStencil(form, source_->Name());
    // Only the first row is examined and only row 1 is given a type, which is enough to go on. The
    // button names must match the controls: cmdFinsh on page 5, but cmdFinish on page 7.
    if (form.Name() == "frm5Datasheets" && (button == "cmdNext" || button == "cmdFinsh") &&
        GridRows(form).front().find("||") != std::string::npos)
      ChooseType(form, 1, "Annotation");
    if (button == kClose)
      form.UserClose();
    else
      form.Get<CommandButton>(step.button).UserClick();
  }
  // The wizard's source: a stencil of the run, or a drawing window holding a
  // selected shape.
  void UseSource(Source source) {
    // Stays null for kSelection. source_ is then null too, and Answer never tries to pick a
    // stencil.
    std::shared_ptr<tavlo::TavloDocument> document;
    switch (source) {
      case Source::kPlainStencil:
        // The shape's name matters: the failed conversion case expects the message "Error adding
        // functions to shape: Box".
        PlainMaster("Box");
        document = stencil;
        break;
      case Source::kEquipmentStencil: document = Installed("Kesmar Equipment"); break;
      case Source::kEmptyStencil: document = host->Documents()->Add("kxs"); break;
      case Source::kSelection: SelectOneShape(); break;
    }
    source_ = document;
    // The document is captured by value because this hook runs later, when the local variable no
    // longer exists.
    prepare = [document](WizardState& s) {
      s.Stencil.SourceDocument = document;
      // On a run through page 2, Next there sets the kind again from the chosen option, so this
      // value does not decide a kSelection case.
      s.Source.SourceKind = kCWSourceStencil;  // what the stencil page will set
      // Not empty on purpose of the check in ExpectEnded, which can only show that the end of a
      // run clears the name if there was one to clear.
      s.Files.SourceFile = "/nowhere/symbols.dxf";
    };
  }
  // A drawing window of the project, active, with one shape selected.
  std::shared_ptr<tavlo::TavloWindow> SelectOneShape() {
    // The counter gives each drawing its own name, "Unit 1.kxd", then "Unit 2.kxd", since one test
    // may ask for several.
    ActiveDrawing("Unit " + std::to_string(++drawings_) + ".kxd");
    const auto window = host->CurrentWindow();
    const auto shape = window->Page()->DrawRectangle(1, 1, 2, 2);
    window->SelectShape(shape, tavlo::TavloWindow::kSelectOnly);
    return window;
  }
  // The message boxes' texts cut to the length of the expected ones.
  static std::vector<std::string> Starts(const std::vector<std::string>& texts,
                                         const std::vector<std::string>& expected) {
    // Example: against the expected "Datasheet assignments updated." a longer text is cut to those
    // 30 characters. A text with no expected counterpart is kept whole, and the number of texts is
    // unchanged, so one message too many or too few still fails the comparison.
    std::vector<std::string> cut;
    for (std::size_t i = 0; i < texts.size(); ++i)
      cut.push_back(i < expected.size() ? texts[i].substr(0, expected[i].size()) : texts[i]);
    return cut;
  }
  // The end of a run happened: position stored, pages unloaded, no source file.
  void ExpectEnded(const char* bottomKey) {
    // The key tells the wizards apart: "SCWBottom" for shape conversion, "ADWBottom" for assigning
    // datasheets.
    EXPECT_FALSE(Workspace(bottomKey).empty());
    for (std::int16_t page = 1; page <= 7; ++page) EXPECT_EQ(wizard->Page(page), nullptr) << page;
    EXPECT_EQ(wizard->State().Files.SourceFile, "");
  }

  std::vector<std::string> seen;
  // The stencil the stencil page picks when a step goes on from it.
  std::shared_ptr<tavlo::TavloDocument> source_;

 private:
  // Answers still to be given, the next one in front.
  std::deque<Step> steps_;
  int drawings_ = 0;
};

// Must build the same text as Answer does: Seen("frm4Stencil", "14") gives "frm4Stencil 14".
std::string Seen(const char* page, const char* visited) { return std::string(page) + " " + visited; }

// The Shape Conversion Wizard's last page needs a stencil name to finish.
void NameTheStencil(Form& page) { page.Get<forms::TextBox>("txtFilename").UserReplace("Converted"); }

// One scripted run and what it must leave behind. steps and seen go in parallel, one entry of seen
// for each step, because a page shown again after a refusal or a failure needs an answer of its
// own.
struct SequenceCase {
  const char* name;
  bool conversion;
  Source source;
  std::vector<Step> steps;
  std::vector<std::string> seen;
  std::vector<std::string> messages;  // the start of each message shown
  // True only when the run did its work; decides whether a refresh of the explorer is expected.
  bool completed;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// The digits after a page name are the path so far, not a log of all displays. Next appends the
// new page and Back removes the current one: "124567" becomes "12456" when page 7 goes back to
// page 6. Pages that a run skips are absent, so a selection goes from "12" straight to "125" and
// assigning datasheets from "1" to "14". When Next is refused, the same page is displayed again
// with the same digits, as with the empty stencil, where "124" comes twice.
const std::vector<SequenceCase>& SequenceCases() {
  // In AnEmptySelectionKeepsPageTwo the selection is cleared on page 5 just before Back. The
  // following Next on page 2 names no option because option 2 is still chosen, and it fails to
  // read shapes. The expected message stops at its line break, so whatever detail follows is not
  // compared.
  static const std::vector<SequenceCase> cases = {
      {"AssignDatasheetsVisitsOneFourFiveSeven", false, Source::kEquipmentStencil,
       {{"frm1Start", "cmdNext"}, {"frm4Stencil", "cmdNext"}, {"frm5Datasheets", "cmdNext"},
        {"frm7Finish", "cmdNext"}},
       {Seen("frm1Start", "1"), Seen("frm4Stencil", "14"), Seen("frm5Datasheets", "145"),
        Seen("frm7Finish", "1457")},
       {"Datasheet assignments updated."}, true},
      {"AssignDatasheetsFinishesOnPageFive", false, Source::kEquipmentStencil,
       {{"frm1Start", "cmdNext"}, {"frm4Stencil", "cmdNext"}, {"frm5Datasheets", "cmdFinsh"}},
       {Seen("frm1Start", "1"), Seen("frm4Stencil", "14"), Seen("frm5Datasheets", "145")},
       {"Datasheet assignments updated."}, true},
      {"AssignDatasheetsBackOnPageFourShowsPageOne", false, Source::kEquipmentStencil,
       {{"frm1Start", "cmdNext"}, {"frm4Stencil", "cmdBack"}, {"frm1Start", "cmdCancel"}},
       {Seen("frm1Start", "1"), Seen("frm4Stencil", "14"), Seen("frm1Start", "1")}, {}, false},
      {"ShapeConversionFromAStencilAndBackOnPageSeven", true, Source::kPlainStencil,
       {{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", 1}, {"frm4Stencil", "cmdNext"},
        {"frm5Datasheets", "cmdNext"}, {"frm6Fields", "cmdNext"}, {"frm7Finish", "cmdBack"},
        {"frm6Fields", "cmdNext"}, {"frm7Finish", "cmdFinish", -1, NameTheStencil}},
       {Seen("frm1Start", "1"), Seen("frm2Source", "12"), Seen("frm4Stencil", "124"),
        Seen("frm5Datasheets", "1245"), Seen("frm6Fields", "12456"), Seen("frm7Finish", "124567"),
        Seen("frm6Fields", "12456"), Seen("frm7Finish", "124567")},
       {"Shape conversion finished."}, true},
      {"ShapeConversionOfTheSelection", true, Source::kSelection,
       {{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", 2}, {"frm5Datasheets", "cmdNext"},
        {"frm6Fields", "cmdNext"}, {"frm7Finish", "cmdNext", -1, NameTheStencil}},
       {Seen("frm1Start", "1"), Seen("frm2Source", "12"), Seen("frm5Datasheets", "125"),
        Seen("frm6Fields", "1256"), Seen("frm7Finish", "12567")},
       {"Shape conversion finished."}, true},
      {"NothingConvertibleKeepsPageFourAndBackGoesToPageTwo", true, Source::kEmptyStencil,
       {{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", 1}, {"frm4Stencil", "cmdNext"},
        {"frm4Stencil", "cmdBack"}, {"frm2Source", "cmdCancel"}},
       {Seen("frm1Start", "1"), Seen("frm2Source", "12"), Seen("frm4Stencil", "124"),
        Seen("frm4Stencil", "124"), Seen("frm2Source", "12")},
       {"There are no shapes which can be converted to Kesmar shapes in this stencil."}, false},
      {"AnEmptySelectionKeepsPageTwo", true, Source::kSelection,
       {{"frm1Start", "cmdNext"},
        {"frm2Source", "cmdNext", 2},
        {"frm5Datasheets", "cmdBack", -1, {}, true},
        {"frm2Source", "cmdNext"},
        {"frm2Source", "cmdCancel"}},
       {Seen("frm1Start", "1"), Seen("frm2Source", "12"), Seen("frm5Datasheets", "125"),
        Seen("frm2Source", "12"), Seen("frm2Source", "12")},
       {"An error occurred while reading shapes: \r\n"}, false},
      // The engine fails: its source stencil went away before Finish.
      {"AFailedConversionShowsPageSevenAgain", true, Source::kPlainStencil,
       {{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", 1}, {"frm4Stencil", "cmdNext"},
        {"frm5Datasheets", "cmdNext"}, {"frm6Fields", "cmdNext"},
        {"frm7Finish", "cmdFinish", -1, NameTheStencil, false, true}, {"frm7Finish", "cmdCancel"}},
       {Seen("frm1Start", "1"), Seen("frm2Source", "12"), Seen("frm4Stencil", "124"),
        Seen("frm5Datasheets", "1245"), Seen("frm6Fields", "12456"), Seen("frm7Finish", "124567"),
        Seen("frm7Finish", "124567")},
       {"Error adding functions to shape: Box",
        "Your task cannot be completed. In the wizard, choose Back to make a change, or Cancel to "
        "exit the wizard."},
       false},
  };
  return cases;
}

class WizardSequenceTest : public ConversionWizardTest,
                           public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(WizardSequenceTest, PagesFollowTheAnswersAndTheRunEndsByItsOutcome) {
  const SequenceCase& c = GetParam();
  UseSource(c.source);
  Script(c.steps);
  // Comes after the source is set up, so that Shown() is compared for the run alone.
  ForgetMessages();
  // True does not mean that anything was converted: cancelled runs and the failed conversion
  // return it as well. It is false when an error escapes from the run, as
  // AnErrorInsideTheRunEndsItAndReachesTheCommandClient shows.
  EXPECT_TRUE(RunWizard(c.conversion));
  EXPECT_EQ(seen, c.seen);
  EXPECT_EQ(Starts(Shown(), c.messages), c.messages);
  // Besides what the run's failure logs, at most the converter that none
  // registered and the progress display, which the test's host cannot show.
  for (const auto& e : NewErrors())
    EXPECT_TRUE(e.text.starts_with("Could not create the CAD converter") || e.text == "Unable to show progress bar." ||
                e.text.starts_with("Error adding functions to shape: "))
        << e.text;
  // The refresh is queued to run last, once, and only after a completed run.
  EXPECT_TRUE(recorder->Of(corva::KSCmd_RefreshExplorer).empty());
  // Until the queues are run the refresh has not been received, which is why the recorder is
  // checked both before and after this call.
  RunQueues();
  EXPECT_EQ(recorder->Of(corva::KSCmd_RefreshExplorer).size(), c.completed ? 1u : 0u);
  if (c.completed) {
    EXPECT_EQ(recorder->Numbers().back(), corva::KSCmd_RefreshExplorer);
  }
  ExpectEnded(c.conversion ? "SCWBottom" : "ADWBottom");
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, WizardSequenceTest, ::testing::ValuesIn(SequenceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The way to each page of the Shape Conversion Wizard: from a stencil, or
// from CAD files to page 3.
std::vector<Step> WayTo(int page) {
  // Holds the steps that lead up to the page, without one for the page itself. Page 1 gives an
  // empty list; page 6 gives pages 1, 2, 4 and 5.
  std::vector<Step> way;
  if (page >= 2) way.push_back({"frm1Start", "cmdNext"});
  // Tested with == because page 3 is a side branch: the ways to pages 4 to 7 choose option 1 on
  // page 2 and never pass it.
  if (page == 3) way.push_back({"frm2Source", "cmdNext", 0});
  if (page >= 4) way.push_back({"frm2Source", "cmdNext", 1});
  if (page >= 5) way.push_back({"frm4Stencil", "cmdNext"});
  if (page >= 6) way.push_back({"frm5Datasheets", "cmdNext"});
  if (page >= 7) way.push_back({"frm6Fields", "cmdNext"});
  return way;
}

// Makes 14 runs in one fixture, two ways of leaving on each of seven pages, so everything that
// gathers up between runs has to be reset inside the loop.
TEST_F(ConversionWizardTest, CancelOrTheCloseBoxOnAnyPageEndsTheRunWithoutAMessage) {
  PlainMaster("Box");
  // Needed by Answer, which picks this stencil on page 4 whenever the way leads beyond it.
  source_ = stencil;
  for (const char* button : {"cmdCancel", kClose}) {
    for (int page = 1; page <= 7; ++page) {
      SCOPED_TRACE(std::string(button) + " on page " + std::to_string(page));
      prepare = [this](WizardState& s) {
        s.Stencil.SourceDocument = stencil;
        s.Files.SourceFile = "/nowhere/symbols.dxf";
      };
      std::vector<Step> steps = WayTo(page);
      steps.push_back({kPages[page - 1], button});
      seen.clear();
      Script(steps);
      ForgetMessages();
      recorder->received.clear();
      EXPECT_TRUE(RunWizard(true));
      // As many displays as steps means that leaving was the last thing to happen: no page came up
      // after it.
      EXPECT_EQ(seen.size(), steps.size());
      EXPECT_EQ(Shown(), std::vector<std::string>{});
      RunQueues();
      EXPECT_TRUE(recorder->Of(corva::KSCmd_RefreshExplorer).empty());
      // A log entry with this beginning is taken as the sign that the conversion started. The
      // prefix is compared letter by letter.
      EXPECT_TRUE(std::ranges::none_of(NewLog(), [](const auto& e) { return e.text.starts_with("SCW calles"); }))
          << "the engine ran";
      ExpectEnded("SCWBottom");
    }
  }
}

// The error is raised while page 4 is being answered, before its button is clicked. The run
// returns false and the last logged error has the client's general text, with the raised
// description in its details. The end of the run must take place all the same: corner stored,
// pages unloaded, source file cleared.
TEST_F(ConversionWizardTest, AnErrorInsideTheRunEndsItAndReachesTheCommandClient) {
  PlainMaster("Box");
  prepare = [this](WizardState& s) {
    s.Stencil.SourceDocument = stencil;
    s.Files.SourceFile = "/nowhere/symbols.dxf";
  };
  Script({{"frm1Start", "cmdNext"},
          {"frm2Source", "cmdNext", 1},
          {"frm4Stencil", "cmdNext", -1,
           [](Form&) { ole::Raise(ole::rt::kInvalidCall, "test", "The page failed."); }}});
  EXPECT_FALSE(RunWizard(true));
  const auto errors = NewErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().text, "Error executing command in cFormbay");
  EXPECT_NE(errors.back().details.find("The page failed."), std::string::npos) << errors.back().details;
  ExpectEnded("SCWBottom");
}

// ---- where the pages are placed

constexpr std::int32_t kDefaultTop = 5625;   // page 1 centred on the 1280 x 1024 pixel screen
// The screen measures 19200 by 15360 in form units, 15 to a pixel, and a page 6390 by 4110.
// Centring gives (19200 - 6390) / 2 = 6405 here and (15360 - 4110) / 2 = 5625 for the top, so both
// constants depend on the page size.
constexpr std::int32_t kDefaultLeft = 6405;

// What is stored is the lower right corner, while a form is placed by its top and left; the two
// differ by the page's height and width.
struct PositionCase {
  const char* name;
  const char* bottom;  // stored, nothing stored when null
  const char* right;
  std::int32_t top;    // where page 1 is placed
  std::int32_t left;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class WizardPositionTest : public ConversionWizardTest,
                           public ::testing::WithParamInterface<PositionCase> {};

TEST_P(WizardPositionTest, PageOneIsPlacedByTheStoredCornerOrCentred) {
  const PositionCase& c = GetParam();
  if (c.bottom) StoreWorkspace("SCWBottom", c.bottom);
  if (c.right) StoreWorkspace("SCWRight", c.right);
  // Stays empty if page 1 was never shown, which the ASSERT below tells apart from a wrong
  // position.
  std::optional<std::pair<std::int32_t, std::int32_t>> placed;
  Script({{"frm1Start", "cmdCancel", -1, [&](Form& f) { placed = {f.Top(), f.Left()}; }}});
  EXPECT_TRUE(RunWizard(true));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->first, c.top);
  EXPECT_EQ(placed->second, c.left);
  // The corner of the page as shown is stored again.
  EXPECT_EQ(Workspace("SCWBottom"), std::to_string(c.top + WizardPage::kPageHeight));
  // With nothing stored, the run leaves 9735 (5625 + 4110) for the bottom and 12795 (6405 + 6390)
  // for the right.
  EXPECT_EQ(Workspace("SCWRight"), std::to_string(c.left + WizardPage::kPageWidth));
}

// "Inside" gives 9000 - 4110 = 4890 and 10000 - 6390 = 3610. The next four cases each go one unit
// past a limit: 15361 and 19201 lie beyond the screen's 15360 and 19200, while 4109 and 6389 would
// put the top or left at -1. Only the coordinate at fault is centred; the other keeps its stored
// place. In the last case "1O000" contains the letter O, so neither text is a number.
INSTANTIATE_TEST_SUITE_P(
    Stored, WizardPositionTest,
    ::testing::Values(PositionCase{"NothingStored", nullptr, nullptr, kDefaultTop, kDefaultLeft},
                      PositionCase{"Inside", "9000", "10000", 4890, 3610},
                      PositionCase{"BottomBelowTheScreen", "15361", "10000", kDefaultTop, 3610},
                      PositionCase{"BottomAboveThePagesHeight", "4109", "10000", kDefaultTop, 3610},
                      PositionCase{"RightPastTheScreen", "9000", "19201", 4890, kDefaultLeft},
                      PositionCase{"RightInsideThePagesWidth", "9000", "6389", 4890, kDefaultLeft},
                      PositionCase{"NotNumbers", "nine", "1O000", kDefaultTop, kDefaultLeft}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the shape conversion wizard has a stored corner here. The other wizard must ignore it, come
// up centred, and store its own corner under its own keys.
TEST_F(ConversionWizardTest, TheTwoWizardsKeepSeparatePositions) {
  StoreWorkspace("SCWBottom", "9000");
  StoreWorkspace("SCWRight", "10000");
  std::optional<std::int32_t> top;
  Script({{"frm1Start", "cmdCancel", -1, [&](Form& f) { top = f.Top(); }}});
  EXPECT_TRUE(RunWizard(false));
  EXPECT_EQ(top, kDefaultTop);
  EXPECT_EQ(Workspace("ADWBottom"), std::to_string(kDefaultTop + WizardPage::kPageHeight));
  EXPECT_EQ(Workspace("SCWBottom"), "9000");
  EXPECT_EQ(Workspace("SCWRight"), "10000");
}

// Page 1 is moved to a top of 0 and page 2 to -300, and neither position is taken over: the next
// page, and the corner stored at the end, go back to the values read at the start.
TEST_F(ConversionWizardTest, APageDraggedAboveTheTopHandsBackItsOldPosition) {
  // Written and read in the invariant form, whatever the user's locale.
  ole::Locale comma;
  // With the point as thousands separator, reading "9000.5" by the user's locale would give 90005,
  // which is far below the screen, and the page would be centred.
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  ole::LocaleScope scope(comma);
  StoreWorkspace("SCWBottom", "9000.5");
  StoreWorkspace("SCWRight", "10000");
  std::optional<std::int32_t> secondTop;
  Script({{"frm1Start", "cmdNext", -1, [](Form& f) { f.Move(f.Left(), 0); }},
          {"frm2Source", "cmdCancel", -1, [&](Form& f) {
             // Read before the move, so it is the place the wizard chose. 9000.5 - 4110 is 4890.5,
             // which is expected as 4891.
             secondTop = f.Top();
             f.Move(f.Left(), -300);
           }}});
  EXPECT_TRUE(RunWizard(true));
  // Page 2 is shown where page 1 was placed, and the corner read is stored again.
  EXPECT_EQ(secondTop, 9001 - WizardPage::kPageHeight);
  // The stored text keeps its half unit, so it comes from the value read and not from the rounded
  // top of a page.
  EXPECT_EQ(Workspace("SCWBottom"), "9000.5");
  EXPECT_EQ(Workspace("SCWRight"), "10000");
}

// ---- pages 1 and 2

TEST_F(ConversionWizardTest, PageOneShowsWhatEachWizardDoes) {
  struct Case {
    const char* name;
    // Three states: a converter that reads DGN, one that does not, and none at all. The last gives
    // the same text as the second, so a missing converter costs only the mention of MicroStation
    // and one logged error.
    std::optional<bool> converter;  // none registered when empty
    bool conversion;
    const char* benefit;  // "" for the Assign Datasheets Wizard's caution
  };
  // The cases share one fixture. The last one registers a converter again after the case before it
  // removed it.
  const Case cases[] = {
      {"reads DGN", true, true,
       "Import symbols from a CAD program such as Autodesk AutoCAD or Bentley MicroStation"},
      {"reads no DGN", false, true, "Import symbols from a CAD program such as Autodesk AutoCAD"},
      {"no converter", std::nullopt, true, "Import symbols from a CAD program such as Autodesk AutoCAD"},
      {"assign datasheets", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.converter) {
      RegisterConverter(*c.converter);
    } else {
      ole::ClassRegistry::Instance().Unregister(CConversionWizard::kCadConverter);
    }
    // Called only to use up the entries so far, so that the errors counted below belong to this
    // run.
    NewLog();
    Script({{"frm1Start", "cmdCancel", -1, [&](Form& f) {
               EXPECT_EQ(f.Caption(), c.conversion ? "Shape Conversion Wizard" : "Assign Datasheets Wizard");
               EXPECT_FALSE(f.Get<CommandButton>("cmdBack").Enabled());
               const auto& caution = f.Get<forms::Label>("lblCaution");
               EXPECT_EQ(caution.Visible(), !c.conversion);
               EXPECT_EQ(f.Get<forms::Label>("lblBenefit2").Visible(), c.conversion);
               if (c.conversion) {
                 EXPECT_EQ(f.Get<forms::Label>("lblBenefit1").Caption(), c.benefit);
                 EXPECT_EQ(f.Get<forms::Label>("lblBenefit2").Caption(),
                           "Convert existing Tavlo stencils and shapes to Kesmar shapes");
               } else {
                 // Searching backwards from position 0 can only match at the start, so this tests
                 // for a prefix.
                 EXPECT_EQ(caution.Caption().rfind("Datasheet assignments you make using this wizard", 0), 0u);
               }
             }}});
    EXPECT_TRUE(RunWizard(c.conversion));
    const auto errors = NewErrors();
    if (c.converter) {
      EXPECT_TRUE(errors.empty());
    } else {
      // Has to be an ASSERT, because the next line reads the first element.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].text, "Could not create the CAD converter TavloCad.CadConverter");
    }
  }
}

TEST_F(ConversionWizardTest, TheSelectionOptionIsOfferedOnlyForAShapeSelectedInADrawingWindow) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool offered;
  };
  // The order counts, as windows stay open from one case to the next: each of the first three
  // brings up its own window, and the last closes them all.
  const Case cases[] = {
      {"a stencil window", [this] { Installed("Kesmar Valves"); }, false},
      {"an empty selection", [this] { SelectOneShape()->ClearSelection(); }, false},
      {"one shape selected", [this] { SelectOneShape(); }, true},
      {"no window",
       [this] {
         // Item counts from 1. Going from the last window down keeps the remaining indexes valid
         // while windows are closed.
         for (std::int32_t i = host->Windows()->Count(); i >= 1; --i) host->Windows()->Item(i)->Close();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Script({{"frm1Start", "cmdNext"},
            {"frm2Source", "cmdCancel", -1, [&](Form& f) {
               EXPECT_EQ(f.Get<OptionButton>("optSource", 2).Enabled(), c.offered);
               // The CAD option is chosen at first, and only its picture shows.
               EXPECT_TRUE(f.Get<OptionButton>("optSource", 0).Value());
               for (std::int16_t i = 0; i < 3; ++i)
                 EXPECT_EQ(f.Get<forms::PictureBox>("Picture1", i).Visible(), i == 0);
             }}});
    EXPECT_TRUE(RunWizard(true));
  }
}

TEST_F(ConversionWizardTest, ChoosingASourceShowsItsPictureAndMarksTheSourceChanged) {
  UseSource(Source::kPlainStencil);
  Script({{"frm1Start", "cmdNext"},
          {"frm2Source", "cmdCancel", -1, [this](Form& f) {
             // Cleared first, so that the flag found afterwards can only come from the click.
             wizard->State().Source.SourceChanged = false;
             // Clicked here and not through the step's option, because the checks have to follow
             // the click while the page is still loaded.
             f.Get<OptionButton>("optSource", 1).UserClick();
             EXPECT_TRUE(wizard->State().Source.SourceChanged);
             for (std::int16_t i = 0; i < 3; ++i)
               EXPECT_EQ(f.Get<forms::PictureBox>("Picture1", i).Visible(), i == 1);
             EXPECT_FALSE(f.Get<forms::PictureBox>("Picture1", 1).Picture().IsEmpty());
           }}});
  EXPECT_TRUE(RunWizard(true));
}

TEST_F(ConversionWizardTest, PageTwosNextSetsTheSourceKind) {
  struct Case {
    std::int16_t option;
    const char* following;
    std::int32_t kind;
  };
  // Set up once for all three runs: option 2 needs the selected shape, option 1 the stencil with
  // its master.
  SelectOneShape();
  PlainMaster("Box");
  for (const Case& c : {Case{0, "frm3Files", kCWSourceCad}, Case{1, "frm4Stencil", kCWSourceStencil},
                        Case{2, "frm5Datasheets", kCWSourceSelection}}) {
    SCOPED_TRACE(c.option);
    // source_ can stay unset, since each run cancels on the page after page 2 and Answer picks a
    // stencil only for Next.
    prepare = [this](WizardState& s) { s.Stencil.SourceDocument = stencil; };
    Script({{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", c.option}, {c.following, "cmdCancel"}});
    EXPECT_TRUE(RunWizard(true));
    // Unlike the source file's name, the source kind is still in the state after the run has
    // ended.
    EXPECT_EQ(wizard->State().Source.SourceKind, c.kind);
  }
}

}  // namespace
}  // namespace formbay::test
