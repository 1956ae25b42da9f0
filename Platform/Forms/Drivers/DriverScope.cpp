/*
 * Keeps the driver that SetDriver hands back and reinstalls it on destruction, so nested scopes
 * must end in reverse order.
 */
#include "Forms/Drivers/DriverScope.h"

#include "Forms/Core/Desktop.h"

namespace forms {

DriverScope::DriverScope(std::shared_ptr<ModalDriver> driver)
    : previous_(Desktop::Instance().SetDriver(std::move(driver))) {}

DriverScope::~DriverScope() { Desktop::Instance().SetDriver(std::move(previous_)); }

}  // namespace forms
