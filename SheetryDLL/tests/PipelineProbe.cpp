/*
 * Puts a pipeline into a chosen layout state and draws the connectors that whole rebuilds read.
 * The probe writes straight into the pipeline's own segment lists and shared context, so a single
 * step can run without a shape. The fixture goes the other way: it writes vertices into a
 * connector's geometry rows and lets GetShapeVertices build the model from them.
 */
#include "PipelineProbe.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace sheetry::test {

void PipelineProbe::UseSegments(const std::vector<Ends>& ends) {
  p_.previousSegments_ = std::move(p_.segments_);
  // A vector that has been moved from holds no guaranteed content, so it is emptied before the new
  // segments go in.
  p_.segments_.clear();
  for (const Ends& e : ends) {
    auto segment = std::make_shared<CPipeSegment>(p_.context_);
    segment->SetEndpoints(e.x1, e.y1, e.x2, e.y2);
    segment->SetID(p_.NewSegmentID());
    // Positions count from 1. The points are not touched here and belong to the previous
    // generation until they are carried over.
    segment->SetPosition(static_cast<std::int32_t>(p_.segments_.size() + 1));
    p_.segments_.push_back(std::move(segment));
  }
}

std::string PipelineProbe::AddPoint(std::int32_t segment, double begin, double space) {
  const auto [first, last] = p_.Segment(segment).GetEndpoints();
  const double x1 = first.x, y1 = first.y, x2 = last.x, y2 = last.y;
  // The model is asked with the place of the point's centre. On (4,0)-(8,0) a begin of 1 and a
  // space of 0.5 give 1.25 / 4 = 0.3125, which is x = 5.25. The segment must have a length, and
  // since only the place is handed on, no other segment may lie nearer to it.
  const double f = (begin + space / 2) / p_.Segment(segment).Length();
  const std::string id = p_.NearPoint(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, true).pointID;
  p_.SetPointSpace(id, space);
  return id;
}

void PipelineProbe::StartPass() {
  for (const auto& segment : p_.segments_) segment->ClearProperties();
  // The outer segments have no neighbour beyond them. The flags are set after ClearProperties, and
  // at least one segment must exist.
  p_.segments_.front()->SetPushBackwardOK(false);
  p_.segments_.back()->SetPushForwardOK(false);
  ContextOf(p_.context_).ResolvedSegmentCount() = 0;
  ContextOf(p_.context_).PushingSegments().Clear();
}

void PipelineFixture::SetUp() {
  SheetryFixture::SetUp();
  page = ProjectDrawing("Unit 1")->PageList().front();
}

std::shared_ptr<tavlo::TavloShape> PipelineFixture::Connector(const std::vector<Vertex>& vertices) {
  auto line = page->DrawLine(vertices.front().x, vertices.front().y, vertices.back().x,
                             vertices.back().y);
  line->AppendSection(tavlo::kSectionGeometry);
  line->InsertRow(tavlo::kSectionGeometry, 0, tavlo::kRowKindDefault);
  Route(*line, vertices);
  return line;
}

void WriteVertices(tavlo::TavloShape& connector, const std::vector<Vertex>& vertices) {
  if (connector.RowCount(tavlo::kSectionGeometry) == 0)
    connector.InsertRow(tavlo::kSectionGeometry, 0, tavlo::kRowKindDefault);
  const int rows = static_cast<int>(vertices.size()) + 1;
  // Rows go from the end, so the header and the MoveTo in row 1 keep their places. Three vertices
  // need four rows.
  while (connector.RowCount(tavlo::kSectionGeometry) > rows)
    connector.RemoveRow(tavlo::kSectionGeometry, connector.RowCount(tavlo::kSectionGeometry) - 1);
  while (connector.RowCount(tavlo::kSectionGeometry) < rows) {
    const int at = connector.RowCount(tavlo::kSectionGeometry);
    connector.InsertRow(tavlo::kSectionGeometry, at,
                        at == 1 ? tavlo::kRowKindMoveTo : tavlo::kRowKindLineTo);
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const tavlo::Point local = connector.FromPage(tavlo::Point{vertices[i].x, vertices[i].y});
    const int row = static_cast<int>(i) + 1;
    connector.CellAt(tavlo::kSectionGeometry, row, 0)->SetValue(local.x);
    connector.CellAt(tavlo::kSectionGeometry, row, 1)->SetValue(local.y);
  }
}

void PipelineFixture::Route(tavlo::TavloShape& connector, const std::vector<Vertex>& vertices) {
  if (!vertices.empty()) {
    // The ends move first, since WriteVertices converts page places into the shape's coordinates
    // and must find the shape where it will lie.
    connector.MoveBegin(vertices.front().x, vertices.front().y);
    connector.MoveEnd(vertices.back().x, vertices.back().y);
  }
  WriteVertices(connector, vertices);
}

CPipelinePtr PipelineFixture::PipelineOf(const std::shared_ptr<tavlo::TavloShape>& connector) {
  auto pipeline = std::make_shared<CPipeline>(sheetry->Context());
  pipeline->SetShape(connector);
  // This first build gives the next call, after a new route, its previous segments.
  pipeline->GetShapeVertices();
  return pipeline;
}

CPipelinePtr PipelineFixture::BarePipeline() {
  return std::make_shared<CPipeline>(sheetry->Context());
}

std::string PipelineFixture::PlacePoint(CPipeline& pipeline, double x, double y, double space) {
  const std::string id = pipeline.NearPoint(x, y, true).pointID;
  pipeline.SetPointSpace(id, space);
  return id;
}

void PipelineFixture::SetSpacingOptions(double corner, double comp) {
  // The options take the component spacing before the corner spacing, the reverse of this method's
  // own order.
  globals->UserOptions()->WriteUserOptions(comp, corner, 0, true, true, true, true);
}

}  // namespace sheetry::test
