// A menu of a form: a top-level menu (often hidden, for popup use) or an
// item under another menu. A caption of "-" makes a separator. The shortcut
// is the text shown beside the caption ("Ctrl+C").
#pragma once

#include <vector>

#include "Forms/Core/DispatchControl.h"
#include "Forms/Core/FormMenu.h"
#include "Forms/Core/ModalDriver.h"

namespace forms {

class MenuItem : public DispatchControl<MenuItem>, public FormMenu {
 public:
  static constexpr std::string_view kTypeName = "Menu";
  MenuItem(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  bool Checked() const { return checked_; }
  void Checked(bool on) { checked_ = on; }
  const std::string& Shortcut() const { return shortcut_; }
  void Shortcut(std::string_view text) { shortcut_ = std::string(text); }
  bool IsSeparator() const { return caption_ == "-"; }

  MenuItem* ParentMenu() const { return parentMenu_; }
  void ParentMenu(MenuItem* menu) { parentMenu_ = menu; }
  // The items directly under this menu, in the order they were added.
  std::vector<MenuItem*> Items() const;

  // The visible items under this menu as a popup shows them; byId[k - 1] is
  // the item that answer k chooses.
  void Flatten(std::vector<PopupMenuItem>& out, std::vector<MenuItem*>& byId,
               std::int32_t depth) const;
  // The popup of this menu for its form: Flatten from the top level.
  void PopupItems(std::vector<PopupMenuItem>& out, std::vector<Control*>& byId) const override;

  Font* GetFont() override { return nullptr; }
  static void BuildDispatchTable(ole::DispatchTable<MenuItem>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  std::string caption_;
  bool checked_ = false;
  std::string shortcut_;
  MenuItem* parentMenu_ = nullptr;
};

}  // namespace forms
