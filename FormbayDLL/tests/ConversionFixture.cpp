/*
 * Prepares the masters and shapes the conversion tests work on and reads back what a conversion
 * did to them. SetUp creates an empty stencil in the host, NewMaster adds masters to it, and
 * Rectangle and Group draw on a master's page, so they depend on that order. TypeCases is the
 * shared table of expected results for each type and kind. CallsOf and ForgetCalls work on the
 * host's single call log, so clearing it affects every member asked about later.
 */
#include "ConversionFixture.h"

#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"

namespace formbay::test {

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// The entries follow the member order of TypeCase. The two lines, Pipeline and SignalLine, have no
// association and one control row.
const std::vector<TypeCase>& TypeCases() {
  static const std::vector<TypeCase> cases = {
      {"Equipment", kCWEquipment, 0,
       {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
        "_ShowAssocLine"},
       true, 6, 2, false, 132, "Kesmar Equipment", EquipmentTable},
      {"Pipeline", kCWPipeline, 0, {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_ShapeSelected"},
       false, 5, 1, true, 83, "Kesmar Lines", PipelineTable},
      {"Valve", kCWValve, 0,
       {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
        "_ShowAssocLine"},
       true, 6, 2, false, 132, "Kesmar Valves", ValveTable},
      {"Instrument", kCWInstrument, 0,
       {"_HideTag", "_TagShownInLabel", "_TextCH", "_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus",
        "_ShapeSelected", "_ShowAssocLine", "_SetWidth"},
       true, 7, 2, false, 140, "Kesmar Instruments", InstrumentTable},
      {"SignalLine", kCWSignalLine, 0, {"_HideTag", "_TextCH", "_ShapeSelected"}, false, 2, 1, true, 72,
       "Kesmar Lines", SignalLineTable},
      {"Annotation", kCWAnnotation, kCWStandardAnnotation,
       {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected", "_ShowAssocLine",
        "_SetWidth"},
       true, 3, 1, false, 112, "Kesmar Annotations", AnnotationTable},
      {"Label", kCWAnnotation, kCWAutomaticLabel,
       {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected", "_ShowAssocLine",
        "_TagField", "_HideShape", "_SetWidth"},
       true, 8, 1, false, 133, "Kesmar Annotations", LabelTable},
  };
  return cases;
}

// The base set-up has to run first, because it provides the host that makes the stencil.
void ConversionFixture::SetUp() {
  FormbayFixture::SetUp();
  stencil = host->Documents()->Add("kxs");
}

// Sets just these three members and leaves the others at their defaults; the shape has no host
// shape attached yet.
CCWShape ConversionFixture::Wizard(std::int32_t type, std::int32_t kind, std::int32_t fileType) {
  CCWShape shape;
  shape.ShapeType = type;
  shape.SpecialShape = kind;
  shape.FileType = fileType;
  return shape;
}

std::shared_ptr<tavlo::TavloMaster> ConversionFixture::NewMaster(const std::string& name) {
  return stencil->Masters()->Add(name);
}

std::shared_ptr<tavlo::TavloShape> ConversionFixture::Rectangle(const std::shared_ptr<tavlo::TavloMaster>& master) {
  auto shape = master->Drawing()->DrawRectangle(0, 0, 1, 0.5);
  shape->SetName("Shape");
  return shape;
}

std::shared_ptr<tavlo::TavloShape> ConversionFixture::Group(const std::shared_ptr<tavlo::TavloMaster>& master) {
  const auto page = master->Drawing();
  auto group = page->Group({page->DrawRectangle(0, 0, 1, 0.5), page->DrawRectangle(0.25, 0.1, 0.75, 0.4)});
  group->SetName("Group");
  return group;
}

std::string ConversionFixture::FormulaAt(tavlo::TavloShape& shape, int section, int row, int cell) {
  return shape.CellAt(section, row, cell)->Formula();
}

// Gives the arguments alone, one text per call in the order of the log, and an empty list when the
// member was not called.
std::vector<std::string> ConversionFixture::CallsOf(const std::string& member) const {
  std::vector<std::string> args;
  for (const auto& call : host->CallLog().CallsOf(member)) args.push_back(call.args);
  return args;
}

void ConversionFixture::ForgetCalls() { host->CallLog().Clear(); }

}  // namespace formbay::test
