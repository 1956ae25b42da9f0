// dlgCreateList: the New List dialog: the list's name, the sheet format it
// is based on ("None" first), a tree of the categories and their datasheets
// with a check box each, and the fields of the checked datasheets in a list
// with a check box per entry, in the order the columns take. The tree never
// collapses; a category's background turns grey once one of its datasheets
// is unchecked after the category was checked. OK hands over to its driver
// (a CCreateList), which reads the controls and TotalFieldList while the dialog
// is loaded; the dialog stays open when the building refuses the choice.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace forms {
class TreeNode;
}

namespace formbay {

class ICreateListDriver;

class dlgCreateList : public forms::Form, public DialogsPart {
 public:
  using FieldEntry = std::pair<std::string, std::string>;  // "datasheet.field", field

  explicit dlgCreateList(DialogsContextRef context)
      : Form("dlgCreateList"), DialogsPart(std::move(context)) {}

  // Keeps the driver and shows the form modally.
  void StartUp(ICreateListDriver* driver);
  // One entry for every field of every checked datasheet, in the order added;
  // keys compare exactly.
  const std::vector<FieldEntry>& TotalFieldList() const { return totalFieldList_; }
  // A category with datasheets, as opposed to a datasheet or an empty category.
  static bool IsParentNode(const forms::TreeNode& node);

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void TreeView1_NodeCheck(forms::TreeNode& node);
  void ExpandAll();
  void AddDatasheetFields(const forms::TreeNode& node);
  void RemoveDatasheetFields(const forms::TreeNode& node);
  void FillFields();
  void chkSelFields_Click();
  void SetAllChecks(bool on);
  void MoveCurrent(int step);
  void cmdOK_Click();

  // A field of the list and whether it was checked.
  struct SavedField {
    std::string name;
    bool selected = false;
  };

  ICreateListDriver* driver_ = nullptr;
  std::vector<FieldEntry> totalFieldList_;
  std::vector<std::string> shownFields_;
  std::vector<SavedField> savedFields_;  // the list as it was when "show selected only" was checked
};

}  // namespace formbay
