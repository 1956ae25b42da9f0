// Workbook files the stand-in opens and saves: one written by another
// program keeps the cells of its other sheets, files that are no workbook are
// refused and left alone, and a save that cannot be made leaves no partial
// file and the existing one unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Automation/AutomationError.h"
#include "System/TestHome.h"
#include "TestSupport/WorkbookProbe.h"
#include "Spreadsheet/tests/ByName.h"

namespace {

namespace fs = std::filesystem;
using namespace spreadsheet::test;

// Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
// string, just as an empty file does, so a caller that must tell the two apart has to ask
// fs::exists as well.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already open the file. Existing content is replaced.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A workbook of two sheets written by openpyxl, the second one active:
// "Notes" holds texts, a number and a formula; "List" holds an old list.
void WriteTwoSheetWorkbook(const fs::path& path) {
  // ASSERT_TRUE returns from this helper only; the calling test is marked failed but runs on. In
  // the script, book.active counts from zero, so 1 selects "List".
  ASSERT_TRUE(testsupport::RunPython(R"(
import sys, openpyxl
book = openpyxl.Workbook()
notes = book.active
notes.title = "Notes"
notes["A1"] = "keep me"
notes["B2"] = 42
notes["C3"] = "=B2*2"
notes["D4"] = "007"
old = book.create_sheet("List")
old["A1"] = "Old title"
old["A7"] = "P-999"
book.active = 1
book.save(sys.argv[1])
)", path));
}

// Fails in three ways: no error, a number other than 1004, or a description without the expected
// words. An exception of another type passes through and fails the calling test.
void ExpectSpreadsheetError(const std::function<void()>& call, const std::string& mentions) {
  try {
    call();
    ADD_FAILURE() << "no error for " << mentions;
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
    EXPECT_NE(error.Description().find(mentions), std::string::npos) << error.Description();
  }
}

TEST(SpreadsheetFiles, OpenedWorkbookKeepsItsOtherSheetsWhenTheActiveOneIsRewritten) {
  winsys::TestHome home;
  const fs::path file = home.Path() / "list.xlsx";
  WriteTwoSheetWorkbook(file);
  ole::DispatchPtr application = StartApplication();
  ole::DispatchPtr workbooks = Get(application, "Workbooks");
  // Missing() fills the optional second position so that false arrives as the third argument.
  ole::DispatchPtr workbook = ole::CallMethod(workbooks, "Open", {file.string(), ole::Variant::Missing(), false}).ToObject();
  EXPECT_EQ(ole::CallMethod(workbooks, "Open", {file.string()}).ToObject(), workbook)
      << "an open workbook is given again, not read twice";
  ole::DispatchPtr sheet = Get(workbook, "ActiveSheet");
  // Proves that the old cell was really loaded; without this, "(absent)" for A7 below could also
  // mean that it was never read.
  EXPECT_EQ(ole::GetProperty(Get(sheet, "Cells", {7, 1}), "Value"), ole::Variant("P-999"));
  ole::CallMethod(WholeSheet(sheet), "ClearContents");
  Put(Get(sheet, "Cells", {1, 1}), "Value", "New title");
  ole::CallMethod(workbook, "Save");
  ole::CallMethod(workbook, "Close");

  const auto read = testsupport::ReadWithOpenpyxl(file);
  // Each value reads type|value|bold|font size, with the third field empty for a cell that is not
  // bold. C3 must come back as the formula itself, and D4 as the text "007", although assigning
  // that text through Value would make it the number 7.
  const std::map<std::string, std::string> expected = {
      {"active", "List"},          {"List!A1", "str|New title||11"}, {"List!A7", "(absent)"},
      {"Notes!A1", "str|keep me||11"}, {"Notes!B2", "int|42||11"},       {"Notes!C3", "str|=B2*2||11"},
      {"Notes!D4", "str|007||11"}};
  for (const auto& [cell, value] : expected) EXPECT_EQ(At(read, cell), value) << cell;
}

TEST(SpreadsheetFiles, FilesThatAreNoWorkbookAreRefusedAndLeftAlone) {
  winsys::TestHome home;
  WriteTwoSheetWorkbook(home.Path() / "good.xlsx");
  std::string good = Bytes(home.Path() / "good.xlsx");
  // Since empty bytes stand for a missing file, "empty.xlsx" needs one NUL byte to exist at all.
  // "cut.xlsx" is the first half of a good workbook: it starts like a zip archive but lacks the
  // directory that a zip keeps at its end.
  const struct {
    const char* name;
    std::string bytes;  // nothing: the file is not there
    const char* why;
  } cases[] = {{"missing.xlsx", "", "could not be found"},
               {"notes.xlsx", "Tag\tDescription\r\nP-101\tPump\r\n", "is not a workbook"},
               {"empty.xlsx", std::string(1, '\0'), "is not a workbook"},
               {"cut.xlsx", good.substr(0, good.size() / 2), "is not a workbook"}};
  // One application serves all the cases, so a refused file must not spoil the next Open.
  ole::DispatchPtr workbooks = Get(StartApplication(), "Workbooks");
  for (const auto& c : cases) {
    const fs::path file = home.Path() / c.name;
    if (!c.bytes.empty()) WriteFile(file, c.bytes);
    ExpectSpreadsheetError([&] { ole::CallMethod(workbooks, "Open", {file.string(), ole::Variant::Missing(), false}); },
                           "'" + file.string() + "' " + c.why);
    if (!c.bytes.empty()) {
      EXPECT_EQ(Bytes(file), c.bytes) << c.name;
    }
    // A refused Open must not create the missing file either.
    EXPECT_EQ(fs::exists(file), !c.bytes.empty()) << c.name;
  }
}

TEST(SpreadsheetFiles, ASaveThatCannotBeMadeLeavesNoPartialFileAndTheOldOneWhole) {
  winsys::TestHome home;
  ole::DispatchPtr workbooks = Get(StartApplication(), "Workbooks");
  ole::DispatchPtr workbook = ole::CallMethod(workbooks, "Add", {1}).ToObject();
  ole::DispatchPtr sheet = Get(workbook, "ActiveSheet");
  Put(Get(sheet, "Cells", {1, 1}), "Value", "Entire Project");

  // A folder that is a file: no program, not even one run by the superuser, can write there.
  WriteFile(home.Path() / "plain", "not a folder");
  const fs::path inside = home.Path() / "plain" / "list.xlsx";
  ExpectSpreadsheetError([&] { ole::CallMethod(workbook, "SaveAs", {inside.string()}); }, "'" + inside.string() + "'");
  // The failed SaveAs must not have given the workbook a file name, so a plain Save is still
  // refused and its message points to SaveAs.
  ExpectSpreadsheetError([&] { ole::CallMethod(workbook, "Save"); }, "SaveAs");

  // A text longer than a cell can hold fails the writing half-way.
  const fs::path file = home.Path() / "list.xlsx";
  ole::CallMethod(workbook, "SaveAs", {file.string()});
  const std::string saved = Bytes(file);
  // 40000 characters exceed the 32767 that a cell of this format can hold, so the assignment
  // passes and only the Save fails.
  Put(Get(sheet, "Cells", {9, 1}), "Value", std::string(40000, 'x'));
  ExpectSpreadsheetError([&] { ole::CallMethod(workbook, "Save"); }, "'" + file.string() + "'");
  EXPECT_EQ(Bytes(file), saved);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(home.Path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  // A temporary file left by either failed save would show up here as a third name. The list is
  // sorted first because directory order is unspecified.
  EXPECT_EQ(left, (std::vector<std::string>{"list.xlsx", "plain"}));
}

TEST(SpreadsheetFiles, LibreOfficeReadsTheSameCells) {
  winsys::TestHome home;
  ole::DispatchPtr workbook = ole::CallMethod(Get(StartApplication(), "Workbooks"), "Add", {1}).ToObject();
  ole::DispatchPtr sheet = Get(workbook, "ActiveSheet");
  const struct {
    int row, column;
    ole::Variant value;
  } cells[] = {{1, 1, "Filename:  Plant.kxd"}, {3, 1, "Tag"}, {3, 2, "Flow"}, {5, 1, "P-101"}, {5, 2, "007"},
               {6, 1, "P-102"},                {6, 2, 12.5}};
  for (const auto& c : cells) Put(Get(sheet, "Cells", {c.row, c.column}), "Value", c.value);
  const fs::path file = home.Path() / "list.xlsx";
  ole::CallMethod(workbook, "SaveAs", {file.string()});
  // The empty rows 2 and 4 come out as a lone comma because the used area is two columns wide. The
  // text "007" was stored as a number and therefore reads 7.
  EXPECT_EQ(testsupport::ConvertToCsv(file, home.Path() / "csv"),
            "Filename:  Plant.kxd,\n,\nTag,Flow\n,\nP-101,7\nP-102,12.5\n");
}

}  // namespace
