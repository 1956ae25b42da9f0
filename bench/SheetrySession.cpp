/*
 * Makes benchmark drawings by laying out one unit of shapes in the running system and copying it
 * many times, then times opening and closing them beside a plain floor. The constructor makes the
 * pattern that the drawings are copied from, and DrawingOf builds a drawing when it is first asked
 * for. Opening is timed on the session's host, while the floor and the copying use a second host
 * and raw SQLite on the same Plant.mdb. Counts of shapes, associations and records are checked, so
 * that a run which skipped its work throws instead of giving a good time.
 */
#include "SheetrySession.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "RawSqlite.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace bench {
namespace {

constexpr int kColumns = 10;  // units side by side on a page

// The search goes on behind the inserted text, so a replacement is not itself replaced. `from`
// must not be empty: it would match again and again, and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A GUID of its own for each shape of each drawing: the drawings share
// the project's datasheets.
std::string GuidOf(int drawing, int unit, int shape) {
  char text[40];
  // A drawing has 16 numbers for the shapes of a unit, so a pattern of more than 16 would run into
  // the next drawing's: drawing 300, shape 2 gives 4802, written 12C2. The text is 38 characters,
  // which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "{%08X-5EE7-4000-8000-%012X}", unit, drawing * 16 + shape);
  return text;
}

}  // namespace

SheetrySession::SheetrySession() {
  SetUp();
  if (!sheetry) throw std::runtime_error("the system does not start");
  MakePattern();
  floorHost_ = tavlo::TavloApplication::Create();
}

// The stencils were opened by the second host, so they are let go before it, and the fixture goes
// last.
SheetrySession::~SheetrySession() {
  floorStencils_.clear();
  floorHost_.reset();
  TearDown();
}

std::string SheetrySession::DrawingOf(int shapes) {
  // A reference into the map, so the path assigned below is kept for the next call. `shapes` must
  // be a multiple of a unit's: with units of 5, asking for 12 builds 10, and CheckBuilt then
  // throws.
  std::string& path = drawings_[shapes];
  if (path.empty())
    path = MakeDrawing("Area " + std::to_string(shapes) + ".kxd", shapes / ShapesPerUnit(), kPages, shapes);
  return path;
}

std::shared_ptr<tavlo::TavloDocument> SheetrySession::Open(const std::string& path, int shapes) {
  const Built before = Model();
  auto opened = host->Documents()->OpenWithFlags(path, 0);
  Idle();
  CheckBuilt(path, shapes, before);
  return opened;
}

void SheetrySession::OpenAndClose(const std::string& path, int shapes, Seconds& open, Seconds& close) {
  const Built before = Model();
  // Both times include the Idle after the call, so that work put off until then is counted; the
  // checks stay outside them.
  const Stopwatch opening;
  auto opened = host->Documents()->OpenWithFlags(path, 0);
  Idle();
  open = opening.Elapsed();
  CheckBuilt(path, shapes, before);
  const Stopwatch closing;
  opened->Close();
  opened.reset();
  Idle();
  close = closing.Elapsed();
  // After the close the model must be back at its earlier counts, but the records must remain: 100
  // shapes in units of 5 with 3 records a unit leave 60.
  const Built after = Model();
  if (after.shapes != before.shapes || after.associations != before.associations)
    throw std::runtime_error("the model of " + path + " was not taken down");
  if (RecordsOf(path) != shapes / ShapesPerUnit() * recordsPerUnit_)
    throw std::runtime_error("the records of " + path + " did not stay");
}

SheetrySession::Built SheetrySession::Model() const {
  return {Context().Shapes().Size(), Context().Associations().Count()};
}

// Compares growth, not totals, so what was in the model before does not matter. Two associations
// are due per unit: 50 shapes in units of 5 need 20.
void SheetrySession::CheckBuilt(const std::string& path, int shapes, const Built& before) const {
  const Built after = Model();
  if (after.shapes - before.shapes != shapes || after.associations - before.associations != 2 * (shapes / ShapesPerUnit()))
    throw std::runtime_error("the model of " + path + " was not built");
}

Seconds SheetrySession::Floor(const std::string& path) {
  sqlite3* raw = OpenRaw((folder / "Plant.mdb").string());
  Seconds seconds;
  std::size_t read = 0;
  {
    // One statement per datasheet, prepared at first use and so within the measured time. The
    // inner scope finalizes them before sqlite3_close, which refuses a connection that still has
    // statements.
    std::map<std::string, std::unique_ptr<Statement>> reads;
    const Stopwatch start;
    auto opened = floorHost_->Documents()->OpenWithFlags(path, 0);
    for (const auto& page : opened->PageList()) {
      std::map<std::string, std::shared_ptr<tavlo::TavloLayer>> layers;
      for (const auto& shape : page->Shapes()->List()) {
        if (shape->Data3().empty()) continue;
        ledgery::CShapeParser parser;
        parser.SetData3(shape->Data3());
        shape->SetData3(parser.Data3());
        auto& layer = layers[parser.CategoryName()];
        if (!layer) layer = page->Layers()->Add("CAT_" + parser.CategoryName());
        layer->Include(shape, 0);
        // The shape keeps its own text unless a record is found for it. Only found records raise
        // `read`, and none at all makes the floor throw.
        std::string tag = shape->Text();
        if (parser.ShapeType() == ledgery::pidTypeProcess && !parser.DatasheetName().empty()) {
          auto& statement = reads[parser.DatasheetName()];
          if (!statement)
            statement = std::make_unique<Statement>(
                raw, "SELECT _MultiLineTag FROM \"" + parser.DatasheetName() + "\" WHERE _RecordID = ?");
          if (std::vector<std::string> row = statement->Text(1, parser.GUID()).Row(); !row.empty()) {
            tag = std::move(row.front());
            ++read;
          }
        }
        shape->SetText(tag);
      }
    }
    seconds = start.Elapsed();
    opened->Close();
  }
  sqlite3_close(raw);
  if (read == 0) throw std::runtime_error("the floor read no record for " + path);
  return seconds;
}

// Lays out one unit and notes what a copy needs. A shape's index in pattern_ is also its number in
// GuidOf and its place in MakeDrawing's lists.
void SheetrySession::MakePattern() {
  const auto tank = Equipment(2, 4, "Tank");
  const auto line = Line({{2, 4}, {7, 4}});
  Make(tank, line, true, sheetry::kPipelineBegin);
  const auto valve = Valve(4, 4);
  Make(line, valve, true);
  const auto instrument = Drop("Kesmar Instruments", "Field Instrument", 4, 6);
  const auto label = Label(6, 5);
  Idle();
  const std::vector<std::pair<sheetry::CPIDShapePtr, Pattern>> made{
      {tank, {"Kesmar Equipment", "Tank", {2, 4}}},
      {line, {"Kesmar Lines", "Process Line", {4, 4}}},
      {valve, {"Kesmar Valves", "Gate Valve", {4, 4}}},
      {instrument, {"Kesmar Instruments", "Field Instrument", {4, 6}}},
      {label, {"Kesmar Annotations", "Label", {6, 5}}}};
  for (auto [model, pattern] : made) {
    const auto shape = model->TavloShape();
    pattern.guid = shape->GuidText();
    pattern.data3 = shape->Data3();
    pattern.text = shape->Text();
    pattern.datasheet = model->Datasheet();
    if (!pattern.datasheet.empty()) ++recordsPerUnit_;
    pattern_.push_back(pattern);
  }
}

std::shared_ptr<tavlo::TavloMaster> SheetrySession::FloorMaster(const std::string& stencil, const std::string& name) {
  auto& opened = floorStencils_[stencil];
  if (!opened)
    opened = floorHost_->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
  for (const auto& master : opened->MasterList())
    if (master->Name() == name) return master;
  throw std::runtime_error(name + " is not in " + stencil);
}

int SheetrySession::RecordsOf(const std::string& path) {
  sqlite3* raw = OpenRaw((folder / "Plant.mdb").string());
  const std::string name = std::filesystem::path(path).filename().string();
  int count = 0;
  // Keeps a datasheet shared by two pattern shapes from being counted twice: in 10 units they have
  // 20 rows, which would come out as 40.
  std::map<std::string, bool> counted;
  for (const Pattern& p : pattern_) {
    if (p.datasheet.empty() || counted[p.datasheet]) continue;
    counted[p.datasheet] = true;
    Statement statement(raw, "SELECT COUNT(*) FROM \"" + p.datasheet + "\" WHERE _DocumentName = ?");
    if (const std::vector<std::string> row = statement.Text(1, name).Row(); !row.empty()) count += std::stoi(row.front());
  }
  sqlite3_close(raw);
  return count;
}

// A drawing of the project, saved by the session so the project takes it
// in, then filled on the floor's host with the units and saved again. Each
// component's record is a copy of its pattern's, written to its datasheet
// and to the rows the project keeps as saved (a close of a drawing the
// build changed brings its rows back to those).
std::string SheetrySession::MakeDrawing(const std::string& name, int units, int pages, int key) {
  // The session's host closes the file before the second host opens it for filling.
  const std::string path = (folder / name).string();
  auto made = host->Documents()->Add("");
  made->SaveAs(path);
  Idle();
  made->Close();
  Idle();

  auto document = floorHost_->Documents()->OpenWithFlags(path, 0);
  while (static_cast<int>(document->PageList().size()) < pages) document->AddPage();
  sqlite3* raw = OpenRaw((folder / "Plant.mdb").string());
  Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
  {
    // The statements for the pattern shape at the same index, null where it has no datasheet.
    // Their scope ends before the commit and the close of the connection.
    struct Copy {
      std::unique_ptr<Statement> rename, insert, keep;
    };
    std::vector<Copy> copies(pattern_.size());
    for (std::size_t s = 0; s < pattern_.size(); ++s) {
      const Pattern& p = pattern_[s];
      if (p.datasheet.empty()) continue;
      // A one-row table holding the pattern's record with all its columns, so the fields need not
      // be known here. If the record were not found, the table would be empty, the inserts would
      // add nothing and the count at the end would throw.
      const std::string copy = "temp.copy" + std::to_string(s);
      Check(sqlite3_exec(raw,
                         ("DROP TABLE IF EXISTS " + copy + "; CREATE TABLE " + copy + " AS SELECT * FROM \"" +
                          p.datasheet + "\" WHERE _RecordID = '" + p.guid + "'")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            raw);
      copies[s].rename = std::make_unique<Statement>(
          raw, "UPDATE " + copy +
                   " SET _RecordID = ?1, Tag = ?2, _MultiLineTag = ?2, _DocumentName = ?3, _PageName = ?4");
      copies[s].insert = std::make_unique<Statement>(raw, "INSERT INTO \"" + p.datasheet + "\" SELECT * FROM " + copy);
      copies[s].keep =
          std::make_unique<Statement>(raw, "INSERT INTO \"_Saved" + p.datasheet + "\" SELECT * FROM " + copy);
    }
    for (int u = 0; u < units; ++u) {
      const auto& page = document->PageList()[static_cast<std::size_t>(u % pages)];
      // Units are dealt to the pages in turn. With 4 pages, unit 50 goes to page index 2 as slot
      // 12, which is column 2 of row 1, moved by 20 and 8.
      const int slot = u / pages;
      const double dx = 10.0 * (slot % kColumns), dy = 8.0 * (slot / kColumns);
      std::vector<std::string> guids;
      // All GUIDs of the unit are made before its shapes, because a shape's data may name another
      // that is placed later.
      for (std::size_t s = 0; s < pattern_.size(); ++s) guids.push_back(GuidOf(key, u, static_cast<int>(s)));
      for (std::size_t s = 0; s < pattern_.size(); ++s) {
        const Pattern& p = pattern_[s];
        const auto shape = page->Place(FloorMaster(p.stencil, p.master), p.at.x + dx, p.at.y + dy);
        if (p.master == "Process Line") {
          shape->AppendSection(tavlo::kSectionGeometry);
          for (const auto& drawn : shape->Children()) drawn->AppendSection(tavlo::kSectionGeometry);
          Route(*shape, {{2 + dx, 4 + dy}, {7 + dx, 4 + dy}});
        }
        std::string data3 = p.data3;
        for (std::size_t o = 0; o < pattern_.size(); ++o) ReplaceAll(data3, pattern_[o].guid, guids[o]);
        shape->SetGuidQuietly(guids[s]);
        shape->SetData3Quietly(data3);
        const std::string tag = p.text.empty() ? p.text : p.text + "-" + std::to_string(u);
        shape->SetTextQuietly(tag);
        Copy& copy = copies[s];
        if (!copy.rename) continue;
        // The single row is rewritten for this shape first, as both inserts copy whatever it then
        // holds.
        copy.rename->Text(1, guids[s]).Text(2, tag).Text(3, name).Text(4, page->Name()).Run();
        copy.insert->Run();
        copy.keep->Run();
      }
    }
  }
  Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
  sqlite3_close(raw);
  document->Save();
  document->Close();
  // The floor's host keeps no undo of what it placed: the drawing is made,
  // not edited, and a session of the benchmark makes many.
  floorHost_->ClearUndo();
  if (RecordsOf(path) != units * recordsPerUnit_) throw std::runtime_error("the records of " + path + " were not written");
  return path;
}

}  // namespace bench
