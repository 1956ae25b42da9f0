// TAVREG: finds the host application the whole core talks to and keeps it in
// gTavloApp, with the host's window handle remembered beside it. Both live
// as long as the core library is loaded, so a later system object in the
// same process finds the connection made. Private to the core library.
#pragma once

#include <cstdint>

namespace corva {

class TAVREG {
 public:
  // Keeps a remembered host that still answers, else takes a running host,
  // else starts one. 7 when a host is held, 5 when none could be found.
  static std::int32_t ConnectHost();
  // 6 when a handle is remembered (nothing done); else 2 a running host was
  // taken, 3 a new one started, 5 neither. Remembers the held host's handle.
  static std::int32_t AttachOrStartHost(bool tryRunning, bool mayStart);
  static bool GetRunningHostApp();
  static bool CreateHostApp();
  // A host is held and counting its documents raises nothing.
  static bool IsHostAlive();
  static void ForgetHost();
  static void ReleaseHostApp();
  static bool IsHandleStored();
  static void StoreWindowHandle(std::int16_t handle);
  static std::int16_t StoredWindowHandle();
  // Action 1 copies the remembered handle into `handle`, 2 remembers `handle`.
  static void TavWindowHandle(std::int32_t action, std::int16_t& handle);

 private:
  static std::int16_t rememberedHandle_;
};

}  // namespace corva
