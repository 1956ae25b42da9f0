// Registration of the toolkit's creatable classes by ProgID: the three
// controls placed over host windows and the host's keyboard hook component.
// The host calls RegisterClasses when it starts; the same registration is
// exported as FormsRegisterClasses for loading through the class resolver.
#pragma once

#include "Automation/ClassRegistry.h"

namespace forms {

void RegisterClasses(ole::ClassRegistry& registry);

}  // namespace forms

extern "C" void FormsRegisterClasses(ole::ClassRegistry& registry);
