// Masters dropped as a user drops them, in a running session (the system
// started on a project made from the default project): 1,000 Vessels from
// the shipped equipment stencil dropped one at a time on a project drawing,
// an idle moment after each, so that each becomes a component with its
// record, its tag and its text.
//
// The floor, measured in the same run: the same drops on a second host the
// system does not watch, each with its idle moment, plus the record the
// system writes for each (the columns and values of a Vessel's record)
// inserted through raw sqlite3 prepared statements, one transaction each,
// into a copy of the project database.
//
// Counters: the drops' time over the floor's (ratio_1k; target 2 or less);
// a drop on a saved drawing of 5,000 components over a drop on an empty
// drawing (ratio_saved; 1.5 or less); and what one drop costs the system:
// the tag computations (tag_computations_per_drop; 1), the component
// notices the dispatcher delivers (notices_per_drop; 2 or less) and the
// synchronizations of the shape with its record (synchronizations_per_drop;
// 1). Times are on the clock, each the best of three in the run; the cpu_
// counters give the same ratios from the process's CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "DropFixture.h"
#include "RawSqlite.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "Stopwatch.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/CommandRecorder.h"

namespace {

namespace fs = std::filesystem;
using bench::Check;
using bench::Seconds;
using bench::Statement;
using bench::Stopwatch;

constexpr int kDrops = 1000;
constexpr int kCounted = 50;            // drops whose costs are counted
constexpr int kSavedComponents = 5000;  // on the saved drawing, over its pages
constexpr int kSavedPages = 20;
constexpr int kSavedDrops = 100;  // drops timed on the saved drawing and on an empty one

// Where drop i goes: a grid of 30 columns, 2 inches apart, right of what a
// saved drawing holds, so that no dropped shape lies on another.
double DropX(int i) { return 30 + 2.0 * (i % 30); }
double DropY(int i) { return 1 + 2.0 * (i / 30); }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string GuidOf(int set, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-D509-4000-8000-%012X}", set, n);
  return text;
}

// The log switched off while it lives, as a user works without one: the
// timed drops write no log file. The counting reads the log.
class LogOff {
 public:
  LogOff() {
    if (const char* file = std::getenv("KESMAR_LOG")) saved_ = file;
    unsetenv("KESMAR_LOG");
  }
  ~LogOff() {
    if (saved_) setenv("KESMAR_LOG", saved_->c_str(), 1);
  }
  LogOff(const LogOff&) = delete;
  LogOff& operator=(const LogOff&) = delete;

 private:
  std::optional<std::string> saved_;
};

// One column of the record a drop writes, with the value the system gave it.
struct Column {
  std::string name;
  int type = SQLITE_NULL;
  std::string text;
};

struct Costs {
  double tagComputations = 0, notices = 0, synchronizations = 0;
};

// The running session of the drawing tests, kept for the whole program.
class Session : public sheetry::test::DropFixture {
 public:
  Session() {
    SetUp();
    if (!sheetry) throw std::runtime_error("the system does not start");
    vessel_ = MasterOf("Kesmar Equipment", "Vessel");
    // The pattern: one Vessel dropped through the system; its shape data and
    // its record are what the floor and the saved drawing are made of.
    const sheetry::CPIDShapePtr pattern = UserDrop("Kesmar Equipment", "Vessel", 2, 2);
    if (!pattern) throw std::runtime_error("the Vessel was not taken in");
    patternGuid_ = pattern->GUID();
    patternData3_ = pattern->TavloShape()->Data3();
    datasheet_ = pattern->Datasheet();
    ReadPatternRecord();
    floorHost_ = tavlo::TavloApplication::Create();
    floorVessel_ = FloorMaster("Kesmar Equipment", "Vessel");
    MakeFloorDatabase();
  }
  ~Session() override {
    if (floor_) sqlite3_close(floor_);
    floorVessel_.reset();
    floorStencil_.reset();
    floorHost_.reset();
    TearDown();
  }
  void TestBody() override {}

  // Seconds of `drops` drops on a new project drawing, an idle moment after
  // each; checks that every drop became a model shape.
  Seconds DropOnNewDrawing(int drops) {
    const auto document = OpenNew();
    const Seconds seconds = Drops(drops);
    Close(document);
    return seconds;
  }

  // The same drops on the saved drawing of 5,000 components, opened and
  // built first (not timed) and closed after.
  Seconds DropOnSavedDrawing(int drops) {
    const std::string& path = SavedDrawing();
    const int before = Context().Shapes().Count();
    const auto document = host->Documents()->OpenWithFlags(path, 0);
    Idle();
    window_ = host->ActiveWindow();
    if (Context().Shapes().Count() - before != kSavedComponents)
      throw std::runtime_error("the model of " + path + " was not built");
    const Seconds seconds = Drops(drops);
    Close(document);
    return seconds;
  }

  // Seconds of the floor: the drops on the unwatched host, each with its
  // idle moment and its record inserted in a transaction of its own.
  Seconds Floor(int drops) {
    const auto document = floorHost_->Documents()->Add("");
    const auto window = floorHost_->ActiveWindow();
    if (!window) throw std::runtime_error("the floor's drawing has no window");
    Statement begin(floor_, "BEGIN IMMEDIATE"), commit(floor_, "COMMIT");
    std::string names, marks;
    for (const Column& column : record_) {
      names += (names.empty() ? "\"" : ", \"") + column.name + "\"";
      marks += marks.empty() ? "?" : ", ?";
    }
    Statement insert(floor_, "INSERT INTO \"" + datasheet_ + "\" (" + names + ") VALUES (" + marks + ")");
    const int set = ++floorSet_;  // the GUIDs and tags of this run's records
    const Stopwatch watch;
    for (int i = 0; i < drops; ++i) {
      const auto shape = tavlo::TavloUserActions::DropMaster(window, floorVessel_, DropX(i), DropY(i));
      floorHost_->Idle();
      const std::string guid = GuidOf(set, i);
      const std::string tag = "V-" + std::to_string(set) + "-" + std::to_string(i);
      begin.Run();
      for (std::size_t c = 0; c < record_.size(); ++c) {
        const Column& column = record_[c];
        const int at = static_cast<int>(c) + 1;
        if (column.name == "_RecordID")
          insert.Text(at, guid);
        else if (column.name == "Tag" || column.name == "_MultiLineTag")
          insert.Text(at, tag);
        else
          insert.Typed(at, column.type, column.text);
      }
      insert.Run();
      commit.Run();
      if (!shape) throw std::runtime_error("the floor's drop made no shape");
    }
    const Seconds seconds = watch.Elapsed();
    document->Close();
    return seconds;
  }

  // What `kCounted` drops on a new drawing cost the system, per drop: the
  // tag computations the database logs ("Calculating Tag Number"), the
  // component notices (48 to 51) the dispatcher delivers to the Public group
  // and the synchronizations the model counts.
  Costs Count() {
    const auto document = OpenNew();
    auto recorder = std::make_shared<testsupport::CommandRecorder>("NoticeCounter");
    Context().CommandHandler().AddNotificationClient(recorder, corva::KSCmdGroup_Public);
    log.Mark();
    const std::int64_t synchronizations = Context().Synchronization().Synchronizations();
    for (int i = 0; i < kCounted; ++i) {
      tavlo::TavloUserActions::DropMaster(window_, vessel_, DropX(i), DropY(i));
      Idle();
    }
    Costs costs;
    costs.synchronizations =
        static_cast<double>(Context().Synchronization().Synchronizations() - synchronizations) / kCounted;
    for (const auto& entry : log.Entries())
      if (entry.type == corva::KSLogTypeWaypoint && entry.text.rfind("Calculating Tag Number", 0) == 0)
        costs.tagComputations += 1.0 / kCounted;
    for (const auto& received : recorder->received)
      if (received.command >= corva::KSCmd_KSComponentAdded && received.command <= corva::KSCmd_KSComponentTagChanged)
        costs.notices += 1.0 / kCounted;
    Context().CommandHandler().RemoveNotificationClient(recorder);
    Close(document);
    return costs;
  }

 private:
  // A new drawing saved into the project folder, so the project takes it
  // in, and opened again in the active window as a project drawing.
  std::shared_ptr<tavlo::TavloDocument> OpenNew() {
    const std::string path = (folder / ("Drops " + std::to_string(++drawings_) + ".kxd")).string();
    const auto made = host->Documents()->Add("");
    made->SaveAs(path);
    Idle();
    made->Close();
    Idle();
    auto document = host->Documents()->OpenWithFlags(path, 0);
    Idle();
    (void)Context().Drawings().ItemFromName(document->FilePath());  // the model was built
    window_ = host->ActiveWindow();
    if (!window_) throw std::runtime_error("the drawing has no window");
    return document;
  }

  Seconds Drops(int drops) {
    if (!window_) throw std::runtime_error("the drawing has no window");
    const int before = Context().Shapes().Count();
    Seconds seconds;
    {
      const LogOff off;
      const Stopwatch watch;
      for (int i = 0; i < drops; ++i) {
        tavlo::TavloUserActions::DropMaster(window_, vessel_, DropX(i), DropY(i));
        Idle();
      }
      seconds = watch.Elapsed();
    }
    if (Context().Shapes().Count() - before != drops)
      throw std::runtime_error("not every drop became a model shape");
    return seconds;
  }

  void Close(const std::shared_ptr<tavlo::TavloDocument>& document) {
    window_.reset();
    document->Close();
    Idle();
  }

  std::shared_ptr<tavlo::TavloMaster> FloorMaster(const std::string& stencil, const std::string& name) {
    floorStencil_ = floorHost_->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
    for (const auto& master : floorStencil_->MasterList())
      if (master->Name() == name) return master;
    throw std::runtime_error(name + " is not in " + stencil);
  }

  // The columns of the pattern's record with their values and types.
  void ReadPatternRecord() {
    sqlite3* raw = bench::OpenRaw((folder / "Plant.mdb").string());
    sqlite3_stmt* read = nullptr;
    Check(sqlite3_prepare_v2(raw, ("SELECT * FROM \"" + datasheet_ + "\" WHERE _RecordID = ?").c_str(), -1, &read,
                             nullptr),
          raw);
    sqlite3_bind_text(read, 1, patternGuid_.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(read) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(read); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, c));
        record_.push_back({sqlite3_column_name(read, c), sqlite3_column_type(read, c), text ? text : ""});
      }
    sqlite3_finalize(read);
    sqlite3_close(raw);
    if (record_.empty()) throw std::runtime_error("the Vessel has no record");
  }

  // The floor's database: a copy of the project database as it stands.
  void MakeFloorDatabase() {
    sqlite3* project = bench::OpenRaw((folder / "Plant.mdb").string());
    floor_ = bench::OpenRaw((home.Path() / "Floor.mdb").string());
    sqlite3_backup* copy = sqlite3_backup_init(floor_, "main", project, "main");
    if (copy == nullptr) throw std::runtime_error(sqlite3_errmsg(floor_));
    sqlite3_backup_step(copy, -1);
    Check(sqlite3_backup_finish(copy), floor_);
    sqlite3_close(project);
  }

  // The project drawing of 5,000 Vessels over 20 pages, made once: saved by
  // the session so the project takes it in, then filled on the floor's host
  // with copies of the pattern (each with a GUID of its own), their records
  // written into the datasheet and into the rows the project keeps as
  // saved, and saved again.
  const std::string& SavedDrawing() {
    if (!saved_.empty()) return saved_;
    const std::string name = "Saved " + std::to_string(kSavedComponents) + ".kxd";
    const std::string path = (folder / name).string();
    const auto made = host->Documents()->Add("");
    made->SaveAs(path);
    Idle();
    made->Close();
    Idle();
    const auto document = floorHost_->Documents()->OpenWithFlags(path, 0);
    while (static_cast<int>(document->PageList().size()) < kSavedPages) document->AddPage();
    sqlite3* raw = bench::OpenRaw((folder / "Plant.mdb").string());
    Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
    {
      Check(sqlite3_exec(raw,
                         ("DROP TABLE IF EXISTS temp.copy; CREATE TABLE temp.copy AS SELECT * FROM \"" + datasheet_ +
                          "\" WHERE _RecordID = '" + patternGuid_ + "'")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            raw);
      Statement rename(raw,
                       "UPDATE temp.copy SET _RecordID = ?1, Tag = ?2, _MultiLineTag = ?2, _DocumentName = ?3, "
                       "_PageName = ?4");
      Statement insert(raw, "INSERT INTO \"" + datasheet_ + "\" SELECT * FROM temp.copy");
      Statement keep(raw, "INSERT INTO \"_Saved" + datasheet_ + "\" SELECT * FROM temp.copy");
      for (int u = 0; u < kSavedComponents; ++u) {
        const auto& page = document->PageList()[static_cast<std::size_t>(u % kSavedPages)];
        const int slot = u / kSavedPages;
        const auto shape = page->Place(floorVessel_, 1 + 2.0 * (slot % 14), 1 + 2.0 * (slot / 14));
        const std::string guid = GuidOf(0, u);
        std::string data3 = patternData3_;
        ReplaceAll(data3, patternGuid_, guid);
        shape->SetGuidQuietly(guid);
        shape->SetData3Quietly(data3);
        const std::string tag = "S-" + std::to_string(u);
        shape->SetTextQuietly(tag);
        rename.Text(1, guid).Text(2, tag).Text(3, name).Text(4, page->Name()).Run();
        insert.Run();
        keep.Run();
      }
    }
    Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
    sqlite3_close(raw);
    document->Save();
    document->Close();
    saved_ = path;
    return saved_;
  }

  std::shared_ptr<tavlo::TavloMaster> vessel_;
  std::shared_ptr<tavlo::TavloWindow> window_;
  std::string patternGuid_, patternData3_, datasheet_;
  std::vector<Column> record_;
  int drawings_ = 0;
  std::string saved_;
  std::shared_ptr<tavlo::TavloApplication> floorHost_;
  std::shared_ptr<tavlo::TavloDocument> floorStencil_;
  std::shared_ptr<tavlo::TavloMaster> floorVessel_;
  sqlite3* floor_ = nullptr;
  int floorSet_ = 0;
};

Session& TheSession() {
  static Session session;
  return session;
}

// What one drop costs the system, counted over a few drops.
void BM_CostsPerDrop(benchmark::State& state) {
  Session& session = TheSession();
  Costs costs;
  for (auto _ : state) costs = session.Count();
  state.counters["tag_computations_per_drop"] = costs.tagComputations;
  state.counters["notices_per_drop"] = costs.notices;
  state.counters["synchronizations_per_drop"] = costs.synchronizations;
}
BENCHMARK(BM_CostsPerDrop)->Iterations(1)->Unit(benchmark::kMillisecond);

// The figures the drops are held to, measured in one run; each time is the
// best of the iterations, the one least disturbed by the machine's other
// work. The drops and their floor, and the drops on the saved and on an
// empty drawing, take turns.
void BM_Ratios(benchmark::State& state) {
  Session& session = TheSession();
  Seconds drops, floor, saved, empty;
  for (auto _ : state) {
    const Seconds these = session.DropOnNewDrawing(kDrops);
    drops.KeepLeast(these);
    floor.KeepLeast(session.Floor(kDrops));
    saved.KeepLeast(session.DropOnSavedDrawing(kSavedDrops));
    empty.KeepLeast(session.DropOnNewDrawing(kSavedDrops));
    state.SetIterationTime(these.wall);
  }
  state.counters["ms_drops_1k"] = drops.wall * 1e3;
  state.counters["ms_floor_1k"] = floor.wall * 1e3;
  state.counters["ms_drop_saved"] = saved.wall * 1e3 / kSavedDrops;
  state.counters["ms_drop_empty"] = empty.wall * 1e3 / kSavedDrops;
  for (const bool cpu : {false, true}) {
    const auto of = [cpu](const Seconds& seconds) { return cpu ? seconds.cpu : seconds.wall; };
    const std::string prefix = cpu ? "cpu_" : "";
    state.counters[prefix + "ratio_1k"] = of(drops) / of(floor);
    state.counters[prefix + "ratio_saved"] = of(saved) / of(empty);
  }
}
BENCHMARK(BM_Ratios)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
