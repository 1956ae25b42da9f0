// The help component: shows a topic of a compiled help file for a window.
// Headless, it shows nothing; it records each request (file, topic, window) in
// an in-process log that a session can print and a test can read.
//
// The system creates it by class id through the class registry
// (ole::CreateObject(HelpViewer::kClassId)) once Register() has put it there;
// a process that never registers it, or unregisters it, has "no help
// component installed", and creating it raises 429. ShowHelp never raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"

namespace winsys {

struct HelpRequest {
  std::string file;        // the help file as given ("Tav_KSH.chm")
  std::int32_t topic = 0;  // 0: the contents
  std::int32_t hwnd = 0;   // the window asking
  bool operator==(const HelpRequest&) const = default;
};

class HelpViewer : public ole::Dispatchable<HelpViewer> {
 public:
  static constexpr std::string_view kClassId = "{FD440445-EE97-11D2-BCFC-00C04F79E8E8}";
  static constexpr std::string_view kInterfaceId = "{FD440444-EE97-11D2-BCFC-00C04F79E8E8}";

  static void Register(ole::ClassRegistry& registry = ole::ClassRegistry::Instance());
  static void Unregister(ole::ClassRegistry& registry = ole::ClassRegistry::Instance());

  // The application object and the last two arguments are taken and not used.
  void ShowHelp(const ole::DispatchPtr& application, std::string_view file, std::int32_t topic,
                std::int32_t hwnd, std::string_view options, std::int32_t flags);

  // Every request since the process started or the log was last cleared.
  static const std::vector<HelpRequest>& Requests();
  static void ClearRequests();

  std::string TypeName() const override { return "HelpViewer"; }
  static void BuildDispatchTable(ole::DispatchTable<HelpViewer>& table);
};

}  // namespace winsys
