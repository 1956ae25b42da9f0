/*
 * Opens add-on libraries and talks to each through its one entry function. LoadLibrary hands over
 * the callback's address with the load message and then asks for the list; the describe callbacks
 * that come back are filed in addons_ under the library that enumerating_ points at. From then on
 * a name leads Send to the library's entry and the add-on's index in it. A run stays in liveRuns_
 * from just before its message until the add-on reports it terminated or Kill is called for it.
 */
#include "AddonHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "Automation/AutomationError.h"

namespace session {
namespace {

// The protocol's callback is a plain function, so it finds its host here; one
// host runs per process.
AddonHost* currentHost = nullptr;

addon::RequestRecord MakeRequest(std::int16_t runId, const char* arguments) {
  addon::RequestRecord record{};
  record.runId = runId;
  record.arguments = arguments;
  return record;
}

}  // namespace

AddonHost::AddonHost() { currentHost = this; }

// Every library gets its unload message while all of them are still open; they are closed
// afterwards in reverse order, since a later one may use symbols of an earlier one. currentHost is
// reset last, so a callback made during the unload still finds this host.
AddonHost::~AddonHost() {
  for (Library& library : libraries_) {
    if (library.entry != nullptr) library.entry(addon::kUnload, 0, nullptr);
  }
  for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) {
    if (it->handle != nullptr) dlclose(it->handle);
  }
  if (currentHost == this) currentHost = nullptr;
}

std::uint16_t AddonHost::Callback(std::uint32_t code, std::int16_t value, void* data) {
  AddonHost* host = currentHost;
  if (host == nullptr) return 0;
  if (code == addon::kDescribeAddon && data != nullptr) {
    const auto* descriptor = static_cast<const addon::AddonDescriptor*>(data);
    // A name described twice keeps the last description. An add-on without a name is left out, as
    // it could not be looked up.
    if (descriptor->name != nullptr && descriptor->name[0] != '\0')
      host->addons_[descriptor->name] = Addon{host->enumerating_, descriptor->index};
    return 0;
  }
  if (code == addon::kSolutionTerminated) {
    host->terminated_.push_back(value);
    host->liveRuns_.erase(value);
    return 0;
  }
  return 0;
}

void AddonHost::LoadFolder(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> files;
  // A folder that cannot be opened sets ec and gives no entries, so nothing is loaded and nothing
  // raised.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".so") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting fixes the load order, and with it which of two add-ons
  // of one name wins.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    // A library already in the process is only looked at. Any other is opened lazily and locally,
    // so that one without the entry leaves no symbols in the global scope. Either way the handle
    // counts as one opening, which the dlclose below gives back.
    void* probe = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (probe == nullptr) probe = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const bool isAddon = probe != nullptr && dlsym(probe, addon::kEntryName) != nullptr;
    if (probe != nullptr) dlclose(probe);
    if (isAddon) LoadLibrary(file);
  }
}

void AddonHost::LoadLibrary(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    ole::Raise(ole::rt::kFileNotFound, "AddonHost::LoadLibrary",
               "Cannot load the add-on " + path + ": " + (why != nullptr ? why : ""));
  }
  auto entry = reinterpret_cast<addon::EntryPoint>(dlsym(handle, addon::kEntryName));
  if (entry == nullptr) {
    dlclose(handle);
    ole::Raise(ole::rt::kInvalidCall, "AddonHost::LoadLibrary",
               path + " is not an add-on library: it has no " + addon::kEntryName);
  }
  libraries_.push_back(Library{path, handle, entry});
  // Set before the first message, because describe callbacks read it while the entry runs.
  enumerating_ = libraries_.size() - 1;
  const std::uint16_t loaded =
      entry(addon::kLoad, 0, reinterpret_cast<void*>(&AddonHost::Callback));
  if (onMessage) onMessage(path, addon::kLoad, loaded);
  addon::RequestRecord request = MakeRequest(0, nullptr);
  const std::uint16_t listed = entry(addon::kEnumerate, 0, &request);
  if (onMessage) onMessage(path, addon::kEnumerate, listed);
}

bool AddonHost::HasAddon(const std::string& name) const { return addons_.count(name) != 0; }

std::vector<std::string> AddonHost::AddonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, a] : addons_) names.push_back(name);
  return names;
}

const AddonHost::Addon& AddonHost::Find(const std::string& name) const {
  const auto it = addons_.find(name);
  if (it == addons_.end())
    ole::Raise(ole::rt::kInvalidCall, "AddonHost", "There is no add-on named \"" + name + "\".");
  return it->second;
}

std::uint16_t AddonHost::Send(const std::string& name, std::uint16_t message, const char* arguments,
                              std::int16_t runId) {
  const Addon& a = Find(name);
  addon::RequestRecord request = MakeRequest(runId, arguments);
  const std::uint16_t reply = libraries_[a.library].entry(message, a.index, &request);
  if (onMessage) onMessage(name, message, reply);
  return reply;
}

std::uint16_t AddonHost::Run(const std::string& name, const std::string& arguments) {
  // Raises for an unknown name before a run identifier is used up.
  Find(name);
  const std::int16_t runId = nextRunId_++;
  // Entered before the message goes out: an add-on may report its end from inside the call, and an
  // entry made afterwards would stay for good.
  liveRuns_[runId] = name;
  return Send(name, addon::kRun, arguments.c_str(), runId);
}

std::uint16_t AddonHost::IsEnabled(const std::string& name) { return Send(name, addon::kIsEnabled, nullptr, 0); }
std::uint16_t AddonHost::About(const std::string& name) { return Send(name, addon::kAbout, nullptr, 0); }
std::uint16_t AddonHost::Help(const std::string& name) { return Send(name, addon::kHelp, nullptr, 0); }

std::uint16_t AddonHost::Kill(const std::string& name, std::int16_t runId) {
  const std::uint16_t reply = Send(name, addon::kKill, nullptr, runId);
  liveRuns_.erase(runId);
  return reply;
}

void AddonHost::KillAll() {
  // Walks a copy, as Kill and the terminated callback erase from liveRuns_ during the loop.
  const auto runs = liveRuns_;
  for (const auto& [runId, name] : runs) Kill(name, runId);
}

}  // namespace session
