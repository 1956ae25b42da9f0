// The library's registration function: the application class under its
// ProgID, so that CreateObject of that name loads this library on first use.
#include "Automation/ClassRegistry.h"
#include "Spreadsheet/Application.h"

extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({std::string(spreadsheet::kProgId), "", "Spreadsheet application",
                     [] { return ole::DispatchPtr(spreadsheet::Application::Start()); }});
}
