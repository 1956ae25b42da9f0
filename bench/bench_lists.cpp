// A list of every component (10 fields each) written to a workbook: the rows
// come from one SELECT on a real SQLite file and go through the workbook list
// output, which reaches the spreadsheet stand-in by member name, one cell at
// a time. The floor is the same SELECT written with raw libxlsxwriter, with
// the same title, heading, fonts and column widths. Counters: ratio_10k, the
// output's time over the floor's at 10,000 components (held to 1.5), and
// linearity, the output's time at 20,000 over 10,000 (held to 2.2).
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "FormbayDLL/Lists/CWorkbookListOutput.h"
#include "RawSqlite.h"

extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry);

namespace {

namespace fs = std::filesystem;
constexpr int kFields = 10;

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "bench-lists-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  for (int f = 1; f <= kFields; ++f) names.push_back("Field " + std::to_string(f));
  return names;
}

// A database of n components: a tag and ten text fields each.
void MakeDatabase(const std::string& path, int n) {
  sqlite3* db = bench::OpenRaw(path);
  std::string create = "CREATE TABLE Equipment (Tag TEXT COLLATE NOCASE";
  for (int f = 1; f <= kFields; ++f) create += ", \"Field " + std::to_string(f) + "\" TEXT COLLATE NOCASE";
  bench::Check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db);
  bench::Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  bench::Check(sqlite3_prepare_v2(db, "INSERT INTO Equipment VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db);
  for (int i = 0; i < n; ++i) {
    const std::string tag = "P-" + std::to_string(100000 + i);
    sqlite3_bind_text(insert, 1, tag.c_str(), -1, SQLITE_TRANSIENT);
    for (int f = 1; f <= kFields; ++f) {
      const std::string value = "value " + std::to_string(i % 97) + "/" + std::to_string(f);
      sqlite3_bind_text(insert, f + 1, value.c_str(), -1, SQLITE_TRANSIENT);
    }
    bench::Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bench::Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// Calls `row` with the tag and the values of every component in tag order.
template <class Row>
void SelectAll(const std::string& path, const Row& row) {
  sqlite3* db = bench::OpenRaw(path);
  sqlite3_stmt* select = nullptr;
  bench::Check(sqlite3_prepare_v2(db, "SELECT * FROM Equipment ORDER BY Tag", -1, &select, nullptr), db);
  std::vector<std::string> values(kFields);
  while (sqlite3_step(select) == SQLITE_ROW) {
    for (int f = 0; f < kFields; ++f) values[f] = reinterpret_cast<const char*>(sqlite3_column_text(select, f + 1));
    row(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), values);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both write a new file, as a list to a name not used before does.
double ThroughTheOutput(const std::string& database, const fs::path& folder) {
  fs::remove(folder / "output.xlsx");
  const auto start = std::chrono::steady_clock::now();
  formbay::CWorkbookListOutput output(ole::CreateObject("Excel.Application"), folder.string(), "Tag");
  output.Open("output");
  output.WriteHeader(FieldNames(), std::nullopt);
  SelectAll(database, [&](const char* tag, const std::vector<std::string>& values) { output.WriteRow(tag, values); });
  output.Close();
  return Seconds(start);
}

double RawWriter(const std::string& database, const fs::path& folder) {
  fs::remove(folder / "raw.xlsx");
  const auto start = std::chrono::steady_clock::now();
  lxw_workbook* book = workbook_new((folder / "raw.xlsx").string().c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* heading = workbook_add_format(book);
  format_set_bold(heading);
  format_set_font_size(heading, 10);
  const std::vector<std::string> fields = FieldNames();
  worksheet_set_column(sheet, 0, 0, 15, nullptr);
  for (int f = 0; f < kFields; ++f) worksheet_set_column(sheet, f + 1, f + 1, fields[f].size() + 1.0, nullptr);
  for (int r = 0; r < 3; ++r) worksheet_set_row(sheet, r, LXW_DEF_ROW_HEIGHT, heading);
  worksheet_write_string(sheet, 0, 0, "Entire Project", heading);
  worksheet_write_string(sheet, 2, 0, "Tag", heading);
  for (int f = 0; f < kFields; ++f) worksheet_write_string(sheet, 2, f + 1, fields[f].c_str(), heading);
  lxw_row_t row = 4;
  SelectAll(database, [&](const char* tag, const std::vector<std::string>& values) {
    worksheet_write_string(sheet, row, 0, tag, nullptr);
    for (int f = 0; f < kFields; ++f) worksheet_write_string(sheet, row, f + 1, values[f].c_str(), nullptr);
    ++row;
  });
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("raw workbook not written");
  return Seconds(start);
}

void BM_WorkbookList(benchmark::State& state) {
  SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
  Folder folder;
  const std::string small = (folder.path / "small.db").string();
  const std::string large = (folder.path / "large.db").string();
  MakeDatabase(small, 10000);
  MakeDatabase(large, 20000);
  // The best of the iterations for each figure: the least disturbed by the machine's other work.
  double output10k = 1e300, output20k = 1e300, raw10k = 1e300;
  for (auto _ : state) {
    output10k = std::min(output10k, ThroughTheOutput(small, folder.path));
    output20k = std::min(output20k, ThroughTheOutput(large, folder.path));
    raw10k = std::min(raw10k, RawWriter(small, folder.path));
    state.SetIterationTime(output10k);
  }
  state.counters["output_10k_ms"] = output10k * 1000;
  state.counters["raw_10k_ms"] = raw10k * 1000;
  state.counters["ratio_10k"] = output10k / raw10k;
  state.counters["linearity"] = output20k / output10k;
}
BENCHMARK(BM_WorkbookList)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
