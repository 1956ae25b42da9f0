// frm5Datasheets: the wizard's page of shape types and datasheets. A grid
// holds one row per wizard shape (name, type, datasheet); the type list and
// the datasheet list are laid over the active cell as drop-downs, each with
// its small drop button. Choosing a type proposes a datasheet, "<New
// Datasheet>" adds a name of a datasheet to be made, and Copy, Cut, Paste
// and Fill Down work on the selection (Ctrl keys or the context menu). Next
// and Finish check the choices and store them in the shapes; Back drops the
// documents the wizard opened for this source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class CGridControl;

class frm5Datasheets : public WizardPage {
 public:
  explicit frm5Datasheets(std::shared_ptr<WizardState> state);
  ~frm5Datasheets() override;

  void RefreshPage() override;
  // The grid from the wizard shapes, every row's datasheet lock from its type.
  void FillShapeGrid();
  // Lays the list of the active column over the active cell, or hides both.
  void PlaceDropDowns(bool hide);
  // Asks for the name of a new datasheet and adds it; False when none was added.
  bool PromptNewDatasheet();
  // Checks the grid and writes it into the shapes; False (after its
  // message) leaves the page open.
  bool SaveShapeChoices();
  void CopyCells();
  void CutCell();
  void PasteCells();
  void FillDown();

  CGridControl& Grid() const { return *grid_; }

  // The column of the last Copy or Cut; 0 after each fill of the grid.
  std::int32_t CopiedColumn = 0;
  // The last SaveShapeChoices met a row with a type.
  bool AnyShapeTyped = false;

 protected:
  void BuildPage() override;
  void NextClicked() override;
  void BackClicked() override;
  void FinishClicked() override;

 private:
  void Leave(std::int16_t next);
  void TypeChosen();
  void DatasheetChosen();
  void OpenList(const char* list, const char* button);
  void CloseList(const char* list, const char* button);
  void PlaceDropDown(const char* list, const char* button);
  void KeyDown(std::int16_t& keyCode, std::int16_t shift);
  void KeyPress(std::int32_t& keyAscii);
  void MouseDown(std::int16_t button);
  // The selection's data rows from the active row to the selection's last row.
  void SelectedRows(std::int32_t& first, std::int32_t& last) const;
  // The datasheet cell of a row after its type: unlocked for a type with a
  // datasheet, else emptied and locked.
  void LockByType(std::int32_t row);
  bool CloseDocuments();

  std::unique_ptr<CGridControl> grid_;
  // A list selection made while a drop-down is placed runs no choice rule.
  bool placing_ = false;
};

}  // namespace formbay
