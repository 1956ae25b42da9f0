// A running session of the drawing tests (the system started on a project
// made from the default project) for the drawings library's benchmarks,
// with the saved project drawings they open and a second host, which the
// system does not watch, for the floors.
//
// Every drawing repeats a unit of five shapes from the shipped stencils: a
// tank, a process line from it (associated at its begin), a gate valve
// snapped on the line, a field instrument and a label. The unit is drawn
// once through the model; its shape data strings and records are the
// pattern every unit is written from, straight through the host's object
// model and into the datasheets and the rows kept as saved, as a drawing
// saved by the system holds them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "Stopwatch.h"

namespace tavlo {
class TavloApplication;
class TavloDocument;
class TavloMaster;
}  // namespace tavlo

namespace bench {

class SheetrySession : public sheetry::test::SessionFixture {
 public:
  static constexpr int kPages = 20;  // the pages of a drawing of DrawingOf

  SheetrySession();
  ~SheetrySession() override;
  void TestBody() override {}
  using SessionFixture::Idle;

  int ShapesPerUnit() const { return static_cast<int>(pattern_.size()); }
  int RecordsPerUnit() const { return recordsPerUnit_; }

  // The path of a saved project drawing of `shapes` shapes on kPages pages, made once.
  std::string DrawingOf(int shapes);
  // A saved project drawing named `name` of `units` units on `pages`
  // pages; `key` tells the drawing's GUIDs from every other drawing's.
  std::string MakeDrawing(const std::string& name, int units, int pages, int key);

  // The drawing opened with its model built by the queue run of the
  // drawing-opened command; checks that the model was built.
  std::shared_ptr<tavlo::TavloDocument> Open(const std::string& path, int shapes);
  // Seconds of the open with its model build, and of the close; checks
  // that the model was built and taken down and that the records stay.
  void OpenAndClose(const std::string& path, int shapes, Seconds& open, Seconds& close);
  // Seconds of the floor: the host opening the file, every shape's data
  // parsed and written back, its category layer and text, its record read.
  Seconds Floor(const std::string& path);

 private:
  // A shape of the pattern unit: its master and place, what it stores.
  struct Pattern {
    std::string stencil, master;
    sheetry::test::Point2 at;
    std::string guid = {}, data3 = {}, text = {}, datasheet = {};
  };

  // The model's shapes and associations, of every open drawing.
  struct Built {
    int shapes = 0, associations = 0;
  };
  Built Model() const;
  void CheckBuilt(const std::string& path, int shapes, const Built& before) const;
  void MakePattern();
  std::shared_ptr<tavlo::TavloMaster> FloorMaster(const std::string& stencil, const std::string& name);
  // The records of a drawing's components, in every datasheet the unit uses.
  int RecordsOf(const std::string& path);

  std::vector<Pattern> pattern_;
  int recordsPerUnit_ = 0;
  std::map<int, std::string> drawings_;
  std::shared_ptr<tavlo::TavloApplication> floorHost_;
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> floorStencils_;
};

}  // namespace bench
