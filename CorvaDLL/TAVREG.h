// TAVREG: finds the host application the core talks to and keeps it in the
// system's context, with the host's window handle remembered beside it.
// Both live as long as the context, so a second connection of the same
// system keeps the host while it still answers. Private to the core library.
#pragma once

#include <cstdint>

namespace corva {

class CorvaContext;

class TAVREG {
 public:
  // Keeps a remembered host that still answers, else takes a running host,
  // else starts one. 7 when a host is held, 5 when none could be found.
  static std::int32_t ConnectHost(CorvaContext& context);
  // 6 when a handle is remembered (nothing done); else 2 a running host was
  // taken, 3 a new one started, 5 neither. Remembers the held host's handle.
  static std::int32_t AttachOrStartHost(CorvaContext& context, bool tryRunning, bool mayStart);
  static bool GetRunningHostApp(CorvaContext& context);
  static bool CreateHostApp(CorvaContext& context);
  // A host is held and counting its documents raises nothing.
  static bool IsHostAlive(const CorvaContext& context);
  static void ForgetHost(CorvaContext& context);
  static void ReleaseHostApp(CorvaContext& context);
  static bool IsHandleStored(const CorvaContext& context);
  static void StoreWindowHandle(CorvaContext& context, std::int16_t handle);
  static std::int16_t StoredWindowHandle(const CorvaContext& context);
};

}  // namespace corva
