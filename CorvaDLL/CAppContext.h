// CAppContext: the registry of the host windows that show solution
// documents: one CDocWindow per drawing window whose document is a project
// drawing, a datasheet in run mode or a drawing not in the project; the
// active one and the one active before. The event sink keeps it current
// (window activated, selection changed, window closed); the drawings library
// calls zf_WindowActivated and zf_SelectionChanged itself after it selects
// shapes in a window it has shown.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"
#include "CDocWindow.h"

namespace corva {

class CAppContext : public ole::Dispatchable<CAppContext> {
 public:
  // The registry of one system: it reaches the project, the command handler,
  // the shared services and the event sink through the system's context.
  explicit CAppContext(CorvaContextRef context) : context_(std::move(context)) {}

  bool ExplorerWinVisible() const { return explorerWinVisible_; }
  void SetExplorerWinVisible(bool visible) { explorerWinVisible_ = visible; }
  // Windows known, closed ones included.
  std::int32_t WindowCount() const { return windows_.Count(); }
  // With no active window: takes the host's current window and broadcasts a window change.
  void CreateDocWindowForActiveWindow();
  // By ID or by position from 1; an unknown one is logged and answers none.
  CDocWindowPtr Item(const ole::Variant& id) const;
  CDocWindowPtr ActiveDocWindow() const;
  CDocWindowPtr LastActiveDocWindow() const;
  // Analyses any host selection (with an optional extra shape), members of
  // selected groups included; answers the GUIDs and their count.
  ole::SafeArray KSGUIDsFromSelection(const std::shared_ptr<tavlo::TavloSelection>& selection,
                                      std::int32_t& ksSelectionCount,
                                      const std::shared_ptr<tavlo::TavloShape>& supplementalShape) const;
  void zf_WindowActivated(const std::shared_ptr<tavlo::TavloWindow>& window);
  void zf_SelectionChanged(const std::shared_ptr<tavlo::TavloWindow>& window);

  // Used by the event sink, which tells whether it is inside a scope the
  // solution opened (then the Datasheet Window is not hidden).
  void zf_WindowClosed(const std::shared_ptr<tavlo::TavloWindow>& window, bool sinkInCommandScope);
  // Names of the KSContextAreas flags set, joined by ", ".
  static std::string zf_AreasText(std::int32_t areas);

  std::string TypeName() const override { return "CAppContext"; }
  static void BuildDispatchTable(ole::DispatchTable<CAppContext>& t);

 private:
  std::int32_t DocTypeOf(const tavlo::TavloWindow& window) const;
  void SetActiveWindow(const std::shared_ptr<tavlo::TavloWindow>& window);
  std::string NewDocWindowID();
  CDocWindowPtr ByID(const std::string& id) const;

  CorvaContextRef context_;
  ole::Collection windows_{ole::KeyCompare::Binary};  // CDocWindow by ID
  std::map<std::int32_t, std::string> handles_;        // handle -> ID, open windows only
  std::string activeId_;
  std::string lastActiveId_;
  bool explorerWinVisible_ = false;
  std::int16_t windowCounter_ = 0;
};

using CAppContextPtr = std::shared_ptr<CAppContext>;

}  // namespace corva
