// A library that the class registry loads on demand in the tests: it is
// built as a module, never linked, and registers one class when loaded.
#include "Automation/ClassRegistry.h"

namespace {

class Gadget : public ole::Dispatchable<Gadget> {
 public:
  std::string TypeName() const override { return "Gadget"; }
  static void BuildDispatchTable(ole::DispatchTable<Gadget>& t) {
    t.Property("Origin",
               [](Gadget&, std::span<ole::Variant>) { return ole::Variant("loaded module"); });
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void RegisterLoadableModule(
    ole::ClassRegistry& registry) {
  registry.Register({"AutomationTest.Gadget", "{5B0E2C6A-1D2F-4A8B-9C3D-7E6F5A4B3C2D}",
                     "Test gadget", [] { return std::make_shared<Gadget>(); }});
}
