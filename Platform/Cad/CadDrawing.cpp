/*
 * Holds one read drawing with the units and scale that turn its coordinates into inches, and makes
 * masters from it. The unit and scale setters check their values before storing them, which Factor
 * relies on. MasterOf finds the running host's active document and passes the model, a block and
 * the factor to CadMasterMaker; AsMaster uses it for the whole drawing and CadBlock for a single
 * block.
 */
#include "Cad/CadDrawing.h"

#include <cmath>
#include <filesystem>

#include "Automation/ClassRegistry.h"
#include "Cad/CadBlocks.h"
#include "Cad/CadError.h"
#include "Cad/CadMasterMaker.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloWindow.h"

namespace cad {
namespace {

// Inches in one unit of each units code, 1 to 7.
constexpr double kInches[] = {1, 12, 63360, 39.3700787, 0.393700787, 0.0393700787, 39370.0787};

}  // namespace

CadDrawing::CadDrawing(std::string fileName, CadModel model) : fileName_(std::move(fileName)), model_(std::move(model)) {}

void CadDrawing::SetUnits(std::int32_t units) {
  // Keeps units_ a valid place in kInches for Factor; a refused code leaves the old one.
  if (units < 1 || units > 7)
    RaiseArgumentError("CadDrawing.Units", "The units code " + std::to_string(units) + " is not one of 1 to 7.");
  units_ = units;
}

void CadDrawing::SetScale(double scale) {
  // isfinite also catches NaN, for which scale <= 0 is false.
  if (!std::isfinite(scale) || scale <= 0) RaiseArgumentError("CadDrawing.Scale", "The scale must be a number above 0.");
  scale_ = scale;
}

// Units 6 and scale 2 give 2 * 0.0393700787 = 0.0787401574 inches per file unit.
double CadDrawing::Factor() const { return scale_ * kInches[units_ - 1]; }

std::shared_ptr<CadBlocks> CadDrawing::Blocks() {
  // The collection shares ownership, so the drawing must itself be held by a shared_ptr when this
  // is called.
  return std::make_shared<CadBlocks>(std::static_pointer_cast<CadDrawing>(shared_from_this()));
}

std::shared_ptr<tavlo::TavloMaster> CadDrawing::MasterOf(const CadBlockModel& block, const std::string& name) const {
  // The host of the session, as the system's core finds it.
  const auto app = std::dynamic_pointer_cast<tavlo::TavloApplication>(
      ole::ClassRegistry::Instance().GetActiveObject("tavlo.application"));
  if (!app) RaiseArgumentError("CadBlock.AsMaster", "No host is running to receive the master.");
  const auto window = app->ActiveWindow();
  // Without a window the document is null too, so one test covers both.
  const auto document = window ? window->Document() : nullptr;
  if (!document) RaiseArgumentError("CadBlock.AsMaster", "The host has no active window to receive the master.");
  return CadMasterMaker::Make(document, name, model_, block, Factor());
}

std::shared_ptr<tavlo::TavloMaster> CadDrawing::AsMaster() const {
  // The stem drops folder and extension: plans/house.dxf gives house.
  return MasterOf(model_.entities, std::filesystem::path(fileName_).stem().string());
}

void CadDrawing::BuildDispatchTable(ole::DispatchTable<CadDrawing>& t) {
  using V = ole::Variant;
  using A = std::span<V>;
  t.Property(
      "Mode", [](CadDrawing& d, A) { return V(d.mode_); },
      [](CadDrawing& d, A, const V& v) { d.mode_ = v.ToInt32(); });
  t.Property(
      "Units", [](CadDrawing& d, A) { return V(d.units_); },
      [](CadDrawing& d, A, const V& v) { d.SetUnits(v.ToInt32()); });
  t.Property(
      "Scale", [](CadDrawing& d, A) { return V(d.scale_); },
      [](CadDrawing& d, A, const V& v) { d.SetScale(v.ToDouble()); });
  t.Property("Blocks", [](CadDrawing& d, A) { return V(d.Blocks()); });
  t.Method("AsMaster", [](CadDrawing& d, A a) {
    V master(d.AsMaster());
    if (!a.empty()) a[0] = master;
    return master;
  });
  t.Property("Format", [](CadDrawing&, A a) {
    if (!a.empty()) a[0] = V(std::int32_t{1});
    return V(std::int32_t{1});
  });
  t.Property("FileName", [](CadDrawing& d, A) { return V(d.fileName_); });
  t.Property("Skipped", ole::ArgCount{1}, [](CadDrawing& d, A a) {
    ole::RequireArgs(a, 1);
    // A kind that was never skipped has no entry and counts as 0.
    const auto found = d.model_.skipped.find(a[0].ToString());
    return V(std::int32_t{found == d.model_.skipped.end() ? 0 : found->second});
  });
}

}  // namespace cad
