/*
 * Holds the shared pointers that keep workbooks open, whether read from a file or made new. Either
 * way the workbook gets a weak pointer back to this collection, through which its Close reaches
 * Remove. The collection must itself be held by a shared pointer, since shared_from_this needs
 * one.
 */
#include "Spreadsheet/Workbooks.h"

#include <algorithm>
#include <filesystem>

#include "Spreadsheet/Workbook.h"
#include "Spreadsheet/XlsxReader.h"

namespace spreadsheet {

std::shared_ptr<Workbook> Workbooks::OpenFile(const std::string& path) {
  std::error_code ignored;
  const std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
  // Compares current names, so a workbook that SaveAs has put in this file is found too, with its
  // unsaved changes.
  for (const std::shared_ptr<Workbook>& workbook : open_)
    if (workbook->FullName() == full) return workbook;
  // Read raises before anything is added, so a failed open leaves the collection as it was.
  auto workbook = std::make_shared<Workbook>(std::static_pointer_cast<Workbooks>(shared_from_this()), XlsxReader::Read(full), full);
  open_.push_back(workbook);
  return workbook;
}

std::shared_ptr<Workbook> Workbooks::Add() {
  WorkbookData data;
  data.sheets.emplace_back().name = "Sheet1";
  auto workbook = std::make_shared<Workbook>(std::static_pointer_cast<Workbooks>(shared_from_this()), std::move(data), std::string());
  open_.push_back(workbook);
  return workbook;
}

void Workbooks::Remove(const Workbook& workbook) {
  // Matched by address, since new workbooks share the empty name.
  std::erase_if(open_, [&](const std::shared_ptr<Workbook>& open) { return open.get() == &workbook; });
}

void Workbooks::BuildDispatchTable(ole::DispatchTable<Workbooks>& table) {
  table
      .Method("Open",
              [](Workbooks& self, std::span<ole::Variant> args) {
                ole::RequireArgs(args, 1);
                return ole::Variant(self.OpenFile(args[0].ToString()));
              })
      .Method("Add", [](Workbooks& self, std::span<ole::Variant>) { return ole::Variant(self.Add()); });
}

}  // namespace spreadsheet
