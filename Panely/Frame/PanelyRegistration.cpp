// The library's registration function: what self-registration writes for
// it. Seven classes, each under its class id and its versioned and
// version-independent ProgIDs, described by the type library TavloKS6UI 1.0.
// The registration owns the library's one progress dialog, which every
// progress object it makes shares.
#include "Automation/ClassRegistry.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "CorvaDLL/IProcessProgress.h"
#include "Panely/Frame/CProcessDSNav.h"
#include "Panely/Frame/CProcessExplorer.h"
#include "Panely/Frame/CProcessMenu.h"
#include "Panely/Frame/DSNavCmdNotify.h"
#include "Panely/Frame/ExplorerCmdNotify.h"
#include "Panely/Frame/MenuCmdNotify.h"
#include "Panely/Progress/CProcessProgress.h"
#include "Panely/Progress/CProgressDlg.h"

namespace panely {
namespace {

const ole::TypeLibraryRef kTypeLibrary{"{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}", "TavloKS6UI", 1, 0,
                                       1033};

struct Registered {
  const char* classId;
  const char* progId;  // version-independent; ".1" is the versioned one
  const char* description;
  ole::Factory make;
};

}  // namespace
}  // namespace panely

extern "C" void PanelyRegisterClasses(ole::ClassRegistry& registry) {
  using namespace panely;
  const auto progressDialog = std::make_shared<CProgressDlg>();
  // A notification object made on its own serves no component.
  const Registered classes[] = {
      {corva::kProcessMenuClassId, "Panely.ProcessMenu", "ProcessMenu Class",
       [] { return std::make_shared<CProcessMenu>(); }},
      {"{0F83A3E2-F64A-11D2-AE9D-00C04F8A0CD5}", "Panely.MenuCmdNotify", "MenuCmdNotify Class",
       [] { return std::make_shared<MenuCmdNotify>(std::weak_ptr<IMenuCmdOwner>()); }},
      {corva::kProcessExplorerClassId, "Panely.ProcessExplorer", "ProcessExplorer Class",
       [] { return std::make_shared<CProcessExplorer>(); }},
      {"{3C1329D6-F659-11D2-AE9D-00C04F8A0CD5}", "Panely.ExplorerCmdNotify",
       "ExplorerCmdNotify Class",
       [] { return std::make_shared<ExplorerCmdNotify>(std::weak_ptr<IExplorerCmdOwner>()); }},
      {corva::kProcessDSNavClassId, "Panely.ProcessDSNav", "ProcessDSNav Class",
       [] { return std::make_shared<CProcessDSNav>(); }},
      {"{ABA7ED12-F668-11D2-AE9D-00C04F8A0CD5}", "Panely.DSNavCmdNotify", "DSNavCmdNotify Class",
       [] { return std::make_shared<DSNavCmdNotify>(std::weak_ptr<IDSNavCmdOwner>()); }},
      {corva::kProcessProgressClassId, "Panely.ProcessProgress", "ProcessProgress Class",
       [progressDialog] { return std::make_shared<CProcessProgress>(progressDialog); }},
  };
  for (const Registered& c : classes) {
    registry.Register(
        {std::string(c.progId) + ".1", c.classId, c.description, c.make, kTypeLibrary});
    registry.Register({c.progId, c.classId, c.description, c.make, kTypeLibrary});
  }
}
