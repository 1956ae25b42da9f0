// The drawings library in a running session: every server library of the
// build registered in-process, the system object started by its ProgID on
// a new project "Plant" made from the default project, so the core's event
// sink turns the host's user actions into commands and the dispatcher runs
// them at the host's idle moments, as in the host. The test keeps the
// CSheetry the system made, a drawing of the project open in the active
// window with its model, and the shapes it drops from the shipped stencils.
//
// A shape the fixture places is bound and given its record as the drawing
// model does it for an added shape, not through the drop handling, and
// associations are made through the model.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "PipelineProbe.h"
#include "SheetryDLL/CSheetry.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CAssociation.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "TestSupport/RawDatabase.h"
#include "TestSupport/SystemFixture.h"

namespace tavlo {
class TavloDocument;
class TavloMaster;
class TavloPage;
class TavloShape;
class TavloWindow;
}  // namespace tavlo

namespace sheetry::test {

using Point2 = Vertex;

class SessionFixture : public testsupport::SystemFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  SheetryContext& Context() const { return *sheetry->Context(); }
  // The host's idle moment: the end of a user action; the queues run.
  void Idle();

  // A master of a shipped stencil, dropped on the page at (x, y) and taken
  // into the model with its record.
  CPIDShapePtr Drop(const std::string& stencil, const std::string& name, double x, double y);
  CPIDShapePtr Equipment(double x, double y, const char* name = "Tank");
  CPIDShapePtr Valve(double x, double y) { return Drop("Kesmar Valves", "Gate Valve", x, y); }
  CPIDShapePtr Label(double x, double y) { return Drop("Kesmar Annotations", "Label", x, y); }
  // A process line routed along the vertices (page inches), in the model.
  CPIDShapePtr Line(const std::vector<Point2>& vertices);
  // Routes a line anew along the vertices, as the host reroutes it.
  static void Route(tavlo::TavloShape& line, const std::vector<Point2>& vertices);
  // An association made as the model makes one; expects it made.
  CAssociationPtr Make(const CPIDShapePtr& parent, const CPIDShapePtr& child, bool snapped,
                       std::int16_t end = 9);
  // Glues a line's end to a shape as a whole, as the host glues a dragged end.
  void GlueEnd(const CPIDShapePtr& line, bool begin, const CPIDShapePtr& to);

  // The window's selection becomes these shapes.
  void Select(const std::vector<CPIDShapePtr>& shapes);
  // The user moves the selection by (dx, dy); the idle moment follows.
  void MoveSelection(double dx, double dy);

  static std::string Slot(const CPIDShape& shape, const char* key);
  // A line's end as "<parent ID> attached", "<parent ID> offset" or "none".
  std::string EndOf(const CPIDShape& line, const char* key) const;
  // An expected end with "first" or "second" in front named by those shapes' IDs.
  static std::string Named(const std::string& text, const CPIDShapePtr& first,
                           const CPIDShapePtr& second);
  static std::vector<std::string> Children(const CPIDShape& shape);
  static Point2 Pin(const CPIDShape& shape);
  static void Ends(const CPIDShape& line, Point2& begin, Point2& end);
  // The records of a datasheet's table with this GUID.
  std::string RecordCount(const std::string& table, const std::string& guid);
  // Entries of the log of a type and text.
  std::vector<testsupport::LogEntry> LogOf(std::int32_t type, const std::string& text) const;
  void SetAutoCorrectGlue(bool on);

  std::filesystem::path install;
  std::filesystem::path folder;  // the project folder
  std::shared_ptr<tavlo::TavloDocument> projectFile;
  ole::DispatchPtr system;
  std::shared_ptr<CSheetry> sheetry;
  std::shared_ptr<tavlo::TavloDocument> drawing;
  std::shared_ptr<tavlo::TavloPage> page;
  std::shared_ptr<tavlo::TavloWindow> window;

 private:
  std::shared_ptr<tavlo::TavloMaster> Master(const std::string& stencil, const std::string& name);
  // The master placed on the page with no drop handling.
  std::shared_ptr<tavlo::TavloShape> Place(const std::shared_ptr<tavlo::TavloMaster>& master, double x, double y);
  // A placed shape taken into the model as an added shape, with its record.
  CPIDShapePtr TakeIn(const std::shared_ptr<tavlo::TavloShape>& shape);
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> stencils_;
  std::string savedHome_;
};

}  // namespace sheetry::test
