// The Choose Fields dialog on the real project: what its presets show and
// offer, what OK hands back, the refusal of OK without a field, and Cancel
// and the close box keeping the presets.
#include <gtest/gtest.h>

#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Customization/cChooseFields.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/MessageBox.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::ComboBox;
using forms::CommandButton;
using forms::Label;

// Members left out of a braced list keep these defaults, so {true, "Valves", true, "Valves",
// "Size"} leaves addNone false. The order of the members is the order of the values in every
// preset below.
struct Preset {
  bool fixCategory = false;
  std::string category;
  bool fixDatasheet = false;
  std::string datasheet;
  std::string field;
  bool addNone = false;
};

class ChooseFieldsTest : public FormbayFixture {
 protected:
  // Each call builds a new chooser on the fixture's context and returns it by value, so no choice
  // carries over from one case to the next. Caption and help topic are the same for all presets;
  // the tests check that they arrive at the form.
  cChooseFields Chooser(const Preset& preset) {
    cChooseFields chooser{ContextRef()};
    chooser.SetFixCategory(preset.fixCategory);
    chooser.SetCategory(preset.category);
    chooser.SetFixDatasheet(preset.fixDatasheet);
    chooser.SetDatasheet(preset.datasheet);
    chooser.SetField(preset.field);
    chooser.SetAddNoneField(preset.addNone);
    chooser.SetFormCaption("Select Field to Display");
    chooser.SetHelpTopicID(1044);
    return chooser;
  }
};

// The cases fill this by position. Adjacent members of one type, such as the two flags or the
// neighbouring strings, still compile when their values are swapped, so a new member belongs at
// the end or needs every case changed.
struct PresetCase {
  std::string name;
  Preset preset;
  bool categoryFixed;  // the label shows instead of the list
  bool datasheetFixed;
  // Compared in every case, also while the list shows and the label is hidden: with nothing
  // narrowed the hidden label still reads "All".
  std::string categoryShown;  // the label's text
  std::string datasheetShown;
  Texts datasheetsOffered;  // the datasheet list (empty when fixed)
  // Checked twice: as the text of the field list while the dialog is open, and as the chooser's
  // Field after OK.
  std::string fieldSelected;
  std::string firstField;
  // What OK hands back.
  std::string category;
  // Can differ from the preset: the unknown "Pumps" in the free list of Equipment comes back as
  // "Equipment".
  std::string datasheet;
  bool noneChosen;
};

// A preset the lists can't satisfy falls back to the first entry. "Capacity" is no field of
// Valves, so "Area" is selected; with None offered, None is the first entry and is selected
// instead, and NoneFieldChosen turns true.
TEST_F(ChooseFieldsTest, PresetsShowWhatIsFixedAndSelectWhatIsGiven) {
  const std::vector<PresetCase> cases = {
      {"fixed datasheet and category",
       {true, "Valves", true, "Valves", "Size"},
       true,
       true,
       "Valves",
       "Valves",
       {},
       "Size",
       "Area",
       "Valves",
       "Valves",
       false},
      {"fixing the datasheet fixes the category",
       {false, "Valves", true, "Valves", "Size"},
       true,
       true,
       "Valves",
       "Valves",
       {},
       "Size",
       "Area",
       "Valves",
       "Valves",
       false},
      {"free, preset to one category",
       {false, "Valves", false, "Valves", "Size"},
       false,
       false,
       "Valves",
       "Valves",
       {"Valves"},
       "Size",
       "Area",
       "Valves",
       "Valves",
       false},
      {"a preset field the datasheet lacks",
       {true, "Valves", true, "Valves", "Capacity"},
       true,
       true,
       "Valves",
       "Valves",
       {},
       "Area",
       "Area",
       "Valves",
       "Valves",
       false},
      {"a missing field with None offered",
       {true, "Valves", true, "Valves", "Capacity", true},
       true,
       true,
       "Valves",
       "Valves",
       {},
       "None",
       "None",
       "Valves",
       "Valves",
       true},
      {"nothing narrowed",
       {false, "", false, "", ""},
       false,
       false,
       "All",
       "Equipment",
       {"Equipment", "Instruments", "Pipelines", "Valves"},
       "Area",
       "Area",
       "All",
       "Equipment",
       false},
      {"an unknown datasheet in a free list",
       {false, "Equipment", false, "Pumps", "Capacity"},
       false,
       false,
       "Equipment",
       "Equipment",
       {"Equipment"},
       "Capacity",
       "Area",
       "Equipment",
       "Equipment",
       false},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.name);
    cChooseFields chooser = Chooser(c.preset);
    std::string caption;
    std::int32_t helpContext = 0;
    // The handler has to be in place before ShowForm, since it plays the user while the dialog is
    // up. What it captures is checked afterwards: if the form did not open, the caption would stay
    // empty and the test would fail.
    driver->OnForm("dlgChooseFields", [&](forms::Form& f) {
      caption = f.Caption();
      helpContext = f.HelpContextID();
      EXPECT_EQ(f.Get<Label>("lblCategory").Visible(), c.categoryFixed);
      EXPECT_EQ(f.Get<ComboBox>("cmbCategory").Visible(), !c.categoryFixed);
      EXPECT_EQ(f.Get<Label>("lblDatasheet").Visible(), c.datasheetFixed);
      EXPECT_EQ(f.Get<ComboBox>("cmbDatasheet").Visible(), !c.datasheetFixed);
      EXPECT_EQ(f.Get<Label>("lblCategory").Caption(), c.categoryShown);
      EXPECT_EQ(f.Get<Label>("lblDatasheet").Caption(), c.datasheetShown);
      // A fixed datasheet leaves the hidden list empty, while a free one holds just the datasheets
      // of the chosen category, or all four when the category is "All".
      EXPECT_EQ(f.Get<ComboBox>("cmbDatasheet").Items(), c.datasheetsOffered);
      const auto& fields = f.Get<ComboBox>("cmbField");
      EXPECT_EQ(fields.Text(), c.fieldSelected);
      // Guards the read of entry 0 below. A failed ASSERT leaves only this lambda, so OK would
      // then not be clicked, and the checks after ShowForm still run.
      ASSERT_GT(fields.ListCount(), 0);
      EXPECT_EQ(fields.List(0), c.firstField);
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    chooser.ShowForm();
    EXPECT_EQ(caption, "Select Field to Display");
    EXPECT_EQ(helpContext, 1044);
    // The status is a text, "True" or "False", not a bool; comparing it as a condition would not
    // do.
    EXPECT_EQ(chooser.CancelStatus(), "False");
    EXPECT_EQ(chooser.Field(), c.fieldSelected);
    EXPECT_EQ(chooser.Datasheet(), c.datasheet);
    EXPECT_EQ(chooser.Category(), c.category);
    EXPECT_EQ(chooser.NoneFieldChosen(), c.noneChosen);
  }
  // Checked once for all the cases: replacing an unknown field or datasheet by the first entry
  // happens without a message.
  EXPECT_TRUE(Messages().empty());
}

// None stands in front of the field names, which are otherwise in alphabetical order. Since "Tag"
// is among them, the preset wins over None, and offering None alone does not make NoneFieldChosen
// true.
TEST_F(ChooseFieldsTest, TheFieldListHoldsEveryFieldOfTheDatasheetWithTheTag) {
  cChooseFields chooser = Chooser({true, "Equipment", true, "Equipment", "Tag", true});
  Texts offered;
  driver->OnForm("dlgChooseFields", [&](forms::Form& f) {
    offered = f.Get<ComboBox>("cmbField").Items();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  chooser.ShowForm();
  EXPECT_EQ(offered,
            (Texts{"None", "Area", "Capacity", "Description", "Design Pressure",
                   "Design Temperature", "Equipment Type", "Manufacturer", "Material", "Tag"}));
  EXPECT_EQ(chooser.Field(), "Tag");
  EXPECT_FALSE(chooser.NoneFieldChosen());
}

// Walks from a complete choice to an empty one and back. OK is tried twice too early, first
// without a datasheet and then with a datasheet but no field, and is accepted only when "Fluid" is
// picked.
TEST_F(ChooseFieldsTest, AnotherCategoryClearsTheChoiceAndOkWithoutAFieldIsRefused) {
  cChooseFields chooser = Chooser({false, "Equipment", false, "Equipment", "Capacity"});
  // Set with Always because the same message comes up for both refused clicks on OK.
  driver->OnMessage("No field has been selected.", forms::vbOK).Always();
  driver->OnForm("dlgChooseFields", [&](forms::Form& f) {
    f.Get<ComboBox>("cmbCategory").UserPick("Pipelines");
    EXPECT_EQ(f.Get<ComboBox>("cmbDatasheet").Items(), Texts{"Pipelines"});
    // The new category has a single datasheet, yet it is not selected by itself. This differs from
    // opening the dialog, where a free list starts with a datasheet selected.
    EXPECT_EQ(f.Get<ComboBox>("cmbDatasheet").ListIndex(), -1);
    EXPECT_EQ(f.Get<Label>("lblDatasheet").Caption(), "");
    // The fields depend on the datasheet, so without one the list is empty rather than still
    // holding those of Equipment.
    EXPECT_EQ(f.Get<ComboBox>("cmbField").ListCount(), 0);
    f.Get<CommandButton>("cmdOK").UserClick();
    // Has to hold before the script goes on, as the remaining picks need a dialog that is still
    // open.
    ASSERT_TRUE(f.Visible()) << "OK without a field closed the dialog";
    f.Get<ComboBox>("cmbDatasheet").UserPick("Pipelines");
    // Picking a datasheet by hand fills the field list without selecting an entry, so the next OK
    // is refused as well.
    EXPECT_EQ(f.Get<ComboBox>("cmbField").ListIndex(), -1);
    f.Get<CommandButton>("cmdOK").UserClick();
    ASSERT_TRUE(f.Visible());
    f.Get<ComboBox>("cmbField").UserPick("Fluid");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  chooser.ShowForm();
  const auto boxes = MessageBoxes();
  // One box for each refused OK. The size is asserted first because the lines below index into the
  // list.
  ASSERT_EQ(boxes.size(), 2u);
  // The mask keeps the low byte, which holds the buttons and the icon, and drops the flags in the
  // higher bits, so those are not tested here.
  EXPECT_EQ(boxes[0].style & 0xFF, corva::kMbOkCancel | corva::kMbInformation);
  EXPECT_EQ(boxes[0].title, "Kesmar");
  EXPECT_EQ(chooser.CancelStatus(), "False");
  EXPECT_EQ(chooser.Category(), "Pipelines");
  EXPECT_EQ(chooser.Datasheet(), "Pipelines");
  EXPECT_EQ(chooser.Field(), "Fluid");
}

// All three choices are changed before leaving, so a dialog that wrote them back at each pick, and
// not just on OK, would be caught by any of the three comparisons.
TEST_F(ChooseFieldsTest, CancelAndTheCloseBoxKeepThePresets) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    // Built inside the loop so that the close box pass starts from the presets and not from what
    // the Cancel pass left.
    cChooseFields chooser = Chooser({false, "Valves", false, "Valves", "Size"});
    driver->OnForm("dlgChooseFields", [&](forms::Form& f) {
      f.Get<ComboBox>("cmbCategory").UserPick("Equipment");
      f.Get<ComboBox>("cmbDatasheet").UserPick("Equipment");
      f.Get<ComboBox>("cmbField").UserPick("Capacity");
      if (closeBox)
        f.UserClose();
      else
        f.Get<CommandButton>("cmdCancel").UserClick();
    });
    chooser.ShowForm();
    EXPECT_EQ(chooser.CancelStatus(), "True");
    EXPECT_EQ(chooser.Category(), "Valves");
    EXPECT_EQ(chooser.Datasheet(), "Valves");
    EXPECT_EQ(chooser.Field(), "Size");
    EXPECT_FALSE(chooser.NoneFieldChosen());
  }
}

}  // namespace
}  // namespace formbay::test

namespace formbay::test {
namespace {

// The command client's callers of the dialog, with the library's own objects.
class ChooseFieldsCommandTest : public ChooseFieldsTest {
 protected:
  // The base set-up comes first because it prepares the context. The library's factory is then put
  // on that context, so that the command opens the real dialog and the driver's form handler is
  // reached.
  void SetUp() override {
    ChooseFieldsTest::SetUp();
    Context().Factory = LibraryDialogFactory(ContextRef());
  }
};

// The data is an array of datasheet and field. OK replaces the field, so {"Pipelines", "Nominal
// Size"} becomes "Fluid" at index 1, while Cancel leaves "Nominal Size" there.
TEST_F(ChooseFieldsCommandTest, TheFieldToDisplayIsChosenOnTheFixedDatasheet) {
  struct Case {
    std::string name;
    bool cancel;
    std::string answer;  // the field the command hands back
  };
  for (const Case& c : {Case{"chosen", false, "Fluid"}, Case{"cancelled", true, "Nominal Size"}}) {
    SCOPED_TRACE(c.name);
    std::string caption;
    std::int32_t help = 0;
    bool fixed = false;
    driver->OnForm("dlgChooseFields", [&](forms::Form& f) {
      caption = f.Caption();
      help = f.HelpContextID();
      // The command is given a datasheet only, yet the category must be fixed too, so both labels
      // have to show.
      fixed = f.Get<Label>("lblDatasheet").Visible() && f.Get<Label>("lblCategory").Visible();
      EXPECT_EQ(f.Get<ComboBox>("cmbField").Text(), "Nominal Size");
      // Picked in the cancelled pass as well; without a changed choice, Cancel and OK would give
      // the same answer.
      f.Get<ComboBox>("cmbField").UserPick("Fluid");
      f.Get<CommandButton>(c.cancel ? "cmdCancel" : "cmdOK").UserClick();
    });
    const auto data =
        DataValue(ole::Variant(ole::SafeArray::OfStrings({"Pipelines", "Nominal Size"})));
    // Cancelling is a normal end of the command, so it answers True in both passes. The answer is
    // read from the same data object that was passed in.
    EXPECT_TRUE(Execute(corva::KSCmd_SelectFieldtoDisplay, data));
    EXPECT_EQ(data->DataVariant().Array().At(1).ToText(), c.answer);
    EXPECT_EQ(caption, "Select Field to Display");
    EXPECT_EQ(help, 1044);
    EXPECT_TRUE(fixed);
  }
}

}  // namespace
}  // namespace formbay::test
