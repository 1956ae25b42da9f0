// AddonHost: the host's side of the add-on protocol. It loads add-on
// libraries from the add-on path, sends them the load and enumerate messages,
// runs an add-on by name with an argument text, and answers the add-ons'
// callbacks. Menu items and solution documents start their add-on through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Addon/AddonProtocol.h"

namespace session {

class AddonHost {
 public:
  AddonHost();
  ~AddonHost();  // sends unload to every library and closes it
  AddonHost(const AddonHost&) = delete;
  AddonHost& operator=(const AddonHost&) = delete;

  // Loads every shared library of a folder that exports the add-on entry.
  void LoadFolder(const std::string& folder);
  // Loads one library: load message, then enumerate. Raises ole::AutomationError
  // when the file cannot be loaded or has no entry.
  void LoadLibrary(const std::string& path);

  bool HasAddon(const std::string& name) const;
  std::vector<std::string> AddonNames() const;

  // Runs an add-on (message 0x3002) with a fresh run identifier; returns the reply.
  // An unknown add-on raises ole::AutomationError.
  std::uint16_t Run(const std::string& name, const std::string& arguments);
  std::uint16_t IsEnabled(const std::string& name);
  std::uint16_t About(const std::string& name);
  std::uint16_t Help(const std::string& name);
  // Kills one run (message 0x3005 to the add-on's library).
  std::uint16_t Kill(const std::string& name, std::int16_t runId);
  // Kills every run not reported terminated (the host's shutdown); the add-on
  // tells by the run identifier which of them holds its system.
  void KillAll();

  std::int16_t LastRunId() const { return nextRunId_ - 1; }
  // Runs whose add-on reported the solution terminated (callback 0x500C).
  const std::vector<std::int16_t>& TerminatedRuns() const { return terminated_; }

  // Observes every message the host sends (for transcripts and tests).
  std::function<void(const std::string& addon, std::uint16_t message, std::uint16_t reply)> onMessage;

 private:
  struct Library {
    std::string path;
    void* handle = nullptr;
    addon::EntryPoint entry = nullptr;
  };
  struct Addon {
    std::size_t library;  // index into libraries_
    std::int16_t index;   // the add-on's own index in its library
  };
  static std::uint16_t Callback(std::uint32_t code, std::int16_t value, void* data);
  std::uint16_t Send(const std::string& name, std::uint16_t message, const char* arguments,
                     std::int16_t runId);
  const Addon& Find(const std::string& name) const;

  std::vector<Library> libraries_;
  std::map<std::string, Addon> addons_;
  std::map<std::int16_t, std::string> liveRuns_;  // run id -> add-on name, until terminated or killed
  std::vector<std::int16_t> terminated_;
  std::int16_t nextRunId_ = 1;
  std::size_t enumerating_ = 0;  // library being enumerated, for the describe callback
};

}  // namespace session
