// User options in the registry store: defaults per host language, the
// forms written, hand-edited values, the workspace settings.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "System/Registry.h"

namespace corva::test {
namespace {

constexpr const char* kOptions = "Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options";
constexpr const char* kWorkspace = "Software\\Tavlo\\Solution\\Kesmar 6.0\\Workspace";
using winsys::Registry;

std::string Stored(const char* name) {
  // The fallback text tells a value that was never written from one stored as empty.
  return Registry::Instance().ReadString(Registry::Hive::CurrentUser, kOptions, name, "<missing>");
}
// Creates the key first, because the tests store values before any CUserOptions exists to create
// it.
void Store(const char* name, const std::string& text) {
  ASSERT_TRUE(Registry::Instance().CreateKey(Registry::Hive::CurrentUser, kOptions));
  ASSERT_TRUE(Registry::Instance().SetString(Registry::Hive::CurrentUser, kOptions, name, text));
}

// Has no set-up of its own: the tests that call WriteUserOptions run MakeServices first, the
// others need only the core.
class UserOptionsTest : public CoreFixture {};

struct LanguageCase {
  std::int32_t language;
  double spacing;
  bool usUnits;
  std::int32_t unitSystem;
};

TEST_F(UserOptionsTest, FirstRunDefaultsFollowTheHostLanguage) {
  // 1033 is US English, 1031 German and 2057 British English. The last row shows that the US
  // defaults depend on the exact language and not on English in general.
  const LanguageCase cases[] = {{1033, 0.125, true, 65}, {1031, 0.11811, false, 70}, {2057, 0.11811, false, 70}};
  for (const LanguageCase& c : cases) {
    // An empty store for each language, so no case can read what an earlier one left. It is
    // declared before the options and therefore outlives them.
    winsys::TestHome fresh;
    CUserOptions options(core, c.language);
    // Constructing the object is enough to create both keys; nothing has been written through it
    // yet.
    EXPECT_TRUE(Registry::Instance().KeyExists(Registry::Hive::CurrentUser, kOptions));
    EXPECT_TRUE(Registry::Instance().KeyExists(Registry::Hive::CurrentUser, kWorkspace));
    EXPECT_DOUBLE_EQ(options.User_CompCompSpacing(), c.spacing) << c.language;
    EXPECT_DOUBLE_EQ(options.User_CompCornerSpacing(), c.spacing);
    EXPECT_DOUBLE_EQ(options.User_CompEndSpacing(), 0);
    EXPECT_EQ(options.User_DblClickAction(), 0);
    EXPECT_TRUE(options.User_TABkey() && options.User_ENTERkey() && options.User_AutoCorrectGlue() &&
                options.User_AutoCorrectCR());
    EXPECT_EQ(options.User_USUnits(), c.usUnits);
    EXPECT_EQ(options.DefaultUnitSystem(), c.unitSystem);
  }
}

TEST_F(UserOptionsTest, OptionsAreWrittenInTheStoreForms) {
  MakeServices();
  {
    CUserOptions options(core, 1033);
    // The numbers are stored with a leading space where a minus sign would stand and without a
    // zero before the point, so 0.125 becomes " .125". The action is stored without the space, and
    // the switches as "-1" for true and "0" for false. The end spacing is no argument; it is
    // written with the value the object already holds, here 0.
    options.WriteUserOptions(0.125, 2.5, 2, false, true, false, true);
    EXPECT_EQ(Stored("Comp to Comp Spacing"), " .125");
    EXPECT_EQ(Stored("Comp to Corner Spacing"), " 2.5");
    EXPECT_EQ(Stored("Comp to End Spacing"), " 0");
    EXPECT_EQ(Stored("DoubleClick Action"), "2");
    EXPECT_EQ(Stored("TAB Key"), "0");
    EXPECT_EQ(Stored("ENTER Key"), "-1");
  }
  // The first object is gone by now, so these values can only have come from the store.
  CUserOptions again(core, 1033);
  EXPECT_DOUBLE_EQ(again.User_CompCornerSpacing(), 2.5);
  EXPECT_FALSE(again.User_TABkey());
  EXPECT_EQ(again.User_DblClickAction(), 2);
}

struct StoredCase {
  const char* name;
  const char* text;
  double spacing;      // component-to-component spacing read
  std::int32_t action;  // double-click action read
  bool tabKey;
  bool logged;         // read as the default and logged
};

TEST_F(UserOptionsTest, StoredTextsReadLeniently) {
  // Each row stores a single value, so the other columns show the defaults: spacing 0.125, action
  // 0, TAB key on. A spacing is read up to the first character that is not part of a number, so "
  // 0.5 mm" gives 0.5, while "abc" gives 0 and not the default, without a log entry. For the
  // action, 99999 is beyond the signed 16-bit range and 7 is within it but no accepted choice;
  // both fall back to 0 and are logged.
  const StoredCase cases[] = {
      {"Comp to Comp Spacing", " 0.5 mm", 0.5, 0, true, false},
      {"Comp to Comp Spacing", "abc", 0, 0, true, false},
      {"DoubleClick Action", "1", 0.125, 0, true, false},  // the data table is not offered any more
      {"DoubleClick Action", "2", 0.125, 2, true, false},
      {"TAB Key", "True", 0.125, 0, true, false},
      {"TAB Key", "false", 0.125, 0, false, false},
      {"TAB Key", "0", 0.125, 0, false, false},
      // Hand-edited values never stop the solution: the default, and a log entry.
      {"TAB Key", "maybe", 0.125, 0, true, true},
      {"DoubleClick Action", "edit", 0.125, 0, true, true},
      {"DoubleClick Action", "99999", 0.125, 0, true, true},
      {"DoubleClick Action", "7", 0.125, 0, true, true},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.text);
    winsys::TestHome fresh;
    Store(c.name, c.text);
    // Counted before the construction, because the constructor is what reads the values and logs
    // the bad ones.
    const std::size_t before = Log().size();
    CUserOptions options(core, 1033);
    EXPECT_DOUBLE_EQ(options.User_CompCompSpacing(), c.spacing);
    EXPECT_EQ(options.User_DblClickAction(), c.action);
    EXPECT_EQ(options.User_TABkey(), c.tabKey);
    EXPECT_EQ(Log().size() > before, c.logged);
  }
}

TEST_F(UserOptionsTest, WriteKeepsTheEndSpacingReadAtConstruction) {
  MakeServices();
  // Has to be stored before the object is built, since the end spacing is read only at
  // construction.
  Store("Comp to End Spacing", "0.75");
  CUserOptions options(core, 1033);
  options.WriteUserOptions(1, 1, 0, true, true, true, true);
  // The value was read as a number and written anew: "0.75" comes back in the store's own form as
  // " .75".
  EXPECT_EQ(Stored("Comp to End Spacing"), " .75");
}

TEST_F(UserOptionsTest, WorkspaceSettingsRoundTripAndNumbersReadAsText) {
  CUserOptions options(core, 1033);
  // A setting that was never stored gives back the caller's default.
  EXPECT_EQ(options.GetWorkspaceSetting("DatasheetWindow", "none"), "none");
  options.StoreWorkspaceSetting("DatasheetWindow", "10;20;300;400");
  EXPECT_EQ(options.GetWorkspaceSetting("DatasheetWindow", "none"), "10;20;300;400");
  // The largest unsigned 32-bit value has all bits set; read as a signed number it is -1, and that
  // is the text returned.
  ASSERT_TRUE(Registry::Instance().SetDWord(Registry::Hive::CurrentUser, kWorkspace, "SCWBottom", 4294967295u));
  EXPECT_EQ(options.GetWorkspaceSetting("SCWBottom", ""), "-1");
}

}  // namespace
}  // namespace corva::test
