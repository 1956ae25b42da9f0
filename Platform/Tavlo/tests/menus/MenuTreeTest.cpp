// The menu objects as late-bound callers reach them: by member name through
// the dispatch interface, as the solution's menu builder does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenuTree.h"

namespace {

using menu_test::Bar;
using menu_test::ErrorOf;
using ole::CallMethod;
using ole::DispatchPtr;
using ole::GetProperty;
using ole::PutProperty;
using ole::Variant;
using tavlo::TavloMenuTree;

// Count is read once and Item is asked for 0 up to Count - 1, so an empty bar gives an empty list.
// For set 1 of the standard tree the indexes are 0, 1 and 2.
std::vector<std::string> Captions(const DispatchPtr& bar) {
  std::vector<std::string> captions;
  std::int32_t count = GetProperty(bar, "Count").ToInt32();
  for (std::int32_t i = 0; i < count; ++i)
    captions.push_back(GetProperty(CallMethod(bar, "Item", {i}).ToObject(), "Caption").ToString());
  return captions;
}

DispatchPtr ItemAt(const DispatchPtr& items, int index) {
  return CallMethod(items, "Item", {index}).ToObject();
}

// The solution finds its place in each set by two anchors at known indexes.
struct Anchor {
  int setId;
  const char* caption;
  // Counted from 0: in set 1 "&File" stands at 0, so "&Tools" is 1 and "&Help" is 2. A menu put in
  // ahead of an anchor moves it up by one.
  int index;
};
class StandardMenuAnchors : public testing::TestWithParam<Anchor> {};

TEST_P(StandardMenuAnchors, StandAtTheirIndex) {
  const Anchor& anchor = GetParam();
  DispatchPtr bar = Bar(TavloMenuTree::Standard(), anchor.setId);
  EXPECT_EQ(GetProperty(CallMethod(bar, "Item", {anchor.index}).ToObject(), "Caption").ToString(),
            anchor.caption);
}

// The two anchors of a set are neighbours, so a menu added at the second one's index lands between
// them: in set 2, AddAt 7 goes between "&Shape" and "&Window". The full lists in the next test
// hold the same order, so a change to the standard menus has to be made in both.
INSTANTIATE_TEST_SUITE_P(Sets, StandardMenuAnchors,
                         testing::Values(Anchor{1, "&Tools", 1}, Anchor{1, "&Help", 2},
                                         Anchor{3, "&Master", 4}, Anchor{3, "&Window", 5},
                                         Anchor{2, "&Shape", 6}, Anchor{2, "&Window", 7}));

TEST(MenuTree, StandardTreeHasTheHostsMenusInEachSet) {
  auto tree = TavloMenuTree::Standard();
  EXPECT_EQ(Captions(Bar(tree, 1)), (std::vector<std::string>{"&File", "&Tools", "&Help"}));
  EXPECT_EQ(Captions(Bar(tree, 2)),
            (std::vector<std::string>{"&File", "&Edit", "&View", "&Insert", "&Format", "&Tools",
                                      "&Shape", "&Window", "&Help"}));
  EXPECT_EQ(Captions(Bar(tree, 3)), (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools",
                                                              "&Master", "&Window", "&Help"}));
  // Each call gives a fresh tree: an edit of one is not in the next.
  CallMethod(Bar(tree, 1), "AddAt", {0});
  // The edited tree has four menus in set 1 by now; if the calls shared their sets, this would
  // read 4 as well.
  EXPECT_EQ(GetProperty(Bar(TavloMenuTree::Standard(), 1), "Count").ToInt32(), 3);
}

TEST(MenuTree, AddAtInsertsAnEmptyMenuBeforeTheIndexOrAtTheEnd) {
  DispatchPtr bar = Bar(TavloMenuTree::Standard(), 1);
  // AddAt returns the new menu, which gets its caption when it is already in the bar. Index 2 is
  // where "&Help" stood, so "&Help" moves to 3.
  PutProperty(CallMethod(bar, "AddAt", {2}).ToObject(), "Caption", "&Kesmar");
  // The bar holds four menus by now, so 4 equals Count and means the end. On an untouched bar of
  // three the same index is refused, as the last test checks.
  PutProperty(CallMethod(bar, "AddAt", {4}).ToObject(), "Caption", "Last");
  EXPECT_EQ(Captions(bar),
            (std::vector<std::string>{"&File", "&Tools", "&Kesmar", "&Help", "Last"}));
  EXPECT_EQ(
      GetProperty(GetProperty(CallMethod(bar, "Item", {2}).ToObject(), "MenuItems").ToObject(),
                  "Count")
          .ToInt32(),
      0);
}

TEST(MenuTree, ItemsStoreWhatIsSetAndPopupsHoldSubItems) {
  DispatchPtr bar = Bar(TavloMenuTree::Standard(), 2);
  DispatchPtr items = GetProperty(CallMethod(bar, "AddAt", {7}).ToObject(), "MenuItems").ToObject();
  DispatchPtr popup = CallMethod(items, "Add").ToObject();
  PutProperty(popup, "ItemKind", std::int16_t{200});
  PutProperty(popup, "Caption", "&New Project Document");
  DispatchPtr toggle = CallMethod(items, "Add").ToObject();
  // The sub-item goes into the popup's own collection, so it is not counted among the two items of
  // the menu.
  DispatchPtr sub = CallMethod(GetProperty(popup, "MenuItems").ToObject(), "Add").ToObject();

  struct Let {
    const char* member;
    Variant value;
  };
  const Let lets[] = {{"AddOnName", "Kesmar"},
                      {"AddOnArgs", "/CMD=4009"},
                      {"Caption", "Project &Explorer Window"},
                      {"StatusText", "Toggle the display of the Project Explorer window."},
                      {"CommandNumber", 1000},
                      {"HelpFile", "ks.hlp"},
                      {"ControlType", 3},
                      {"State", 0},
                      {"IconNumber", 219},
                      {"Enabled", false}};
  for (const Let& let : lets) PutProperty(toggle, let.member, let.value);
  for (const Let& let : lets) {
    Variant read = GetProperty(toggle, let.member);
    // Compared as text, since a member may hold its value in another type than the one put. The
    // two type checks after the loop cover what text cannot tell apart.
    EXPECT_EQ(read.ToString(), let.value.ToString()) << let.member;
  }
  EXPECT_EQ(GetProperty(toggle, "Enabled").Type(), ole::vtBoolean);
  // CommandNumber is held as a 16-bit integer although the table puts a plain int, which is why
  // 40000 overflows in the last test.
  EXPECT_EQ(GetProperty(toggle, "CommandNumber").Type(), ole::vtInteger);

  PutProperty(sub, "Caption", "&Drawing...");
  EXPECT_EQ(GetProperty(items, "Count").ToInt32(), 2);
  // Goes down by index from the menu's items instead of through `sub`, to show that the caption
  // reached the object the popup holds.
  EXPECT_EQ(GetProperty(ItemAt(GetProperty(ItemAt(items, 0), "MenuItems").ToObject(), 0), "Caption")
                .ToString(),
            "&Drawing...");
  EXPECT_EQ(GetProperty(ItemAt(items, 1), "Caption").ToString(), "Project &Explorer Window");
}

TEST(MenuTree, DeleteTakesAMenuOutOfItsBarOnce) {
  DispatchPtr bar = Bar(TavloMenuTree::Standard(), 1);
  DispatchPtr tools = CallMethod(bar, "Item", {1}).ToObject();
  CallMethod(tools, "Delete");
  EXPECT_EQ(Captions(bar), (std::vector<std::string>{"&File", "&Help"}));
  // The caller's reference still reads; deleting again changes nothing.
  EXPECT_EQ(GetProperty(tools, "Caption").ToString(), "&Tools");
  // "&Help" has moved to index 1, where "&Tools" was. A second delete that went by the old index
  // would take it out and leave a Count of 1.
  CallMethod(tools, "Delete");
  EXPECT_EQ(GetProperty(bar, "Count").ToInt32(), 2);
}

TEST(MenuTree, CopyIsDeepAndEditableOnItsOwn) {
  auto original = TavloMenuTree::Standard();
  DispatchPtr item =
      CallMethod(
          GetProperty(CallMethod(Bar(original, 2), "Item", {0}).ToObject(), "MenuItems").ToObject(),
          "Add")
          .ToObject();
  PutProperty(item, "Caption", "&Open");
  // Gives the item a level below it, so that a copy which stopped at the first level of items
  // would fail the Count check on `copied`.
  CallMethod(GetProperty(item, "MenuItems").ToObject(), "Add");

  DispatchPtr copy = CallMethod(original, "Copy").ToObject();
  ASSERT_NE(copy, nullptr);
  DispatchPtr copied = ItemAt(
      GetProperty(CallMethod(Bar(copy, 2), "Item", {0}).ToObject(), "MenuItems").ToObject(), 0);
  EXPECT_NE(copied, item);
  EXPECT_EQ(GetProperty(copied, "Caption").ToString(), "&Open");
  EXPECT_EQ(GetProperty(GetProperty(copied, "MenuItems").ToObject(), "Count").ToInt32(), 1);

  PutProperty(copied, "Caption", "&Close");
  CallMethod(CallMethod(Bar(copy, 2), "Item", {8}).ToObject(), "Delete");  // the copy's "&Help"
  EXPECT_EQ(GetProperty(item, "Caption").ToString(), "&Open");
  EXPECT_EQ(GetProperty(Bar(original, 2), "Count").ToInt32(), 9);
  EXPECT_EQ(GetProperty(Bar(copy, 2), "Count").ToInt32(), 8);
  // A menu of the copy deletes from the copy's bar, not from its source's.
  CallMethod(CallMethod(Bar(copy, 2), "Item", {0}).ToObject(), "Delete");
  // A copied menu still tied to its source's bar would take "&File" out of the original and leave
  // the copy as it was.
  EXPECT_EQ(Captions(Bar(original, 2))[0], "&File");
  EXPECT_EQ(Captions(Bar(copy, 2))[0], "&Edit");
}

TEST(MenuTree, BadIndexesAndValuesAreRefused) {
  auto tree = TavloMenuTree::Standard();
  DispatchPtr bar = Bar(tree, 1);
  DispatchPtr items = GetProperty(CallMethod(bar, "Item", {0}).ToObject(), "MenuItems").ToObject();
  // The menu starts with no items, so after this Add the only good index is 0, and 1 is the first
  // one refused.
  DispatchPtr item = CallMethod(items, "Add").ToObject();
  DispatchPtr sets = GetProperty(tree, "MenuSets").ToObject();
  struct Case {
    const char* what;
    std::function<void()> call;
    ole::ErrorNumber error;
  };
  // Item takes 0 to Count - 1 and AddAt takes 0 to Count, so on this bar of three Item refuses 3
  // while AddAt still takes it and refuses 4. 40000 and -40000 lie outside the 16-bit range of
  // -32768 to 32767.
  const Case cases[] = {
      {"menu -1", [&] { CallMethod(bar, "Item", {-1}); }, tavlo::kErrorNotFound},
      {"menu past the end", [&] { CallMethod(bar, "Item", {3}); }, tavlo::kErrorNotFound},
      {"item past the end", [&] { CallMethod(items, "Item", {1}); }, tavlo::kErrorNotFound},
      {"set 4", [&] { CallMethod(sets, "ItemByID", {4}); }, tavlo::kErrorNotFound},
      {"AddAt past the end", [&] { CallMethod(bar, "AddAt", {4}); }, ole::rt::kInvalidCall},
      {"AddAt -1", [&] { CallMethod(bar, "AddAt", {-1}); }, ole::rt::kInvalidCall},
      {"command past 16 bits", [&] { PutProperty(item, "CommandNumber", 40000); },
       ole::rt::kOverflow},
      {"kind past 16 bits", [&] { PutProperty(item, "ItemKind", -40000); }, ole::rt::kOverflow},
      {"caption Null", [&] { PutProperty(item, "Caption", Variant::Null()); },
       ole::rt::kInvalidUseOfNull},
      {"Item without index", [&] { CallMethod(bar, "Item"); }, ole::hr::kBadParamCount},
      {"no such member", [&] { GetProperty(item, "Checked"); }, ole::rt::kNoSuchMember},
  };
  // ErrorOf gives 0 for a call that raises nothing, so a bad value let through shows as a mismatch
  // under its case name.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
  EXPECT_EQ(GetProperty(bar, "Count").ToInt32(), 3);
  EXPECT_EQ(GetProperty(item, "CommandNumber").ToInt32(), 0);
}

}  // namespace
