/*
 * Runs the application object that automation clients reach by ProgID. Start creates it and enters
 * it weakly in the running-object table, and the destructor takes the entry out again. Clients go
 * through the dispatch table, whose handlers read the members directly or call SetVisible.
 */
#include "Spreadsheet/Application.h"

#include "Automation/ClassRegistry.h"
#include "Spreadsheet/Workbook.h"
#include "Spreadsheet/Workbooks.h"
#include "System/ProcessLauncher.h"

namespace spreadsheet {

// The program name the viewer's start is recorded under.
constexpr std::string_view kViewerProgram = "SPREADSHEET";

Application::Application() : workbooks_(std::make_shared<Workbooks>()) {}

Application::~Application() {
  // The table holds the application weakly; the entry goes with the last
  // application gone, not with one of several.
  ole::ClassRegistry& registry = ole::ClassRegistry::Instance();
  // When the destructor runs, no shared pointer to this object is left, so a weak entry for it
  // yields nothing. An answer here means the entry belongs to another living application and has
  // to stay.
  if (!registry.GetActiveObject(kProgId)) registry.RevokeActiveObject(kProgId);
}

std::shared_ptr<Application> Application::Start() {
  auto application = std::make_shared<Application>();
  ole::ClassRegistry::Instance().RegisterActiveObject(kProgId, application, ole::ClassRegistry::Hold::kWeak);
  return application;
}

void Application::SetVisible(bool visible) {
  visible_ = visible;
  if (!visible) return;
  // A workbook without a full name has no file to show and is passed over.
  for (const std::shared_ptr<Workbook>& workbook : workbooks_->Open())
    if (!workbook->FullName().empty()) winsys::ProcessLauncher::Start(kViewerProgram, {workbook->FullName()});
}

void Application::BuildDispatchTable(ole::DispatchTable<Application>& table) {
  table
      .Property("Application",
                [](Application& self, std::span<ole::Variant>) {
                  return ole::Variant(self.shared_from_this());
                })
      .Property("Workbooks",
                [](Application& self, std::span<ole::Variant>) { return ole::Variant(self.workbooks_); })
      .Property(
          "Visible", [](Application& self, std::span<ole::Variant>) { return ole::Variant(self.visible_); },
          [](Application& self, std::span<ole::Variant>, const ole::Variant& value) {
            self.SetVisible(value.ToBool());
          });
}

}  // namespace spreadsheet
