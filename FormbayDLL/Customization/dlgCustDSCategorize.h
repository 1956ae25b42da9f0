// dlgCustDSCategorize: the Categorize Datasheets dialog. One list shows every
// category with its datasheets indented below it; the user creates
// categories, deletes empty ones and moves datasheets between them. All of
// it happens on working lists: OK (and the close box) writes every
// assignment through the project, Cancel drops them. With ShowNewDSOnly only
// the datasheets of "Uncategorized" are listed, to be given categories, and
// no category can be deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgCustDSCategorize : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustDSCategorize(DialogsContextRef context)
      : Form("dlgCustDSCategorize"), DialogsPart(std::move(context)) {}

  // Shows the dialog modally and saves unless cancelled; outside
  // ShowNewDSOnly the Project Explorer is then refreshed.
  virtual void ShowDialog(bool showNewDSOnly);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  struct Category {
    std::string name;
    std::vector<std::string> datasheets;
  };

  void LoadCategories();
  void FillCombinedList(const std::string& nameToSelect);
  void SelectListLine(std::int16_t line);
  void SelectDatasheetLine();
  void SelectCategoryLine();
  void NoLineSelected();
  void SaveCategories();
  void ReleaseLists();
  std::int32_t HelpTopic() const;
  // The working category of that name, letter case ignored; nullptr when none.
  Category* Find(const std::string& name);
  bool UncategorizedLeft() const;
  bool MayLeave() const;

  void lstCombined_Click();
  void cmbMove_Click();
  void cmdNew_Click();
  void cmdDelete_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  bool showNewDSOnly_ = false;
  bool cancelled_ = false;
  std::vector<Category> categories_;    // the project's order, new ones appended
  std::vector<std::string> lineKeys_;   // "c.0" for a category line, "c.d" for a datasheet
  std::int16_t selectedCategory_ = 0;   // from 1; 0 while no line is selected
  std::int16_t selectedDatasheet_ = 0;  // from 1 within the category; 0 on a category line
  std::vector<std::string> deleted_;    // the categories deleted while the dialog is open
};

}  // namespace formbay
