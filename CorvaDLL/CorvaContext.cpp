#include "CorvaContext.h"

#include "Automation/AutomationError.h"
#include "Tavlo/TavloApplication.h"

namespace corva {

CorvaContext::CorvaContext() = default;
CorvaContext::~CorvaContext() = default;

tavlo::TavloApplication& CorvaContext::Host() const {
  if (!TavloApp) ole::Raise(ole::rt::kObjectNotSet, "Kesmar", "No host application is attached.");
  return *TavloApp;
}

const CorvaContext& ContextOf(const CorvaContextRef& context) {
  // Nothing can be set on the stand-in, so it stays empty.
  static const CorvaContext released;
  const CorvaContextPtr held = context.lock();
  // The context lives as long as the system object, which outlives every
  // call into the objects it made; a call after its end finds the stand-in.
  return held ? *held : released;
}

}  // namespace corva
