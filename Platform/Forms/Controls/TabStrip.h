// A tab strip: a row of tabs over a client area where the form places its
// page frames. Tabs count from 1. Selecting a tab, by code or by a person,
// raises Click when the selection moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Core/DispatchControl.h"

namespace forms {

class TabStrip : public DispatchControl<TabStrip> {
 public:
  static constexpr std::string_view kTypeName = "TabStrip";
  static constexpr std::int32_t kTabRowHeight = 360;  // twips taken by the row of tabs
  static constexpr std::int32_t kMargin = 30;         // twips of border around the client area

  struct Tab {
    std::string caption;
    std::string key;
    std::string tag;
  };

  TabStrip(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  // Adds a tab at a 1-based position (the end when absent) and answers its index.
  std::int32_t AddTab(std::string_view caption, std::string_view key = {},
                      std::optional<std::int32_t> index = {});
  void RemoveTab(std::int32_t index);
  void ClearTabs();
  std::int32_t TabCount() const { return static_cast<std::int32_t>(tabs_.size()); }
  const Tab& TabAt(std::int32_t index) const;  // raises 35600-style 380 outside 1..TabCount
  void Caption(std::int32_t index, std::string_view caption);
  // Index of the tab with that key, 0 when none.
  std::int32_t IndexOf(std::string_view key) const;

  // The selected tab's index (SelectedItem.Index), 0 when there are no tabs.
  std::int32_t SelectedIndex() const { return selected_; }
  void SelectedIndex(std::int32_t index);

  // The client area, in the container's coordinates.
  std::int32_t ClientLeft() const { return Left() + kMargin; }
  std::int32_t ClientTop() const { return Top() + kTabRowHeight + kMargin; }
  std::int32_t ClientWidth() const { return std::max(0, Width() - 2 * kMargin); }
  std::int32_t ClientHeight() const { return std::max(0, Height() - kTabRowHeight - 2 * kMargin); }

  // A person clicks a tab.
  void UserClickTab(std::int32_t index);

  static void BuildDispatchTable(ole::DispatchTable<TabStrip>& t);

 protected:
  bool IsContainer() const override { return true; }
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  std::string DescribeState() const override;

 private:
  void CheckIndex(std::int32_t index, const char* source) const;

  std::vector<Tab> tabs_;
  std::int32_t selected_ = 0;
};

}  // namespace forms
