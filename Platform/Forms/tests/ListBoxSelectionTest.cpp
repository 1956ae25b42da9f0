// Extended multi-selection in a list box as a person makes it: plain clicks,
// Ctrl+clicks that add and take away single entries, Shift+clicks that select
// a range from the anchor, and Ctrl+Shift+clicks that add one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ListBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// A form with six one-letter entries in an extended multi-select list, counting the Click events
// it raises.
class ListForm : public Form {
 public:
  ListForm() : Form("frmList") {}
  int clicks = 0;

 protected:
  void Build() override {
    auto list = Add<ListBox>("lstItems");
    list->MultiSelect(vbMultiSelectExtended);
    for (const char* item : {"A", "B", "C", "D", "E", "F"}) list->AddItem(item);
    list->Click.Connect([this] { ++clicks; });
  }
};

// One click: the zero-based entry and the Shift and Ctrl masks held with it.
struct ClickStep {
  std::int16_t index;
  std::int16_t shift;
};

struct SelectionCase {
  std::string name;
  std::vector<ClickStep> clicks;
  std::string selected;  // the selected entries afterwards
  int clickEvents;       // Click raised once per click that changed the selection
};

// Joins the selected entries in list order, not click order, so entries 0, 2 and 4 give "ACE".
std::string Selected(const ListBox& list) {
  std::string text;
  for (std::int16_t i = 0; i < list.ListCount(); ++i)
    if (list.Selected(i)) text += list.List(i);
  return text;
}

class ListBoxSelection : public FreshDesktop {};

TEST_F(ListBoxSelection, ClicksWithShiftAndCtrlSelectAsAPersonExpects) {
  // The anchor is the last entry clicked without Shift. After 0 and Ctrl+3 it is 3, so Shift+5
  // selects 3 to 5 and drops A, giving "DEF"; Ctrl+Shift+5 keeps A, giving "ADEF".
  const std::vector<SelectionCase> cases = {
      {"plain clicks select one entry", {{1, 0}, {3, 0}}, "D", 2},
      {"Ctrl adds entries", {{0, 0}, {2, vbCtrlMask}, {4, vbCtrlMask}}, "ACE", 3},
      {"Ctrl takes a selected entry away", {{0, 0}, {2, vbCtrlMask}, {0, vbCtrlMask}}, "C", 3},
      {"Shift selects from the anchor", {{1, 0}, {4, vbShiftMask}}, "BCDE", 2},
      {"Shift upwards", {{4, 0}, {1, vbShiftMask}}, "BCDE", 2},
      {"Shift again keeps the anchor", {{2, 0}, {5, vbShiftMask}, {0, vbShiftMask}}, "ABC", 3},
      {"Ctrl moves the anchor", {{0, 0}, {3, vbCtrlMask}, {5, vbShiftMask}}, "DEF", 3},
      {"Ctrl+Shift adds a range",
       {{0, 0}, {3, vbCtrlMask}, {5, vbCtrlMask | vbShiftMask}},
       "ADEF",
       3},
      {"Shift without an anchor selects the entry", {{2, vbShiftMask}}, "C", 1},
      {"the same plain click twice changes nothing", {{2, 0}, {2, 0}}, "C", 1},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so no selection, anchor or click count carries over.
    auto form = Form::New<ListForm>();
    form->Show();
    auto& list = form->Get<ListBox>("lstItems");
    for (const ClickStep& step : c.clicks) list.UserClickItem(step.index, step.shift);
    EXPECT_EQ(Selected(list), c.selected);
    EXPECT_EQ(form->clicks, c.clickEvents);
    // ListIndex follows the last click even when Ctrl has just taken that entry out of the
    // selection.
    EXPECT_EQ(list.ListIndex(), c.clicks.back().index);
    form->Unload();
  }
}

TEST_F(ListBoxSelection, OtherListsTakeTheKeysAsAPlainClick) {
  for (const std::int16_t mode : {vbMultiSelectNone, vbMultiSelectSimple}) {
    SCOPED_TRACE(mode);
    auto form = Form::New<ListForm>();
    form->Show();
    auto& list = form->Get<ListBox>("lstItems");
    // Replaces the extended mode that Build set.
    list.MultiSelect(mode);
    list.UserClickItem(1, vbCtrlMask);
    list.UserClickItem(3, vbShiftMask);
    // Without multi-selection the second click replaces the first, leaving D. In simple mode each
    // click toggles its own entry, so B stays and D joins it; Shift does not fill in C.
    EXPECT_EQ(Selected(list), mode == vbMultiSelectNone ? "D" : "BD");
    form->Unload();
  }
}

}  // namespace
}  // namespace forms::testing
