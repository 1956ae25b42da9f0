// The library's registration function: makes its creatable classes known to
// the process's class registry, by ProgID or class id as the other
// libraries create them.
#include "Automation/ClassRegistry.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "LedgeryDLL/Data/cUnit.h"

extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry) {
  using namespace ledgery;
  registry.Register({std::string(CShapeParser::kProgId), std::string(CShapeParser::kClassId),
                     "Shape data string parser", [] { return std::make_shared<CShapeParser>(); }});
  registry.Register({std::string(CLedgery::kProgId), {}, "Project database",
                     [] { return std::make_shared<CLedgery>(MakeProject); }});
  registry.Register({{}, std::string(cFieldInfo::kClassId), "Datasheet field definition",
                     [] { return std::make_shared<cFieldInfo>(); }});
  registry.Register({{}, std::string(cUnit::kClassId), "Unit of measure",
                     [] { return std::make_shared<cUnit>(); }});
  registry.Register({{}, std::string(cNavBar::kClassId), "Datasheet navigation record",
                     [] { return std::make_shared<cNavBar>(); }});
}
