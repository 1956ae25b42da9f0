// The pipeline tests' bench: connectors drawn on a page with their first
// geometry section (row 0 the header, then one row per vertex, in the
// connector's own coordinates, as the host keeps a routed connector), and
// a probe that runs the pipeline's layout steps one by one on a model
// built without a host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryFixture.h"

namespace tavlo {
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace sheetry::test {

struct Vertex {
  double x, y;
};
struct Ends {
  double x1, y1, x2, y2;
};

// Writes one geometry row per vertex (page inches) after the header, in
// the shape's own coordinates; a section without rows gets its header.
void WriteVertices(tavlo::TavloShape& connector, const std::vector<Vertex>& vertices);

class PipelineProbe {
 public:
  explicit PipelineProbe(CPipeline& pipeline) : p_(pipeline) {}

  // A new generation of segments with these endpoints, the one before kept
  // as the previous generation, as the rebuild makes them.
  void UseSegments(const std::vector<Ends>& ends);
  // A point whose free length before it is `begin` and that takes `space`,
  // made as the drawing model makes one; answers its ID.
  std::string AddPoint(std::int32_t segment, double begin, double space);
  void SetSpacing(double corner, double comp) {
    p_.cornerSpacing_ = corner;
    p_.compSpacing_ = comp;
  }
  void SetSecondPass(bool second) { p_.secondPass_ = second; }
  bool SecondPass() const { return p_.secondPass_; }
  double CornerSpacing() const { return p_.cornerSpacing_; }

  CPipeSegment& Segment(std::int32_t s) const { return p_.Segment(s); }
  CPointOnLine& Point(std::int32_t i) const { return p_.Point(i); }
  void LayoutPoints() { p_.LayoutPoints(); }
  void LayoutSegment(std::int32_t s) { p_.LayoutSegment(s); }
  void FitFromBegin(std::int32_t s) { p_.FitFromBegin(s); }
  void SpacePoints(std::int32_t s, std::int32_t e, std::int32_t v) { p_.SpacePoints(s, e, v); }
  void ForceRouting() { p_.ForceRouting(); }
  void CarryPointsOver() { p_.CarryPointsOver(); }
  std::int32_t ResolvePush(std::int32_t s) { return p_.ResolvePush(s); }
  void ApplyPush(std::int32_t p) { p_.ApplyPush(p); }
  void TestPushedPoints() { p_.z_TestPushedPoints(); }
  void ResolveOpposingPushes() { p_.z_ResolveOpposingPushes(); }
  std::int32_t MatchPreviousSegment(std::int32_t j, std::int32_t& t) const {
    return p_.MatchPreviousSegment(j, t);
  }
  // Every segment starts a pass as the layout starts one.
  void StartPass();

 private:
  CPipeline& p_;
};

class PipelineFixture : public SheetryFixture {
 protected:
  void SetUp() override;
  // A connector drawn on the page along the vertices (page inches).
  std::shared_ptr<tavlo::TavloShape> Connector(const std::vector<Vertex>& vertices);
  // Routes the connector anew: its ends on the first and last vertex and
  // one geometry row per vertex.
  static void Route(tavlo::TavloShape& connector, const std::vector<Vertex>& vertices);
  // A pipeline model of a connector, built as the drawing model builds it.
  CPipelinePtr PipelineOf(const std::shared_ptr<tavlo::TavloShape>& connector);
  // A pipeline model without a connector, for the probe.
  CPipelinePtr BarePipeline();
  void SetSpacingOptions(double corner, double comp);
  // A point made at the page place as the drawing model makes one, taking
  // `space` along the line; answers its ID.
  static std::string PlacePoint(CPipeline& pipeline, double x, double y, double space);
  std::shared_ptr<tavlo::TavloPage> page;
};

}  // namespace sheetry::test
