// 100,000 rows of 10 text columns inserted and read back through the data
// access objects and through the raw sqlite3 C API, each run timing both on
// the same machine and files of the same kind. The counters give the layer's
// time over the raw time for inserting, reading and both (target: 1.15 or
// less). A second benchmark looks rows up by their key, one at a time, as the
// system reads a component's row: the layer's one-row path against a kept raw
// statement, each side's best run of six (target: 1.15 or less). A third
// times the open of a 100 MB database for writing, which reads every page in
// the engine's quick check (ms_open_check), against the open of the same file
// for reading only, which checks nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dao/DBEngine.h"
#include "RawSqlite.h"
#include "Stopwatch.h"

namespace {

using bench::Check;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100'000;
constexpr int kColumns = 10;

// Both sides make the same table: what the layer's rewrite makes of TEXT(255).
constexpr const char* kCreate =
    "CREATE TABLE Bench (c0 TEXT(255) COLLATE NOCASE, c1 TEXT(255) COLLATE NOCASE, "
    "c2 TEXT(255) COLLATE NOCASE, c3 TEXT(255) COLLATE NOCASE, c4 TEXT(255) COLLATE NOCASE, "
    "c5 TEXT(255) COLLATE NOCASE, c6 TEXT(255) COLLATE NOCASE, c7 TEXT(255) COLLATE NOCASE, "
    "c8 TEXT(255) COLLATE NOCASE, c9 TEXT(255) COLLATE NOCASE)";
constexpr const char* kLayerCreate =
    "CREATE TABLE Bench (c0 TEXT(255), c1 TEXT(255), c2 TEXT(255), c3 TEXT(255), c4 TEXT(255), "
    "c5 TEXT(255), c6 TEXT(255), c7 TEXT(255), c8 TEXT(255), c9 TEXT(255))";

const std::vector<std::string>& ColumnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int c = 0; c < kColumns; ++c) n.push_back("c" + std::to_string(c));
    return n;
  }();
  return names;
}

// Values of the kind a datasheet holds, longer than a short-string buffer.
const std::vector<std::string>& Values() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v;
    v.reserve(kRows * kColumns);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        v.push_back("Component " + std::to_string(r) + " field " + std::to_string(c) + " DN50");
      }
    }
    return v;
  }();
  return values;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timing {
  double insert = 0;  // seconds
  double read = 0;    // seconds
};

Timing RunRaw(const std::string& path) {
  Timing t;
  sqlite3* db = bench::OpenRaw(path);
  Check(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db);
  const auto& values = Values();

  auto start = Clock::now();
  Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO Bench (c0, c1, c2, c3, c4, c5, c6, c7, c8, c9) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr),
        db);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const std::string& v = values[static_cast<std::size_t>(r * kColumns + c)];
      sqlite3_bind_text(insert, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  t.insert = Since(start);

  start = Clock::now();
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM Bench", -1, &select, nullptr), db);
  std::size_t total = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    for (int c = 0; c < kColumns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
      std::string value(text, static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
      total += value.size();
      benchmark::DoNotOptimize(value);
    }
  }
  sqlite3_finalize(select);
  t.read = Since(start);
  benchmark::DoNotOptimize(total);
  sqlite3_close(db);
  return t;
}

Timing RunLayer(const std::string& path) {
  Timing t;
  std::ofstream(path).close();  // an empty file is an empty database
  dao::DBEngine engine;
  const auto workspace = engine.Workspaces(0);
  const auto db = workspace->OpenDatabase(path);
  db->Execute(kLayerCreate);
  const auto& values = Values();

  auto start = Clock::now();
  workspace->BeginTrans();
  for (int r = 0; r < kRows; ++r) {
    // Built per row as callers build theirs: quoted names, bound values.
    dao::Sql insert("INSERT INTO ");
    insert.Name("Bench").Add(" (").Names(ColumnNames()).Add(") VALUES (");
    for (int c = 0; c < kColumns; ++c) {
      if (c != 0) insert.Add(", ");
      insert.Value(values[static_cast<std::size_t>(r * kColumns + c)]);
    }
    insert.Add(")");
    db->Execute(insert);
  }
  workspace->CommitTrans();
  t.insert = Since(start);

  start = Clock::now();
  const auto rs = db->OpenRecordset("SELECT * FROM Bench");
  std::size_t total = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    for (int c = 0; c < kColumns; ++c) {
      const ole::Variant value = rs->Fields(c).Value();
      total += value.StringIf()->size();
      benchmark::DoNotOptimize(value);
    }
  }
  t.read = Since(start);
  benchmark::DoNotOptimize(total);
  return t;
}

void BM_InsertAndReadTextRows(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "bench-dao-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  Values();  // made once, outside the timings
  Timing raw, layer;
  int run = 0;
  for (auto _ : state) {
    const std::string rawPath = (folder / ("raw" + std::to_string(run) + ".db")).string();
    const std::string layerPath = (folder / ("layer" + std::to_string(run) + ".mdb")).string();
    ++run;
    // Alternate which side goes first, so neither always meets a warm cache.
    const bool rawFirst = run % 2 == 1;
    Timing r, l;
    if (rawFirst) r = RunRaw(rawPath);
    l = RunLayer(layerPath);
    if (!rawFirst) r = RunRaw(rawPath);
    raw.insert += r.insert;
    raw.read += r.read;
    layer.insert += l.insert;
    layer.read += l.read;
    state.SetIterationTime(l.insert + l.read);
    fs::remove_all(folder);
    fs::create_directory(folder);
  }
  fs::remove_all(folder);
  const double runs = run;
  state.counters["raw_insert_ms"] = raw.insert * 1000 / runs;
  state.counters["layer_insert_ms"] = layer.insert * 1000 / runs;
  state.counters["raw_read_ms"] = raw.read * 1000 / runs;
  state.counters["layer_read_ms"] = layer.read * 1000 / runs;
  state.counters["insert_ratio"] = layer.insert / raw.insert;
  state.counters["read_ratio"] = layer.read / raw.read;
  state.counters["ratio"] = (layer.insert + layer.read) / (raw.insert + raw.read);
}

BENCHMARK(BM_InsertAndReadTextRows)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kComponents = 2'000;
constexpr int kLookUps = 20'000;
constexpr int kComponentColumns = 30;

std::string ComponentId(int n) { return "{" + std::to_string(100000 + n) + "-COMPONENT}"; }

// A datasheet's table: a key and text columns, every row filled.
void FillComponents(dao::Database& db) {
  dao::Sql create("CREATE TABLE Components (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY");
  std::vector<std::string> names;
  for (int c = 0; c < kComponentColumns; ++c) names.push_back("Field" + std::to_string(c));
  for (const std::string& name : names) create.Add(", ").Name(name).Add(" TEXT(255)");
  db.Execute(create.Add(")"));
  for (int r = 0; r < kComponents; ++r) {
    const std::string id = ComponentId(r);
    dao::Sql insert("INSERT INTO Components (_RecordID, ");
    insert.Names(names).Add(") VALUES (").Value(id);
    for (int c = 0; c < kComponentColumns; ++c)
      insert.Add(", ").Value("Value " + std::to_string(r) + "." + std::to_string(c) + " mm");
    db.Execute(insert.Add(")"));
  }
}

// Seconds for the look-ups through the layer: a row by its key, counted as
// the system counts it (MoveLast, then back to the first), every value kept.
bench::Seconds LookUpThroughLayer(dao::Database& db) {
  std::vector<ole::Variant> kept;
  const bench::Stopwatch watch;
  for (int i = 0; i < kLookUps; ++i) {
    const std::string id = ComponentId((i * 7) % kComponents);
    const auto rs =
        db.OpenRecordset(dao::Sql("SELECT * FROM Components WHERE _RecordID = ").Value(id));
    if (rs->RecordCount() <= 0) throw std::runtime_error("no row for " + id);
    rs->MoveLast();
    if (rs->RecordCount16() != 1) throw std::runtime_error("not one row for " + id);
    rs->MoveFirst();
    kept.clear();
    for (int c = 0; c < rs->Fields().Count(); ++c) kept.push_back(rs->Fields(c).Value());
    benchmark::DoNotOptimize(kept.data());
  }
  return watch.Elapsed();
}

// Seconds for the same look-ups through a kept raw statement.
bench::Seconds LookUpRaw(sqlite3* db) {
  sqlite3_stmt* select = nullptr;
  Check(
      sqlite3_prepare_v2(db, "SELECT * FROM Components WHERE _RecordID = ?", -1, &select, nullptr),
      db);
  std::vector<std::string> kept;
  const bench::Stopwatch watch;
  for (int i = 0; i < kLookUps; ++i) {
    const std::string id = ComponentId((i * 7) % kComponents);
    sqlite3_bind_text(select, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("no row for " + id);
    kept.clear();
    for (int c = 0; c < sqlite3_column_count(select); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
      kept.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
    }
    benchmark::DoNotOptimize(kept.data());
    sqlite3_reset(select);
  }
  const bench::Seconds seconds = watch.Elapsed();
  sqlite3_finalize(select);
  return seconds;
}

void BM_LookUpRowsByKey(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "bench-dao-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  const std::string path = (folder / "components.mdb").string();
  std::ofstream(path).close();
  dao::DBEngine engine;
  const auto db = engine.Workspaces(0)->OpenDatabase(path);
  FillComponents(*db);
  sqlite3* raw = bench::OpenRaw(path);
  // Each side's least time, the run least disturbed by the machine's other work.
  bench::Seconds layer, plain;
  int run = 0;
  for (auto _ : state) {
    ++run;
    const bool rawFirst = run % 2 == 1;
    if (rawFirst) plain.KeepLeast(LookUpRaw(raw));
    const bench::Seconds l = LookUpThroughLayer(*db);
    if (!rawFirst) plain.KeepLeast(LookUpRaw(raw));
    layer.KeepLeast(l);
    state.SetIterationTime(l.wall);
  }
  sqlite3_close(raw);
  db->Close();
  fs::remove_all(folder);
  state.counters["raw_us_per_lookup"] = plain.wall * 1e6 / kLookUps;
  state.counters["layer_us_per_lookup"] = layer.wall * 1e6 / kLookUps;
  state.counters["lookup_ratio"] = layer.wall / plain.wall;
  // The same of the process's CPU time, which a busy machine disturbs less.
  state.counters["cpu_lookup_ratio"] = layer.cpu / plain.cpu;
}

BENCHMARK(BM_LookUpRowsByKey)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr std::int64_t kCheckedBytes = 100'000'000;

// A database of about 100 MB: component rows with an index on their key.
void FillCheckedDatabase(const std::string& path) {
  sqlite3* db = bench::OpenRaw(path);
  Check(sqlite3_exec(db, "CREATE TABLE Components (_RecordID TEXT PRIMARY KEY, Data TEXT)", nullptr, nullptr, nullptr),
        db);
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  const std::string data(900, 'x');
  {
    bench::Statement insert(db, "INSERT INTO Components VALUES (?, ?)");
    for (std::int64_t r = 0; r * 1000 < kCheckedBytes; ++r) {
      insert.Text(1, ComponentId(static_cast<int>(r))).Text(2, data);
      insert.Run();
    }
  }
  Check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
        db);
  sqlite3_close(db);
}

void BM_OpenWithQuickCheck(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "bench-dao-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  const std::string path = (folder / "checked.mdb").string();
  FillCheckedDatabase(path);
  dao::DBEngine engine;
  const auto workspace = engine.Workspaces(0);
  double checked = 0, unchecked = 0;
  int runs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    workspace->OpenDatabase(path)->Close();
    const double open = Since(start);
    start = Clock::now();
    workspace->OpenDatabase(path, true)->Close();
    unchecked += Since(start);
    checked += open;
    state.SetIterationTime(open);
    ++runs;
  }
  state.counters["mb"] = static_cast<double>(fs::file_size(path)) / 1e6;
  state.counters["ms_open_check"] = checked * 1000 / runs;
  state.counters["ms_open_read_only"] = unchecked * 1000 / runs;
  fs::remove_all(folder);
}

BENCHMARK(BM_OpenWithQuickCheck)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
