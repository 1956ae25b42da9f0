// SessionHost: the running host of one session. It makes the host
// application and registers it as the running "tavlo.application", loads
// the add-ons, answers modal moments through the session's handlers, runs
// the add-on a solution document names when it is made or opened, and gives
// the host its idle moment between two statements of the session script.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Session/AddonHost.h"
#include "Session/LuaBridge.h"
#include "Session/SessionDriver.h"
#include "Tavlo/TavloApplication.h"

namespace session {

class SessionHost {
 public:
  struct Options {
    std::vector<std::string> addonFolders;  // every add-on library found there is loaded
    std::string installFolder;              // what the application reports as InstallFolder
  };

  explicit SessionHost(const Options& options);
  ~SessionHost();  // the host quits: documents close, add-ons unload
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;

  const tavlo::TavloApplicationPtr& App() const { return app_; }
  LuaBridge& Lua() { return *lua_; }
  AddonHost& Addons() { return addons_; }
  SessionDriver& Driver() { return *driver_; }

  // Runs a session script or a chunk; raises ScriptError when it fails or
  // when a modal moment went unanswered.
  void RunFile(const std::string& path, const std::vector<std::string>& args = {});
  void RunCode(const std::string& code, const std::string& name = "=(command line)");
  // A prompt: one chunk per line, errors printed, until end of input.
  void Repl(std::istream& in, std::ostream& out);

  // The end of a top-level action: pending solution runs, then the host's idle moment.
  void EndOfAction();

  // A solution document asked for its add-on (made or opened).
  void QueueSolutionRun(std::string addon, std::string arguments);

 private:
  void InstallLuaFunctions();
  void RaisePendingFailure();
  void Guarded(const std::function<void()>& run);

  std::vector<std::pair<std::string, std::string>> pendingRuns_;
  std::shared_ptr<SessionDriver> driver_;
  tavlo::TavloApplicationPtr app_;
  std::uint32_t sinkCookie_ = 0;
  AddonHost addons_;
  std::unique_ptr<LuaBridge> lua_;
};

}  // namespace session
