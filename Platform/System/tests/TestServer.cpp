// A library with one class, loaded only through its registration entries.
#include "Automation/ClassRegistry.h"

namespace {

class Echo : public ole::Dispatchable<Echo> {
 public:
  std::string TypeName() const override { return "Echo"; }
  static void BuildDispatchTable(ole::DispatchTable<Echo>& table) {
    table.Method("Echo", [](Echo&, std::span<ole::Variant> args) { return ole::Arg(args, 0); });
  }
};

}  // namespace

extern "C" void KesmarTestServerRegister(ole::ClassRegistry& registry) {
  for (const char* progId : {"KesmarTest.Echo", "KesmarTest.Echo.1"})
    registry.Register({progId, "{6B1F7A2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B}", "Echo test class",
                       [] { return std::make_shared<Echo>(); }});
}

// A second registration function: a class known by its ProgID alone and one
// known by its class id alone.
extern "C" void KesmarTestServerRegisterPlain(ole::ClassRegistry& registry) {
  registry.Register({"KesmarTest.Plain", "", "Plain test class", [] { return std::make_shared<Echo>(); }});
  registry.Register({"", "{0D6A29C4-5B1E-4F7A-9C3D-2E8B7A6F5D41}", "Hidden test class",
                     [] { return std::make_shared<Echo>(); }});
}

// A library whose two classes share a type library.
extern "C" void KesmarTestServerRegisterTyped(ole::ClassRegistry& registry) {
  const ole::TypeLibraryRef typeLibrary{"{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D6E}", "KesmarTestLib", 1, 0, 0x409};
  for (const char* progId : {"KesmarTest.Typed", "KesmarTest.Typed.1"})
    registry.Register({progId, "{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D70}", "Typed test class",
                       [] { return std::make_shared<Echo>(); }, typeLibrary});
  registry.Register({"KesmarTest.Typed2", "{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D71}", "Second typed class",
                     [] { return std::make_shared<Echo>(); }, typeLibrary});
}
