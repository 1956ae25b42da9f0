// Every property of the host that is read with arguments, called from a
// session with valid arguments both ways a script writes it (obj:Prop(...)
// and obj.Prop(...)), answers what the property answers when the host is
// called directly. The host's classes are found by walking their dispatch
// tables from a few prepared objects, so a class or a property added later
// without valid arguments in the table below fails here.
#include "Session/SessionHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "System/TestHome.h"
#include "Tavlo/CellCatalog.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"

namespace {

using ole::Variant;

class PropertyArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<session::SessionHost>(session::SessionHost::Options{});
    auto app = host->App();
    auto stencil = app->Documents()->Add("kxs");
    stencil->Masters()->Add("Valve")->Drawing()->DrawRectangle(0, 0, 1, 0.5);
    auto doc = app->Documents()->Add("");
    auto page = doc->PageList().front();
    shape = page->DrawRectangle(1, 1, 2, 2);
    shape->InsertNamedRow(tavlo::kSectionUser, "_Action", 0);
    shape->InsertNamedRow(tavlo::kSectionConnections, "Association", 185);
    auto line = page->DrawLine(3, 3, 4, 4);
    tavlo::TavloUserActions::MoveConnectorEnd(line, false, 1.5, 1.5,
                                              shape->CellByName("Connections.Association"));
    page->Layers()->Add("Tags");
    auto window = app->CurrentWindow();
    window->SelectShape(shape, tavlo::TavloWindow::kSelectOnly);
    host->Lua().SetGlobal("shape", Variant(shape));
    host->Lua().SetGlobal("line", Variant(line));
    host->Lua().SetGlobal("stencil", Variant(stencil));
    // The objects the walk starts from: those it would not reach through
    // properties without arguments, and those it must reach first (the
    // page's shapes before a shape's empty sub-shapes).
    host->RunCode(
        "local set = app.StandardMenus.MenuSets:ItemByID(2)\n"
        "set.Menus(0).MenuItems:Add()\n"
        "seeds = { shape.Page.Shapes, shape, line.Connections, stencil.Masters, set, "
        "set.Menus(0).MenuItems, app }");
  }
  void TearDown() override { host.reset(); }

  // What a property answers, as the walk compares it: an object by its class.
  static std::string Answer(const Variant& value) {
    if (value.IsObject())
      return value.IsNothing() ? "Nothing" : "object " + value.ToObject()->TypeName();
    return std::to_string(value.Type()) + " " + value.ToText();
  }

  winsys::TestHome home;
  std::unique_ptr<session::SessionHost> host;
  std::shared_ptr<tavlo::TavloShape> shape;
};

TEST_F(PropertyArgumentsTest, EveryPropertyWithArgumentsIsCalledWithThemFromASession) {
  const std::string number = std::to_string(shape->Number());
  // Valid arguments, as Lua text, for each class and property read with arguments.
  std::map<std::pair<std::string, std::string>, std::string> arguments = {
      {{"TavloShape", "Guid"}, "1"},
      {{"TavloShape", "CellByName"}, "'PinX'"},
      {{"TavloShape", "CellByKey"}, "'User._Action'"},
      {{"TavloShape", "CellAt"}, "1, 1, 0"},
      {{"TavloShape", "HasCell"}, "'User._Action'"},
      {{"TavloShape", "HasCellByKey"}, "'User._Nope'"},
      {{"TavloShape", "HasCellAt"}, "242, 0"},
      {{"TavloShape", "HasCellBySRC"}, "1, 1, 0"},
      {{"TavloShape", "HasRow"}, "7, 0"},
      {{"TavloShape", "HasSection"}, "242"},
      {{"TavloShape", "RowOfCell"}, "'User._Action'"},
      {{"TavloShape", "RowIndexByKey"}, "'Connections.Association'"},
      {{"TavloShape", "RowCount"}, "242"},
      {{"TavloShape", "SectionAt"}, "242"},
      {{"TavloCell", "ValueIn"}, "70"},
      {{"TavloCell", "ValueInFlagged"}, "70, 0"},
      {{"TavloCell", "ValueText"}, "''"},
      {{"TavloSection", "RowAt"}, "0"},
      {{"TavloRow", "CellAt"}, "0"},
      {{"TavloConnects", "Item"}, "1"},
      {{"TavloShapes", "Item"}, "1"},
      {{"TavloShapes", "ByNumber"}, number},
      {{"TavloShapes", "ItemFromID"}, number},
      {{"TavloShapes", "ByKey"}, "'" + shape->Name() + "'"},
      {{"TavloDocuments", "Item"}, "1"},
      {{"TavloPages", "Item"}, "1"},
      {{"TavloLayers", "Item"}, "1"},
      {{"TavloMasters", "Item"}, "1"},
      {{"TavloMasters", "ItemByName"}, "'Valve'"},
      {{"TavloWindows", "Item"}, "1"},
      {{"TavloSelection", "Item"}, "1"},
      {{"TavloMenus", "Item"}, "0"},  // menus count from 0
      {{"TavloMenuItems", "Item"}, "0"},
  };
  std::set<std::pair<std::string, std::string>> called;
  std::set<std::string> visited;
  std::deque<ole::DispatchPtr> objects;
  session::LuaBridge& lua = host->Lua();
  const ole::SafeArray seeds = lua.GetGlobal("seeds").Array();
  for (const Variant& seed : seeds.Elements()) objects.push_back(seed.ToObject());

  while (!objects.empty()) {
    const ole::DispatchPtr object = objects.front();
    objects.pop_front();
    if (!visited.insert(object->TypeName()).second) continue;
    for (const std::string& name : object->MemberNames()) {
      const ole::DispId id = object->GetIDsOfNames(name);
      if (object->KindOf(id) == ole::IDispatch::MemberKind::Method) continue;
      if (object->ArgumentsOf(id) == 0) {
        // Walks on through what the property leads to; a property that
        // cannot be read now leads nowhere.
        try {
          const Variant value = object->Invoke(id, ole::kPropertyGet, {});
          if (value.IsObject() && !value.IsNothing()) objects.push_back(value.ToObject());
        } catch (const ole::AutomationError&) {
          // A property that cannot be read now leads nowhere.
        }
        continue;
      }
      const auto key = std::make_pair(object->TypeName(), name);
      SCOPED_TRACE(key.first + "." + name);
      const auto found = arguments.find(key);
      if (found == arguments.end()) {
        ADD_FAILURE() << "no valid arguments for " << key.first << "." << name;
        continue;
      }
      called.insert(key);
      lua.SetGlobal("walked", Variant(object));
      const std::string call = name + "(" + found->second + ")";
      lua.Run("walkArgs = {" + found->second + "}\n" + "byColon = walked:" + call + "\n" +
                  "byDot = walked." + call,
              "=walk");
      std::vector<Variant> args = lua.GetGlobal("walkArgs").Array().Elements();
      const Variant direct = object->Invoke(id, ole::kPropertyGet, args);
      EXPECT_EQ(Answer(lua.GetGlobal("byColon")), Answer(direct));
      EXPECT_EQ(Answer(lua.GetGlobal("byDot")), Answer(direct));
      if (direct.IsObject() && !direct.IsNothing()) objects.push_back(direct.ToObject());
    }
  }
  for (const auto& [key, text] : arguments)
    EXPECT_TRUE(called.count(key)) << key.first << "." << key.second << " was not reached";
}

}  // namespace
