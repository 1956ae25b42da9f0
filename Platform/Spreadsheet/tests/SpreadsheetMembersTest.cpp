// The stand-in reached as the system reaches it: by ProgID, then every call
// by member name. What it writes is read back with openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "Spreadsheet/Application.h"
#include "System/ProcessLauncher.h"
#include "System/TestHome.h"
#include "TestSupport/WorkbookProbe.h"
#include "Spreadsheet/tests/ByName.h"

namespace {

namespace fs = std::filesystem;
using ole::CallMethod;
using ole::DispatchPtr;
using ole::GetProperty;
using ole::Variant;

using namespace spreadsheet::test;

TEST(SpreadsheetApplication, IsInTheRunningObjectTableWhileItRuns) {
  DispatchPtr application = StartApplication();
  EXPECT_EQ(ole::ClassRegistry::Instance().GetActiveObject(spreadsheet::kProgId), application);
  EXPECT_EQ(Get(application, "Application"), application);
  // This must drop the last reference. The pointers returned in the two checks above are
  // temporaries and already gone, so an application that still counts as running here is being
  // kept alive by something else, such as the table itself.
  application.reset();
  EXPECT_FALSE(ole::ClassRegistry::Instance().GetActiveObject(spreadsheet::kProgId));
}

TEST(SpreadsheetApplication, WritesAListShapedWorkbookThroughItsMembers) {
  winsys::TestHome home;
  const fs::path file = home.Path() / "pumps.xlsx";
  DispatchPtr application = StartApplication();
  DispatchPtr workbook = CallMethod(Get(application, "Workbooks"), "Add", {1}).ToObject();
  DispatchPtr sheet = Get(workbook, "ActiveSheet");
  const struct {
    int row, column;
    Variant value;
  } cells[] = {{1, 1, "Entire Project"}, {3, 1, "Tag"},   {3, 2, "Description"}, {3, 3, "Size"},
               {5, 1, "P-101"},          {5, 2, "007"},   {5, 3, 2.5},           {6, 1, "Überlauf"},
               {6, 2, true}};
  for (const auto& c : cells) Put(Get(sheet, "Cells", {c.row, c.column}), "Value", c.value);
  // The range A1:A3 widens to the whole of rows 1 to 3, so B3 and C3 become bold at size 10 too,
  // while the cells from row 5 down keep size 11.
  DispatchPtr heading = Get(Get(sheet, "Range", {"A1:A3"}), "EntireRow");
  Put(Get(heading, "Font"), "Bold", true);
  Put(Get(heading, "Font"), "Size", 10);
  // A3 widens to column A, that to every row it crosses, and so to the whole sheet; its Columns
  // are then all the columns. This is why B and C are fitted as well as A.
  CallMethod(Get(Get(Get(Get(sheet, "Range", {"A3"}), "EntireColumn"), "EntireRow"), "Columns"), "AutoFit");
  // The text "007" was turned into a number on assignment, so reading it back gives the double 7,
  // not the text.
  EXPECT_EQ(GetProperty(Get(sheet, "Cells", {5, 2}), "Value"), Variant(7.0));
  // Row 2 holds no value, yet it must carry the format given through EntireRow.
  EXPECT_EQ(GetProperty(Get(Get(sheet, "Cells", {2, 1}), "Font"), "Bold"), Variant(true));
  CallMethod(workbook, "SaveAs", {file.string()});
  CallMethod(workbook, "Close");

  const auto read = testsupport::ReadWithOpenpyxl(file);
  const std::map<std::string, std::string> expected = {
      {"Sheet1!A1", "str|Entire Project|bold|10"}, {"Sheet1!A3", "str|Tag|bold|10"},
      {"Sheet1!B3", "str|Description|bold|10"},    {"Sheet1!C3", "str|Size|bold|10"},
      {"Sheet1!A5", "str|P-101||11"},              {"Sheet1!B5", "int|7||11"},
      {"Sheet1!C5", "float|2.5||11"},              {"Sheet1!A6", "str|Überlauf||11"},
      {"Sheet1!B6", "bool|True||11"}};
  for (const auto& [cell, value] : expected) EXPECT_EQ(At(read, cell), value) << cell;
  // Fitted to the longest text of each column at the time: "Entire Project"
  // (14 characters), "Description" (11), "Size" (4; 2.5 came later but was there).
  const struct {
    const char* column;
    double atLeast, below;
  } widths[] = {{"A", 15, 16}, {"B", 12, 13}, {"C", 5, 6}};
  for (const auto& w : widths) {
    const std::string key = std::string("Sheet1!width ") + w.column;
    // Must be an ASSERT: read.at(key) below would throw if the width were missing.
    ASSERT_TRUE(read.count(key)) << key;
    const double width = std::stod(read.at(key));
    EXPECT_GE(width, w.atLeast) << key;
    EXPECT_LT(width, w.below) << key;
  }
}

// A text assigned to a cell is read as the sheet reads typed text: a number
// in the user's locale becomes a number cell, anything else stays the text
// it is, a formula's leading character included. openpyxl sees the cell
// types, LibreOffice the values a user sees.
TEST(SpreadsheetApplication, AnAssignedTextThatReadsAsANumberIsANumberCell) {
  // The table marks the border between number and text. A comma counts as a group separator in
  // "1,234.5" but not in "1,5", where three digits do not follow. A sign starts a number in "+3"
  // but not in "+A1". "&H10" and "1D3", which Basic knows as numbers, stay text. "10.0" comes back
  // as int because the file keeps no fraction for a whole number. CSV puts quotes around "1,5"
  // only because it holds the separator.
  const struct {
    const char* text;
    const char* openpyxl;  // what openpyxl reads
    const char* csv;       // the cell in LibreOffice's CSV
  } cases[] = {
      {"1000", "int|1000", "1000"},
      {"10.0", "int|10", "10"},
      {"-2.5", "float|-2.5", "-2.5"},
      {"+3", "int|3", "3"},
      {" 12 ", "int|12", "12"},
      {"1,234.5", "float|1234.5", "1234.5"},
      {"1e3", "int|1000", "1000"},
      {"007", "int|7", "7"},
      {"1,5", "str|1,5", "\"1,5\""},
      {"=1+2", "str|=1+2", "=1+2"},
      {"+A1", "str|+A1", "+A1"},
      {"-B2*2", "str|-B2*2", "-B2*2"},
      {"@SUM(A1)", "str|@SUM(A1)", "@SUM(A1)"},
      {"-", "str|-", "-"},
      {"&H10", "str|&H10", "&H10"},
      {"1D3", "str|1D3", "1D3"},
      {"100-P004", "str|100-P004", "100-P004"},
      {"10 bar", "str|10 bar", "10 bar"},
  };
  winsys::TestHome home;
  const fs::path file = home.Path() / "texts.xlsx";
  DispatchPtr application = StartApplication();
  DispatchPtr workbook = CallMethod(Get(application, "Workbooks"), "Add", {1}).ToObject();
  DispatchPtr sheet = Get(workbook, "ActiveSheet");
  int row = 0;
  // Each case gets the row of its place in the table, counted from 1. The checks of rows 1 and 10
  // below rely on that order, so a case inserted before "=1+2" moves the second one.
  for (const auto& c : cases) Put(Get(sheet, "Cells", {++row, 1}), "Value", c.text);
  EXPECT_EQ(GetProperty(Get(sheet, "Cells", {1, 1}), "Value"), Variant(1000.0));
  EXPECT_EQ(GetProperty(Get(sheet, "Cells", {10, 1}), "Value"), Variant("=1+2"));
  CallMethod(workbook, "SaveAs", {file.string()});
  CallMethod(workbook, "Close");

  const auto read = testsupport::ReadWithOpenpyxl(file);
  // Only column A is filled and no text holds a line break, so each CSV line is exactly one cell
  // and can be compared whole.
  std::istringstream csv(testsupport::ConvertToCsv(file, home.Path() / "csv"));
  row = 0;
  for (const auto& c : cases) {
    const std::string cell = "Sheet1!A" + std::to_string(++row);
    EXPECT_EQ(At(read, cell), std::string(c.openpyxl) + "||11") << c.text;
    std::string line;
    EXPECT_TRUE(std::getline(csv, line)) << c.text;
    EXPECT_EQ(line, c.csv) << c.text;
  }
}

TEST(SpreadsheetApplication, VisibleHandsTheSavedFileToTheViewerAsOneArgument) {
  winsys::TestHome home;
  const fs::path file = home.Path() / "a \"quoted\" list.xlsx";
  DispatchPtr application = StartApplication();
  DispatchPtr workbook = CallMethod(Get(application, "Workbooks"), "Add", {1}).ToObject();
  CallMethod(workbook, "SaveAs", {file.string()});
  // Cleared after SaveAs, so that the list compared below holds only what setting Visible
  // launches.
  winsys::ProcessLauncher::ClearCommandLines();
  Put(application, "Visible", true);
  EXPECT_EQ(GetProperty(application, "Visible"), Variant(true));
  // The whole path stands between one pair of quotes, and the quotes within the name are passed on
  // as they are.
  EXPECT_EQ(winsys::ProcessLauncher::CommandLines(),
            std::vector<std::string>{"SPREADSHEET \"" + file.string() + "\""});
}

TEST(SpreadsheetApplication, RefusesCellsAndRangesOutsideTheSheet) {
  DispatchPtr sheet = Get(CallMethod(Get(StartApplication(), "Workbooks"), "Add", {1}).ToObject(), "ActiveSheet");
  // Rows and columns count from 1, up to 1048576 rows and 16384 columns. Each pair is one step
  // outside a single limit, with the other index valid.
  const std::vector<std::vector<Variant>> cells = {{0, 1}, {1, 0}, {1048577, 1}, {1, 16385}};
  for (const auto& at : cells) {
    try {
      Get(sheet, "Cells", at);
      ADD_FAILURE() << at[0].ToString() << ", " << at[1].ToString();
    } catch (const ole::AutomationError& error) {
      EXPECT_EQ(error.Number(), 1004);
    }
  }
  // "XFE1" is the first column past the last one, XFD: 24*676 + 6*26 + 5 = 16385. The others lack
  // a row, a column, the second corner or the colon, or name row 0.
  for (const char* reference : {"", "A", "1", "A0", "A1:", "XFE1", "A1:B", "A1B2"}) {
    try {
      Get(sheet, "Range", {reference});
      ADD_FAILURE() << reference;
    } catch (const ole::AutomationError& error) {
      EXPECT_EQ(error.Number(), 1004) << reference;
      // The reference is quoted in the message, so even the empty one can be seen, as ''.
      EXPECT_NE(error.Description().find("'" + std::string(reference) + "'"), std::string::npos);
    }
  }
}

}  // namespace
