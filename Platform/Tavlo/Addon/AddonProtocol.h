// The host's add-on protocol, shared by the host and every add-on library.
//
// The host loads an add-on library, finds its exported entry `TavloLibMain`
// and sends it numbered messages; the add-on answers each with a 16-bit reply
// and talks back through a callback the host hands over with the load
// message.
//
// The records keep the field order and the offsets of the 16-bit fields of
// the protocol's 32-bit layout; their pointers are native width, so on a 64-bit
// host they sit at offset 16 (the first 8-byte boundary after the last
// 16-bit field) instead of 14 and 10.
#pragma once

#include <cstddef>
#include <cstdint>

namespace addon {

// Messages from the host (the low 16 bits of the entry's first argument).
enum Message : std::uint16_t {
  kLoad = 0x2000,
  kUnload = 0x2001,
  kEnumerate = 0x3000,
  kIsEnabled = 0x3001,
  kRun = 0x3002,
  kAbout = 0x3003,
  kHelp = 0x3004,
  kKill = 0x3005,
};

// Replies of an add-on.
enum Reply : std::uint16_t {
  kReplyDone = 0,
  kReplyLoaded = 0x203,         // load accepted
  kReplyFailure = 0x1000,       // a run failed
  kReplyOtherCallback = 0x4000, // load refused: another callback was stored before
  kReplyEnabled = 0x5000,       // the add-on is enabled
  kReplyRunning = 0x5001,       // the run goes on (the solution stays loaded)
  kReplyUnknown = 0x5005,       // a message the add-on does not know
};

// Codes an add-on sends through the host callback.
enum CallbackCode : std::uint32_t {
  kDescribeAddon = 0x5000,       // the pointer is an AddonDescriptor; answer 0 to go on
  kSolutionTerminated = 0x500C,  // the value is the run identifier of the first start
};

// The data of messages 0x3000 to 0x3005.
struct RequestRecord {
  std::uint8_t reserved[8];  // host's own bytes, never read by an add-on
  std::int16_t runId;        // the host's handle for one running of the add-on
  std::uint8_t padding[6];
  const char* arguments;     // NUL-terminated argument text of a run, may be null
};
static_assert(offsetof(RequestRecord, runId) == 8);
static_assert(offsetof(RequestRecord, arguments) == 16);

// One add-on, as an add-on describes itself in reply to an enumerate message.
struct AddonDescriptor {
  std::int16_t index;  // position of the add-on in its library, from 0
  std::int16_t kind;   // 31
  std::int16_t flags;  // -1
  std::int16_t reserved1;
  std::int16_t reserved2;
  std::uint8_t padding[6];
  const char* name;    // NUL-terminated, at most 99 characters
};
static_assert(offsetof(AddonDescriptor, name) == 16);

// The host's callback: (code, value, pointer) -> 16-bit answer.
using HostCallback = std::uint16_t (*)(std::uint32_t code, std::int16_t value, void* data);

// The entry every add-on library exports with C linkage under this name.
using EntryPoint = std::uint16_t (*)(std::uint32_t message, std::int16_t index, void* data);
constexpr const char* kEntryName = "TavloLibMain";

}  // namespace addon
