// CadDrawing: one DXF file the converter opened: its model, the mode, units
// and scale the wizard sets, its blocks, and the whole drawing as a master.
// Members by name: Mode, Units (1 inches, 2 feet, 3 miles, 4 meters, 5
// centimeters, 6 millimeters, 7 kilometers), Scale (finite, above 0),
// Blocks, AsMaster, Format (1: of the DWG family), FileName, and Skipped(kind),
// the number of entities of that kind the reader skipped.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Cad/CadModel.h"

namespace tavlo {
class TavloMaster;
}

namespace cad {

class CadBlocks;

class CadDrawing : public ole::Dispatchable<CadDrawing> {
 public:
  CadDrawing(std::string fileName, CadModel model);
  std::string TypeName() const override { return "CadDrawing"; }
  static void BuildDispatchTable(ole::DispatchTable<CadDrawing>& table);

  const CadModel& Model() const { return model_; }
  const std::string& FileName() const { return fileName_; }
  std::int32_t Units() const { return units_; }
  void SetUnits(std::int32_t units);
  double Scale() const { return scale_; }
  void SetScale(double scale);
  // Inches per unit of the file: the scale times the units' size.
  double Factor() const;

  std::shared_ptr<CadBlocks> Blocks();
  // A new master in the document of the host's active window.
  std::shared_ptr<tavlo::TavloMaster> MasterOf(const CadBlockModel& block, const std::string& name) const;
  std::shared_ptr<tavlo::TavloMaster> AsMaster() const;  // the ENTITIES section, named after the file

 private:
  std::string fileName_;
  CadModel model_;
  std::int32_t mode_ = 0;
  std::int32_t units_ = 1;
  double scale_ = 1;
};

}  // namespace cad
