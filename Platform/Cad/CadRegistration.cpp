// The library's registration function: the converter under its ProgID, so
// that CreateObject of that name loads this library on first use.
#include "Automation/ClassRegistry.h"
#include "Cad/CadConverter.h"

extern "C" void CadRegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({std::string(cad::kProgId), "", "CAD converter",
                     [] { return ole::DispatchPtr(std::make_shared<cad::CadConverter>()); }});
}
