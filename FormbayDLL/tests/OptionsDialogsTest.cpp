// The Tag Settings and User Options dialogs through the command handler,
// the real project and the registry store of the core's user options.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/Locale.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Controls/TabStrip.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/HelpViewer.h"
#include "System/Registry.h"
#include "TagDialogsFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::CheckBox;
using forms::CommandButton;
using forms::Form;
using forms::TextBox;

constexpr const char* kCaution =
    "Caution: Changing this setting will change the tag numbers for all components in the Project "
    "including those whose tag fields are specified for inheritance.";
constexpr const char* kNotANumber = "You must enter a number in this field.";
constexpr const char* kOptionsKey = "Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options";

class OptionsDialogsTest : public TagDialogsFixture {
 protected:
  // The three project settings as "tags reuse units", each 0 or 1.
  std::string Settings() const {
    return std::to_string(project->IntelligentTagsOn()) + " " +
           std::to_string(project->ReuseTags()) + " " +
           std::to_string(project->ChangeDisplayUnits());
  }
  void RunSettings(const std::function<void(Form&)>& script) {
    driver->OnForm("dlgProjSettings", script);
    EXPECT_TRUE(Execute(corva::KSCmd_TagSettings));
    EXPECT_TRUE(driver->Unused().empty());
  }
  void RunOptions(const std::function<void(Form&)>& script) {
    driver->OnForm("dlgUserOptions", script);
    EXPECT_TRUE(Execute(corva::KSCmd_UserOptions));
    EXPECT_TRUE(driver->Unused().empty());
  }
  corva::CUserOptions& Options() { return *globals->UserOptions(); }
  // Distances in inches, the unit flag and the double-click action set as if stored.
  void SetOptions(double compComp, double compCorner, bool inches, std::int32_t action) {
    Options().WriteUserOptions(compComp, compCorner, action, true, true, true, true);
    Options().SetUser_USUnits(inches);
  }
  // The distance boxes and unit lists as "0.25 in. / 0.5 in.".
  static std::string Distances(Form& f) {
    return f.Get<TextBox>("txtCompComp").Text() + " " +
           f.Get<forms::ComboBox>("cmbCompComp").Text() + " / " +
           f.Get<TextBox>("txtCompCorner").Text() + " " +
           f.Get<forms::ComboBox>("cmbCompCorner").Text();
  }
};

TEST_F(OptionsDialogsTest, TagSettingsShowTheProjectAndStoreOnlyAfterOK) {
  project->WriteProjectSettings(false, true, true);
  recorder->contexts.clear();
  // Intelligent tags off: the reuse box reflects the project but is disabled.
  RunSettings([](Form& f) {
    EXPECT_EQ(f.Get<CheckBox>("chkTags").Value(), forms::vbUnchecked);
    EXPECT_EQ(f.Get<CheckBox>("chkReuse").Value(), forms::vbChecked);
    EXPECT_FALSE(f.Get<CheckBox>("chkReuse").Enabled());
    f.Get<CheckBox>("chkTags").UserClick();
    EXPECT_TRUE(f.Get<CheckBox>("chkReuse").Enabled());
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_EQ(Settings(), "0 1 1");
  EXPECT_EQ(recorder->contexts, std::vector<std::int32_t>{});
  // The close box stores nothing either; ESC cancels.
  RunSettings([](Form& f) {
    f.Get<CheckBox>("chkTags").UserClick();
    f.UserClose();
  });
  RunSettings([](Form& f) {
    f.Get<CheckBox>("chkTags").UserClick();
    Press(forms::VK_ESCAPE);
  });
  EXPECT_EQ(Settings(), "0 1 1");
  // OK without a change writes the same values and so tells every client.
  RunSettings([](Form& f) { f.Get<CommandButton>("cmdOK").UserClick(); });
  EXPECT_EQ(Settings(), "0 1 1");
  EXPECT_EQ(recorder->contexts, std::vector<std::int32_t>{corva::KSContextOptionsSettingsChanged});
  // The caution once per showing; ENTER confirms; display units untouched.
  ForgetMessages();
  RunSettings([](Form& f) {
    f.Get<CheckBox>("chkTags").UserClick();
    f.Get<CheckBox>("chkReuse").UserClick();
    f.Get<CheckBox>("chkReuse").UserClick();
    f.Get<CheckBox>("chkReuse").UserClick();
    Press(forms::VK_RETURN);
  });
  EXPECT_EQ(Messages(), Texts{kCaution});
  EXPECT_EQ(Settings(), "1 0 1");
  // Reopened: the stored settings, and the caution again.
  ForgetMessages();
  RunSettings([](Form& f) {
    EXPECT_EQ(f.Get<CheckBox>("chkTags").Value(), forms::vbChecked);
    EXPECT_EQ(f.Get<CheckBox>("chkReuse").Value(), forms::vbUnchecked);
    EXPECT_TRUE(f.Get<CheckBox>("chkReuse").Enabled());
    EXPECT_EQ(f.HelpContextID(), 1037);
    f.Get<CheckBox>("chkReuse").UserClick();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(Messages(), Texts{kCaution});
  EXPECT_EQ(Settings(), "1 1 1");
}

TEST_F(OptionsDialogsTest, UserOptionsShowDistancesInTheirUnitAndStoreThemInInches) {
  struct Case {
    const char* what;
    double compComp, compCorner;
    bool inches;
    std::string shown;
  };
  const Case cases[] = {
      {"inches", 0.25, 0.5, true, "0.25 in. / 0.5 in."},
      {"millimetres", 0.25, 0.5, false, "6.35 mm / 12.7 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOptions(c.compComp, c.compCorner, c.inches, 0);
    RunOptions([&](Form& f) {
      EXPECT_EQ(Distances(f), c.shown);
      f.Get<CommandButton>("cmdCancel").UserClick();
    });
  }
  // 10 mm and 1 in.: 10 / 25.4 and 1 inch stored, millimetres from then on.
  SetOptions(0.25, 0.5, true, 0);
  RunOptions([](Form& f) {
    f.Get<TextBox>("txtCompComp").UserReplace("10");
    f.Get<forms::ComboBox>("cmbCompComp").UserPick("mm");
    f.Get<TextBox>("txtCompCorner").UserReplace("1");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_DOUBLE_EQ(Options().User_CompCompSpacing(), 10 / 25.4);
  EXPECT_DOUBLE_EQ(Options().User_CompCornerSpacing(), 1);
  EXPECT_FALSE(Options().User_USUnits());
  RunOptions([](Form& f) {
    EXPECT_EQ(Distances(f), "10 mm / 25.4 mm");
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  // The registry store holds no unit flag.
  EXPECT_EQ(winsys::Registry::Instance().ValueNames(winsys::Registry::Hive::CurrentUser, kOptionsKey),
            (Texts{"Comp to Comp Spacing", "Comp to Corner Spacing", "Comp to End Spacing",
                   "Correct CR", "Correct Glue", "DoubleClick Action", "ENTER Key", "TAB Key"}));
  // A comma locale reads and shows a comma.
  {
    const ole::LocaleScope comma(ole::Locale{1031, ",", ".", ";"});
    SetOptions(0.25, 0.5, true, 0);
    RunOptions([](Form& f) {
      EXPECT_EQ(Distances(f), "0,25 in. / 0,5 in.");
      f.Get<TextBox>("txtCompComp").UserReplace("0,75");
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    EXPECT_DOUBLE_EQ(Options().User_CompCompSpacing(), 0.75);
  }
}

TEST_F(OptionsDialogsTest, UserOptionsKeepWhatIsNotConfirmed) {
  // The double-click action 1 shows no option and is kept by OK.
  SetOptions(0.25, 0.5, true, 1);
  RunOptions([](Form& f) {
    for (std::int16_t i : {0, 2}) EXPECT_FALSE(f.Get<forms::OptionButton>("optDblClick", i).Value());
    EXPECT_FALSE(f.Get<forms::OptionButton>("optDblClick", 1).Visible());
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(Options().User_DblClickAction(), 1);
  // Cancel and the close box store nothing; ENTER and ESC do not close.
  const std::function<void(Form&)> endings[] = {
      [](Form& f) { f.Get<CommandButton>("cmdCancel").UserClick(); },
      [](Form& f) { f.UserClose(); },
  };
  for (const auto& end : endings) {
    RunOptions([&](Form& f) {
      f.Get<TextBox>("txtCompComp").UserReplace("3");
      f.Get<CheckBox>("chkTAB").UserClick();
      f.Get<forms::OptionButton>("optDblClick", 2).UserClick();
      Press(forms::VK_RETURN);
      Press(forms::VK_ESCAPE);
      EXPECT_TRUE(f.Visible());
      end(f);
    });
    EXPECT_DOUBLE_EQ(Options().User_CompCompSpacing(), 0.25);
    EXPECT_TRUE(Options().User_TABkey());
    EXPECT_EQ(Options().User_DblClickAction(), 1);
  }
  // The Advanced tab: F1 and the help button show topic 1036.
  winsys::HelpViewer::Register();
  winsys::HelpViewer::ClearRequests();
  RunOptions([](Form& f) {
    EXPECT_EQ(f.HelpContextID(), 1034);
    f.Get<forms::TabStrip>("TabStrip1").UserClickTab(3);
    Press(forms::VK_F1);
    EXPECT_EQ(f.HelpRequests(), std::vector<std::int32_t>{1036});
    f.Get<CommandButton>("cmdHelp").UserClick();
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  ASSERT_EQ(winsys::HelpViewer::Requests().size(), 1u);
  EXPECT_EQ(winsys::HelpViewer::Requests()[0].topic, 1036);
  winsys::HelpViewer::Unregister();
  // OK with a distance that is no number: the message once, the focus
  // back in the box, the dialog open; nothing stored until both are numbers.
  ForgetMessages();
  RunOptions([this](Form& f) {
    auto& box = f.Get<TextBox>("txtCompCorner");
    box.UserReplace("abc");
    f.Get<CommandButton>("cmdOK").UserClick();
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(Messages(), Texts{kNotANumber});
    EXPECT_DOUBLE_EQ(Options().User_CompCornerSpacing(), 0.5);
    box.UserReplace("2");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_DOUBLE_EQ(Options().User_CompCornerSpacing(), 2);
}

TEST_F(OptionsDialogsTest, UserOptionsOpenOnTheTabTheyWereLeftOnWithTheStoredValues) {
  SetOptions(0.25, 0.5, true, 0);
  // Each way out leaves the tab it was on for the next opening; what was
  // typed and not kept is gone, the stored values are shown again.
  const struct {
    std::int16_t tab;                // the tab clicked before leaving
    std::function<void(Form&)> end;  // the way out
    std::int32_t help;               // the next opening's help topic
  } cases[] = {
      {3, [](Form& f) { f.Get<CommandButton>("cmdCancel").UserClick(); }, 1036},
      {2, [](Form& f) { f.Get<CommandButton>("cmdOK").UserClick(); }, 1035},
  };
  const Form* first = nullptr;
  RunOptions([&](Form& f) {
    first = &f;
    EXPECT_EQ(f.Get<forms::TabStrip>("TabStrip1").SelectedIndex(), 1);
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    RunOptions([&](Form& f) {
      f.Get<TextBox>("txtCompComp").UserReplace(c.tab == 2 ? "0.75" : "3");
      f.Get<CheckBox>("chkTAB").UserClick();
      f.Get<forms::TabStrip>("TabStrip1").UserClickTab(c.tab);
      c.end(f);
    });
    RunOptions([&](Form& f) {
      EXPECT_EQ(&f, first) << "one dialog, loaded once";
      EXPECT_EQ(f.Get<forms::TabStrip>("TabStrip1").SelectedIndex(), c.tab);
      EXPECT_EQ(f.HelpContextID(), c.help);
      EXPECT_EQ(f.Get<TextBox>("txtCompComp").Text(),
                ole::FormatTrimmed(Options().User_CompCompSpacing(), 4));
      EXPECT_EQ(f.Get<CheckBox>("chkTAB").Value() == forms::vbChecked, Options().User_TABkey());
      f.Get<CommandButton>("cmdCancel").UserClick();
    });
  }
  EXPECT_DOUBLE_EQ(Options().User_CompCompSpacing(), 0.75);
  EXPECT_FALSE(Options().User_TABkey());
}

}  // namespace
}  // namespace formbay::test
