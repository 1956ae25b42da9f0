// The drawing tests' bench on the shipped stencils: a page of a drawing
// whose model exists, masters of the installed stencils dropped on it,
// bound and in the project's database, process lines routed along vertices,
// associations made, and the component records read and written.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PipelineProbe.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace sheetry::test {

class StencilDrawingFixture : public PipelineFixture {
 protected:
  void SetUp() override {
    PipelineFixture::SetUp();
    ModelDrawing(page->Document());
    SetSpacingOptions(0.125, 0.125);
  }
  CAssociations& Store() const { return Context().Associations(); }
  std::shared_ptr<tavlo::TavloMaster> MasterOf(const std::string& stencil, const std::string& name) {
    auto& opened = stencils[stencil];
    if (!opened)
      opened = host->Documents()->OpenWithFlags(
          (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
    for (const auto& master : opened->MasterList())
      if (master->Name() == name) return master;
    ADD_FAILURE() << name << " is not in " << stencil;
    return nullptr;
  }
  // A master dropped at (x, y), turned by `angle` degrees, bound and in the database.
  CPIDShapePtr Drop(const std::string& stencil, const std::string& name, double x, double y,
                    double angle = 0) {
    auto shape = page->Place(MasterOf(stencil, name), x, y);
    if (angle != 0) SetPinAndAngle(*shape, x, y, angle);
    auto model = Bind(shape);
    model->AddToDatabase(false);
    return model;
  }
  CPIDShapePtr Pump(double x, double y, double angle = 0) {
    return Drop("Kesmar Equipment", "Centrifugal Pump", x, y, angle);
  }
  CPIDShapePtr Valve(double x, double y) { return Drop("Kesmar Valves", "Gate Valve", x, y); }
  CPIDShapePtr Label(double x, double y) { return Drop("Kesmar Annotations", "Label", x, y); }
  CPIDShapePtr Note(double x, double y) { return Drop("Kesmar Annotations", "Note", x, y); }
  // A process line routed along the vertices, bound with its pipeline.
  CPIDShapePtr Line(const std::vector<Vertex>& vertices, const char* master = "Process Line") {
    auto line = page->Place(MasterOf("Kesmar Lines", master), 4, 4);
    line->AppendSection(tavlo::kSectionGeometry);
    line->InsertRow(tavlo::kSectionGeometry, 0, tavlo::kRowKindDefault);
    Route(*line, vertices);
    auto model = Bind(line);
    model->AddToDatabase(false);
    return model;
  }
  CAssociationPtr Make(const CPIDShapePtr& parent, const CPIDShapePtr& child, bool snapped,
                       std::int16_t end = kPipelineBegin) {
    bool cancel = false;
    auto made = Store().MakeAssociation(parent, child, snapped, end, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(made);
    return made;
  }
  void SetValue(const std::string& datasheet, const CPIDShapePtr& shape, const std::string& field,
                const std::string& value) {
    SetValue(datasheet, shape->GUID(), field, value);
  }
  void SetValue(const std::string& datasheet, const std::string& guid, const std::string& field,
                const std::string& value) {
    ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
    batch.Set(1, 1, guid);
    batch.Set(1, 2, field);
    batch.Set(1, 3, value);
    ledgery->SetFieldValues(datasheet, batch);
  }
  std::string Value(const std::string& datasheet, const CPIDShapePtr& shape,
                    const std::string& field) {
    std::string value;
    EXPECT_TRUE(ledgery->GetFieldValue(datasheet, shape->GUID(), field, value));
    return value;
  }
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> stencils;
};

}  // namespace sheetry::test
