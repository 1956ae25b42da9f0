// The spreadsheet application object of the stand-in, reached by its ProgID
// through CreateObject and, while it runs, in the running-object table under
// the same name. Members by name: Application (itself), Workbooks, Visible.
// Visible = True hands the saved file of every open workbook to the viewer.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace spreadsheet {

inline constexpr std::string_view kProgId = "excel.application";

class Workbooks;

class Application : public ole::Dispatchable<Application> {
 public:
  Application();
  ~Application() override;
  std::string TypeName() const override { return "Application"; }
  static void BuildDispatchTable(ole::DispatchTable<Application>& table);

  // Creates an application and puts it in the running-object table while it lives.
  static std::shared_ptr<Application> Start();

  const std::shared_ptr<Workbooks>& GetWorkbooks() const { return workbooks_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

 private:
  std::shared_ptr<Workbooks> workbooks_;  // the open workbooks
  bool visible_ = false;                  // shown to the user
};

}  // namespace spreadsheet
