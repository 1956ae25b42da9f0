// SolutionAddon: the library's one add-on. Its runs start the solution from
// "/LOAD=" and "/PATH=", forward the solution menu's "/CMD=" numbers to the
// command handler, end the solution with menu number 4023, and close a second
// solution document opened while the solution runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "AddonBase.h"
#include "Automation/Dispatch.h"
#include "RunArgs.h"
#include "SystemLink.h"

namespace launchet {

// The internal outcome of one run.
enum LaunchResult { kLaunchDone = 0, kLaunchTerminated = 1, kLaunchStartFailed = 3,
                    kLaunchArgsUnrecognised = 4, kLaunchAlreadyRunning = 7 };

class SolutionAddon : public AddonBase {
 public:
  SolutionAddon();
  ~SolutionAddon() override;

  std::uint16_t Run(void* data) override;
  std::uint16_t About(void* data) override;
  std::uint16_t Help(void* data) override;
  std::uint16_t Kill(void* data) override;
  std::uint16_t Unload(std::int16_t index, void* data) override;

  bool IsStarted() const { return started_; }
  bool HoldsSystem() const { return link_ != nullptr; }

  // The launcher's message box for a launch error of a kind (a string row),
  // logged as an error with what went wrong.
  void ShowLaunchError(std::int32_t kind, std::string_view detail = {});

 private:
  [[nodiscard]] bool AttachToHost();
  [[nodiscard]] bool HostDocumentAllowsStart();
  LaunchResult StartFromArgs(const std::string& text);
  LaunchResult FirstStart(const RunArgs& args);
  void SendMenuCommand(std::int32_t menuNumber);
  void CloseOpenedDocument(const std::string& path);
  void ReleaseSystem();

  bool started_ = false;
  std::int16_t firstRunId_ = 0;
  std::int32_t hostWindow_ = 0;
  ole::DispatchPtr host_;               // the host application, kept until unload
  std::unique_ptr<SystemLink> link_;    // while the solution runs
};

// The library's add-on (made on first use, as when the library loads).
SolutionAddon& TheSolutionAddon();

}  // namespace launchet
