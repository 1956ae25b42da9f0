// dlgCustSU: the System of Units dialog. It edits the project's unit types,
// their units with the factors that convert from the type's base unit, and
// the setting that lets users change a field's displayed unit during data
// entry. Everything happens on a working copy read when the dialog opens;
// OK writes it (the dialog stays open with the copy when a write fails),
// Cancel and the close box drop it.
//
// Types and units are looked up without regard to case. Every name change is
// kept in the order it was made, so that OK can give the stored unit rows and
// the field definitions naming them the new names before the types are
// written; types taken out are deleted last, and only when no type of the
// working copy has their name any more.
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

class dlgCustSU : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustSU(DialogsContextRef context)
      : Form("dlgCustSU"), DialogsPart(std::move(context)) {}
  // Reads the project's units and shows the form modally; a failed read
  // shows its description and no dialog.
  virtual void ShowModal();

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  struct Unit {
    std::string name;
    std::string loadedName;  // its name in the database; empty for a new unit
    double multiplier = 1;
    double offset = 0;
  };
  struct UnitType {
    std::string name;
    std::string loadedName;  // empty for a new type
    std::vector<Unit> units;  // the base unit first
  };
  // One name change, in the order made: a type's (unit empty) or a unit's of a type.
  struct Rename {
    bool unit = false;
    std::string type;  // the type's name when the change was made
    std::string oldName, newName;
  };
  enum class FocusOwner { None, TypeList, Grid };

  void ReadUnits();
  void FillUnitTypeList();
  void SelectType(std::int16_t index);
  void ShowUnits(const std::string& typeName);
  void ShowNoUnits();
  void NewUnitType(const std::string& name);
  void NewUnit(const std::string& name);
  // Writes the working copy: renames, then every type, then the deleted
  // names no type has any more, then the setting.
  void SaveUnits();

  UnitType* FindType(const std::string& name);
  Unit* FindUnit(const std::string& name);
  UnitType* Current();
  bool IsNewTypeEntry(const std::string& text) const;
  bool IsNewUnitEntry(const std::string& text) const;
  void EnableButtons(bool deleteButton, bool renameButton);
  void DisableUnlessToButtons();
  bool DeleteAllowedOnRow(std::int32_t row);
  void Refuse(std::int32_t row, std::int32_t titleRow, const std::string& text = {});

  void cmbUnitType_Click();
  void MSFlexGrid1_GotFocus();
  void MSFlexGrid1_EnterCell();
  void cmdDelete_Click();
  void cmdRename_Click();
  void ActOnFocusOwner(void (dlgCustSU::*onList)(), void (dlgCustSU::*onGrid)());
  void DeleteType();
  void DeleteUnit();
  void RenameType();
  void RenameUnit();
  void mGridControl_DataChanged(std::int32_t row, std::int32_t col, const std::string& oldText,
                                const std::string& newText);
  void cmdOK_Click();

  std::vector<UnitType> types_;        // in load order, new ones appended
  std::vector<std::string> deleted_;   // names taken out, in order; compared exactly
  std::vector<Rename> renames_;        // not yet written
  std::string current_;                // the type the grid shows; empty for none
  FocusOwner focusOwner_ = FocusOwner::None;
  bool filling_ = false;
  bool intelligentTagsOn_ = false;
  bool reuseTags_ = false;
  std::unique_ptr<cNewGridControl> mGridControl;
  std::vector<forms::ScopedConnection> connections_;
};

}  // namespace formbay
