/*
 * Attaches the context to a host application, keeping the host in TavloApp and its window handle
 * in HostWindowHandle. A handle other than 0 is what counts as a remembered host, not the pointer.
 * ConnectHost tests a remembered host, forgets one that fails, then attaches or starts another.
 */
#include "TAVREG.h"

#include "Automation/ClassRegistry.h"
#include "CorvaContext.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"

namespace corva {
namespace {
constexpr const char* kHostProgId = "tavlo.application";
}

std::int32_t TAVREG::ConnectHost(CorvaContext& context) {
  if (IsHandleStored(context)) {
    if (IsHostAlive(context)) return 7;
    // Has to come before the attach below, since AttachOrStartHost returns 6 and does nothing
    // while a handle is stored.
    ForgetHost(context);
  }
  (void)AttachOrStartHost(context, true, true);  // a running host before a new one
  // Judged by the pointer, not by the result code: 2 and 3 both become 7.
  return context.TavloApp ? 7 : 5;
}

std::int32_t TAVREG::AttachOrStartHost(CorvaContext& context, bool tryRunning, bool mayStart) {
  if (IsHandleStored(context)) return 6;
  std::int32_t result = 5;
  if (tryRunning && GetRunningHostApp(context)) {
    result = 2;
  } else if (mayStart && CreateHostApp(context)) {
    result = 3;
  }
  if (context.TavloApp) {
    try {
      StoreWindowHandle(context, context.TavloApp->WindowHandle16());
    } catch (const std::exception&) {
      // The handle is only remembered for later lookups; the host is attached without it.
    }
  }
  return result;
}

bool TAVREG::GetRunningHostApp(CorvaContext& context) {
  try {
    // The cast gives null for an object of another type, which then counts as no running host.
    context.TavloApp = std::dynamic_pointer_cast<tavlo::TavloApplication>(
        ole::ClassRegistry::Instance().GetActiveObject(kHostProgId));
  } catch (const std::exception&) {
    context.TavloApp.reset();
  }
  return context.TavloApp != nullptr;
}

bool TAVREG::CreateHostApp(CorvaContext& context) {
  try {
    context.TavloApp =
        std::dynamic_pointer_cast<tavlo::TavloApplication>(ole::CreateObject(kHostProgId));
  } catch (const std::exception&) {
    context.TavloApp.reset();
  }
  return context.TavloApp != nullptr;
}

bool TAVREG::IsHostAlive(const CorvaContext& context) {
  if (!context.TavloApp) return false;
  // The count itself is dropped; what matters is whether the call into the host raises.
  try {
    (void)context.TavloApp->Documents()->Count();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TAVREG::ForgetHost(CorvaContext& context) {
  StoreWindowHandle(context, 0);
  ReleaseHostApp(context);
}

void TAVREG::ReleaseHostApp(CorvaContext& context) { context.TavloApp.reset(); }

bool TAVREG::IsHandleStored(const CorvaContext& context) { return StoredWindowHandle(context) != 0; }

void TAVREG::StoreWindowHandle(CorvaContext& context, std::int16_t handle) {
  context.HostWindowHandle = handle;
}

std::int16_t TAVREG::StoredWindowHandle(const CorvaContext& context) {
  return context.HostWindowHandle;
}

}  // namespace corva
