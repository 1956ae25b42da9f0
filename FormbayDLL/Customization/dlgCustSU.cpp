/*
 * Edits unit types and their conversion factors in a working copy, types_, and writes it to the
 * database when OK is pressed. ShowModal loads the form, reads the copy, fills the list and grid
 * and then shows the dialog. Edits change the copy and also log renames and deleted types, which
 * SaveUnits replays. current_ names the type in the grid, focusOwner_ tells Delete and Rename what
 * to act on, and filling_ keeps the change handlers quiet while code fills the controls.
 */
#include "FormbayDLL/Customization/dlgCustSU.h"

#include <algorithm>

#include "Automation/Collection.h"
#include "Automation/Locale.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "LedgeryDLL/Data/cUnit.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using namespace corva;
using forms::CheckBox;
using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;

constexpr std::int32_t kHelpTopic = 1052;
constexpr std::int32_t kColumnWidth = 1295;
constexpr std::int32_t kRowsShown = 6;

constexpr std::int32_t kWarning = kMbOkOnly | kMbExclamation;

}  // namespace

void dlgCustSU::Build() {
  using namespace forms;
  FixedDialog(*this, "System of Units", 5430, 3780);
  HelpContextID(kHelpTopic);

  auto typeLabel = Add<Label>("Label1");
  typeLabel->Caption("Unit &Type:");
  typeLabel->Move(120, 120, 2400, 252);
  auto types = Add<ComboBox>("cmbUnitType");
  types->Style(vbComboDropdownList);
  types->Move(120, 360, 2400, 288);
  types->Click.Connect([this] { cmbUnitType_Click(); });
  // focusOwner_ is set here and not cleared on losing the focus, so it still names the list after
  // the user has moved to Delete or Rename.
  types->GotFocus.Connect([this] {
    focusOwner_ = FocusOwner::TypeList;
    EnableButtons(true, true);
  });
  types->LostFocus.Connect([this] { DisableUnlessToButtons(); });

  auto gridLabel = Add<Label>("Label2");
  gridLabel->Caption("&Units and Conversion Factors:");
  gridLabel->Move(120, 780, 3900, 252);
  auto grid = Add<FlexGrid>("MSFlexGrid1");
  grid->Move(120, 1020);
  grid->GotFocus.Connect([this] { MSFlexGrid1_GotFocus(); });
  grid->EnterCell.Connect([this] { MSFlexGrid1_EnterCell(); });
  grid->LostFocus.Connect([this] { DisableUnlessToButtons(); });
  auto dropDown = Add<ComboBox>("cmbDropDown");
  dropDown->Style(vbComboDropdownList);
  dropDown->Visible(false);
  Add<CommandButton>("cmdDropDown")->Visible(false);

  auto remove = AddButton(*this, "cmdDelete", "&Delete", 4140, 1020);
  remove->Enabled(false);
  remove->Click.Connect([this] { cmdDelete_Click(); });
  // Leaving either button disables both; the GotFocus handlers of the list and the grid enable
  // them again.
  remove->LostFocus.Connect([this] { EnableButtons(false, false); });
  auto rename = AddButton(*this, "cmdRename", "R&ename", 4140, 1500);
  rename->Enabled(false);
  rename->Click.Connect([this] { cmdRename_Click(); });
  rename->LostFocus.Connect([this] { EnableButtons(false, false); });

  auto change = Add<CheckBox>("chkChangeUnits");
  change->Caption("Allow &changes to displayed units during data entry");
  change->Move(120, 2820, 5100, 252);

  AddHelpButton(*this, *this, 120, 3240, [] { return kHelpTopic; });
  // Not the default button: Enter ends a cell's edit, not the dialog.
  AddButton(*this, "cmdOK", "OK", 2820, 3240)->Click.Connect([this] { cmdOK_Click(); });
  auto cancel = AddButton(*this, "cmdCancel", "Cancel", 4080, 3240);
  cancel->Cancel(true);
  cancel->Click.Connect([this] { Unload(); });
}

void dlgCustSU::Form_Load() {
  corva::SetProperFont(*this);
  auto& grid = Get<FlexGrid>("MSFlexGrid1");
  grid.AllowUserResizing(0);
  grid.GridColor(forms::kSysButtonText);
  grid.GridColorFixed(forms::kSysButtonText);
  grid.GridLinesFixed(forms::flexGridInset);
  grid.ColWidth(-1, kColumnWidth);
  mGridControl = std::make_unique<cNewGridControl>(ContextRef());
  mGridControl->MoveOnEnter(cNewGridControl::kMoveRight);
  mGridControl->ResizeBehavior(0);
  mGridControl->InitializeGridControl(*this, grid, Get<CommandButton>("cmdDropDown"),
                                      Get<ComboBox>("cmbDropDown"));
  mGridControl->Enabled(true);
  // Old connections are dropped first, so that a second load does not leave two handlers on
  // DataChanged.
  connections_.clear();
  connections_.emplace_back(mGridControl->DataChanged.Connect(
      [this](std::int32_t row, std::int32_t col, const std::string& oldText,
             const std::string& newText) { mGridControl_DataChanged(row, col, oldText, newText); }));
  // The handler is already connected, so filling_ must be set before the header cells are written,
  // or they could be taken for user edits.
  const ole::ScopedValue filling(filling_, true);
  mGridControl->SetGridSize(2, 3, 1, 0, kRowsShown, 3);
  mGridControl->ResizeControl(true);
  for (std::int32_t col = 0; col < 3; ++col)
    mGridControl->FillGridCell(0, col, cNewGridControl::kNotEditable,
                               LoadResString(str::kUnitHeading + col));
}

// The connections go before the control whose event they belong to. Everything else is emptied so
// that the next ShowModal starts from a fresh read, with no renames or deletions left over from a
// cancelled run.
void dlgCustSU::Form_Unload(bool&) {
  connections_.clear();
  mGridControl.reset();
  types_.clear();
  deleted_.clear();
  renames_.clear();
  current_.clear();
  focusOwner_ = FocusOwner::None;
}

void dlgCustSU::ShowModal() {
  // Load must come first: ReadUnits sets a check box and SelectType uses mGridControl, which
  // Form_Load creates.
  Load();
  try {
    ReadUnits();
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), kWarning);
    // A failed read may leave types_ half filled, so the form is unloaded and never shown with it.
    Unload();
    return;
  }
  EnableButtons(false, false);
  FillUnitTypeList();
  SelectType(0);
  Show(forms::vbModal);
}

// ---- the working copy --------------------------------------------------------

void dlgCustSU::ReadUnits() {
  ledgery::cProject& project = Project();
  // The dialog offers no control for these two values. They are kept because WriteProjectSettings
  // takes them together with the check box, and OK hands them back unchanged.
  intelligentTagsOn_ = project.IntelligentTagsOn();
  reuseTags_ = project.ReuseTags();
  Get<CheckBox>("chkChangeUnits").Value(project.ChangeDisplayUnits() ? forms::vbChecked
                                                                     : forms::vbUnchecked);
  types_.clear();
  deleted_.clear();
  renames_.clear();
  ole::CollectionPtr names;
  Database().GetUnitTypes(names);
  for (const ole::Variant& name : *names) {
    // The name is stored twice: the first copy follows renames made here, while the second,
    // loadedName, stays what the database knows. A type or unit created in the dialog has an empty
    // loadedName.
    UnitType type{name.ToString(), name.ToString(), {}};
    ole::CollectionPtr units;
    Database().GetUnitType(type.name, units);
    for (const ole::Variant& item : *units) {
      const auto unit = std::dynamic_pointer_cast<ledgery::cUnit>(item.ToObject());
      type.units.push_back({unit->Name(), unit->Name(), unit->Multiplier(), unit->Offset()});
    }
    types_.push_back(std::move(type));
  }
}

// The comparison ignores case, so "Length" and "length" count as one name. The pointer refers into
// types_ and is no longer valid once a type is added or erased.
dlgCustSU::UnitType* dlgCustSU::FindType(const std::string& name) {
  for (UnitType& type : types_)
    if (ole::EqualsNoCase(type.name, name)) return &type;
  return nullptr;
}

// Null when the grid shows no type. It is also null for a moment after a rename, while current_
// still holds the old name.
dlgCustSU::UnitType* dlgCustSU::Current() { return current_.empty() ? nullptr : FindType(current_); }

dlgCustSU::Unit* dlgCustSU::FindUnit(const std::string& name) {
  UnitType* type = Current();
  if (!type) return nullptr;
  for (Unit& unit : type->units)
    if (ole::EqualsNoCase(unit.name, name)) return &unit;
  return nullptr;
}

bool dlgCustSU::IsNewTypeEntry(const std::string& text) const {
  return ole::EqualsNoCase(text, LoadResString(str::kNewUnitType));
}

bool dlgCustSU::IsNewUnitEntry(const std::string& text) const {
  return ole::EqualsNoCase(text, LoadResString(str::kNewUnit));
}

void dlgCustSU::NewUnitType(const std::string& name) {
  if (FindType(name)) return;
  // A new type starts with one unit of multiplier 1 and offset 0, so grid row 1 has its base unit
  // from the start.
  types_.push_back({name, "", {{LoadResString(str::kUnitStem) + "1", "", 1, 0}}});
  auto& list = Get<ComboBox>("cmbUnitType");
  const ole::ScopedValue filling(filling_, true);
  // The entry goes in just before the closing "new type" entry, which keeps list positions equal
  // to positions in types_. With three types the list has four entries, so the fourth type is
  // inserted at index 3, its own index in types_.
  list.AddItem(name, static_cast<std::int16_t>(list.ListCount() - 1));
}

// Both callers check for a duplicate name first; this method does not. Adding to the vector can
// move its elements, so no Unit pointer may be kept across the call.
void dlgCustSU::NewUnit(const std::string& name) {
  UnitType* type = Current();
  if (!type) return;
  type->units.push_back({name, "", 1, 0});
  ShowUnits(type->name);
}

// ---- the list and the grid -----------------------------------------------------

void dlgCustSU::FillUnitTypeList() {
  auto& list = Get<ComboBox>("cmbUnitType");
  const ole::ScopedValue filling(filling_, true);
  list.Enabled(false);
  list.Clear();
  for (const UnitType& type : types_) list.AddItem(type.name);
  // The "new type" entry comes last, so each index before it is also an index into types_, as
  // SelectType expects.
  list.AddItem(LoadResString(str::kNewUnitType));
  list.Enabled(true);
}

// Selects a type's entry and shows its units; with no type nothing is
// selected and the grid shows its header alone (nothing is asked).
void dlgCustSU::SelectType(std::int16_t index) {
  auto& list = Get<ComboBox>("cmbUnitType");
  {
    // Setting ListIndex can raise Click. With filling_ set the handler ignores it, and the units
    // are shown once, by the direct call below.
    const ole::ScopedValue filling(filling_, true);
    list.ListIndex(types_.empty() ? std::int16_t{-1} : index);
  }
  if (types_.empty())
    ShowNoUnits();
  else
    ShowUnits(types_.at(static_cast<std::size_t>(index)).name);
}

// The header row alone; the grid keeps the size it had.
void dlgCustSU::ShowNoUnits() {
  const ole::ScopedValue filling(filling_, true);
  current_.clear();
  mGridControl->SetGridSize(1, 3, 1, 0, kRowsShown, 3);
  for (std::int32_t col = 0; col < 3; ++col)
    mGridControl->FillGridCell(0, col, cNewGridControl::kNotEditable,
                               LoadResString(str::kUnitHeading + col));
}

// Rebuilds the whole grid for one type and makes it the current one. An unknown name leaves the
// grid and current_ as they were.
void dlgCustSU::ShowUnits(const std::string& typeName) {
  const UnitType* type = FindType(typeName);
  if (!type) return;
  const ole::ScopedValue filling(filling_, true);
  current_ = type->name;
  const auto count = static_cast<std::int32_t>(type->units.size());
  // Two rows more than there are units: the header and the closing "new unit" row. With three
  // units the grid has five rows: 0 is the header, 1 to 3 hold the units and 4 takes a new one.
  mGridControl->SetGridSize(count + 2, 3, 1, 0, kRowsShown, 3);
  mGridControl->ResizeControl(true);
  for (std::int32_t col = 0; col < 3; ++col)
    mGridControl->FillGridCell(0, col, cNewGridControl::kNotEditable,
                               LoadResString(str::kUnitHeading + col));
  for (std::int32_t row = 1; row <= count; ++row) {
    // Grid row n shows units[n - 1], because row 0 is the header.
    const Unit& unit = type->units[static_cast<std::size_t>(row - 1)];
    // The base unit's factors are its type's definition: only its name may change.
    const std::int32_t factors = row == 1 ? cNewGridControl::kNotEditable : cNewGridControl::kEditBox;
    mGridControl->FillGridCell(row, 0, cNewGridControl::kEditBox, unit.name);
    mGridControl->FillGridCell(row, 1, factors, ole::FormatNumber(unit.multiplier));
    mGridControl->FillGridCell(row, 2, factors, ole::FormatNumber(unit.offset));
  }
  mGridControl->FillGridCell(count + 1, 0, cNewGridControl::kEditBox, LoadResString(str::kNewUnit));
  // The factors of the "new unit" row stay locked until a name typed in column 0 has made it a
  // real unit.
  mGridControl->FillGridCell(count + 1, 1, cNewGridControl::kNotEditable, "");
  mGridControl->FillGridCell(count + 1, 2, cNewGridControl::kNotEditable, "");
}

void dlgCustSU::cmbUnitType_Click() {
  if (filling_) return;
  auto& list = Get<ComboBox>("cmbUnitType");
  const std::string chosen = list.Text();
  if (!IsNewTypeEntry(chosen)) {
    if (FindType(chosen)) ShowUnits(chosen);
    return;
  }
  const std::string name =
      ShowInputBox(LoadResString(str::kUnitTypePrompt), LoadResString(str::kRenameUnitTypeTitle));
  // An empty answer makes nothing and gets no message, while a name already in use is refused.
  // Both then fall back to the first type, so the list does not stay on the "new type" entry.
  if (!name.empty() && !IsNewTypeEntry(name) && !FindType(name)) {
    NewUnitType(name);
    SelectType(static_cast<std::int16_t>(types_.size() - 1));
    return;
  }
  if (!name.empty()) Refuse(str::kUnitNameExists, str::kRenameUnitTitle);
  SelectType(0);
}

// ---- Delete and Rename, and the focus they follow ---------------------------------

void dlgCustSU::EnableButtons(bool deleteButton, bool renameButton) {
  Get<CommandButton>("cmdDelete").Enabled(deleteButton);
  Get<CommandButton>("cmdRename").Enabled(renameButton);
}

// Runs as the list or the grid loses the focus. If the focus is going to Delete or Rename the
// buttons must stay enabled, or the click that caused the move would find its button disabled.
void dlgCustSU::DisableUnlessToButtons() {
  const forms::Control* next = ActiveControl();
  if (next == &Get<CommandButton>("cmdDelete") || next == &Get<CommandButton>("cmdRename")) return;
  EnableButtons(false, false);
}

// Reads the answer from the cell type that ShowUnits gave column 1. With three units, rows 2 and 3
// have an edit box there and can be deleted; the base unit in row 1 and the "new unit" row 4
// cannot.
bool dlgCustSU::DeleteAllowedOnRow(std::int32_t row) {
  return Current() && row > 0 &&
         mGridControl->GetGridCellType(row, 1) == cNewGridControl::kEditBox;
}

void dlgCustSU::MSFlexGrid1_GotFocus() {
  focusOwner_ = FocusOwner::Grid;
  EnableButtons(DeleteAllowedOnRow(Get<FlexGrid>("MSFlexGrid1").Row()), true);
}

void dlgCustSU::MSFlexGrid1_EnterCell() {
  // The cell can also change while code fills the grid, so the button follows it only when the
  // grid was the last to have the focus and its control exists.
  if (focusOwner_ != FocusOwner::Grid || !mGridControl) return;
  Get<CommandButton>("cmdDelete").Enabled(DeleteAllowedOnRow(Get<FlexGrid>("MSFlexGrid1").Row()));
}

void dlgCustSU::Refuse(std::int32_t row, std::int32_t titleRow, const std::string& text) {
  (void)ShowMessage(LoadResString(row) + text, kWarning, LoadResString(titleRow));
}

void dlgCustSU::cmdDelete_Click() {
  // DeleteType and DeleteUnit use Current() without a null test and rely on this check.
  if (IsNewTypeEntry(Get<ComboBox>("cmbUnitType").Text()) || !Current()) return;
  ActOnFocusOwner(&dlgCustSU::DeleteType, &dlgCustSU::DeleteUnit);
}

// There is no test for a current type here, because Rename also serves to create a type when none
// is selected.
void dlgCustSU::cmdRename_Click() { ActOnFocusOwner(&dlgCustSU::RenameType, &dlgCustSU::RenameUnit); }

// Delete and Rename act on the list or the grid, whichever had the focus
// last, and give it the focus back.
void dlgCustSU::ActOnFocusOwner(void (dlgCustSU::*onList)(), void (dlgCustSU::*onGrid)()) {
  if (focusOwner_ == FocusOwner::TypeList) {
    (this->*onList)();
    Get<ComboBox>("cmbUnitType").SetFocus();
  } else if (focusOwner_ == FocusOwner::Grid) {
    (this->*onGrid)();
    Get<FlexGrid>("MSFlexGrid1").SetFocus();
  }
}

// The usage checks ask with the names the database knows: a type or unit
// renamed here is still stored under the name it was loaded with.
void dlgCustSU::DeleteType() {
  const UnitType* type = Current();
  std::string user;
  try {
    // A type with an empty loadedName was made in this dialog and is not yet stored under any
    // name, so there is nothing to ask the database.
    if (!type->loadedName.empty()) user = Database().QueryDeleteUnitType(type->loadedName);
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), kWarning);
    return;
  }
  // A non-empty answer means the type is in use; Refuse appends that text to its message.
  if (!user.empty()) return Refuse(str::kUnitTypeInUse, str::kDeleteUnitTypeTitle, user);
  if (ShowMessage(LoadResString(str::kAskDeleteUnitType) + type->name, kMbYesNo | kMbQuestion,
                           LoadResString(str::kDeleteUnitTypeTitle)) != kIdYes)
    return;
  deleted_.push_back(type->name);
  // The lambda holds its own copy of the name, since erasing shifts the elements and type would
  // then point at something else. After this line type must not be used.
  std::erase_if(types_, [name = type->name](const UnitType& t) { return t.name == name; });
  FillUnitTypeList();
  SelectType(0);
}

void dlgCustSU::DeleteUnit() {
  const UnitType* type = Current();
  const std::int32_t row = Get<FlexGrid>("MSFlexGrid1").Row();
  // Row 1 is the base unit, whose factors the others are measured by, and row 0 is the header;
  // neither can go.
  if (row <= 1) return Refuse(str::kBaseUnitFixed, str::kDeleteUnitTitle);
  const std::string name = mGridControl->GetGridCellText(row, 0);
  if (name == LoadResString(str::kNewUnit)) return;
  const Unit* unit = FindUnit(name);
  if (!unit) return;
  std::string user;
  try {
    if (!type->loadedName.empty() && !unit->loadedName.empty())
      user = Database().QueryDeleteUnit(type->loadedName, unit->loadedName);
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), kWarning);
    return;
  }
  if (!user.empty()) return Refuse(str::kUnitInUse, str::kDeleteUnitTitle, user);
  if (ShowMessage(LoadResString(str::kAskDeleteUnit) + name, kMbYesNo | kMbQuestion,
                           LoadResString(str::kDeleteUnitTitle)) != kIdYes)
    return;
  // Unlike a deleted type, a deleted unit is not logged: SaveUnits hands the database the whole
  // set of units a type still has.
  std::erase_if(Current()->units, [&](const Unit& u) { return ole::EqualsNoCase(u.name, name); });
  ShowUnits(current_);
}

void dlgCustSU::RenameType() {
  UnitType* type = Current();
  // With no current type, or with the "new type" entry selected, Rename turns into creating a type
  // and the prompt starts empty.
  const bool newEntry = !type || IsNewTypeEntry(Get<ComboBox>("cmbUnitType").Text());
  const std::string name =
      ShowInputBox(LoadResString(str::kUnitTypePrompt), LoadResString(str::kRenameUnitTypeTitle),
                   newEntry ? std::string() : type->name);
  if (name.empty()) return;
  if (IsNewTypeEntry(name) || FindType(name))
    return Refuse(str::kUnitNameExists, str::kRenameUnitTypeTitle);
  if (newEntry) {
    NewUnitType(name);
    SelectType(static_cast<std::int16_t>(types_.size() - 1));
    return;
  }
  // The old name goes into both logs. Renaming A to B logs A to B as a rename and A as a deletion;
  // if A is later given to another type, SaveUnits finds it in use and skips that deletion.
  renames_.push_back({false, {}, type->name, name});
  deleted_.push_back(type->name);
  type->name = name;
  // The position is taken because current_ still holds the old name. SelectType uses it to find
  // the type again and ShowUnits then updates current_.
  const auto index = static_cast<std::int16_t>(type - types_.data());
  FillUnitTypeList();
  SelectType(index);
}

void dlgCustSU::RenameUnit() {
  if (!Current()) return;
  const std::int32_t row = Get<FlexGrid>("MSFlexGrid1").Row();
  if (row < 1) return;
  const std::string name = mGridControl->GetGridCellText(row, 0);
  const bool newRow = IsNewUnitEntry(name);
  const std::string answer =
      ShowInputBox(LoadResString(str::kUnitPrompt), LoadResString(str::kRenameUnitTitle),
                   newRow ? std::string() : name);
  if (answer.empty()) return;
  if (IsNewUnitEntry(answer) || FindUnit(answer))
    return Refuse(str::kUnitNameExists, str::kRenameUnitTitle);
  // On the "new unit" row the answer makes a new unit, and ShowUnits redraws the grid with a fresh
  // closing row.
  if (newRow) return NewUnit(answer);
  Unit* unit = FindUnit(name);
  if (!unit) return;
  // The unit's type is logged under its name at this moment. As the log is replayed in order, that
  // name fits: after type A became B, a unit rename is logged under B and runs after the type's
  // own rename.
  renames_.push_back({true, current_, unit->name, answer});
  unit->name = answer;
  mGridControl->SetGridCellText(row, 0, answer);
}

// ---- cell edits ------------------------------------------------------------------

void dlgCustSU::mGridControl_DataChanged(std::int32_t row, std::int32_t col,
                                         const std::string& oldText, const std::string& newText) {
  if (filling_) return;
  // The handler writes to cells itself, to restore old text or redraw the grid; the flag keeps
  // those writes from being handled as further edits.
  const ole::ScopedValue filling(filling_, true);
  if (col == 0) {
    if (newText == oldText) return;
    // An empty name changes nothing.
    if (newText.empty()) return mGridControl->SetGridCellText(row, col, oldText);
    if (IsNewUnitEntry(newText) || FindUnit(newText)) {
      Refuse(str::kUnitNameExists, str::kRenameUnitTypeTitle);
      return mGridControl->SetGridCellText(row, col, oldText);
    }
    // Typing over the "new unit" text creates a unit, with multiplier 1 and offset 0, where any
    // other old text means a rename.
    if (oldText == LoadResString(str::kNewUnit)) return NewUnit(newText);
    if (Unit* unit = FindUnit(oldText)) {
      renames_.push_back({true, current_, unit->name, newText});
      unit->name = newText;
    }
    return;
  }
  if (col != 1 && col != 2) return;
  const std::optional<double> number = ole::ParseNumber(newText);
  // Conversions divide by the multiplier: one that is not above 0 is no factor.
  if (!number || (col == 1 && *number <= 0)) {
    Refuse(col == 1 ? str::kMultiplierNotNumeric : str::kOffsetNotNumeric,
           str::kRenameUnitTypeTitle, newText);
    return mGridControl->SetGridCellText(row, col, oldText);
  }
  // The unit is found by the name in its row's first cell, which name edits keep in step with the
  // working copy.
  if (Unit* unit = FindUnit(mGridControl->GetGridCellText(row, 0)))
    (col == 1 ? unit->multiplier : unit->offset) = *number;
}

// ---- OK --------------------------------------------------------------------------

void dlgCustSU::cmdOK_Click() {
  // Must run before SaveUnits, because a cell edit reaches the working copy only through the grid
  // control's DataChanged event.
  mGridControl->ValidateControl();
  try {
    SaveUnits();
  } catch (const std::exception& e) {
    // What was written stays written; the working copy stays for another try.
    (void)ShowMessage(DescriptionOf(e), kWarning);
    return;
  }
  Unload();
}

// Renames first, so that the types written next find their field
// definitions under the new names; deletions last, and only of names no
// type of the working copy has, so a failure on the way loses no type kept.
void dlgCustSU::SaveUnits() {
  ledgery::CLedgery& database = Database();
  // Each rename leaves the log only after its call has succeeded. If the second of three fails,
  // the first is gone, and another OK resumes with the second and does not repeat the first.
  while (!renames_.empty()) {
    const Rename& rename = renames_.front();
    if (rename.unit)
      database.RenameUnit(rename.type, rename.oldName, rename.newName);
    else
      database.RenameUnitType(rename.oldName, rename.newName);
    renames_.erase(renames_.begin());
  }
  for (UnitType& type : types_) {
    ole::Collection units;
    for (const Unit& unit : type.units) {
      auto made = std::make_shared<ledgery::cUnit>();
      made->SetName(unit.name);
      made->SetMultiplier(unit.multiplier);
      made->SetOffset(unit.offset);
      // The unit's name is also its key in the collection, which is one reason the edit handlers
      // refuse names that differ only in case.
      units.Add(ole::Variant(made), unit.name);
    }
    database.SetUnitType(type.name, units);
    // Once the type is written the database knows it by its present names. Recording that at once
    // keeps the usage checks right if a later step fails and the dialog stays open.
    type.loadedName = type.name;
    for (Unit& unit : type.units) unit.loadedName = unit.name;
  }
  while (!deleted_.empty()) {
    // A logged name can be in use again, for example when A was renamed to B and then back to A. A
    // is then found and left alone, while B is deleted.
    if (!FindType(deleted_.front())) database.DeleteUnitType(deleted_.front());
    deleted_.erase(deleted_.begin());
  }
  Project().WriteProjectSettings(intelligentTagsOn_, reuseTags_,
                                 Get<CheckBox>("chkChangeUnits").Value() == forms::vbChecked);
}

}  // namespace formbay
