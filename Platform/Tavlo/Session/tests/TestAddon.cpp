// A small add-on library for the host's tests: it answers the protocol the
// way a well-behaved add-on does and records what it was sent.
#include <cstdint>
#include <cstring>
#include <string>

#include "Addon/AddonProtocol.h"

namespace {

// Kept from the first load on and not cleared by unload, so a later load with another pointer is
// answered with kReplyOtherCallback.
addon::HostCallback callback = nullptr;
addon::AddonDescriptor descriptor{0, 31, -1, 0, 0, {}, "Test Addon"};
std::string transcript;
std::string lastArguments;

void Note(const std::string& text) { transcript += text + ";"; }

}  // namespace

// Just the low 16 bits of the message select the case. What data points to depends on it: for
// kLoad the pointer is itself the callback, while enumerate, run and kill read it as a
// RequestRecord.
extern "C" std::uint16_t TavloLibMain(std::uint32_t message, std::int16_t index, void* data) {
  const auto* request = static_cast<const addon::RequestRecord*>(data);
  switch (message & 0xFFFF) {
    case addon::kLoad: {
      const auto given = reinterpret_cast<addon::HostCallback>(data);
      Note("load");
      if (callback == nullptr) callback = given;
      return callback == given ? addon::kReplyLoaded : addon::kReplyOtherCallback;
    }
    case addon::kUnload: Note("unload"); return 0;
    // Needs an earlier load, since the call goes through the stored callback.
    case addon::kEnumerate: Note("enumerate"); return callback(addon::kDescribeAddon, request->runId, &descriptor);
    case addon::kIsEnabled: Note("enabled"); return index == 0 ? addon::kReplyEnabled : 0;
    case addon::kRun:
      lastArguments = request->arguments != nullptr ? request->arguments : "";
      Note("run " + std::to_string(request->runId) + " " + lastArguments);
      // Plays an add-on that finishes at once: the end is reported from inside the run call,
      // before it returns 0.
      if (lastArguments == "/END") {
        callback(addon::kSolutionTerminated, request->runId, nullptr);
        return 0;
      }
      return addon::kReplyRunning;
    case addon::kKill: Note("kill " + std::to_string(request->runId)); return 0;
    default: return addon::kReplyUnknown;
  }
}

// The pointer holds until the next message adds to the transcript.
extern "C" const char* TestAddonTranscript() { return transcript.c_str(); }
