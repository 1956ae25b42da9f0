// Late-bound calls as the system makes them on the spreadsheet application,
// and the start of one through its registration function.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"

extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry);

namespace spreadsheet::test {

inline ole::DispatchPtr Get(const ole::DispatchPtr& object, const char* name, std::vector<ole::Variant> args = {}) {
  return ole::CallByName(object, name, ole::kPropertyGet, args).ToObject();
}

inline void Put(const ole::DispatchPtr& object, const char* name, ole::Variant value) {
  ole::PutProperty(object, name, std::move(value));
}

inline ole::DispatchPtr StartApplication() {
  SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
  return ole::CreateObject("Excel.Application");
}

// The whole sheet, as the list output names it: Range("A1").EntireColumn.EntireRow.
inline ole::DispatchPtr WholeSheet(const ole::DispatchPtr& sheet) {
  return Get(Get(Get(sheet, "Range", {"A1"}), "EntireColumn"), "EntireRow");
}

// An entry of what openpyxl read, or its error when it read nothing.
inline std::string At(const std::map<std::string, std::string>& read, const std::string& key) {
  if (auto it = read.find(key); it != read.end()) return it->second;
  if (auto it = read.find("error"); it != read.end()) return "error: " + it->second;
  return "(absent)";
}

}  // namespace spreadsheet::test
