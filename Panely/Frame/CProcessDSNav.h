// CProcessDSNav: the Datasheet Navigator's component: its client
// DSNavCmdNotify is registered for the Datasheet and Global groups.
// KSCmd_ShowPanely starts the navigator: the record bars' manager and the
// navigator core, which a second start keeps; KSCmd_SolutionTerminate stops
// it. The component sends the record bars' navigation requests
// (KSCmd_NavRespond, at once) with the changed fields of the bar's window,
// and the core's requests for KSCmd_NotifyNEP and KSCmd_SetDocumentSaved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/ICommandData.h"
#include "Panely/Frame/ComponentRecord.h"
#include "Panely/Frame/IDSNavCmdOwner.h"
#include "Panely/Navigator/INavigatorOwner.h"

namespace panely {

class CDatasheetNavigator;
class CNavBarManager;
struct NavigatorContext;

class CProcessDSNav : public ole::Dispatchable<CProcessDSNav>,
                      public ComponentRecord,
                      public IDSNavCmdOwner,
                      public INavigatorOwner {
 public:
  CProcessDSNav();
  ~CProcessDSNav() override;

  // Raises the general failure when its set-up fails.
  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);

  // The command client's work, failures reported in the component's box.
  void OnContextChanged(std::int32_t areas) override;
  bool ExecuteCommand(std::int32_t cmdNum, const corva::ICommandDataPtr& data) override;

  [[nodiscard]] bool StartNavigator();
  void StopNavigator();
  bool UpdateNavBar(std::int32_t command, std::int32_t state, const std::string& text,
                    std::int32_t window);
  bool SendNavRespond(const std::string& navigation, std::int32_t recordKey) override;
  corva::ICommandDataPtr MakeCommandData(const ole::Variant& value);
  bool RequestCoreCommand(std::int32_t kind) override;
  bool NotifyNavigator(std::int32_t kind);

  void SetRefreshPending() override { refreshPending_ = true; }
  bool RefreshPending() const { return refreshPending_; }
  CNavBarManager* BarManager() const { return barManager_.get(); }
  CDatasheetNavigator* Navigator() const { return navigator_.get(); }
  const NavigatorContext& Context() const { return *context_; }

  std::string TypeName() const override { return "CProcessDSNav"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessDSNav>& t) { AddInitializeMember(t); }

 private:
  void LogError(const std::string& text, const std::string& details) const;

  // What the bars and the navigator share; it outlives them.
  std::unique_ptr<NavigatorContext> context_;
  std::unique_ptr<CNavBarManager> barManager_;  // while the navigator is started
  std::unique_ptr<CDatasheetNavigator> navigator_;
  bool refreshPending_ = false;  // a bar sent a request whose answer refreshes the field
};

}  // namespace panely
