// CMigrateShape: what a shape of the previous version looked like before
// it is converted (where its text and its association handle were, its
// text, layers, association line and text formats), and the restoring of
// selected parts of that onto the converted shape. Positions are kept in
// page coordinates, so the shape may have joined a group in between.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

namespace ledgery {
class CShapeParser;
}
namespace tavlo {
class TavloShape;
}

namespace formbay {

// The restore steps of ResetShape, one bit each.
enum MigrateResetSteps : std::int16_t {
  kResetShapeData = 1,
  kResetTextPosition = 2,
  kResetAssocControl = 4,
  kResetText = 8,
  kResetLayers = 16,
  kResetAssocLine = 32,
  kResetTextFormat = 64,
};

class CMigrateShape : public DialogsPart {
 public:
  explicit CMigrateShape(DialogsContextRef context);

  // Records the shape; a failure clears the whole state.
  void ExamineShape(const std::shared_ptr<tavlo::TavloShape>& shape);
  // The recorded values now belong to another shape.
  void ChangeShape(const std::shared_ptr<tavlo::TavloShape>& shape) { shape_ = shape; }
  // Applies the selected steps in the order of their bits. Each step runs
  // on its own: a failing one is logged (8924) and the later ones still run.
  void ResetShape(std::int16_t flags);
  void Clear();

  const std::shared_ptr<tavlo::TavloShape>& Shape() const { return shape_; }
  bool HasMaster() const { return hasMaster_; }
  const ledgery::CShapeParser& Data3() const { return *data3_; }
  std::int16_t TextCtrlRow() const { return textCtrlRow_; }
  double TextCtrlX() const { return textCtrlX_; }
  double TextCtrlY() const { return textCtrlY_; }
  std::int16_t AssocCtrlRow() const { return assocCtrlRow_; }
  double AssocCtrlX() const { return assocCtrlX_; }
  double AssocCtrlY() const { return assocCtrlY_; }
  const std::string& text() const { return text_; }

 private:
  struct Cell {
    std::int16_t section, row, cell;
  };
  void RecordAssocControl();
  void RecordText();
  void RecordLayers();
  void RecordAssocLine();
  void RecordTextFormat();
  void RestoreTextPosition();
  void RestoreAssocControl();
  void RestoreText();
  void RestoreAssocLine();
  // The shape the old text lay in: the "Text" sub-shape of a version-5
  // shape when it has one, else the shape; null for no version.
  std::shared_ptr<tavlo::TavloShape> TextShape() const;

  std::shared_ptr<tavlo::TavloShape> shape_;
  bool hasMaster_ = false;
  std::shared_ptr<ledgery::CShapeParser> data3_;
  std::int16_t textCtrlRow_ = -1;   // 1-based control row that placed the text; -1 none
  double textCtrlX_ = -1;
  double textCtrlY_ = -1;
  double textPinX_ = 0;             // page position of the text pin without a control
  double textPinY_ = 0;
  std::int16_t assocCtrlRow_ = -1;  // 1-based association control row; -1 none
  double assocCtrlX_ = -1;
  double assocCtrlY_ = -1;
  std::string text_;
  std::string layerFormula_;        // the formula of (1, 6, 0)
  std::int16_t showAssocLineValue_ = 0;
  bool hasShowAssocLine_ = false;
  std::vector<std::string> lineFormulas_;
  std::vector<Cell> lineCells_;
  std::vector<std::string> textFormatFormulas_;
  std::vector<Cell> textFormatCells_;
};

}  // namespace formbay
