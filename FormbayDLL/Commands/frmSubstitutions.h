// frmSubstitutions: the Tag Substitution dialog. In master mode the user
// picks a substitution table in a drop-down list and edits, creates, clears
// and deletes tables; in assignment mode a second grid lists the field
// tokens of a tag expression with the table assigned to each, and choosing
// a field's table shows it for editing. Every edit stays in the dialog until
// OK, which rewrites every known table and then removes the deleted ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Grid/cNewGridControl.h"
#include "Forms/Core/Form.h"
#include "Forms/Common/ScopedConnection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class frmSubstitutions : public forms::Form, public DialogsPart {
 public:
  explicit frmSubstitutions(DialogsContextRef context)
      : Form("frmSubstitutions"), DialogsPart(std::move(context)) {}

  // True after Cancel, the close box, or a failed load or store.
  bool CancelStatus() const { return cancelStatus_; }
  void TagFields(std::vector<std::string> fields) { tagFields_ = std::move(fields); }
  const std::vector<std::string>& MatchedSubTables() const { return assignments_; }
  void MatchedSubTables(std::vector<std::string> tables) { assignments_ = std::move(tables); }

  // Loads the tables, shows the dialog modally and stores them after OK.
  void LaunchDialog(bool showMasterList);

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;
  void Form_Unload(bool& cancel) override;

 private:
  struct Table {
    std::string name;
    std::vector<std::string> values;  // "_Default" for the no-match row
    std::vector<std::string> substitutions;
  };

  bool LoadTables();
  bool SaveTables();
  void SetupDialog();
  void FillFieldGrid();
  void FillAssignmentLists();
  void ShowTable(const std::string& name);
  void ResetTableGrid(std::int32_t rows, std::int32_t rowsShown);
  void FillTableGrid();
  void ShowNoTable();
  void CommitTable(std::int32_t upToRow = -1, std::int32_t skipRow = -1);
  void AddValueRow();
  void RemoveTableRow();
  void ClearTableRows();
  void RemoveTable();
  void AddNewTable();
  void ReadAssignments();
  void UpdateDeleteRow();
  void RestoreAfterCancelledName();
  void SelectInCombo(const std::string& name);
  bool IsDuplicateValue(std::int32_t row, const std::string& value);
  Table* FindTable(const std::string& name);
  std::int32_t HelpTopic() const;

  void FieldGrid_RowColChange();
  void FieldGridController_DataChanged(std::int32_t row, std::int32_t col, const std::string& old,
                                       const std::string& now);
  void TableGridController_DataChanged(std::int32_t row, std::int32_t col, const std::string& old,
                                       const std::string& now);

  bool master_ = true;
  bool cancelStatus_ = false;
  std::vector<std::string> tagFields_;
  std::vector<std::string> assignments_;
  std::vector<Table> tables_;  // in load order, new ones appended
  std::vector<std::string> deleted_;
  std::vector<std::string> shownValues_;
  std::vector<std::string> shownSubstitutions_;
  std::string shown_;       // the table in the table grid, "" when none
  std::string lastChosen_;  // the last name shown other than "<New Table>"
  bool changed_ = false;
  bool filling_ = false;  // the dialog itself moves cells and selections
  // The text a field's cell held before "<New Table>" was chosen in it.
  std::string fieldCellBefore_;
  bool choosingInFieldCell_ = false;
  std::unique_ptr<cNewGridControl> fieldGrid_;
  std::unique_ptr<cNewGridControl> tableGrid_;
  std::vector<forms::ScopedConnection> connections_;
};

}  // namespace formbay
