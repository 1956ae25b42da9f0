// CConvertShapes: the conversion engine. It turns a master's top shape, or a
// shape of the previous version being migrated, into an engineering shape
// of one of the seven types of the conversion model: prepared
// (ShapePreparation), given the named and unnamed rows of the type, the
// page-wide switch that hides every tag of a page and the type's cell table
// (SolutionCells), and a shape data string that states the type, behaviour,
// datasheet and property-to-field mapping (ShapeDataWriter). One object
// serves a whole wizard run or one migration command; it keeps only the row
// indexes of the shape it converts.
#pragma once

#include <memory>

#include "FormbayDLL/Conversion/ShapeDataWriter.h"
#include "FormbayDLL/Conversion/ShapePreparation.h"
#include "FormbayDLL/Conversion/SolutionCells.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CCWShape;
struct WizardState;

class CConvertShapes : public DialogsPart {
 public:
  explicit CConvertShapes(DialogsContextRef context)
      : DialogsPart(context), prepare_(context), cells_(std::move(context)) {}
  virtual ~CConvertShapes();
  // The wizards' entry: converts every wizard shape of the run into a
  // master of the converted stencil (or in place), makes the new datasheets
  // and fields, and answers whether the whole run succeeded.
  virtual bool ConvertShapes();
  // The wizard run ConvertShapes works on, given by the wizard's controller
  // before its first conversion; every conversion of the run shares it.
  void SetWizardState(std::shared_ptr<WizardState> state) { state_ = std::move(state); }
  const std::shared_ptr<WizardState>& State() const { return state_; }
  virtual bool MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>& document);
  // Migrates a shape of the previous version; True when it was migrated or
  // needed nothing. A pipeline made from a master is migrated through its
  // master. A shape whose examination fails is left as it was (False).
  // Holds the solution's ignore-events scope for its whole run.
  virtual bool MigrateShape(const std::shared_ptr<tavlo::TavloShape>& shape);
  // Migrates an editable copy of a master whose top shape is of the
  // previous version; a failure is logged (8924) and raises 4503.
  void MigrateMaster(const std::shared_ptr<tavlo::TavloMaster>& master);

  // The engine's steps, each run on its own by the tests of the engine.
  ShapePreparation& Preparation() { return prepare_; }
  SolutionCells& Cells() { return cells_; }
  ShapeDataWriter& ShapeData() { return data_; }

 private:
  // The engine steps a migration runs on the shape itself.
  void ConvertInPlace(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);

  // One wizard shape of ConvertShapes: its master found or made, and the
  // steps of its type; raises what fails.
  void ConvertWizardShape(CCWShape& cwShape);
  // The save of the converted stencil after the datasheets; the end action
  // it leaves for the end of the wizard.
  std::int32_t SaveConvertedStencil();

  ShapePreparation prepare_;
  SolutionCells cells_;
  ShapeDataWriter data_;
  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay
