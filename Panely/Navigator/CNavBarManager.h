// CNavBarManager: the record bars of the run-mode datasheet windows, one
// per start request that found its window current. It fills the navigator's
// context from the shared services while the navigator is started,
// and finds a bar by its datasheet window; bars of closed windows stay in
// the list, no longer found, until the navigator stops.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/Common/WindowDefs.h"

namespace panely {

class CNavBarWindow;
class INavigatorOwner;
struct NavigatorContext;

class CNavBarManager {
 public:
  // Also sets the hook options and clears the main window, the globals and
  // the database of the context.
  CNavBarManager(INavigatorOwner* owner, NavigatorContext& context, forms::Instance resource);
  // Destroys every bar, then removes the keyboard hook and releases the
  // shared references of the context.
  ~CNavBarManager();
  CNavBarManager(const CNavBarManager&) = delete;
  CNavBarManager& operator=(const CNavBarManager&) = delete;

  [[nodiscard]] bool Init(const ole::DispatchPtr& globals, const ole::DispatchPtr& database);
  // A bar in an anchored window of the datasheet window, when that is the
  // host's current drawing window.
  [[nodiscard]] bool AddBar(std::int32_t window, std::int32_t state, const std::string& text);
  [[nodiscard]] bool UpdateBar(std::int32_t window, std::int32_t state, const std::string& text);
  CNavBarWindow* FindBar(std::int32_t window) const;

  INavigatorOwner* Owner() const { return owner_; }
  const std::vector<std::unique_ptr<CNavBarWindow>>& Bars() const { return bars_; }

 private:
  INavigatorOwner* owner_;
  NavigatorContext& context_;
  forms::Instance resource_;
  std::vector<std::unique_ptr<CNavBarWindow>> bars_;
};

}  // namespace panely
