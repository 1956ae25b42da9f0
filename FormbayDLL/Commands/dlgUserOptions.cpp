/*
 * Presents the user's options on three tab pages and stores them only after OK. LaunchDialog
 * assumes cancellation, fills the controls, shows the form modally and saves if the OK handler
 * cleared cancelled_. Distances are held in inches outside the dialog; LoadOptions converts them
 * for display and SaveOptions converts them back. The pages are frames stacked on one another, and
 * ShowTab brings one forward, moves the TAB stops to its controls and sets the help topic.
 */
#include "FormbayDLL/Commands/dlgUserOptions.h"

#include <optional>
#include <string>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/TabStrip.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"

namespace formbay {
namespace {

using forms::CheckBox;
using forms::ComboBox;
using forms::CommandButton;
using forms::Frame;
using forms::OptionButton;
using forms::TabStrip;
using forms::TextBox;

constexpr double kMillimetresPerInch = 25.4;
// One topic per tab, in tab order; the tab strip counts from 1, so tab 2 uses entry 1, which is
// 1035.
constexpr std::int32_t kHelpTopics[] = {1034, 1035, 1036};
// These must match the order in which LoadOptions adds the entries, because SaveOptions recognises
// the unit by its list position.
constexpr std::int16_t kInches = 0;  // the unit lists' entries
constexpr std::int16_t kMillimetres = 1;

// The controls of each tab that take part in the TAB key order.
const std::vector<std::pair<const char*, std::int16_t>> kTabControls[] = {
    {{"txtCompComp", -1}, {"cmbCompComp", -1}, {"txtCompCorner", -1}, {"cmbCompCorner", -1},
     {"optDblClick", 0}},
    {{"chkTAB", -1}, {"chkENTER", -1}},
    {{"chkAutoCorrectGlue", -1}, {"chkAutoCorrectCR", -1}},
};

std::int16_t Checked(bool on) { return on ? forms::vbChecked : forms::vbUnchecked; }

}  // namespace

void dlgUserOptions::Build() {
  using namespace forms;
  FixedDialog(*this, "User Options", 5265, 3795);

  auto tabs = Add<TabStrip>("TabStrip1");
  tabs->Move(120, 120, 5052, 3132);
  for (const char* caption : {"Drawing", "Datasheet", "Advanced"}) tabs->AddTab(caption);
  tabs->Click.Connect([this] { ShowTab(Get<TabStrip>("TabStrip1").SelectedIndex()); });
  const char* pages[] = {"Drawing", "Datasheet", "Advanced"};
  // Frame indexes count from 0 while tab numbers count from 1, so tab n belongs to frame n - 1.
  for (std::int16_t i = 0; i < 3; ++i) Add<Frame>("TabFrame", i)->Caption(pages[i]);
  Frame* drawing = &Get<Frame>("TabFrame", 0);

  auto distances = Add<Frame>("Frame2");
  distances->Container(drawing);
  distances->Caption("Minimum distances between");
  distances->Move(120, 120, 4692, 1332);
  // Builds one row of label, number box and unit list. The event handlers capture the box name by
  // value because they run long after this lambda and its arguments are gone; the names are string
  // literals, so the pointers stay valid.
  const auto distanceRow = [&](const char* label, const char* caption, std::int32_t labelTop,
                               const char* box, const char* unit, std::int32_t top) {
    auto l = Add<Label>(label);
    l->Container(distances.get());
    l->Caption(caption);
    l->Alignment(1);  // right
    l->AutoSize(true);
    l->WordWrap(true);
    l->Move(120, labelTop);
    auto t = Add<TextBox>(box);
    t->Container(distances.get());
    t->Move(2760, top, 732, 288);
    t->GotFocus.Connect([this, box] {
      auto& text = Get<TextBox>(box);
      text.SelStart(0);
      text.SelLength(static_cast<std::int32_t>(text.Text().size()));
    });
    // Cancelling the validation keeps the focus in the box until its text reads as a number.
    t->Validate.Connect([this, box](bool& cancel) {
      if (!CheckDistance(box)) cancel = true;
    });
    auto c = Add<ComboBox>(unit);
    c->Container(distances.get());
    c->Style(vbComboDropdownList);
    c->Move(3600, top, 732, 288);
  };
  distanceRow("Label1", "&Components on a pipeline:", 408, "txtCompComp", "cmbCompComp", 360);
  distanceRow("Label2", "C&omponents and a pipeline corner:", 855, "txtCompCorner", "cmbCompCorner",
              840);

  auto action = Add<Frame>("Frame1");
  action->Container(drawing);
  action->Caption("Component double-click action");
  action->Move(120, 1560, 4692, 972);
  const std::tuple<const char*, std::int32_t, std::int32_t> options[] = {
      {"Edit Tag &Number", 240, 240}, {"Display Data &Table", 2160, 480},
      {"Display &Datasheet", 240, 600}};
  for (std::int16_t i = 0; i < 3; ++i) {
    auto option = Add<OptionButton>("optDblClick", i);
    option->Container(action.get());
    option->Caption(std::get<0>(options[i]));
    option->Move(std::get<1>(options[i]), std::get<2>(options[i]));
  }
  // The hidden choice still takes part in loading and saving: a stored action of 1 selects it
  // unseen, and OK writes 1 back unless the user picks another.
  Get<OptionButton>("optDblClick", 1).Visible(false);

  // Here page is the frame index, so 1 is the Datasheet tab and 2 the Advanced tab.
  const auto check = [this](const char* name, const char* caption, std::int16_t page,
                            std::int32_t top, std::int32_t width) {
    auto c = Add<CheckBox>(name);
    c->Container(&Get<Frame>("TabFrame", page));
    c->Caption(caption);
    c->Move(120, top, width, 255);
  };
  const auto note = [this](const char* name, const char* caption, std::int32_t top,
                           std::int32_t height) {
    auto l = Add<forms::Label>(name);
    l->Container(&Get<Frame>("TabFrame", 2));
    l->Caption(caption);
    l->WordWrap(true);
    l->Move(360, top, 4332, height);
  };
  check("chkTAB", "Use &TAB key to navigate datasheets.", 1, 360, 3495);
  check("chkENTER", "Use &ENTER key to navigate datasheets.", 1, 720, 3495);
  check("chkAutoCorrectGlue", "&Autocorrect configuration when a pipe is glued to a valve.", 2, 360,
        4572);
  note("Label3",
       "This correction takes place when a pipeline is inadvertantly glued to a valve instead of "
       "the valve being dropped onto the pipeline.",
       720, 612);
  check("chkAutoCorrectCR", "A&utocorrect trailing Carriage Returns when entering text.", 2, 1560,
        4572);
  note("Label4",
       "Choose this option to automatically delete any trailing carriage returns when entering tag "
       "field text for components.",
       1920, 492);

  // The topic is asked for through a callback, so it follows the tab selected at that moment.
  AddHelpButton(*this, *this, 120, 3360, [this] { return HelpTopic(); });
  // Neither button answers ENTER or ESC.
  AddButton(*this, "cmdOK", "OK", 2760, 3360)->Click.Connect([this] {
    // Both boxes are checked again before the form closes. The test stops at the first bad one, so
    // a single message appears and the dialog stays open.
    if (!CheckDistance("txtCompComp") || !CheckDistance("txtCompCorner")) return;
    cancelled_ = false;
    Hide();
  });
  auto cancel = AddButton(*this, "cmdCancel", "Cancel", 4017, 3360);
  // Without this, a box holding invalid text would refuse to lose the focus and the user could not
  // cancel.
  cancel->CausesValidation(false);
  cancel->Click.Connect([this] {
    cancelled_ = true;
    Hide();
  });
}

void dlgUserOptions::Form_Load() {
  corva::SetProperFont(*this);
  const auto& tabs = Get<TabStrip>("TabStrip1");
  // Each page gets the same rectangle, the client area of the tab strip, so the pages cover one
  // another exactly and only their stacking order decides which is seen.
  for (std::int16_t i = 0; i < 3; ++i) {
    auto& page = Get<Frame>("TabFrame", i);
    page.BorderStyle(0);
    page.Move(tabs.ClientLeft(), tabs.ClientTop(), tabs.ClientWidth(), tabs.ClientHeight());
  }
  // Also sets the TAB stops, which Build leaves at their defaults.
  ShowTab(1);
}

void dlgUserOptions::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  // Closing from the title bar discards the changes, as Cancel does.
  if (unloadMode == forms::vbFormControlMenu) cancelled_ = true;
}

void dlgUserOptions::LaunchDialog() {
  // Set before loading, so that only the OK handler can lead to a save.
  cancelled_ = true;
  LoadOptions();
  Show(forms::vbModal);
  if (!cancelled_) SaveOptions();
}

std::int32_t dlgUserOptions::HelpTopic() const {
  // The cast is needed because this method is const and the control lookup is made on a non-const
  // form.
  const std::int32_t tab = const_cast<dlgUserOptions*>(this)->Get<TabStrip>("TabStrip1").SelectedIndex();
  // A selection outside 1 to 3 falls back to the first topic instead of reading past the array.
  return kHelpTopics[tab >= 1 && tab <= 3 ? tab - 1 : 0];
}

void dlgUserOptions::ShowTab(std::int32_t tab) {
  // Tabs outside the range are ignored, since tab - 1 indexes both the frames and the tables
  // below.
  if (tab < 1 || tab > 3) return;
  Get<Frame>("TabFrame", static_cast<std::int16_t>(tab - 1)).ZOrder(0);
  // The covered pages are still visible to the toolkit, so their controls must leave the TAB order
  // or the focus could move to something the user cannot see. Index -1 marks a control that was
  // added without an index.
  for (std::int32_t t = 0; t < 3; ++t)
    for (const auto& [name, index] : kTabControls[t])
      FindControl(name, index)->TabStop(t == tab - 1);
  HelpContextID(kHelpTopics[tab - 1]);
}

void dlgUserOptions::LoadOptions() {
  const corva::CUserOptions& options = *Globals().UserOptions();
  const std::int32_t action = options.User_DblClickAction();
  // Checked before any control is filled, because the value later serves as an option button
  // index. An error here leaves LaunchDialog before the form is shown.
  if (action < 0 || action > 2)
    ole::Raise(ole::rt::kInvalidCall, "dlgUserOptions::LoadOptions",
               "The double-click action " + std::to_string(action) + " is not one of the dialog's.");
  const bool inches = options.User_USUnits();
  // Stored inches are multiplied for display: 0.5 is shown as 0.5 in inches, or as 0.5 * 25.4 =
  // 12.7 in millimetres.
  const double factor = inches ? 1.0 : kMillimetresPerInch;
  Get<TextBox>("txtCompComp").Text(ole::FormatTrimmed(options.User_CompCompSpacing() * factor, 4));
  Get<TextBox>("txtCompCorner").Text(ole::FormatTrimmed(options.User_CompCornerSpacing() * factor, 4));
  for (const char* unit : {"cmbCompComp", "cmbCompCorner"}) {
    auto& list = Get<ComboBox>(unit);
    list.Clear();
    list.AddItem(LoadResString(str::kInches));
    list.AddItem(LoadResString(str::kMillimetres));
    // Both lists start on the same unit. Choosing another one later does not convert the number in
    // the box; SaveOptions reads the number in whatever unit is then selected.
    list.ListIndex(inches ? kInches : kMillimetres);
  }
  // The buttons are cleared first so that nothing remains from an earlier run, then the stored
  // action is selected.
  for (std::int16_t i = 0; i < 3; ++i) Get<OptionButton>("optDblClick", i).Value(false);
  Get<OptionButton>("optDblClick", static_cast<std::int16_t>(action)).Value(true);
  Get<CheckBox>("chkTAB").Value(Checked(options.User_TABkey()));
  Get<CheckBox>("chkENTER").Value(Checked(options.User_ENTERkey()));
  Get<CheckBox>("chkAutoCorrectGlue").Value(Checked(options.User_AutoCorrectGlue()));
  Get<CheckBox>("chkAutoCorrectCR").Value(Checked(options.User_AutoCorrectCR()));
  // The help follows the tab the dialog opens on, the one it was left on.
  HelpContextID(HelpTopic());
}

// Serves both the Validate events and the OK button, so the rule for an acceptable distance lives
// in one place.
bool dlgUserOptions::CheckDistance(const char* box) {
  auto& text = Get<TextBox>(box);
  if (ole::ParseNumber(text.Text())) return true;
  ShowMessage(LoadResString(str::kNumberRequired), corva::kMbExclamation,
                       Globals().LocNames()->SolutionName());
  // The OK check can fail on a box without the focus, so the focus is sent there; the call is
  // skipped where the box cannot take it or already has it.
  if (text.CanFocus() && !text.HasFocus()) text.SetFocus();
  return false;
}

void dlgUserOptions::SaveOptions() {
  corva::CUserOptions& options = *Globals().UserOptions();
  // One flag covers both distances. It stays true only if neither list is set to millimetres, so
  // one inch entry and one millimetre entry together leave it false.
  bool inches = true;
  const auto distance = [&](const char* box, const char* unit) {
    // The OK handler has already made sure that both texts parse, so the 0 is only a fallback.
    double value = ole::ParseNumber(Get<TextBox>(box).Text()).value_or(0);
    if (Get<ComboBox>(unit).ListIndex() == kMillimetres) {
      // Back to inches for storage: 25.4 entered in millimetres becomes 1.0.
      value /= kMillimetresPerInch;
      inches = false;
    }
    return value;
  };
  // Both calls must come before the unit flag is stored, because the lambda changes inches as it
  // runs.
  const double compComp = distance("txtCompComp", "cmbCompComp");
  const double compCorner = distance("txtCompCorner", "cmbCompCorner");
  // With no button selected the action stays 0, the first choice.
  std::int32_t action = 0;
  for (std::int16_t i = 0; i < 3; ++i)
    if (Get<OptionButton>("optDblClick", i).Value()) action = i;
  const auto on = [this](const char* name) { return Get<CheckBox>(name).Value() != forms::vbUnchecked; };
  // The unit flag is kept in memory only: it follows the host language at every start.
  options.SetUser_USUnits(inches);
  options.WriteUserOptions(compComp, compCorner, action, on("chkTAB"), on("chkENTER"),
                           on("chkAutoCorrectGlue"), on("chkAutoCorrectCR"));
}

}  // namespace formbay
