// SolutionCells: the named and unnamed rows of a converted shape's type and
// its cell table, written in one bulk write. It keeps the row indexes of the
// shape its row builder last made rows on, which the cell tables address.
#pragma once

#include <memory>

#include "Automation/SafeArray.h"
#include "FormbayDLL/Conversion/SolutionRows.h"
#include "Tavlo/TavloShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CCWShape;
class CellTable;

class SolutionCells : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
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

  const SolutionRows& Rows() const { return rows_; }

 private:
  struct RowBuilder;
  void AddRows(tavlo::TavloShape& shape, const RowBuilder& builder);
  void TableCells(const CellTable& table, ole::SafeArray& src, ole::SafeArray& formulas);

  SolutionRows rows_;
};

}  // namespace formbay
