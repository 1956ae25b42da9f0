// The library's registration function: makes its creatable class known to
// the process's class registry under the ProgID the system core creates it by.
#include "Automation/ClassRegistry.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "SheetryDLL/CSheetry.h"

extern "C" void SheetryRegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({corva::kDrawingsProgId, sheetry::kSheetryClassId, "Drawings library",
                     [] { return std::make_shared<sheetry::CSheetry>(); }});
}
