// The four items of the solution menu that follow the windows and the
// selection: the two window toggles and the two selection items, through
// the real core's dispatcher and window tracking, step by step.
#include <gtest/gtest.h>

#include <functional>

#include "CorvaDLL/KSEnums.h"
#include "SolutionFixture.h"
#include "Tavlo/Menus/TavloMenu.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenuTree.h"
#include "Tavlo/Menus/TavloMenus.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloShape.h"

namespace panely::test {
namespace {

using tavlo::TavloMenuItem;
using tavlo::TavloMenuSet;

struct ItemState {
  std::int16_t state;  // -1 checked, 0 unchecked
  bool enabled;
  std::string args;
  bool operator==(const ItemState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ItemState& s) {
  return out << "{" << s.state << ", " << (s.enabled ? "enabled" : "greyed") << ", " << s.args
             << "}";
}

constexpr std::int16_t kOn = TavloMenuItem::kStateChecked;
constexpr std::int16_t kOff = TavloMenuItem::kStateUnchecked;

class MenuStateTest : public SolutionFixture {
 protected:
  ItemState StateOf(std::int32_t set, const std::vector<std::string>& path) const {
    const auto item = Item(set, path);
    return {item->state, item->enabled, item->addOnArgs};
  }
  // The four items in a set: explorer window, datasheet window, edit datasheet, edit tag number.
  std::vector<ItemState> FourItems(std::int32_t set) const {
    return {StateOf(set, {"Project &Explorer Window"}), StateOf(set, {"Datasheet &Window"}),
            StateOf(set, {"&Datasheets", "&Edit Datasheet"}),
            StateOf(set, {"&Tags", "&Edit Tag Number..."})};
  }
  void Select(const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes) {
    auto window = host->CurrentWindow();
    window->ClearSelection();
    for (const auto& shape : shapes) window->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    Idle();
  }
};

TEST_F(MenuStateTest, TheFourItemsFollowTheTogglesTheWindowsAndTheSelection) {
  StartSystem();
  auto drawing = ProjectDrawing("Unit 1");
  auto drawingWindow = host->CurrentWindow();
  ASSERT_EQ(drawingWindow->SubType(), tavlo::TavloWindow::kSubTypeDrawing);
  auto valve = SolutionShape(1, 1);  // a process shape: the primary one when first
  auto note = SolutionShape(3, 3);   // an annotation: a solution shape, never the primary one
  Idle();
  std::shared_ptr<tavlo::TavloDocument> stencil;
  const ItemState explorerOn{kOn, true, "/CMD=4109"};
  const ItemState explorerOff{kOff, true, "/CMD=4009"};
  const ItemState datasheetOff{kOff, true, "/CMD=4010"};
  const ItemState datasheetOn{kOn, true, "/CMD=4110"};
  const ItemState datasheetGreyed{kOff, false, "/CMD=4010"};
  const ItemState editDatasheet{kOff, true, "/CMD=4015"};
  const ItemState editTag{kOff, true, "/CMD=4011"};
  const ItemState editDatasheetGreyed{kOff, false, "/CMD=4015"};
  const ItemState editTagGreyed{kOff, false, "/CMD=4011"};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::int32_t set;  // the set whose items are read
    std::vector<ItemState> items;
  };
  const Step steps[] = {
      {"built, then a drawing window and no selection",
       [] {},
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"74 shows the datasheet window",
       [&] { Send(corva::KSCmd_ShowDatasheetWindow); },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOn, editDatasheetGreyed, editTagGreyed}},
      {"37 hides it",
       [&] { Send(corva::KSCmd_HideDatasheetWindow); },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"38 hides the explorer",
       [&] { Send(corva::KSCmd_HideProjectExplorer); },
       TavloMenuSet::kDrawingWindow,
       {explorerOff, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"75 shows it",
       [&] { Send(corva::KSCmd_ShowProjectExplorer); },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"a selection with a primary GUID",
       [&] {
         Select({valve, note});
       },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheet, editTag}},
      {"a selection without one",
       [&] { Select({note}); },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"context 4 changes nothing",
       [&] {
         (void)ole::CallMethod(handler, "ContextChanged",
                               {ole::Variant(corva::KSContextOptionsSettingsChanged)});
       },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheetGreyed, editTagGreyed}},
      {"a stencil window",
       [&] {
         stencil = host->Documents()->Add("kxs");
         Idle();
       },
       TavloMenuSet::kStencilWindow,
       {explorerOn, datasheetGreyed, editDatasheetGreyed, editTagGreyed}},
      {"the drawing window again, the annotation still selected",
       [&] {
         drawingWindow->Activate();
         Idle();
       },
       TavloMenuSet::kDrawingWindow,
       {explorerOn, datasheetOff, editDatasheet, editTag}},
      {"no window",
       [&] {
         stencil->Close();
         drawing->Close();
         Idle();
       },
       TavloMenuSet::kNoDocument,
       {explorerOn, datasheetGreyed, editDatasheetGreyed, editTagGreyed}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(FourItems(step.set), step.items) << step.what;
  }
  EXPECT_TRUE(MessageBoxes().empty()) << testing::PrintToString(Messages());
}

// The popup taken out of a set by another program: a toggle shows the menu
// error, and window changes leave the menu as it is.
TEST_F(MenuStateTest, APopupSomebodyRemovedGivesTheMenuErrorOnAToggle) {
  StartSystem();
  ProjectDrawing("Unit 1");
  auto tree = host->Menus().CurrentMenus();
  tree->MenuSets()->ItemByID(TavloMenuSet::kDrawingWindow)->Menus()->Find("&Kesmar")->Delete();
  tree->Apply();
  ForgetMessages();
  log.Mark();
  Send(corva::KSCmd_ShowDatasheetWindow);
  ASSERT_EQ(Messages(), std::vector<std::string>{
                            "An exception has occurred while updating the Kesmar User Interface."});
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(MessageBoxes()[0].owner, host->MainWindowHandle());
  EXPECT_FALSE(Popup(TavloMenuSet::kDrawingWindow));
  // The menu's client answered the command as done: the dispatcher logged no
  // failure of a client without a class name, which the library's clients are.
  for (const testsupport::LogEntry& entry : Log())
    EXPECT_EQ(entry.details.find("Client: \r\n"), std::string::npos)
        << entry.text << ": " << entry.details;
}

}  // namespace
}  // namespace panely::test
