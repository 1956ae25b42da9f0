#include "TAVREG.h"

#include "Automation/ClassRegistry.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "mGlobals.h"

namespace corva {
namespace {
constexpr const char* kHostProgId = "tavlo.application";
}

std::int16_t TAVREG::rememberedHandle_ = 0;

std::int32_t TAVREG::ConnectHost() {
  if (IsHandleStored()) {
    if (IsHostAlive()) return 7;
    ForgetHost();
  }
  (void)AttachOrStartHost(true, true);  // a running host before a new one
  return gTavloApp ? 7 : 5;
}

std::int32_t TAVREG::AttachOrStartHost(bool tryRunning, bool mayStart) {
  if (IsHandleStored()) return 6;
  std::int32_t result = 5;
  if (tryRunning && GetRunningHostApp()) {
    result = 2;
  } else if (mayStart && CreateHostApp()) {
    result = 3;
  }
  if (gTavloApp) {
    try {
      StoreWindowHandle(gTavloApp->WindowHandle16());
    } catch (const std::exception&) {
      // The handle is only remembered for later lookups; the host is attached without it.
    }
  }
  return result;
}

bool TAVREG::GetRunningHostApp() {
  try {
    gTavloApp = std::dynamic_pointer_cast<tavlo::TavloApplication>(
        ole::ClassRegistry::Instance().GetActiveObject(kHostProgId));
  } catch (const std::exception&) {
    gTavloApp.reset();
  }
  return gTavloApp != nullptr;
}

bool TAVREG::CreateHostApp() {
  try {
    gTavloApp = std::dynamic_pointer_cast<tavlo::TavloApplication>(ole::CreateObject(kHostProgId));
  } catch (const std::exception&) {
    gTavloApp.reset();
  }
  return gTavloApp != nullptr;
}

bool TAVREG::IsHostAlive() {
  if (!gTavloApp) return false;
  try {
    (void)gTavloApp->Documents()->Count();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TAVREG::ForgetHost() {
  StoreWindowHandle(0);
  ReleaseHostApp();
}

void TAVREG::ReleaseHostApp() { gTavloApp.reset(); }

bool TAVREG::IsHandleStored() { return StoredWindowHandle() != 0; }

void TAVREG::StoreWindowHandle(std::int16_t handle) { TavWindowHandle(2, handle); }

std::int16_t TAVREG::StoredWindowHandle() {
  std::int16_t handle = 0;
  TavWindowHandle(1, handle);
  return handle;
}

void TAVREG::TavWindowHandle(std::int32_t action, std::int16_t& handle) {
  if (action == 1) handle = rememberedHandle_;
  if (action == 2) rememberedHandle_ = handle;
}

}  // namespace corva
