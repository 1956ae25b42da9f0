/*
 * Hands the registry one entry per creatable class, holding its ProgID, a description and a
 * factory lambda. Registering builds no control; each factory call makes a new shared object, so
 * callers never share one instance through this table.
 */
#include "Forms/FormsRegistration.h"

#include "Forms/Hosted/FormsCheckBox.h"
#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Forms/Controls/KeyboardHookComponent.h"

namespace forms {

void RegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({std::string(FormsTextBox::kProgId), "", "Text box over host windows",
                     [] { return std::make_shared<FormsTextBox>(); }});
  registry.Register({std::string(FormsComboBox::kProgId), "", "Combo box over host windows",
                     [] { return std::make_shared<FormsComboBox>(); }});
  registry.Register({std::string(FormsCheckBox::kProgId), "", "Check box over host windows",
                     [] { return std::make_shared<FormsCheckBox>(); }});
  registry.Register({std::string(KeyboardHookComponent::kProgId), "", "Keyboard hook of the host",
                     [] { return std::make_shared<KeyboardHookComponent>(); }});
}

}  // namespace forms

// C linkage leaves the exported name unmangled for lookup by name.
extern "C" void FormsRegisterClasses(ole::ClassRegistry& registry) {
  forms::RegisterClasses(registry);
}
