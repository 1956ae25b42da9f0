// CDatasheetWindow: the docked Datasheet Window of one host document window:
// a grid with one row per field and one column per selected component, for
// editing their data. One per document window, kept by the command client.
//
// It anchors a host window captioned "Datasheet Window" in the document
// window, makes the grid form (dlgDatasheetWindow) a child of it, reads the
// components of the window's analysed selection, the fields their datasheets
// show in the Datasheet Window and their values, and fills the grid. Every
// changed cell is written with its own CLedgery::SetFieldValues call; the
// database's notices come back as DataChanged and TagChanged and put the
// stored display values in place of the typed texts. The window's place
// lives in the workspace setting "DatasheetWindow" ("left top width height
// state").
//
// Keys (TAB between the parts): a component is its braced GUID; a row is
// field name, control type and display unit, so fields of one name that
// differ in control type or unit have rows of their own; a value is the
// component's key and the row's key. Row 0 is the tag ("Tag", 100, "None").
//
// A component is a process shape as itself, or a proxy shape with a parent
// as its parent (with the proxy's datasheet); the first one met decides the
// datasheet, and a component is shown once. Rows follow the datasheets in
// the order they were met, each datasheet's fields by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CDocWindow.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Common/ScopedConnection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloWindow;
}
namespace ledgery {
class cFieldInfo;
}

namespace formbay {

class cNewGridControl;
class dlgDatasheetWindow;

class CDatasheetWindow : public DialogsPart {
 public:
  explicit CDatasheetWindow(DialogsContextRef context);
  // Closes the host window when it was not hidden, inside an ignore scope,
  // so the close comes back as no command.
  virtual ~CDatasheetWindow();
  CDatasheetWindow(const CDatasheetWindow&) = delete;
  CDatasheetWindow& operator=(const CDatasheetWindow&) = delete;

  // Creates the docked host window for the document window and fills it for
  // the window's selection.
  virtual void ShowWindow(const corva::CDocWindowPtr& window);
  // Commits an open cell edit, keeps the window's place, and closes it.
  virtual void HideWindow();
  // Rebuilds the grid for the window's selected components, the current
  // cell kept on its component and field while both are still shown.
  virtual void SelectionChanged(const corva::CDocWindowPtr& window);
  // Writes a component's new tag into its column when it is shown.
  virtual void TagChanged(const std::string& datasheet, const std::string& guid,
                          const std::string& tag);
  // Re-reads one component's values into its column.
  virtual void DataChanged(const std::string& datasheet, const std::string& guid);
  // Re-reads the fields and values of the shown components and rebuilds the grid.
  virtual void RefreshData();
  // Whether the Datasheet Window's form has the input focus.
  virtual bool WindowHasFocus();
  // An accelerator (AcceleratorCommand) on the grid's selected cells.
  virtual void DoAcceleratorCommand(std::int32_t code);

  // The grid form and the anchored host window while shown, for the system's own checks.
  const std::shared_ptr<dlgDatasheetWindow>& Form() const { return mForm_; }
  const std::shared_ptr<tavlo::TavloWindow>& HostWindow() const { return objHostWindow_; }

 private:
  struct Component {
    std::size_t datasheet;  // the datasheet it is read from, in colDatasheets_
    std::size_t position;   // its place among that datasheet's components
  };
  struct Datasheet {
    std::string name;
    std::vector<std::string> keys;    // its components, in order
    std::vector<std::size_t> shown;   // their places in colComponents_
    std::vector<std::string> fields;  // the fields it shows, once its rows are collected
    std::vector<std::int32_t> rows;   // the row of each field, -1 for none
  };
  struct FieldRow {
    std::string key;                            // name, control type, unit
    std::shared_ptr<ledgery::cFieldInfo> info;  // none for row 0
  };

  void ReadSelectedComponents(const corva::CDocWindowPtr& window);
  void CollectFieldRows();
  void CollectDatasheet(Datasheet& datasheet);
  void BuildGrid();
  void FillGrid();
  // How the value cells of a row look: their type, whether their list is
  // the check box's, and their format.
  struct CellLook {
    std::int32_t type = 0;
    bool checkBox = false;
    forms::FlexGrid::CellFormat format;
  };
  static CellLook LookOf(std::int32_t controlType, bool tagRow);
  struct RowLook {
    CellLook look;
    ole::Variant list;  // of a drop-down
  };
  // Reads a datasheet's values into its components' columns: `filled` marks
  // the components whose columns it filled, those with exactly one record.
  void FillDatasheet(const Datasheet& datasheet, const std::vector<RowLook>& looks,
                     std::vector<bool>& filled);
  void FillCell(std::int32_t row, std::int32_t col, const RowLook& look, std::string_view value);
  // A cell without a value: grey, empty and not editable.
  void FillEmptyCell(std::int32_t row, std::int32_t col);
  void RefreshComponentColumn(const std::string& datasheet, const std::string& guid);
  // Refreshes with the current cell kept on its component and row.
  void Rebuild(const corva::CDocWindowPtr& window);
  std::int32_t FindComponentColumn(const std::string& key) const;
  // A component's GUID and the name of its datasheet.
  const std::string& KeyOf(const Component& component) const;
  const std::string& DatasheetOf(const Component& component) const;
  std::int32_t FindFieldRow(const std::string& key) const;
  void mForm_DataChanged(const ole::SafeArray& newValues);
  void mForm_EditTagNumber(std::int32_t col);
  // Closes the host window inside an ignore scope, ignoring every error.
  void CloseHostWindow();

  std::shared_ptr<dlgDatasheetWindow> mForm_;
  std::vector<forms::ScopedConnection> formConnections_;
  std::shared_ptr<tavlo::TavloWindow> objHostWindow_;
  cNewGridControl* objGridControl_ = nullptr;
  forms::FlexGrid* objFlexGrid_ = nullptr;

  std::vector<Component> colComponents_;
  std::unordered_map<std::string, std::size_t> componentIndex_;
  std::vector<Datasheet> colDatasheets_;
  std::unordered_map<std::string, std::size_t> datasheetIndex_;
  std::vector<FieldRow> colFieldRows_;
  std::unordered_map<std::string, std::size_t> fieldRowIndex_;
};

}  // namespace formbay
