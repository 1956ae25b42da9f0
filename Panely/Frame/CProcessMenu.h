// CProcessMenu: the solution menu's component. The core creates it by its
// class id once the project has started and calls Initialize (dispatch id
// 1); its client MenuCmdNotify is registered for the Window and Global
// groups. KSCmd_ShowPanely builds the menu (CMenuBuilder); window and
// selection changes and the window toggles keep it in step; releasing the
// component takes the menu out of the host's menus again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Panely/Frame/ComponentRecord.h"
#include "Panely/Frame/IMenuCmdOwner.h"

namespace panely {

class CMenuBuilder;

class CProcessMenu : public ole::Dispatchable<CProcessMenu>,
                     public ComponentRecord,
                     public IMenuCmdOwner {
 public:
  CProcessMenu();
  ~CProcessMenu() override;

  // Raises the general failure when its set-up fails without an error kind.
  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);

  // Builds the menu and applies its first states; false without globals.
  // A failed build raises error kind 6.
  bool ShowMenus() override;
  // Follow the active window and its selection; nothing before the menu exists.
  void WindowChanged() override;
  void SelectionChanged() override;
  // One window toggle's state code, recorded and committed; raises error
  // kind 4 when it cannot be applied. Nothing before the menu exists.
  void ToggleMenuState(std::int32_t code) override;
  const ComponentRecord& Record() const override { return *this; }

  CMenuBuilder* MenuBuilder() const { return builder_.get(); }

  std::string TypeName() const override { return "CProcessMenu"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessMenu>& t);

 private:
  std::unique_ptr<CMenuBuilder> builder_;  // absent until the menu is built
};

}  // namespace panely
