/*
 * Collects help requests in one list for the whole process instead of opening a window. A scripted
 * call arrives through the dispatch table, whose lambda turns loose variants into typed arguments
 * and passes them to ShowHelp, which appends a record. Requests and ClearRequests work on that
 * same list, so it is shared by all instances.
 */
#include "HelpViewer.h"

#include <memory>

namespace winsys {
namespace {

std::vector<HelpRequest>& Log() {
  static std::vector<HelpRequest> log;
  return log;
}

}  // namespace

void HelpViewer::Register(ole::ClassRegistry& registry) {
  registry.Register(
      {"", std::string(kClassId), "Help viewer", [] { return std::make_shared<HelpViewer>(); }});
}

void HelpViewer::Unregister(ole::ClassRegistry& registry) { registry.Unregister(kClassId); }

void HelpViewer::ShowHelp(const ole::DispatchPtr& /*application*/, std::string_view file,
                          std::int32_t topic, std::int32_t hwnd, std::string_view /*options*/,
                          std::int32_t /*flags*/) {
  Log().push_back({std::string(file), topic, hwnd});
}

// The reference is to the live log, so later requests show up in it and ClearRequests empties it.
const std::vector<HelpRequest>& HelpViewer::Requests() { return Log(); }

void HelpViewer::ClearRequests() { Log().clear(); }

void HelpViewer::BuildDispatchTable(ole::DispatchTable<HelpViewer>& table) {
  table.Method("ShowHelp", [](HelpViewer& self, std::span<ole::Variant> args) {
    // Errors stay inside: an argument that does not convert counts as 0 or empty.
    auto text = [&](std::size_t n) {
      try {
        return ole::Arg(args, n).ToText();
      } catch (const ole::AutomationError&) {
        return std::string();
      }
    };
    auto number = [&](std::size_t n) {
      try {
        // An omitted argument yields 0 here without a conversion being tried.
        return ole::Arg(args, n).IsMissing() ? 0 : ole::Arg(args, n).ToInt32();
      } catch (const ole::AutomationError&) {
        return std::int32_t{0};
      }
    };
    const ole::Variant& app = ole::Arg(args, 0);
    self.ShowHelp(app.IsObject() ? app.ToObject() : ole::DispatchPtr(), text(1), number(2),
                  number(3), text(4), number(5));
    return ole::Variant();
  });
}

}  // namespace winsys
