// The menus the host shows: handing a tree over, applying edits, and picking
// items, which runs their add-on through the runner the host installs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MenuTestSupport.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenuState.h"
#include "Tavlo/Menus/TavloMenuTree.h"
#include "Tavlo/Menus/TavloMenus.h"

namespace {

using menu_test::Bar;
using menu_test::ErrorOf;
using ole::CallMethod;
using ole::DispatchPtr;
using ole::GetProperty;
using ole::PutProperty;
using ole::Variant;
using tavlo::TavloMenuState;
using tavlo::TavloMenuTree;

// The owner of the state, standing in for the application until it owns one.
class Host : public ole::Dispatchable<Host> {
 public:
  TavloMenuState menus;
  std::string TypeName() const override { return "Host"; }
  static void BuildDispatchTable(ole::DispatchTable<Host>& t) {
    // The state's members go into its owner's dispatch table, and the lambda finds the state from
    // the host. That is why scripts call ClickMenuItem on the host itself.
    TavloMenuState::AddDispatchMembers(t, [](Host& host) -> TavloMenuState& { return host.menus; });
  }
};

// One row of the solution's popup as its builder makes it.
struct Row {
  const char* caption;
  int kind;     // 200 popup, 0 separator, else the command the add-on runs
  int parent;   // -1 the popup itself, else the index of a popup row
  int control;  // 2 plain, 3 toggle, 0 separator
};
// A popup must stand before its children, because parents are looked up among the rows already
// made. Parent numbers count rows of this table, whereas KesmarItem paths count siblings: "&Tags"
// is row 5 here but path {3}.
const Row kRows[] = {{"&New Project Document", 200, -1, 2},
                     {"&Drawing...", 4001, 0, 2},
                     {"D&atasheet...", 4002, 0, 2},
                     {"", 0, -1, 0},
                     {"Project &Explorer Window", 4009, -1, 3},
                     {"&Tags", 200, -1, 2},
                     {"&Edit Tag Number...", 4011, 5, 2}};

// Builds "&Kesmar" before "&Window" in set 2 of a fresh standard tree, by name, as the builder
// does.
DispatchPtr BuildSolutionMenu(const DispatchPtr& host) {
  // Nothing is shown until the first ReplaceMenus, so this helper suits only a host that has not
  // been given menus yet.
  EXPECT_TRUE(GetProperty(host, "CurrentMenus").IsNothing());
  DispatchPtr tree = GetProperty(host, "StandardMenus").ToObject();
  // KesmarItem looks the menu up by this same index 7; change both together.
  DispatchPtr popup = CallMethod(Bar(tree, 2), "AddAt", {7}).ToObject();
  PutProperty(popup, "Caption", "&Kesmar");
  std::vector<DispatchPtr> made;
  for (const Row& row : kRows) {
    DispatchPtr items =
        GetProperty(row.parent < 0 ? popup : made[static_cast<std::size_t>(row.parent)],
                    "MenuItems")
            .ToObject();
    DispatchPtr item = CallMethod(items, "Add").ToObject();
    if (row.kind == 200) {
      PutProperty(item, "ItemKind", std::int16_t{200});
    } else {
      // A separator gets an empty add-on name but still carries the arguments "/CMD=0".
      PutProperty(item, "AddOnName", row.kind ? "Kesmar" : "");
      PutProperty(item, "AddOnArgs", "/CMD=" + std::to_string(row.kind));
    }
    PutProperty(item, "Caption", row.caption);
    // Every command row shares the number 1000, so only AddOnArgs tells the tests which item ran.
    PutProperty(item, "CommandNumber", row.kind && row.kind != 200 ? 1000 : 0);
    PutProperty(item, "HelpFile", "ks.hlp");
    PutProperty(item, "ControlType", row.control);
    // Separators are kept too, so that an index into this list equals the row's index in the
    // table.
    made.push_back(item);
  }
  // The caller gets back the very tree handed over, so later edits to it can reach the host
  // through Apply.
  CallMethod(host, "ReplaceMenus", {Variant(tree)});
  return tree;
}

// The "&Kesmar" menu of set 2, or an item or sub-item of it by indexes.
DispatchPtr KesmarItem(const DispatchPtr& tree, std::vector<int> path) {
  // Indexes start at 0 and each goes one level deeper: {0, 1} is the second child of the first
  // item, "D&atasheet...", and an empty path gives the menu itself.
  DispatchPtr object = CallMethod(Bar(tree, 2), "Item", {7}).ToObject();
  for (int index : path)
    object = CallMethod(GetProperty(object, "MenuItems").ToObject(), "Item", {index}).ToObject();
  return object;
}

class MenuState : public testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_shared<Host>();
    // Records each run and replies 0. Tests that need another reply or no runner replace it after
    // SetUp.
    host_->menus.SetAddonRunner([this](const std::string& name, const std::string& args) {
      runs_.emplace_back(name, args);
      return std::uint16_t{0};
    });
  }
  // ClickMenuItem as a script calls it: the set, then one caption per level.
  Variant Click(std::vector<Variant> args) {
    return CallMethod(host_, "ClickMenuItem", std::move(args));
  }

  std::shared_ptr<Host> host_;
  std::vector<std::pair<std::string, std::string>> runs_;
};

TEST_F(MenuState, PickedItemRunsItsAddonWithItsArguments) {
  DispatchPtr tree = BuildSolutionMenu(host_);
  // The host hands back the same object, not a copy.
  EXPECT_EQ(GetProperty(host_, "CurrentMenus").ToObject(), tree);
  Variant reply = Click({2, "&Kesmar", "&New Project Document", "&Drawing..."});
  EXPECT_EQ(reply.Type(), ole::vtInteger);
  EXPECT_EQ(reply.ToInt32(), 0);
  Click({2, "&Kesmar", "Project &Explorer Window"});
  EXPECT_EQ(runs_, (std::vector<std::pair<std::string, std::string>>{{"Kesmar", "/CMD=4001"},
                                                                     {"Kesmar", "/CMD=4009"}}));
}

TEST_F(MenuState, TheAddonsReplyComesBack) {
  // A reply other than 0 shows that the add-on's own value comes through, not a fixed success
  // code.
  host_->menus.SetAddonRunner(
      [](const std::string&, const std::string&) { return std::uint16_t{0x1000}; });
  BuildSolutionMenu(host_);
  EXPECT_EQ(host_->menus.ClickMenuItem(2, {"&Kesmar", "&Tags", "&Edit Tag Number..."}),
            std::uint16_t{0x1000});
}

TEST_F(MenuState, PicksThatRunNothing) {
  DispatchPtr tree = BuildSolutionMenu(host_);
  PutProperty(KesmarItem(tree, {0, 1}), "Enabled", false);  // "D&atasheet..."
  // The child "&Edit Tag Number..." stays enabled itself, so this checks that a greyed parent is
  // enough to block it.
  PutProperty(KesmarItem(tree, {3}), "Enabled", false);     // the "&Tags" popup
  // Without this the host would still show both as enabled, and the greyed cases would run the
  // add-on.
  CallMethod(tree, "Apply");
  struct Case {
    const char* what;
    std::vector<std::string> path;
  };
  const Case cases[] = {
      {"a menu", {"&Kesmar"}},
      {"a popup item", {"&Kesmar", "&New Project Document"}},
      {"a separator", {"&Kesmar", ""}},
      {"a greyed item", {"&Kesmar", "&New Project Document", "D&atasheet..."}},
      {"an item in a greyed popup", {"&Kesmar", "&Tags", "&Edit Tag Number..."}},
      {"a menu of the host's own", {"&File"}},
  };
  // No value means that nothing ran, which must stay distinct from an add-on that ran and replied
  // 0.
  for (const Case& c : cases)
    EXPECT_EQ(host_->menus.ClickMenuItem(2, c.path), std::nullopt) << c.what;
  // Through dispatch the same outcome arrives as an Empty variant.
  EXPECT_TRUE(Click({2, "&Kesmar", "&New Project Document", "D&atasheet..."}).IsEmpty());
  EXPECT_TRUE(runs_.empty());
}

TEST_F(MenuState, EditsOfTheHandedOverTreeShowOnlyAfterApply) {
  DispatchPtr tree = BuildSolutionMenu(host_);
  DispatchPtr toggle = KesmarItem(tree, {2});
  PutProperty(toggle, "State", -1);
  PutProperty(toggle, "AddOnArgs", "/CMD=4109");
  // This pick comes before Apply and so must still run with the old arguments.
  Click({2, "&Kesmar", "Project &Explorer Window"});
  CallMethod(tree, "Apply");
  Click({2, "&Kesmar", "Project &Explorer Window"});
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_EQ(runs_[0].second, "/CMD=4009");
  EXPECT_EQ(runs_[1].second, "/CMD=4109");

  // Removing the popup takes effect on Apply as well.
  CallMethod(KesmarItem(tree, {}), "Delete");
  // The menu is already gone from the tree but still shown, so this pick runs and makes the third
  // entry.
  Click({2, "&Kesmar", "Project &Explorer Window"});
  EXPECT_EQ(runs_.size(), 3u);
  CallMethod(tree, "Apply");
  EXPECT_EQ(ErrorOf([&] {
              Click({2, "&Kesmar", "Project &Explorer Window"});
            }),
            tavlo::kErrorNotFound);
}

TEST_F(MenuState, ApplyOfATreeTheHostDoesNotShowChangesNothing) {
  DispatchPtr tree = BuildSolutionMenu(host_);
  DispatchPtr copy = CallMethod(tree, "Copy").ToObject();
  // The copy is not the tree being shown, so applying it must leave the host's menus alone. The
  // edit stays in the copy and counts once that copy is handed over below.
  PutProperty(KesmarItem(copy, {0, 0}), "AddOnArgs", "/CMD=9999");
  CallMethod(copy, "Apply");
  // A tree replaced by another no longer reaches the menus either.
  DispatchPtr standard = GetProperty(host_, "StandardMenus").ToObject();
  CallMethod(host_, "ReplaceMenus", {Variant(standard)});
  PutProperty(KesmarItem(tree, {0, 0}), "AddOnArgs", "/CMD=8888");
  CallMethod(tree, "Apply");
  // The standard menus now shown have no "&Kesmar"; finding it here would mean that the replaced
  // tree still reached the host.
  EXPECT_EQ(ErrorOf([&] {
              Click({2, "&Kesmar", "&New Project Document", "&Drawing..."});
            }),
            tavlo::kErrorNotFound);
  // The result must be 9999 from the copy's own edit, not 8888 from the tree that was replaced.
  CallMethod(host_, "ReplaceMenus", {Variant(copy)});
  Click({2, "&Kesmar", "&New Project Document", "&Drawing..."});
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].second, "/CMD=9999");
}

TEST_F(MenuState, TheAddonMayChangeTheMenusWhileItRuns) {
  DispatchPtr tree = BuildSolutionMenu(host_);
  // The runner deletes the picked item's menu, removes itself and replaces the whole tree while
  // the pick is still in progress. ClickMenuItem therefore must not rely on the item after the
  // call.
  host_->menus.SetAddonRunner([&](const std::string& name, const std::string& args) {
    runs_.emplace_back(name, args);
    PutProperty(KesmarItem(tree, {2}), "AddOnArgs", "/CMD=4109");
    CallMethod(KesmarItem(tree, {}), "Delete");
    CallMethod(tree, "Apply");
    // The next statement still uses what this lambda captured, so the click has to keep its own
    // copy of the runner alive until it returns.
    host_->menus.SetAddonRunner({});
    host_->menus.ReplaceMenus(TavloMenuTree::Standard());
    return std::uint16_t{0};
  });
  EXPECT_EQ(host_->menus.ClickMenuItem(2, {"&Kesmar", "&New Project Document", "&Drawing..."}),
            std::uint16_t{0});
  EXPECT_EQ(runs_.size(), 1u);
  // Nine is the count of the standard set without the added menu, so the replacement made during
  // the run is in force.
  EXPECT_EQ(host_->menus.Shown().MenuSets()->ItemByID(2)->Menus()->Count(), 9);
}

TEST_F(MenuState, RefusedCalls) {
  BuildSolutionMenu(host_);
  // A real object of the wrong class, to tell a type mismatch apart from the missing object that
  // Nothing stands for.
  DispatchPtr notATree =
      GetProperty(GetProperty(host_, "StandardMenus").ToObject(), "MenuSets").ToObject();
  struct Case {
    const char* what;
    std::function<void()> call;
    ole::ErrorNumber error;
  };
  // Captions must match exactly, letter case included, and a path needs at least one caption after
  // the set's ID.
  const Case cases[] = {
      {"ReplaceMenus Nothing", [&] { CallMethod(host_, "ReplaceMenus", {Variant::Nothing()}); },
       ole::rt::kObjectRequired},
      {"ReplaceMenus of no tree", [&] { CallMethod(host_, "ReplaceMenus", {Variant(notATree)}); },
       ole::rt::kTypeMismatch},
      {"ReplaceMenus of a text", [&] { CallMethod(host_, "ReplaceMenus", {"menus"}); },
       ole::rt::kTypeMismatch},
      {"ClickMenuItem without a path", [&] { Click({2}); }, ole::hr::kBadParamCount},
      {"a set the tree lacks",
       [&] {
         Click({5, "&File"});
       },
       tavlo::kErrorNotFound},
      {"a caption off by letter case",
       [&] {
         Click({2, "&kesmar", "Project &Explorer Window"});
       },
       tavlo::kErrorNotFound},
      {"an item that is not there",
       [&] {
         Click({2, "&Kesmar", "&Lists"});
       },
       tavlo::kErrorNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
  EXPECT_TRUE(runs_.empty());
  // The refused ReplaceMenus calls must not have cleared the menus shown before.
  EXPECT_NE(GetProperty(host_, "CurrentMenus").ToObject(), nullptr);

  // The message must give the whole path asked for, including the last caption, which was not
  // found.
  try {
    Click({2, "&Kesmar", "&New Project Document", "&Lists..."});
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_NE(e.Description().find("&Kesmar > &New Project Document > &Lists..."),
              std::string::npos)
        << e.Description();
  }
}

// An enabled add-on item with no runner is an error, unlike a separator or greyed item, which
// quietly runs nothing. The message quotes the add-on's name.
TEST_F(MenuState, AnAddonItemWithoutARunnerFailsClearly) {
  BuildSolutionMenu(host_);
  host_->menus.SetAddonRunner({});
  try {
    Click({2, "&Kesmar", "Project &Explorer Window"});
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), tavlo::kErrorInvalidState);
    EXPECT_NE(e.Description().find("\"Kesmar\""), std::string::npos) << e.Description();
  }
}

TEST(MenuStateLifetime, ATreeOutlivingTheHostStillApplies) {
  DispatchPtr tree;
  {
    // The state is destroyed at the end of this block while the tree lives on, so Apply must cope
    // with a host that is gone.
    TavloMenuState state;
    auto standard = TavloMenuTree::Standard();
    state.ReplaceMenus(standard);
    tree = standard;
  }
  CallMethod(tree, "Apply");  // reaches nothing, and nothing breaks
  // The tree itself stays whole and readable.
  EXPECT_EQ(GetProperty(Bar(tree, 2), "Count").ToInt32(), 9);
}

}  // namespace
