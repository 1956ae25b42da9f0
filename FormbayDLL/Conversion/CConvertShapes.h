// CConvertShapes: the conversion engine. It turns a master's top shape, or a
// shape of the previous version being migrated, into an engineering shape
// of one of the seven types of the conversion model: the named and unnamed
// rows of the type, the page-wide switch that hides every tag of a page,
// the type's cell table in one bulk write, and a shape data string that
// states the type, behaviour, datasheet and property-to-field mapping. One
// object serves a whole wizard run or one migration command; it keeps only
// the row indexes of the shape it converts.
#pragma once

#include <memory>

#include "Automation/SafeArray.h"
#include "FormbayDLL/Conversion/SolutionRows.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShape.h"

namespace formbay {

class CCWDatasheet;
class CCWShape;
class CellTable;
struct WizardState;

class CConvertShapes {
 public:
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

  // ---- preparing a master or shape
  // The master's icon (from the source master, through "ICONFILE.TMP" in
  // the project folder), its three settings, name and the prompt of its
  // type; a failing step is logged (8923) and the next one runs.
  void SetProperties(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master);
  // Groups the master's shapes, in a hidden editing window, unless it has
  // one shape that is a group or a pipeline; a top group gets its four
  // group cells. A master without shapes is logged (8921) and raises 4500.
  void GroupShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master);
  // Lifts the custom properties of the group's first sub-shape to the
  // group; the sub-shape's values then follow the group's.
  void MoveCustomPropsToGroup(const std::shared_ptr<tavlo::TavloShape>& group);
  // Removes what an earlier conversion or the previous version left: the
  // solution's menu items, handles, association point and user rows, the
  // layer membership and extra text-format rows, and on a master's page
  // its switch and layers. A plain source's sub-shapes are cleaned too.
  void RemoveSolutionCells(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);
  // Deletes the old "Association" and "Text" sub-shapes of a solution shape.
  void RemoveOldSubShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);

  // ---- named rows
  // Runs the row builder of the wizard shape's type and kind on the top
  // shape, then gives the page sheet above it (when its parent is one) the
  // page "_HideTag" row, reusing the row it has.
  void AddSolutionRows(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddEquipmentRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddPipelineRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddValveRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddInstrumentRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddSignalLineRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddAnnotationRows(const std::shared_ptr<tavlo::TavloShape>& newShape);
  void AddLabelRows(const std::shared_ptr<tavlo::TavloShape>& newShape);

  // ---- cell tables
  // Writes the type's cell table in one bulk write; lines get their end
  // points, DWG/DXF shapes their line cell cleared, and the page row its
  // value and prompt. A type or kind without a table is logged (8922) and
  // raises 4501; nothing is written then.
  void SetFormulas(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape);
  // The cell (1, 3, 2) set to "0" on the shape and every shape below it.
  void ClearCadLineCell(const std::shared_ptr<tavlo::TavloShape>& shape);
  // Each fills fresh arrays of exactly its table's size, 1-based, from the
  // row indexes of the shape its builder just made rows on and the string
  // table's texts; a text the table lacks raises before anything is filled.
  void EquipmentCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void ValveCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void InstrumentCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void PipelineCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void SignalLineCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void AnnotationCells(ole::SafeArray& src, ole::SafeArray& formulas);
  void LabelCells(ole::SafeArray& src, ole::SafeArray& formulas);

  // ---- shape data
  // A fresh shape data string for the top shape (type, behaviour and, for
  // the four component types, the datasheet and the mapped properties);
  // every shape below it loses its string. A name the string cannot carry
  // (a control character, its delimiters among them) is refused with an
  // error naming the shape and the name, and nothing is written.
  void WriteShapeData(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape);
  void ClearSubShapeData(const std::shared_ptr<tavlo::TavloShape>& shape);

  // ---- new datasheets and fields
  // Makes every datasheet of the run marked new and gives each datasheet
  // that exists the fields marked new, in one call per datasheet. False
  // when any datasheet or its fields could not be made (each failure has
  // shown its own warning) or a field record is unreadable (shown here);
  // every datasheet is still handled, except after an unreadable record.
  bool CreateNewDatasheets();
  // True when the datasheet exists after the call: it was not marked new,
  // or it was made now and lost its mark.
  bool CreateDatasheet(CCWDatasheet& datasheet);

  const SolutionRows& Rows() const { return rows_; }

 private:
  struct RowBuilder;
  // The engine steps a migration runs on the shape itself.
  void ConvertInPlace(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);
  void AddRows(tavlo::TavloShape& shape, const RowBuilder& builder);
  void TableCells(const CellTable& table, ole::SafeArray& src, ole::SafeArray& formulas);

  // One wizard shape of ConvertShapes: its master found or made, and the
  // steps of its type; raises what fails.
  void ConvertWizardShape(CCWShape& cwShape);
  // The save of the converted stencil after the datasheets; the end action
  // it leaves for the end of the wizard.
  std::int32_t SaveConvertedStencil();

  SolutionRows rows_;
  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay
