/*
 * Registers three kinds of component that differ only in name and notification groups, so one
 * class serves them all. PanelyRegisterClasses gives the registry a factory for each; a created
 * component holds no outside objects until Initialize arrives through its dispatch table, keeps
 * the three it is handed and signs a CmdNotify up with the command handler.
 */
#include "CPanelyComponent.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "CorvaDLL/KSEnums.h"

namespace panely {

void CPanelyComponent::Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                                  const ole::DispatchPtr& database) {
  commandHandler_ = commandHandler;
  globals_ = globals;
  database_ = database;
  // Made before the loop because one object serves every group: CProcessExplorer registers the
  // same CmdNotify three times, for Public, Window and Global in that order.
  notify_ = std::make_shared<CmdNotify>(className_);
  for (const std::int32_t group : groups_) {
    (void)ole::CallMethod(commandHandler_, "AddNotificationClient",
                          {ole::Variant(ole::DispatchPtr(notify_)), ole::Variant(group)});
  }
}

void CPanelyComponent::BuildDispatchTable(ole::DispatchTable<CPanelyComponent>& t) {
  t.Method("Initialize",
           [](CPanelyComponent& self, std::span<ole::Variant> a) {
             ole::RequireArgs(a, 3);
             self.Initialize(a[0].ToObject(), a[1].ToObject(), a[2].ToObject());
             return ole::Variant();
           },
           corva::kPanelyInitializeDispId);
}

}  // namespace panely

// The library's registration function: the three components, by class id and ProgID.
extern "C" void PanelyRegisterClasses(ole::ClassRegistry& registry) {
  using corva::KSCmdGroup_Datasheet;
  using corva::KSCmdGroup_Global;
  using corva::KSCmdGroup_Public;
  using corva::KSCmdGroup_Window;
  struct Component {
    const char* classId;
    const char* progId;
    const char* className;
    std::vector<std::int32_t> groups;
  };
  const Component components[] = {
      {corva::kProcessMenuClassId, "Panely.ProcessMenu", "CProcessMenu", {KSCmdGroup_Window, KSCmdGroup_Global}},
      {corva::kProcessExplorerClassId, "Panely.ProcessExplorer", "CProcessExplorer",
       {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global}},
      {corva::kProcessDSNavClassId, "Panely.ProcessDSNav", "CProcessDSNav", {KSCmdGroup_Datasheet, KSCmdGroup_Global}},
  };
  for (const Component& c : components) {
    // Captures copies of the name and groups, since the components array is local and a factory
    // may run after it is gone.
    ole::Factory make = [name = std::string(c.className), groups = c.groups] {
      return std::make_shared<panely::CPanelyComponent>(name, groups);
    };
    registry.Register({c.progId, c.classId, std::string(c.className) + " Class", make});
    // Same class id and factory under a second ProgID, as Panely.ProcessMenu.1 beside
    // Panely.ProcessMenu.
    registry.Register({std::string(c.progId) + ".1", c.classId, std::string(c.className) + " Class", make});
  }
}
