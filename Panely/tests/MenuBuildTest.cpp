// The solution menu as it is built into the host's menus: where the popup
// goes in bars of every shape, the 33 rows it holds in each set, a pick of
// one of its items running the launcher, and its removal when the menu's
// component goes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "CorvaDLL/CProcessGlobals.h"
#include "Panely/Common/mResources.h"
#include "Panely/Menu/CMenuBuilder.h"
#include "SolutionFixture.h"
#include "Tavlo/Menus/TavloMenu.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuItems.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenuTree.h"
#include "Tavlo/Menus/TavloMenus.h"

namespace panely::test {
namespace {

using tavlo::TavloMenus;
using tavlo::TavloMenuSet;

constexpr std::int32_t kNoDocument = TavloMenuSet::kNoDocument;
constexpr std::int32_t kStencil = TavloMenuSet::kStencilWindow;
constexpr std::int32_t kDrawing = TavloMenuSet::kDrawingWindow;

std::int32_t IndexOf(const TavloMenus& bar, const std::string& caption) {
  for (std::int32_t i = 0; i < bar.Count(); ++i)
    if (bar.Item(i)->Caption() == caption) return i;
  return -1;
}

void Remove(TavloMenus& bar, const std::string& caption) { bar.Find(caption)->Delete(); }
void Insert(TavloMenus& bar, std::int32_t at, const std::string& caption) {
  bar.AddAt(at)->SetCaption(caption);
}

// One line per item, sub-items indented: what the user sees and what a pick runs.
void Describe(const tavlo::TavloMenuItems& items, const std::string& indent,
              std::ostringstream& out) {
  for (const auto& item : items.List()) {
    out << indent << "\"" << item->caption << "\"";
    if (item->IsPopup()) {
      out << " popup\n";
      Describe(*item->MenuItems(), indent + "  ", out);
      continue;
    }
    out << " status \"" << item->statusText << "\" runs \"" << item->addOnName << "\" \""
        << item->addOnArgs << "\" command " << item->commandNumber << " help \"" << item->helpFile
        << "\" control " << item->controlType << " icon " << item->iconNumber << " state "
        << item->state << (item->enabled ? " enabled" : " greyed") << "\n";
  }
}

class MenuBuildTest : public SolutionFixture {
 protected:
  std::string Golden(const std::string& text, const std::string& name) {
    const std::string path = std::string(PANELY_TEST_DATA) + "/" + name;
    if (std::getenv("PANELY_UPDATE_GOLDEN")) std::ofstream(path) << text;
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    return golden.str();
  }
};

// The popup goes before the first anchor, after the second, or last, in a
// copy of the host's custom menus or in its standard ones.
TEST_F(MenuBuildTest, ThePopupGoesBeforeTheFirstAnchorAfterTheSecondOrLast) {
  struct Case {
    const char* what;
    std::function<void(std::int32_t set, TavloMenus& bar)> change;  // null: the standard menus
    std::int32_t noDocument, stencil, drawing;                      // the popup's index in each set
  };
  const Case cases[] = {
      {"no custom menus", nullptr, 2, 5, 7},
      {"each anchor at its expected index", [](std::int32_t, TavloMenus&) {}, 2, 5, 7},
      {"the first anchor elsewhere",
       [](std::int32_t set, TavloMenus& bar) {
         if (set == kNoDocument) {  // "&Help" at 4
           Insert(bar, 1, "&Edit");
           Insert(bar, 2, "&View");
         }
         if (set == kStencil) Remove(bar, "&Edit");     // "&Window" at 4
         if (set == kDrawing) Insert(bar, 7, "&Data");  // "&Window" at 8
       },
       4, 4, 8},
      {"only the second anchor",
       [](std::int32_t set, TavloMenus& bar) {
         if (set == kNoDocument) {  // "&Tools" at 3
           Remove(bar, "&Help");
           Insert(bar, 1, "&Edit");
           Insert(bar, 2, "&View");
         }
         if (set != kNoDocument) Remove(bar, "&Window");
       },
       4, 5, 7},
      {"no anchor",
       [](std::int32_t set, TavloMenus& bar) {
         Remove(bar, set == kNoDocument ? "&Help" : "&Window");
         Remove(bar, set == kNoDocument ? "&Tools" : set == kStencil ? "&Master" : "&Shape");
       },
       1, 5, 7},
  };
  auto globals = std::make_shared<corva::CProcessGlobals>(core);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<tavlo::TavloMenuTree> custom;
    if (c.change) {
      custom = host->Menus().StandardMenus();
      for (std::int32_t set : {kNoDocument, kStencil, kDrawing})
        c.change(set, *custom->MenuSets()->ItemByID(set)->Menus());
      host->Menus().ReplaceMenus(custom);
    }
    {
      CMenuBuilder builder(ModuleInstance());
      ASSERT_TRUE(builder.AttachHostApplication(globals));
      EXPECT_EQ(builder.MainWindow(), host->MainWindowHandle());
      ASSERT_TRUE(builder.BuildSolutionMenu());
      // The tree handed to the host is an edited copy; the custom tree stays as it was.
      ASSERT_TRUE(host->Menus().CurrentMenus());
      EXPECT_NE(host->Menus().CurrentMenus(), custom);
      if (custom) {
        EXPECT_EQ(IndexOf(*custom->MenuSets()->ItemByID(kDrawing)->Menus(), "&Kesmar"), -1);
      }
      EXPECT_EQ(IndexOf(*Bar(kNoDocument), "&Kesmar"), c.noDocument);
      EXPECT_EQ(IndexOf(*Bar(kStencil), "&Kesmar"), c.stencil);
      EXPECT_EQ(IndexOf(*Bar(kDrawing), "&Kesmar"), c.drawing);
      for (std::int32_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(builder.FindSolutionMenu(slot)) << slot;
    }
    // The builder gone, its popups are gone from the menus shown.
    for (std::int32_t set : {kNoDocument, kStencil, kDrawing}) EXPECT_FALSE(Popup(set)) << set;
  }
}

// Built as the solution starts: every set holds the same 33 rows. Opening the
// project closed its project file, so no document is open: the first states
// are applied in that set only (the explorer item checked, the datasheet
// window item unchecked and, as no drawing is active, greyed, the two
// selection items greyed).
TEST_F(MenuBuildTest, EverySetHoldsTheThirtyThreeRows) {
  StartSystem();
  std::ostringstream out;
  for (const auto& [set, name] :
       {std::pair{kNoDocument, "no document"}, std::pair{kStencil, "stencil window"},
        std::pair{kDrawing, "drawing window"}}) {
    out << "== menu set " << set << ", " << name << "\n";
    ASSERT_TRUE(Popup(set)) << set;
    Describe(*Popup(set)->MenuItems(), "", out);
  }
  EXPECT_EQ(out.str(), Golden(out.str(), "SolutionMenu.txt"))
      << "regenerate with PANELY_UPDATE_GOLDEN=1";
}

TEST_F(MenuBuildTest, PickingTheExplorerItemRunsTheLauncherWhichHidesTheExplorer) {
  StartThroughLauncher();
  ASSERT_TRUE(Popup(kDrawing)) << testing::PrintToString(Messages());
  ProjectDrawing("Unit 1");  // the drawing window's set gets the recorded states
  auto item = Item(kDrawing, {"Project &Explorer Window"});
  ASSERT_EQ(item->addOnArgs, "/CMD=4109");
  ASSERT_EQ(item->state, tavlo::TavloMenuItem::kStateChecked);
  addonRuns.clear();
  const auto reply = host->Menus().ClickMenuItem(kDrawing, {"&Kesmar", "Project &Explorer Window"});
  ASSERT_TRUE(reply);
  EXPECT_EQ(addonRuns, std::vector<std::string>{"Kesmar /CMD=4109"});
  // The launcher sent KSCmd_HideProjectExplorer; the menu's client, reached
  // through the core's dispatcher, unchecked the item.
  item = Item(kDrawing, {"Project &Explorer Window"});
  EXPECT_EQ(item->state, tavlo::TavloMenuItem::kStateUnchecked);
  EXPECT_EQ(item->addOnArgs, "/CMD=4009");
  // A pick of a greyed item runs nothing.
  addonRuns.clear();
  EXPECT_FALSE(host->Menus().ClickMenuItem(kDrawing, {"&Kesmar", "&Tags", "&Edit Tag Number..."}));
  EXPECT_TRUE(addonRuns.empty());
  // "C&lose Project" ends the solution, and the menu goes with the system.
  (void)host->Menus().ClickMenuItem(kDrawing, {"&Kesmar", "C&lose Project"});
  EXPECT_EQ(addonRuns, std::vector<std::string>{"Kesmar /CMD=4023"});
  for (std::int32_t set : {kNoDocument, kStencil, kDrawing}) EXPECT_FALSE(Popup(set)) << set;
  EXPECT_TRUE(MessageBoxes().empty()) << testing::PrintToString(Messages());
}

TEST_F(MenuBuildTest, ThePopupIsGoneFromEverySetOnceTheMenuIsReleased) {
  StartSystem();
  for (std::int32_t set : {kNoDocument, kStencil, kDrawing}) ASSERT_TRUE(Popup(set)) << set;
  EndSystem();
  for (std::int32_t set : {kNoDocument, kStencil, kDrawing}) {
    EXPECT_FALSE(Popup(set)) << set;
    EXPECT_EQ(IndexOf(*host->Menus().CurrentMenus()->MenuSets()->ItemByID(set)->Menus(), "&Kesmar"),
              -1)
        << set;
  }
  // The rest of the host's menus is as it was.
  EXPECT_EQ(Bar(kNoDocument)->Count(), 3);
  EXPECT_EQ(Bar(kDrawing)->Count(), 9);
}

}  // namespace
}  // namespace panely::test
