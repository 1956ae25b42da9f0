/*
 * Shows the wizard's shapes in a grid, one row each, and lets the user give them a type and a
 * datasheet. Two combo boxes serve the whole grid: PlaceDropDowns follows the active cell with a
 * small button, OpenList swaps the button for the list, and the list's Click writes the choice
 * back and closes it. The type decides whether the datasheet cell is locked. The grid's texts are
 * the working copy until Leave calls SaveShapeChoices, which checks the rows and then writes them
 * to WizardShapes. Back instead closes the documents the wizard opened and clears its notes about
 * them.
 */
#include "FormbayDLL/Wizard/frm5Datasheets.h"

#include <algorithm>
#include <array>

#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Grid/CGridControl.h"
#include "Forms/Common/Clipboard.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/MenuItem.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::CommandButton;

// Column numbers of the grid. FillDown derives the last two from FixedCols instead, so the name
// column must stay the only fixed one.
constexpr std::int32_t kNameCol = 0;
constexpr std::int32_t kTypeCol = 1;
constexpr std::int32_t kDatasheetCol = 2;
constexpr std::int32_t kDocTypeDatasheet = 2;
constexpr std::int32_t kPromptNever = 7;  // the host closes documents without asking
// A row counts as in view from TopRow to TopRow + 12: with row 5 on top, rows 5 to 17 can carry
// the drop-down button.
constexpr std::int32_t kRowsBelowTop = 12;
constexpr std::int32_t kDefaultSecond = 256;  // the second button is the default
constexpr const char* kLockedCell = "Cell is locked from edit";

// The type list: an entry's index is the shape type it stands for; the
// last, empty entry is no type.
std::array<std::string, 7> TypeTexts(const DialogsPart& part) {
  return {part.LoadResString(str::kEquipment),
          part.LoadResString(str::kPipeline),
          part.LoadResString(str::kValve),
          part.LoadResString(str::kInstrument),
          part.LoadResString(str::kAnnotation),
          part.LoadResString(str::kSignalLine),
          std::string()};
}

// Annotations and signal lines have no datasheet, nor has a shape without a type.
bool TakesDatasheet(const DialogsPart& part, const std::string& type) {
  // The test compares displayed texts, so the grid must hold the very strings that LoadResString
  // gives.
  return !type.empty() && type != part.LoadResString(str::kAnnotation) &&
         type != part.LoadResString(str::kSignalLine);
}

// A datasheet's name becomes the name of its form file and a field of the
// shape data string: no folder step, no separator, no control character
// (the string's delimiters among them).
bool ValidDatasheetName(const std::string& name) {
  // Only the whole names "." and ".." are refused; a dot inside a longer name is allowed.
  if (name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, a byte of an accented letter is negative and would pass for a control
    // character: 0xC3 is -61 as a signed char but 195 here.
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
  });
}

forms::Picture DropPicture() {
  static constexpr const char* kRows[] = {"7777777", "0000000", "7000007", "7700077", "7770777"};
  return HexPicture(105, kRows);
}

}  // namespace

frm5Datasheets::frm5Datasheets(std::shared_ptr<WizardState> state)
    : WizardPage("frm5Datasheets", std::move(state), HelpButton::kShown) {}

// Defined here, where CGridControl is a complete type, so that the class can own grid_ with no
// more than a forward declaration of it.
frm5Datasheets::~frm5Datasheets() = default;

// Creates the grid, the two drop-down pairs and the context menu, and connects the grid's events
// last, when the lists and buttons their handlers reach exist. WizardDatasheets must be set by
// now, as it fills the datasheet list.
void frm5Datasheets::BuildPage() {
  WizardState& s = State();
  auto heading = Add<forms::Label>("lblHeading");
  heading->AutoSize(true);
  heading->Move(120, 120, 3500, 195);

  auto flexGrid = Add<forms::FlexGrid>("MSFlexGrid1");
  flexGrid->Move(120, 420, 6150, 2900);
  grid_ = std::make_unique<CGridControl>(ContextRef());
  grid_->GridObj(flexGrid);

  // The handler keeps the two name pointers, not copies, so callers must pass string literals or
  // other text that outlives the page.
  const auto dropDown = [this](const char* list, const char* button) {
    auto combo = Add<ComboBox>(list);
    combo->Style(forms::vbComboDropdownList);
    combo->Visible(false);
    auto drop = Add<CommandButton>(button);
    drop->Style(1);  // graphical
    drop->Picture(DropPicture());
    drop->Move(0, 0, 190, 240);
    drop->Visible(false);
    drop->Click.Connect([this, list, button] { OpenList(list, button); });
    return combo;
  };
  auto types = dropDown("cmbType", "cmdDropType");
  for (const std::string& type : TypeTexts(*this)) types->AddItem(type);
  // Code that selects an entry raises Click as well. While placing_ is set, such a selection is
  // not taken as the user's choice.
  types->Click.Connect([this] {
    if (!placing_) TypeChosen();
  });
  auto datasheets = dropDown("cmbDS", "cmdDropDS");
  for (const auto& datasheet : *s.Model.WizardDatasheets) datasheets->AddItem(datasheet->Name);
  // This entry follows the datasheets known now; names added later on the page come after it.
  datasheets->AddItem(LoadResString(str::kNewDatasheetEntry));
  datasheets->Click.Connect([this] {
    if (!placing_) DatasheetChosen();
  });

  const auto menu = [this](const char* name, const char* caption, forms::MenuItem* parent, const char* shortcut) {
    auto item = Add<forms::MenuItem>(name);
    item->Caption(caption);
    item->Shortcut(shortcut);
    // An item without a parent is the popup itself and stays hidden until MouseDown shows it.
    if (parent)
      item->ParentMenu(parent);
    else
      item->Visible(false);
    return item;
  };
  auto popup = menu("mnuRMouse", "RMouse", nullptr, "");
  menu("mnuCopy", "&Copy", popup.get(), "Ctrl+C")->Click.Connect([this] { CopyCells(); });
  menu("mnuPaste", "&Paste", popup.get(), "Ctrl+V")->Click.Connect([this] { PasteCells(); });
  menu("mnuSep", "-", popup.get(), "");
  menu("mnuFillDown", "Fill &Down", popup.get(), "Ctrl+D")->Click.Connect([this] { FillDown(); });

  grid_->Cols(3);
  grid_->FormatString(LoadResString(str::kShapeNameHeading) + "|" +
                      LoadResString(str::kShapeTypeHeading) + "|" +
                      LoadResString(str::kDatasheetHeading));
  // Selecting, entering a cell and scrolling can all move the active cell under the button, so
  // each places it anew.
  grid_->SelChange.Connect([this] { PlaceDropDowns(false); });
  grid_->EnterCell.Connect([this] { PlaceDropDowns(false); });
  grid_->Scroll.Connect([this] { PlaceDropDowns(false); });
  grid_->MouseDown.Connect([this](std::int16_t button, std::int16_t, float, float) { MouseDown(button); });
  grid_->KeyDown.Connect([this](std::int16_t& keyCode, std::int16_t shift) { KeyDown(keyCode, shift); });
  grid_->KeyPress.Connect([this](std::int32_t& keyAscii) { KeyPress(keyAscii); });

  Get<CommandButton>("cmdHelp").Click.Connect([this] {
    Globals().ShowHelpTopic(static_cast<std::int32_t>(hWnd()), State().Start.WizardMode ? 10020 : 10030);
  });
}

void frm5Datasheets::RefreshPage() {
  WizardPage::RefreshPage();
  const bool conversion = State().Start.WizardMode;
  grid_->AppName(LoadResString(str::kConversionWizardTitle));
  Get<forms::Label>("lblHeading")
      .Caption(LoadResString(conversion ? str::kAssignTypesAndDatasheets : str::kAssignDatasheets));
  // In a conversion the user cannot finish from here and has to go on with Next.
  Get<CommandButton>("cmdFinsh").Enabled(!conversion);
  Get<CommandButton>("cmdNext").Default(!conversion);
  FillShapeGrid();
}

// Row 0 holds the headings, so shape n stands in row n and four shapes need five rows.
// SaveShapeChoices relies on the same numbering.
void frm5Datasheets::FillShapeGrid() {
  WizardState& s = State();
  CGridControl& grid = *grid_;
  // Rows are at least as high as the combo box, so an opened list fits over its cell.
  grid.RowHeightMin(Get<ComboBox>("cmbType").Height());
  const std::int32_t count = s.Model.WizardShapes->Count();
  grid.SetGridSize(count + 1, 3, 9, 3);
  for (std::int32_t row = 1; row <= count; ++row) {
    const CCWShape& shape = *s.Model.WizardShapes->Item(row);
    grid.TextRC(row, kNameCol, shape.Name);
    grid.TextRC(row, kTypeCol, shape.ShapeTypeName(*this));
    // A name that WizardDatasheets does not know is shown as empty, so the user has to choose
    // again.
    grid.TextRC(row, kDatasheetCol, s.Model.WizardDatasheets->IsMember(shape.DatasheetName) ? shape.DatasheetName : "");
    // Every row, so that a lock of an earlier source's shape never stays.
    LockByType(row);
  }
  // Without shapes there is no data row to activate.
  if (count > 0) grid.SetActiveCell(1, kTypeCol);
  PlaceDropDowns(true);
  // Column 0 holds the names, so nothing can be pasted into the types or datasheets until cells of
  // this grid are copied.
  CopiedColumn = 0;
}

// Reads the type from the grid, so the type must be written first. FillShapeGrid and FillDown use
// it for each row whose type they set.
void frm5Datasheets::LockByType(std::int32_t row) {
  CGridControl& grid = *grid_;
  if (TakesDatasheet(*this, grid.TextRC(row, kTypeCol))) {
    grid.CellLocked(row, kDatasheetCol, false);
    return;
  }
  grid.TextRC(row, kDatasheetCol, "");
  grid.CellLocked(row, kDatasheetCol, true);
}

// Hides both pairs when asked to, when the active cell is out of view or when it is locked.
// Otherwise it hides the pair of the other column and places the one for the active cell.
void frm5Datasheets::PlaceDropDowns(bool hide) {
  CGridControl& grid = *grid_;
  if (!grid.Enabled() || !grid.Visible()) return;
  try {
    const std::int32_t row = grid.Row();
    const std::int32_t col = grid.Col();
    const bool away = hide || row < grid.TopRow() || row > grid.TopRow() + kRowsBelowTop || grid.CellLocked(row, col);
    const auto hideList = [this](const char* list, const char* button) {
      Get<ComboBox>(list).Visible(false);
      Get<CommandButton>(button).Visible(false);
    };
    if (away || col == kTypeCol) hideList("cmbDS", "cmdDropDS");
    if (away || col == kDatasheetCol) hideList("cmbType", "cmdDropType");
    if (away) return;
    if (col == kTypeCol) PlaceDropDown("cmbType", "cmdDropType");
    if (col == kDatasheetCol) PlaceDropDown("cmbDS", "cmdDropDS");
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "frm5Datasheets.PlaceDropDowns");
  }
}

// Only the button appears here. The combo box is moved over the cell and set to its text, ready
// for OpenList to show it.
void frm5Datasheets::PlaceDropDown(const char* list, const char* button) {
  CGridControl& grid = *grid_;
  auto& combo = Get<ComboBox>(list);
  auto& drop = Get<CommandButton>(button);
  const std::int32_t left = grid.LeftGrid() + grid.CellLeft();
  const std::int32_t top = grid.TopGrid() + grid.CellTop();
  combo.Move(left, top, grid.CellWidth());
  {
    // Selecting the entry would otherwise run TypeChosen or DatasheetChosen merely because the
    // user moved to another cell. The scope ends the suppression right after the selection.
    const ole::ScopedValue placing(placing_, true);
    combo.ListIndex(CGridControl::GetIndex(combo, grid.Text()));
  }
  // Puts the button at the right edge of the cell: a left of 1500, a column 2000 wide and a button
  // 190 wide give 3310.
  drop.Move(left + grid.ColWidth(grid.Col()) - drop.Width(), top + 10);
  drop.Visible(true);
}

void frm5Datasheets::OpenList(const char* list, const char* button) {
  auto& combo = Get<ComboBox>(list);
  combo.Visible(true);
  combo.SetFocus();
  // Alt+Down unfolds a combo box, and the key goes to the control with the focus, so the box must
  // be shown and focused first.
  forms::Desktop::Instance().Keys().Press(forms::VK_DOWN, forms::vbAltMask);
  Get<CommandButton>(button).Visible(false);
}

void frm5Datasheets::CloseList(const char* list, const char* button) {
  Get<ComboBox>(list).Visible(false);
  Get<CommandButton>(button).Visible(true);
  // Returns the focus to the grid, so that its keys, Ctrl+C and the others, work again after a
  // choice.
  grid_->SetFocus();
}

// A selection dragged upward has its start below its end: Row 5 and RowSel 2 give rows 2 to 5.
// Heading rows are cut off, so callers can write to the whole range.
void frm5Datasheets::SelectedRows(std::int32_t& first, std::int32_t& last) const {
  first = std::min(grid_->Row(), grid_->RowSel());
  last = std::max(grid_->Row(), grid_->RowSel());
  first = std::max(first, grid_->FixedRows());
}

// Writes the chosen type, then goes through the selected rows. A type without a datasheet empties
// and locks the datasheet cell; any other unlocks it and, where it is empty, proposes a name.
void frm5Datasheets::TypeChosen() {
  CGridControl& grid = *grid_;
  const std::string type = Get<ComboBox>("cmbType").Text();
  grid.Text(type);
  std::int32_t first = 0;
  std::int32_t last = 0;
  SelectedRows(first, last);
  const auto types = TypeTexts(*this);
  for (std::int32_t row = first; row <= last; ++row) {
    if (!TakesDatasheet(*this, type)) {
      grid.TextRC(row, kDatasheetCol, "");
      grid.CellLocked(row, kDatasheetCol, true);
      continue;
    }
    grid.CellLocked(row, kDatasheetCol, false);
    // A datasheet already chosen is kept; only an empty cell gets a proposal.
    if (!grid.TextRC(row, kDatasheetCol).empty()) continue;
    // The first type named in the shape's name (letter case counts), else
    // the type the row has.
    const std::string name = grid.TextRC(row, kNameCol);
    const std::string own = grid.TextRC(row, kTypeCol);
    // The search stops before the seventh, empty text, which would be found in any name. The order
    // of the list decides, not the place in the name: if Pipeline stands before Valve, "Valve on
    // Pipeline" proposes Pipeline.
    const auto named = std::find_if(types.begin(), types.begin() + 6,
                                    [&](const std::string& t) { return name.find(t) != std::string::npos; });
    const auto proposal = named != types.begin() + 6
                              ? named
                              : std::find_if(types.begin(), types.begin() + 6,
                                             [&](const std::string& t) { return t.find(own) != std::string::npos; });
    // The proposal is plain text and creates no datasheet. SaveShapeChoices still refuses it when
    // WizardDatasheets has no ID for that name.
    if (proposal != types.begin() + 6) grid.TextRC(row, kDatasheetCol, *proposal);
  }
  CloseList("cmbType", "cmdDropType");
}

// Whatever the outcome, the list closes and the focus returns to the grid. An annotation, a
// cancelled prompt or a refused name leaves the cell as it was.
void frm5Datasheets::DatasheetChosen() {
  CGridControl& grid = *grid_;
  auto& list = Get<ComboBox>("cmbDS");
  const std::string picked = list.Text();
  if (grid.TextRC(grid.Row(), kTypeCol) == LoadResString(str::kAnnotation)) {
    if (!picked.empty())
      (void)ShowMessage(LoadResString(str::kAnnotationsHaveNoDatasheet), corva::kMbInformation,
                        State().Start.WizardTitle);
  } else if (picked == LoadResString(str::kNewDatasheetEntry)) {
    // On success the prompt has selected the new name in the list, so Text now gives that name and
    // no longer the entry that was clicked.
    if (PromptNewDatasheet()) grid.Text(list.Text());
  } else {
    grid.Text(picked);
  }
  CloseList("cmbDS", "cmdDropDS");
}

// All checks come before the Add, so a refused or cancelled name leaves WizardDatasheets and the
// list unchanged.
bool frm5Datasheets::PromptNewDatasheet() {
  WizardState& s = State();
  auto& list = Get<ComboBox>("cmbDS");
  const std::string name =
      ShowInputBox(LoadResString(str::kDatasheetNamePrompt), LoadResString(str::kNewDatasheetName),
                   LoadResString(str::kDatasheet) + std::to_string(list.ListCount()));
  if (name.empty()) return false;
  if (!ValidDatasheetName(name)) {
    (void)ShowMessage(LoadResString(str::kInvalidFileName) + "\r\n\r\n" + name,
                      corva::kMbInformation, s.Start.WizardTitle);
    return false;
  }
  // A name added earlier on this page is taken too, in any letter case, as
  // the project's own names are.
  bool taken = std::any_of(s.Model.WizardDatasheets->begin(), s.Model.WizardDatasheets->end(),
                           [&](const auto& datasheet) { return ole::FoldCase(datasheet->Name) == ole::FoldCase(name); });
  try {
    // The project is asked only when the wizard's own list does not have the name, and true from
    // VerifyDocName means that the name is free.
    taken = taken || !Project().VerifyDocName(name, kDocTypeDatasheet);
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation, s.Start.WizardTitle);
    return false;
  }
  if (taken) {
    (void)ShowMessage(LoadResString(str::kDatasheetNameExists), corva::kMbInformation,
                      s.Start.WizardTitle);
    return false;
  }
  const auto datasheet = s.Model.WizardDatasheets->Add();
  datasheet->Name = name;
  datasheet->NewDatasheet = true;
  // The new datasheet starts with an empty field collection of its own.
  datasheet->Fields = std::make_shared<CCWFields>();
  s.Model.NewDatasheetsAdded = true;
  list.AddItem(name);
  // This runs inside the list's own Click handler, so without the guard the selection would enter
  // DatasheetChosen a second time.
  const ole::ScopedValue placing(placing_, true);
  list.ListIndex(list.NewIndex());
  return true;
}

void frm5Datasheets::CopyCells() {
  forms::Clipboard& clipboard = forms::Desktop::Instance().GetClipboard();
  clipboard.Clear();
  clipboard.SetText(grid_->Clip());
  // Remembered because the clipboard text does not tell its column, and a type must not land among
  // the datasheets or the reverse.
  CopiedColumn = grid_->Col();
}

void frm5Datasheets::CutCell() {
  CopyCells();
  grid_->Text("");
}

void frm5Datasheets::PasteCells() {
  // Only into the column copied from, and never into the first data row.
  if (grid_->Col() != CopiedColumn || grid_->Row() <= grid_->FixedRows()) return;
  grid_->Clip(forms::Desktop::Instance().GetClipboard().GetText());
}

// Copies the top selected row into the rows below it, in each selected column. Types go first
// because they set the locks the datasheet step reads: an annotation on top empties and locks the
// datasheet cells, and that step then skips them.
void frm5Datasheets::FillDown() {
  CGridControl& grid = *grid_;
  std::int32_t first = 0;
  std::int32_t last = 0;
  SelectedRows(first, last);
  const std::int32_t typeCol = grid.FixedCols();
  const std::int32_t datasheetCol = typeCol + 1;
  // The two columns lie side by side, so a selection over both has one of them at each end,
  // whichever way it was dragged.
  const auto touches = [&](std::int32_t col) { return grid.Col() == col || grid.ColSel() == col; };
  if (touches(typeCol)) {
    const std::string type = grid.TextRC(first, typeCol);
    for (std::int32_t row = first; row <= last; ++row) {
      grid.TextRC(row, typeCol, type);
      LockByType(row);
    }
  }
  if (touches(datasheetCol)) {
    // Read after the types were filled, since LockByType may have emptied this cell.
    const std::string datasheet = grid.TextRC(first, datasheetCol);
    for (std::int32_t row = first; row <= last; ++row)
      if (!grid.CellLocked(row, datasheetCol)) grid.TextRC(row, datasheetCol, datasheet);
  }
}

// Handles only Ctrl with one of four letters. Other keys return before the drop-downs are placed
// again, which is needed here because these commands can change the text or the lock of the active
// cell.
void frm5Datasheets::KeyDown(std::int16_t& keyCode, std::int16_t shift) {
  if ((shift & forms::vbCtrlMask) == 0) return;
  switch (keyCode) {
    case 'C': CopyCells(); break;
    case 'X': CutCell(); break;
    case 'V': PasteCells(); break;
    case 'D': FillDown(); break;
    default: return;
  }
  PlaceDropDowns(false);
}

void frm5Datasheets::KeyPress(std::int32_t& keyAscii) {
  // The characters of the Ctrl keys above are no typing.
  const bool typed = keyAscii >= 32;
  // The argument is a reference, so zero swallows the key. The test above must read it first:
  // Ctrl+C arrives as 3 and Ctrl+V as 22, both below 32, and so raise no message on a locked cell.
  keyAscii = 0;  // cells take no typed text
  if (!typed) return;
  if (grid_->CellLocked(grid_->Row(), grid_->Col())) {
    (void)ShowMessage(kLockedCell, corva::kMbInformation);
    return;
  }
  PlaceDropDowns(false);
}

void frm5Datasheets::MouseDown(std::int16_t button) {
  // The menu opens only while the active cell lies outside row 0 and column 0.
  if (button == forms::vbRightButton && grid_->Row() > 0 && grid_->Col() > 0) {
    try {
      PopupMenu(Get<forms::MenuItem>("mnuRMouse"));
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, DescriptionOf(e), "frm5Datasheets.MouseDown");
    }
  }
  PlaceDropDowns(false);
}

// Works in two passes: the first checks all rows, the second writes to the shapes. A row refused
// by the first pass therefore leaves WizardShapes as it was.
bool frm5Datasheets::SaveShapeChoices() {
  WizardState& s = State();
  CGridControl& grid = *grid_;
  AnyShapeTyped = false;
  const std::int32_t count = s.Model.WizardShapes->Count();
  // Declared outside the loops so that refuse can name the row reached, also when an exception
  // ends a pass.
  std::int32_t row = 1;
  const auto refuse = [&] {
    (void)ShowMessage(LoadResString(str::kNoDatasheetAssigned) + grid.TextRC(row, kNameCol) +
                          "\r\n\r\n" + LoadResString(str::kSelectDatasheetFirst),
                      corva::kMbInformation, s.Start.WizardTitle);
    return false;
  };
  try {
    for (row = 1; row <= count; ++row) {
      const std::string type = grid.TextRC(row, kTypeCol);
      if (TakesDatasheet(*this, type) && s.Model.WizardDatasheets->IDfromName(grid.TextRC(row, kDatasheetCol)).empty())
        return refuse();
      // A shape without a type keeps no datasheet, so a leftover name is removed from the grid as
      // well.
      if (type.empty()) grid.TextRC(row, kDatasheetCol, "");
    }
    const auto types = TypeTexts(*this);
    // Counted afresh, since the user can come back to this page and leave it again.
    s.Model.ShapesToConvert = 0;
    for (row = 1; row <= count; ++row) {
      CCWShape& shape = *s.Model.WizardShapes->Item(row);
      const std::string type = grid.TextRC(row, kTypeCol);
      if (type.empty()) {
        shape.ShapeType = kCWTypeNone;
        shape.DatasheetID.clear();
        shape.DatasheetName.clear();
        continue;
      }
      // Any type counts, including annotations and signal lines, which have no datasheet.
      AnyShapeTyped = true;
      const auto found = std::find(types.begin(), types.begin() + 6, type);
      // The position in the list is the stored type: the third text, Valve, gives 2. The search
      // leaves out the empty last entry, and a text that is not in the list is stored as no type.
      shape.ShapeType = found == types.begin() + 6 ? kCWTypeNone : static_cast<std::int32_t>(found - types.begin());
      const std::string datasheet = grid.TextRC(row, kDatasheetCol);
      shape.DatasheetID = s.Model.WizardDatasheets->IDfromName(datasheet);
      shape.DatasheetName = datasheet;
      ++s.Model.ShapesToConvert;
    }
  } catch (const std::exception&) {
    return refuse();
  }
  return true;
}

// The shared way out for Next and Finish. With no shape typed the user must confirm, and since the
// second button is the default, pressing Enter answers No and stays.
void frm5Datasheets::Leave(std::int16_t next) {
  // NextPage changes only when the page goes, so that the close box of a
  // page that stayed still answers Cancel.
  if (!SaveShapeChoices()) return;
  if (!AnyShapeTyped && ShowMessage(LoadResString(str::kNoShapeTypeAssigned) + "\r\n\r\n" +
                                        LoadResString(str::kNoBehaviourChange),
                                    corva::kMbYesNo | corva::kMbQuestion | kDefaultSecond,
                                    State().Start.WizardTitle) != corva::kIdYes)
    return;
  Answer(next);
}

void frm5Datasheets::NextClicked() { Leave(State().Start.WizardMode ? 6 : 7); }

void frm5Datasheets::FinishClicked() { Leave(kConvert); }

void frm5Datasheets::BackClicked() {
  // A closed document may be the SourceDocument of the stencil page. Raising SourceChanged makes
  // its PickStencil find or open the document again instead of keeping the closed one.
  if (CloseDocuments()) State().Source.SourceChanged = true;
  WizardPage::BackClicked();
}

// Closes the documents in WizardDocuments that are not the user's, dropping their changes, and
// tells whether it closed one. Closing only a window does not count.
bool frm5Datasheets::CloseDocuments() {
  WizardState& s = State();
  bool closed = false;
  tavlo::TavloApplication& host = AppTavlo();
  // The host's own setting is kept and put back after the loop. Errors are caught for each
  // document, so one failure neither stops the others nor skips the restore.
  const std::int32_t prompt = host.PromptMode();
  host.SetPromptMode(kPromptNever);
  const ole::SafeArray keys = s.Stencil.WizardDocuments.Keys();
  for (std::int32_t i = keys.LBound(); i <= keys.UBound(); ++i) {
    const std::string path = keys.At(i).ToText();
    try {
      const auto window = s.Stencil.DrawingWindows.find(path);
      if (s.Stencil.UserDocuments.contains(path)) {
        // The user's document stays with its changes; only a window the page made goes.
        if (window != s.Stencil.DrawingWindows.end() && window->second.made && !window->second.window->IsClosed())
          window->second.window->Close();
        continue;
      }
      const auto document = host.Documents()->Item(ole::Variant(path));
      // Marked as saved before the close, so the changes made by the wizard are discarded.
      document->SetIsSaved(true);
      document->Close();
      closed = true;
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, DescriptionOf(e), "frm5Datasheets.Back");
    }
  }
  host.SetPromptMode(prompt);
  // The three collections are emptied together because the stencil page reads them together: a
  // path left here would make a document the user opens later look like the wizard's. Binary
  // comparison makes the keys mind letter case.
  s.Stencil.WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
  s.Stencil.UserDocuments.clear();
  s.Stencil.DrawingWindows.clear();
  return closed;
}

}  // namespace formbay
