// The application's collection of open workbooks: Open(name, omitted, False)
// reads an existing xlsx file, Add(1) makes a new workbook of one sheet.
#pragma once

#include <memory>
#include <vector>

#include "Automation/Dispatch.h"

namespace spreadsheet {

class Workbook;

class Workbooks : public ole::Dispatchable<Workbooks> {
 public:
  std::string TypeName() const override { return "Workbooks"; }
  static void BuildDispatchTable(ole::DispatchTable<Workbooks>& table);

  // A workbook already open from that file is given again, not read twice.
  std::shared_ptr<Workbook> OpenFile(const std::string& path);
  std::shared_ptr<Workbook> Add();
  void Remove(const Workbook& workbook);
  const std::vector<std::shared_ptr<Workbook>>& Open() const { return open_; }

 private:
  std::vector<std::shared_ptr<Workbook>> open_;  // in the order they were opened
};

}  // namespace spreadsheet
