// The text file and workbook outputs of list generation, written to real
// files: text lists against golden files, workbooks read back with openpyxl
// and LibreOffice. Regenerate the golden files after an intended change:
//   FORMBAY_UPDATE_GOLDEN=1 build/asan/bin/formbay_tests --gtest_filter='ListOutputs*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "FormbayDLL/Lists/CTextListOutput.h"
#include "FormbayDLL/Lists/CWorkbookListOutput.h"
#include "GoldenFile.h"
#include "System/ProcessLauncher.h"
#include "System/TestHome.h"
#include "System/TestSetting.h"
#include "TestSupport/WorkbookProbe.h"

// C linkage leaves the parameter list out of the symbol name, so a changed signature would still
// link. Keep this declaration in step with the definition by hand.
extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry);

namespace formbay {
namespace {

namespace fs = std::filesystem;

// The values match ListData::fields by position, and the tag travels apart from them. Nothing here
// checks that the two lengths agree.
struct Row {
  std::string tag;
  std::vector<std::string> values;
};

// What the generation hands an output: its column fields, the document (or none) and the rows.
struct ListData {
  std::vector<std::string> fields;
  // Without a name the title line reads "Entire Project"; with one it reads "Filename:
  // Plant.kxd", as the workbook tests expect.
  std::optional<std::string> document;
  std::vector<Row> rows;
};

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file, which the wait for the viewer relies on.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Leaves the output open, because the tests differ in how they end it: Close, Finish(false) or
// Finish(true). An error from any of the three steps passes through to the caller.
void WriteList(IListOutput& output, const std::string& typedName, const ListData& list) {
  output.Open(typedName);
  output.WriteHeader(list.fields, list.document);
  for (const Row& row : list.rows) output.WriteRow(row.tag, row.values);
}

// Registers before creating, since the object is asked for by its class name. This runs again for
// each workbook output in the same process, so the registration has to bear repetition.
ole::DispatchPtr StartSpreadsheet() {
  SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
  return ole::CreateObject("Excel.Application");
}

std::vector<std::string> ManyFields() {
  std::vector<std::string> fields;
  // Adding 1000 and dropping the first digit pads the number: 1 becomes "1001", then "F001"; 120
  // becomes "1120", then "F120". The names are thus equally long.
  for (int i = 1; i <= 120; ++i) fields.push_back("F" + std::to_string(1000 + i).substr(1));
  return fields;
}

TEST(ListOutputs, TextListsMatchTheirGoldenFiles) {
  const std::vector<std::string> many = ManyFields();
  const struct {
    const char* golden;
    ListData list;
  } cases[] = {
      {"entire-project.txt",
       {{"Description", "Size"},
        std::nullopt,
        {{"P-101", {"Feed pump for the reactor", "4"}}, {"P-102", {"", "1000000"}}, {"P-103", {"Spare", ""}}}}},
      {"document.txt", {{"Description", "Size"}, "Plant.kxd", {{"P-101", {"Pump", "4"}}}}},
      {"header-only.txt", {{"Description"}, "Plant.kxd", {}}},
      // A column field that is the tag field gets no column of its own.
      {"tag-field-column.txt", {{"Tag", "Size"}, std::nullopt, {{"P-101", {"P-101", "4"}}}}},
      {"many-columns.txt",
       {many, std::nullopt, {{"T-1", std::vector<std::string>(120, "x")}, {"T-2", std::vector<std::string>(120, "yyyyy")}}}},
      // Each TAB, CR and LF becomes one blank, so the lines and columns stand.
      {"breaking-characters.txt",
       {{"Service\tNote", "Size"},
        std::nullopt,
        {{"P-1\n01", {"line one\r\nline two", "a\tb"}}, {"P-102", {"\t", "\r"}}}}},
      // Lengths are characters: "Durchfluß" is 9 of them in 10 bytes.
      {"non-ascii.txt", {{"Durchfluß", "Größe"}, std::nullopt, {{"P-101", {"ab", "ü"}}, {"P-102", {"Überlauf", "1"}}}}},
  };
  for (const auto& c : cases) {
    // A new home for each case, since they write the same name, list.txt.
    winsys::TestHome home;
    CTextListOutput output({}, home.Path().string(), "Tag");
    WriteList(output, "list", c.list);
    // The file is read back on the next line while the output object still exists, so Finish must
    // have written it out completely even when no viewer is wanted.
    output.Finish(false);
    const std::string text = Bytes(home.Path() / "list.txt");
    EXPECT_EQ(text, test::Golden(text, "lists/" + std::string(c.golden)))
        << c.golden << ": regenerate with FORMBAY_UPDATE_GOLDEN=1";
  }
}

TEST(ListOutputs, EveryTextLineEndsWithATabAndKeepsItsColumns) {
  winsys::TestHome home;
  CTextListOutput output({}, home.Path().string(), "Tag");
  WriteList(output, "list", {{"A", "B", "C"}, std::nullopt, {{"P-1", {"x\ty", "", "\r\n"}}, {"P-2", {"1", "2", "3"}}}});
  output.Close();
  std::istringstream lines(Bytes(home.Path() / "list.txt"));
  std::vector<std::string> rows;
  // Splitting at LF leaves the CR at the end of the line, which is why the check below looks for a
  // tab followed by CR. A CR LF kept inside a value would add a line and break the count of four.
  for (std::string line; std::getline(lines, line, '\n');) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u);  // title, heading, two components
  for (std::size_t i = 2; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].ends_with("\t\r")) << rows[i];
    // The tag and three values are each followed by a tab, which makes four. The tab inside "x\ty"
    // would be a fifth if it were not replaced by a blank.
    EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '\t'), 4) << rows[i];
  }
}

TEST(ListOutputs, OutputNamesTakeTheProjectFolderAndTheirOwnExtension) {
  winsys::TestHome home;
  const std::string project = (home.Path() / "Plant").string();
  const std::string lists = (home.Path() / "lists").string();
  fs::create_directories(project);
  fs::create_directories(lists);
  const struct {
    // A typed folder is kept and a bare name goes into the project folder. Just the last extension
    // is exchanged: "plant.2026.xls" becomes "plant.2026.txt", not "plant.txt".
    std::string typed, text, workbook;
  } cases[] = {{lists + "/pumps.xlsx", lists + "/pumps.txt", lists + "/pumps.xlsx"},
               {lists + "/pumps.txt", lists + "/pumps.txt", lists + "/pumps.xlsx"},
               {lists + "/plant.2026.xls", lists + "/plant.2026.txt", lists + "/plant.2026.xlsx"},
               {"pumps", project + "/pumps.txt", project + "/pumps.xlsx"},
               {"pumps.xls", project + "/pumps.txt", project + "/pumps.xlsx"}};
  for (const auto& c : cases) {
    CTextListOutput text({}, project, "Tag");
    EXPECT_EQ(text.Open(c.typed), c.text) << c.typed;
    text.Close();
    EXPECT_TRUE(fs::exists(c.text)) << c.text;
    // Joining an empty folder and a name would give a path such as "/pumps.txt", so that place is
    // checked too.
    EXPECT_FALSE(fs::exists("/" + fs::path(c.text).filename().string())) << "never the root: " << c.typed;
    // The workbook name is checked through the naming function alone, which needs no spreadsheet
    // application. The single Open after the loop shows that the workbook output follows the same
    // rule.
    EXPECT_EQ(ListOutputFileName(c.typed, project, ".xlsx"), c.workbook) << c.typed;
  }
  CWorkbookListOutput workbook({}, StartSpreadsheet(), project, "Tag");
  EXPECT_EQ(workbook.Open("pumps"), project + "/pumps.xlsx");
}

TEST(ListOutputs, TheTextViewerGetsTheFileAsOneArgument) {
  winsys::TestHome home;
  // The viewer writes what it was given beside the list.
  const fs::path viewer = home.Path() / "viewer";
  // The script records its argument count and its first argument, one per line, in the list's
  // folder. The stream is a temporary, so the file is closed at the end of this statement; a
  // script still open for writing may be refused when it is started.
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$1\")/viewer-args\"\n";
  fs::permissions(viewer, fs::perms::owner_all);
  // Makes the launch run the script, although the recorded command line still names NOTEPAD.EXE.
  winsys::TestSetting setting("KESMAR_EDITOR", viewer.string());
  // The record belongs to the process, not to this test, so entries from earlier tests would upset
  // the exact comparison at the end.
  winsys::ProcessLauncher::ClearCommandLines();
  CTextListOutput output({}, home.Path().string(), "Tag");
  // Blanks, quotes and a command substitution in the name: splitting or expanding it on the way
  // would change the count or the text that the script records.
  const std::string file = output.Open((home.Path() / "pumps \"A\" $(touch bad) list.txt").string());
  output.WriteHeader({"Size"}, std::nullopt);
  output.Finish(true);
  const fs::path args = home.Path() / "viewer-args";
  // The viewer runs as a process of its own, so its answer is awaited for up to 200 times 50 ms,
  // or 10 seconds. Testing for content rather than existence also covers the moment when the shell
  // has created the file but not yet written to it.
  for (int i = 0; i < 200 && Bytes(args).empty(); ++i) ::usleep(50000);
  EXPECT_EQ(Bytes(args), "1\n" + file + "\n");
  EXPECT_FALSE(fs::exists(home.Path() / "bad"));
  EXPECT_EQ(winsys::ProcessLauncher::CommandLines(), std::vector<std::string>{"NOTEPAD.EXE \"" + file + "\""});
}

TEST(ListOutputs, WorkbookListIsReadBackByOtherPrograms) {
  winsys::TestHome home;
  CWorkbookListOutput output({}, StartSpreadsheet(), home.Path().string(), "Tag");
  // Two datasheets: the second one's rows follow the first's directly, and
  // its component lacks the first's "Description" field.
  WriteList(output, "equipment",
            {{"Description", "Flow"},
             std::nullopt,
             {{"P-101", {"Feed pump", "12.5"}}, {"P-102", {"007", ""}}, {"V-201", {"", "3"}}}});
  output.Close();
  const fs::path file = home.Path() / "equipment.xlsx";
  const auto read = testsupport::ReadWithOpenpyxl(file);
  // Each entry reads type, value, "bold" or nothing, and font size. The title stands in row 1, the
  // headings in row 3 and the components from row 5 on.
  const std::map<std::string, std::string> expected = {
      {"Sheet1!A1", "str|Entire Project|bold|10"},
      {"Sheet1!A3", "str|Tag|bold|10"},
      {"Sheet1!B3", "str|Description|bold|10"},
      {"Sheet1!C3", "str|Flow|bold|10"},
      {"Sheet1!A5", "str|P-101||11"},
      {"Sheet1!B5", "str|Feed pump||11"},
      // Values that read as numbers are number cells.
      {"Sheet1!C5", "float|12.5||11"},
      {"Sheet1!B6", "int|7||11"},
      {"Sheet1!A7", "str|V-201||11"},
      {"Sheet1!C7", "int|3||11"}};
  for (const auto& [cell, value] : expected) {
    const auto it = read.find(cell);
    // A missing cell is reported together with the reader's own error entry, so a failed read
    // explains itself instead of ending the test with an exception from at().
    EXPECT_EQ(it == read.end() ? "(absent) " + (read.count("error") ? read.at("error") : "") : it->second, value)
        << cell;
  }
  // Rows 2 and 4 separate the title, headings and components. B7 and C6 belong to empty values,
  // which must leave no cell content, and A8 lies just past the last component.
  for (const char* empty : {"Sheet1!A2", "Sheet1!A4", "Sheet1!B7", "Sheet1!C6", "Sheet1!A8"})
    EXPECT_FALSE(read.count(empty)) << empty;
  // Fitted to the header: "Entire Project" (14), "Description" (11), "Flow" (4).
  const struct {
    const char* column;
    double characters;
  } widths[] = {{"A", 14}, {"B", 11}, {"C", 4}};
  for (const auto& w : widths) {
    const std::string key = std::string("Sheet1!width ") + w.column;
    ASSERT_TRUE(read.count(key)) << key;
    // The width is held to a range rather than a figure: column A, with 14 characters, must be
    // wider than 14 and narrower than 16.
    EXPECT_GT(std::stod(read.at(key)), w.characters) << key;
    EXPECT_LT(std::stod(read.at(key)), w.characters + 2) << key;
  }
  const std::string csv = testsupport::ConvertToCsv(file, home.Path() / "csv");
  EXPECT_EQ(csv, test::Golden(csv, "lists/equipment.csv"))
      << "regenerate with FORMBAY_UPDATE_GOLDEN=1";
}

TEST(ListOutputs, AnExistingWorkbookHasItsActiveSheetRewrittenAndKeepsTheOther) {
  winsys::TestHome home;
  const fs::path file = home.Path() / "equipment.xlsx";
  // The old sheet has 29 rows and a lone cell at F9, well outside the new list, so overwriting
  // just the cells in use would leave remains. Sheet index 1 counts from 0 and makes "List" the
  // active sheet.
  ASSERT_TRUE(testsupport::RunPython(R"(
import sys, openpyxl
book = openpyxl.Workbook()
notes = book.active
notes.title = "Notes"
notes["A1"] = "revision B"
notes["B2"] = 42
old = book.create_sheet("List")
for row in range(1, 30):
    old.cell(row=row, column=1, value="old %d" % row)
old["F9"] = "stale"
book.active = 1
book.save(sys.argv[1])
)", file));
  CWorkbookListOutput output({}, StartSpreadsheet(), home.Path().string(), "Tag");
  WriteList(output, file.string(), {{"Size"}, "Plant.kxd", {{"P-101", {"4"}}}});
  output.Close();
  const auto read = testsupport::ReadWithOpenpyxl(file);
  std::vector<std::string> listCells;
  for (const auto& [key, value] : read)
    if (key.starts_with("List!") && !key.starts_with("List!width")) listCells.push_back(key + "=" + value);
  // The whole set of cells is compared, not a selection, so one old cell left behind fails the
  // test. Column widths are filtered out above because they are not cell content.
  EXPECT_EQ(listCells, (std::vector<std::string>{"List!A1=str|Filename:  Plant.kxd|bold|10",
                                                 "List!A3=str|Tag|bold|10", "List!A5=str|P-101||11",
                                                 "List!B3=str|Size|bold|10", "List!B5=int|4||11"}));
  EXPECT_EQ(read.at("Notes!A1"), "str|revision B||11");
  EXPECT_EQ(read.at("Notes!B2"), "int|42||11");
  EXPECT_EQ(read.at("active"), "List");
}

// Passes when the call throws an AutomationError whose description holds the file's full name in
// single quotes. An exception of another type is not caught here and fails the running test.
void ExpectErrorNaming(const std::function<void()>& call, const std::string& file, const char* step) {
  try {
    call();
    ADD_FAILURE() << step << " did not fail";
  } catch (const ole::AutomationError& error) {
    EXPECT_NE(error.Description().find("'" + file + "'"), std::string::npos) << step << ": " << error.Description();
  }
}

TEST(ListOutputs, AFileThatIsNoWorkbookIsRefusedAtTheOpenAndNotOverwritten) {
  winsys::TestHome home;
  // A real workbook, for the truncated copy.
  {
    CWorkbookListOutput output({}, StartSpreadsheet(), home.Path().string(), "Tag");
    WriteList(output, "whole", {{"Size"}, std::nullopt, {{"P-101", {"4"}}}});
    output.Close();
  }
  const std::string whole = Bytes(home.Path() / "whole.xlsx");
  // An .xlsx file is a zip archive with its directory at the end, so the first half of one begins
  // like a workbook but cannot be opened as one.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"text", "Tag\tSize\r\nP-101\t4\r\n"}, {"empty", ""}, {"truncated", whole.substr(0, whole.size() / 2)}};
  for (const auto& c : cases) {
    const fs::path file = home.Path() / (std::string(c.what) + ".xlsx");
    std::ofstream(file, std::ios::binary) << c.bytes;
    CWorkbookListOutput output({}, StartSpreadsheet(), home.Path().string(), "Tag");
    ExpectErrorNaming([&] { (void)output.Open(c.what); }, file.string(), c.what);
    // After a refused Open, a caller that carries on must get an error naming the same file from
    // WriteRow and Close too, and the bytes on disk must stay as they were.
    ExpectErrorNaming([&] { output.WriteRow("P-101", {"4"}); }, file.string(), c.what);
    ExpectErrorNaming([&] { output.Close(); }, file.string(), c.what);
    EXPECT_EQ(Bytes(file), c.bytes) << c.what;
  }
}

TEST(ListOutputs, AnUnwritableFolderLeavesNoPartialWorkbook) {
  winsys::TestHome home;
  // A folder that is a file: nobody, not even the superuser, writes into it.
  std::ofstream(home.Path() / "plain") << "not a folder";
  const std::string file = (home.Path() / "plain" / "equipment.xlsx").string();
  CWorkbookListOutput output({}, StartSpreadsheet(), home.Path().string(), "Tag");
  // Stands outside the error check on purpose: opening and writing succeed for this path, and the
  // failure comes when Close saves.
  WriteList(output, file, {{"Size"}, std::nullopt, {{"P-101", {"4"}}}});
  ExpectErrorNaming([&] { output.Close(); }, file, "the save");
  std::vector<std::string> left;
  // Listing the folder, rather than looking for the one name, also finds a temporary file left by
  // the failed save.
  for (const auto& entry : fs::directory_iterator(home.Path())) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"plain"});
}

TEST(ListOutputs, AViewedWorkbookIsSavedAndShownByTheApplication) {
  winsys::TestHome home;
  winsys::ProcessLauncher::ClearCommandLines();
  // Kept in a variable so that its Visible property can be read after the output has finished with
  // it.
  ole::DispatchPtr application = StartSpreadsheet();
  CWorkbookListOutput output({}, application, home.Path().string(), "Tag");
  WriteList(output, "equipment", {{"Size"}, std::nullopt, {{"P-101", {"4"}}}});
  output.Finish(true);
  const std::string file = (home.Path() / "equipment.xlsx").string();
  EXPECT_EQ(testsupport::ReadWithOpenpyxl(file).at("Sheet1!A5"), "str|P-101||11");
  EXPECT_EQ(ole::GetProperty(application, "Visible"), ole::Variant(true));
  EXPECT_EQ(winsys::ProcessLauncher::CommandLines(), std::vector<std::string>{"SPREADSHEET \"" + file + "\""});
}

}  // namespace
}  // namespace formbay
