// The project database at work on one datasheet: n components with 10 fields
// each are added (each with its first tag), a counter field of every one is
// changed (each takes a new counter in its new combination and a new tag),
// and they are read back as a component list. The same inserts, updates and
// ordered select are run through the raw sqlite3 C API in the same run, one
// transaction per component write as the library commits each call.
//
// The raw baseline stores no counter row, never reads a row back and commits
// one transaction per write without taking it first; the honest floor, run
// in the same run as well, does the durable work the library must do per
// write: BEGIN IMMEDIATE, the row's INSERT with tag, multi-line tag, counter
// and status in it (for a change: the row read, then one UPDATE of it), the
// counter row of the combination written (an UPDATE; an INSERT the first
// time a combination is used), COMMIT.
//
// Counters: the library's time over the raw time at 10,000 and 20,000
// components (ratio_10k, ratio_20k), over the honest floor's
// (honest_ratio_10k, honest_ratio_20k; target: 1.5 or less), and the
// library's time at 20,000 over its time at 10,000 (linearity; linear: 2.2
// or less).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "System/TestHome.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloEvents.h"
#include "RawSqlite.h"
#include "TestProject.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/ProjectFolder.h"

namespace {

using bench::Check;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFields = 10;  // the tag and nine more
// The host runs the queued notices at its idle moments; a bench of many
// components lets them run after every so many writes (the queues count
// their entries in 16 bits).
constexpr int kIdleEvery = 1000;

// The fields besides the tag, with their defaults: Area counts the tags.
struct Field {
  std::string name;
  std::string defaultValue;
};
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f{{"Area", "100"}};
    for (int i = 2; i < kFields; ++i)
      f.push_back({"Field " + std::to_string(i), "Value of field " + std::to_string(i)});
    return f;
  }();
  return fields;
}

std::string Guid(int i) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08d-0000-4000-8000-000000000000}", i);
  return text;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timing {
  double add = 0;
  double change = 0;
  double list = 0;
  double Total() const { return add + change + list; }
};

// --- the library ----------------------------------------------------------------

class Library {
 public:
  explicit Library(const fs::path& folder) {
    handler_ = std::make_shared<corva::CCommandHandler>(host_.Core());
    globals_ = std::make_shared<corva::CProcessGlobals>(host_.Core());
    testsupport::MakeProjectFolder(folder.parent_path(), folder.filename().string());
    project_ = std::make_shared<ledgery::test::TestProject>(folder.string() + "/", "Plant");
    auto made = project_;
    ledgery_ = std::make_shared<ledgery::CLedgery>([made](const auto&) { return made; });
    ledgery_->Initialize(handler_, globals_);
    if (!ledgery_->DBOpenProject()) throw std::runtime_error("the project database does not open");
    project_->Load(*ledgery_);
    if (!ledgery_->DBAddDatasheet("Pump", "Equipment")) throw std::runtime_error("no datasheet");
    for (const Field& f : Fields()) {
      ledgery::cFieldInfo field;
      field.SetFieldName(f.name);
      field.SetDefaultValue(f.defaultValue);
      if (!ledgery_->DBAddField("Pump", f.name, field))
        throw std::runtime_error("no field " + f.name);
    }
    project_->Load(*ledgery_);
    ledgery::CTagExpression format(ledgery_->Context());
    format.SetExpressionText("P-[Area]-[Counter]");
    format.SetCounterStart("1");
    format.SetCounterFields(ole::Variant(ole::SafeArray::OfStrings({"Area"})));
    ledgery_->SetTagFormat("Pump", format.StorageText());
    project_->WriteProjectSettings(true, false, false);
    document_ = folder.string() + "/Unit 1.kxd";
  }
  ~Library() {
    ledgery_->zf_Terminate();
    ledgery_.reset();
    project_.reset();
    globals_.reset();
    handler_.reset();
  }

  Timing Run(int n) {
    Timing t;
    auto start = Clock::now();
    AddAll(n);
    t.add = Since(start);
    start = Clock::now();
    ChangeAll(n);
    t.change = Since(start);
    start = Clock::now();
    List(n);
    t.list = Since(start);
    return t;
  }

  void AddAll(int n) {
    for (int i = 0; i < n; ++i) {
      ledgery_->AddRecord("Pump", Guid(i), document_, "Page-1", false);
      if (i % kIdleEvery == kIdleEvery - 1) handler_->zf_RunPendingCommands();
    }
    handler_->zf_RunPendingCommands();
  }

  void ChangeAll(int n) {
    for (int i = 0; i < n; ++i) {
      ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
      batch.Set(1, 1, ole::Variant(Guid(i)));
      batch.Set(1, 2, ole::Variant("Area"));
      batch.Set(1, 3, ole::Variant("200"));
      ledgery_->SetFieldValues("Pump", batch);
      if (i % kIdleEvery == kIdleEvery - 1) handler_->zf_RunPendingCommands();
    }
    handler_->zf_RunPendingCommands();
  }

  void List(int n) {
    ole::SafeArray list;
    ledgery_->KXLGetComponentList("Pump", list);
    // Text order: P-200-1, P-200-10, P-200-100 ...
    if (list.Count(1) != n || list.At(0, 1).ToString() != "P-200-1" ||
        list.At(1, 1).ToString() != "P-200-10")
      throw std::runtime_error("the list is not the components renumbered");
  }

 private:
  testsupport::HeadlessHost host_;  // made first, dropped last
  std::shared_ptr<corva::CCommandHandler> handler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  std::shared_ptr<ledgery::test::TestProject> project_;
  std::shared_ptr<ledgery::CLedgery> ledgery_;
  std::string document_;
};

// --- raw SQLite -------------------------------------------------------------------

void Bind(sqlite3_stmt* statement, int at, const std::string& text) {
  sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Creates the library's table of Pump; answers the text of its INSERT, with
// the GUID, the counter, the tags and the fields as parameters.
std::string CreatePump(sqlite3* db) {
  std::string create =
      "CREATE TABLE Pump (_RecordID TEXT(50) COLLATE NOCASE CONSTRAINT RecIndex PRIMARY KEY, "
      "_DocumentName TEXT(255) COLLATE NOCASE, _PageName TEXT(255) COLLATE NOCASE, "
      "_ComponentStatus LONG, "
      "_TagOverride BIT, _Counter LONG, _MultiLineTag TEXT(255) COLLATE NOCASE, Tag TEXT(255) "
      "COLLATE NOCASE";
  std::string insertText = "INSERT INTO Pump VALUES (?, 'Unit 1.kxd', 'Page-1', 1, 0, ?, ?, ?";
  for (const Field& f : Fields()) {
    create += ", \"" + f.name + "\" TEXT(255) COLLATE NOCASE";
    insertText += ", ?";
  }
  Check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db);
  return insertText + ")";
}

// The same table, inserts (the first tag and counter computed by hand),
// updates (the counter field, the new tag and counter) and ordered select.
Timing RunRaw(const fs::path& folder, int n) {
  sqlite3* db = bench::OpenRaw((folder / "raw.db").string());
  const std::string insertText = CreatePump(db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, insertText.c_str(), -1, &insert, nullptr), db);
  sqlite3_stmt* update = nullptr;
  Check(
      sqlite3_prepare_v2(
          db,
          "UPDATE Pump SET Area = ?, Tag = ?, _MultiLineTag = ?, _Counter = ? WHERE _RecordID = ?",
          -1, &update, nullptr),
      db);

  Timing t;
  auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    const std::string tag = "P-100-" + std::to_string(i + 1);
    Bind(insert, 1, Guid(i));
    sqlite3_bind_int(insert, 2, i + 1);
    Bind(insert, 3, tag);
    Bind(insert, 4, tag);
    for (std::size_t f = 0; f < Fields().size(); ++f)
      Bind(insert, static_cast<int>(f) + 5, Fields()[f].defaultValue);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  t.add = Since(start);

  start = Clock::now();
  for (int i = 0; i < n; ++i) {
    const std::string tag = "P-200-" + std::to_string(i + 1);
    Bind(update, 1, "200");
    Bind(update, 2, tag);
    Bind(update, 3, tag);
    sqlite3_bind_int(update, 4, i + 1);
    Bind(update, 5, Guid(i));
    Check(sqlite3_step(update), db);
    sqlite3_reset(update);
  }
  t.change = Since(start);

  start = Clock::now();
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(
            db,
            "SELECT _RecordID, Tag, _DocumentName, _PageName, _ComponentStatus FROM Pump "
            "ORDER BY Tag COLLATE NOCASE, _RecordID COLLATE NOCASE",
            -1, &select, nullptr),
        db);
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(n) * 5);
  while (sqlite3_step(select) == SQLITE_ROW)
    for (int c = 0; c < 5; ++c)
      list.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
  t.list = Since(start);
  benchmark::DoNotOptimize(list);
  sqlite3_finalize(select);
  sqlite3_finalize(insert);
  sqlite3_finalize(update);
  sqlite3_close(db);
  return t;
}

// --- the honest floor ---------------------------------------------------------------

using bench::Statement;

// The same table and list as the raw side, with KSCombinations, and each
// write one durable transaction with its counter row.
Timing RunHonest(const fs::path& folder, int n) {
  sqlite3* db = bench::OpenRaw((folder / "honest.db").string());
  const std::string insertText = CreatePump(db);
  Check(sqlite3_exec(db,
                     "CREATE TABLE KSCombinations (DatasheetName TEXT(255) COLLATE NOCASE, "
                     "ValueCombination TEXT(255) COLLATE NOCASE, NextCounter LONG, "
                     "PRIMARY KEY (DatasheetName, ValueCombination))",
                     nullptr, nullptr, nullptr),
        db);
  {
    Statement begin(db, "BEGIN IMMEDIATE");
    Statement commit(db, "COMMIT");
    Statement insert(db, insertText);
    Statement read(db, "SELECT * FROM Pump WHERE _RecordID = ?");
    Statement update(db,
                     "UPDATE Pump SET Area = ?, Tag = ?, _MultiLineTag = ?, _Counter = ? WHERE "
                     "_RecordID = ?");
    Statement counterUpdate(db,
                            "UPDATE KSCombinations SET NextCounter = ? WHERE DatasheetName = "
                            "'Pump' AND ValueCombination = ?");
    Statement counterInsert(db, "INSERT INTO KSCombinations VALUES ('Pump', ?, ?)");
    const auto storeCounter = [&](const std::string& combination, int next) {
      counterUpdate.Int(1, next).Text(2, combination).Run();
      if (counterUpdate.Changes() == 0) counterInsert.Text(1, combination).Int(2, next).Run();
    };

    Timing t;
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      const std::string tag = "P-100-" + std::to_string(i + 1);
      begin.Run();
      insert.Text(1, Guid(i)).Int(2, i + 1).Text(3, tag).Text(4, tag);
      for (std::size_t f = 0; f < Fields().size(); ++f)
        insert.Text(static_cast<int>(f) + 5, Fields()[f].defaultValue);
      insert.Run();
      storeCounter("\t100\t", i + 2);
      commit.Run();
    }
    t.add = Since(start);

    start = Clock::now();
    for (int i = 0; i < n; ++i) {
      const std::string tag = "P-200-" + std::to_string(i + 1);
      begin.Run();
      const std::vector<std::string> row = read.Text(1, Guid(i)).Row();
      benchmark::DoNotOptimize(row);
      update.Text(1, "200").Text(2, tag).Text(3, tag).Int(4, i + 1).Text(5, Guid(i)).Run();
      storeCounter("\t200\t", i + 2);
      commit.Run();
    }
    t.change = Since(start);

    start = Clock::now();
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(n) * 5);
    sqlite3_stmt* raw = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT _RecordID, Tag, _DocumentName, _PageName, _ComponentStatus "
                             "FROM Pump ORDER BY Tag COLLATE NOCASE, _RecordID COLLATE NOCASE",
                             -1, &raw, nullptr),
          db);
    while (sqlite3_step(raw) == SQLITE_ROW)
      for (int c = 0; c < 5; ++c)
        list.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
    sqlite3_finalize(raw);
    t.list = Since(start);
    benchmark::DoNotOptimize(list);
    sqlite3_close(db);
    return t;
  }
}

// --- the benchmark ------------------------------------------------------------------

struct Sides {
  Timing library;
  Timing raw;
  Timing honest;
};

Sides RunBoth(int n, bool rawFirst) {
  winsys::TestHome home;  // its own registry store and folder, removed after
  const fs::path folder = home.Path() / "Plant";
  fs::create_directories(folder);
  Sides s;
  if (rawFirst) {
    s.raw = RunRaw(folder, n);
    s.honest = RunHonest(folder, n);
  }
  {
    Library library(folder);
    s.library = library.Run(n);
  }
  if (!rawFirst) {
    s.honest = RunHonest(folder, n);
    s.raw = RunRaw(folder, n);
  }
  return s;
}

void Add(Timing& sum, const Timing& t) {
  sum.add += t.add;
  sum.change += t.change;
  sum.list += t.list;
}

void BM_ComponentsAddChangeList(benchmark::State& state) {
  Sides small, large;
  int runs = 0;
  for (auto _ : state) {
    ++runs;
    // Alternate which side goes first, so neither always meets a warm cache.
    const bool rawFirst = runs % 2 == 1;
    const Sides s = RunBoth(10000, rawFirst);
    const Sides l = RunBoth(20000, rawFirst);
    Add(small.library, s.library), Add(small.raw, s.raw), Add(small.honest, s.honest);
    Add(large.library, l.library), Add(large.raw, l.raw), Add(large.honest, l.honest);
    state.SetIterationTime(s.library.Total() + l.library.Total());
  }
  const double r = runs;
  state.counters["lib_10k_add_ms"] = small.library.add * 1000 / r;
  state.counters["lib_10k_change_ms"] = small.library.change * 1000 / r;
  state.counters["lib_10k_list_ms"] = small.library.list * 1000 / r;
  state.counters["raw_10k_add_ms"] = small.raw.add * 1000 / r;
  state.counters["raw_10k_change_ms"] = small.raw.change * 1000 / r;
  state.counters["raw_10k_list_ms"] = small.raw.list * 1000 / r;
  state.counters["ratio_10k"] = small.library.Total() / small.raw.Total();
  state.counters["ratio_20k"] = large.library.Total() / large.raw.Total();
  state.counters["honest_10k_add_ms"] = small.honest.add * 1000 / r;
  state.counters["honest_10k_change_ms"] = small.honest.change * 1000 / r;
  state.counters["honest_ratio_10k"] = small.library.Total() / small.honest.Total();
  state.counters["honest_ratio_20k"] = large.library.Total() / large.honest.Total();
  state.counters["linearity"] = large.library.Total() / small.library.Total();
  state.counters["raw_linearity"] = large.raw.Total() / small.raw.Total();
}
BENCHMARK(BM_ComponentsAddChangeList)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);


// --- statements per write ---------------------------------------------------------------

// Every statement the library's connections start, counted through SQLite's
// trace hook, which is set on each connection as it opens.
std::int64_t gStatements = 0;

int CountStatement(unsigned, void*, void*, void*) {
  ++gStatements;
  return 0;
}

int TraceConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, CountStatement, nullptr);
  return SQLITE_OK;
}

using AutoExtension = void (*)();

// The statements one add and one change of a component run, on average over
// a few hundred components (the counters' first rows included).
void BM_StatementsPerWrite(benchmark::State& state) {
  constexpr int n = 200;
  const auto hook = reinterpret_cast<AutoExtension>(&TraceConnection);
  sqlite3_auto_extension(hook);
  std::int64_t adds = 0;
  std::int64_t changes = 0;
  for (auto _ : state) {
    winsys::TestHome home;
    const fs::path folder = home.Path() / "Plant";
    fs::create_directories(folder);
    Library library(folder);
    gStatements = 0;
    library.AddAll(n);
    adds = gStatements;
    gStatements = 0;
    library.ChangeAll(n);
    changes = gStatements;
  }
  sqlite3_cancel_auto_extension(hook);
  state.counters["statements_per_add"] = static_cast<double>(adds) / n;
  state.counters["statements_per_change"] = static_cast<double>(changes) / n;
}
BENCHMARK(BM_StatementsPerWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
