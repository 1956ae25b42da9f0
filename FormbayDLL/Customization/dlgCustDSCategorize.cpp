/*
 * Edits the assignment of datasheets to categories on working copies and writes it to the project
 * at the end. ShowDialog drives one run: LoadCategories fills categories_, the handlers change it
 * and deleted_ while the modal form is open, and SaveCategories writes both back unless the user
 * cancelled. The list box is a flat picture of categories_, rebuilt by FillCombinedList after each
 * change, and lineKeys_ leads from its lines back to the entries. The selection is kept as
 * positions counted from 1, so it is valid only until the next rebuild.
 */
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"

#include <algorithm>

#include "Automation/Collection.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/ListBox.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kHelpCategorize = 1047;
constexpr std::int32_t kHelpNewDatasheets = 1062;
constexpr const char* kIndent = "      ";  // six spaces before a datasheet's line

// Both numbers count from 1, and datasheet 0 stands for the category's own line: "2.0" is the
// second category, "2.3" its third datasheet.
std::string LineKey(std::size_t category, std::size_t datasheet) {
  return std::to_string(category) + "." + std::to_string(datasheet);
}

}  // namespace

void dlgCustDSCategorize::Build() {
  using namespace forms;
  FixedDialog(*this, "Categorize Datasheets ", 3990, 3840);

  Add<Label>("Label2")->Caption("&Categories && Datasheets:");
  Get<Label>("Label2").Move(120, 120, 2172, 252);
  auto list = Add<ListBox>("lstCombined");
  list->Move(120, 360, 2172, 1620);
  list->Click.Connect([this] { lstCombined_Click(); });
  auto newCategory = Add<CommandButton>("cmdNew");
  newCategory->Caption("&New Category...");
  newCategory->Move(2520, 360, 1332, 375);
  newCategory->Click.Connect([this] { cmdNew_Click(); });
  auto deleteCategory = Add<CommandButton>("cmdDelete");
  deleteCategory->Caption("&Delete Category");
  deleteCategory->Move(2520, 840, 1332, 375);
  deleteCategory->Enabled(false);
  deleteCategory->Click.Connect([this] { cmdDelete_Click(); });
  auto moveLabel = Add<Label>("lblMove");
  moveLabel->Caption("&Move to Category: ");
  moveLabel->Move(120, 2400, 3612, 252);
  auto move = Add<ComboBox>("cmbMove");
  move->Style(vbComboDropdownList);
  move->Move(120, 2640, 2172, 288);
  move->Click.Connect([this] { cmbMove_Click(); });

  auto dark = Add<Line>("Line6");
  dark->Points(120, 3240, 3852, 3240);
  dark->BorderColor(kSysInactiveTitle);
  auto light = Add<Line>("Line5");
  light->Points(120, 3252, 3852, 3252);
  light->BorderColor(kSysWindowBackground);

  AddHelpButton(*this, *this, 120, 3360, [this] { return HelpTopic(); });
  AddOkCancelButtons(
      *this, 1440, 3360, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });
}

void dlgCustDSCategorize::Form_Load() { corva::SetProperFont(*this); }

std::int32_t dlgCustDSCategorize::HelpTopic() const {
  return showNewDSOnly_ ? kHelpNewDatasheets : kHelpCategorize;
}

void dlgCustDSCategorize::ShowDialog(bool showNewDSOnly) {
  // Only cmdCancel_Click sets this to true, so closing the form in another way counts as OK.
  cancelled_ = false;
  showNewDSOnly_ = showNewDSOnly;
  try {
    LoadCategories();
    Show(forms::vbModal);
    if (!cancelled_) {
      // The save comes before the refresh command, so that the explorer can show the new
      // assignments.
      SaveCategories();
      if (!showNewDSOnly_) CommandHandler().DoCommand(KSCmd_RefreshExplorer, nullptr, KS_DoLast);
    }
  } catch (...) {
    // The form object outlives this call, so the working lists are emptied on the failure path too
    // before the exception goes on to the caller.
    ReleaseLists();
    throw;
  }
  ReleaseLists();
}

void dlgCustDSCategorize::LoadCategories() {
  using namespace forms;
  Load();
  Get<CommandButton>("cmdDelete").Enabled(false);
  auto& move = Get<ComboBox>("cmbMove");
  move.Enabled(false);
  move.BackColor(kSysButtonFace);
  move.Clear();
  Get<Label>("lblMove").Enabled(false);
  Caption(LoadResString(showNewDSOnly_ ? str::kNewDatasheetsCaption : str::kCategorizeCaption));
  HelpContextID(HelpTopic());

  categories_.clear();
  const std::string uncategorized = LoadResString(str::kUncategorized);
  for (const std::string& name : Project().GetCategoryList()) {
    Category category{name, {}};
    // In the new-datasheets mode the other categories are still listed, because they are the
    // targets of a move, but their datasheets are not read. An empty entry there does not mean
    // that the category is empty in the project; SelectCategoryLine and SaveCategories allow for
    // this.
    if (!showNewDSOnly_ || ole::EqualsNoCase(name, uncategorized))
      category.datasheets = Project().GetDSByCat(name);
    categories_.push_back(std::move(category));
  }
  std::string toSelect;
  if (showNewDSOnly_)
    if (const Category* found = Find(uncategorized); found && !found->datasheets.empty())
      toSelect = found->datasheets.front();
  FillCombinedList(toSelect);
  deleted_.clear();
}

void dlgCustDSCategorize::FillCombinedList(const std::string& nameToSelect) {
  auto& list = Get<forms::ListBox>("lstCombined");
  list.Clear();
  lineKeys_.clear();
  std::int16_t select = -1;
  for (std::size_t c = 0; c < categories_.size(); ++c) {
    const Category& category = categories_[c];
    list.AddItem(category.name);
    // One key is stored per list line, in the same order, because SelectListLine looks the key up
    // by line number. Two categories, the first with two datasheets, give "1.0", "1.1", "1.2",
    // "2.0".
    lineKeys_.push_back(LineKey(c + 1, 0));
    // The comparison is exact and a later match replaces an earlier one: if a category and a
    // datasheet below it share the name, the datasheet's line is selected.
    if (category.name == nameToSelect) select = list.NewIndex();
    for (std::size_t d = 0; d < category.datasheets.size(); ++d) {
      list.AddItem(kIndent + category.datasheets[d]);
      lineKeys_.push_back(LineKey(c + 1, d + 1));
      if (category.datasheets[d] == nameToSelect) select = list.NewIndex();
    }
  }
  // Nothing is selected now: no earlier line stays the one the buttons act on.
  NoLineSelected();
  // The selected positions stay 0 until the list's Click leads to SelectListLine, which sets them
  // from the new keys.
  if (select >= 0) list.ListIndex(select);
}

void dlgCustDSCategorize::lstCombined_Click() {
  const std::int16_t line = Get<forms::ListBox>("lstCombined").ListIndex();
  if (line >= 0) SelectListLine(line);
}

void dlgCustDSCategorize::SelectListLine(std::int16_t line) {
  const std::string& key = lineKeys_.at(static_cast<std::size_t>(line));
  // The key splits at the point: "2.3" gives category 2 and datasheet 3, "2.0" gives category 2
  // and no datasheet.
  const std::size_t point = key.find('.');
  selectedCategory_ = static_cast<std::int16_t>(std::stoi(key.substr(0, point)));
  selectedDatasheet_ = static_cast<std::int16_t>(std::stoi(key.substr(point + 1)));
  if (selectedDatasheet_ != 0)
    SelectDatasheetLine();
  else
    SelectCategoryLine();
}

void dlgCustDSCategorize::SelectDatasheetLine() {
  using namespace forms;
  // Positions count from 1 and the vectors from 0, hence the subtraction. A position outside the
  // vector makes at() throw.
  const Category& own = categories_.at(selectedCategory_ - 1);
  const std::string& datasheet = own.datasheets.at(selectedDatasheet_ - 1);
  Get<CommandButton>("cmdDelete").Enabled(false);
  auto& move = Get<ComboBox>("cmbMove");
  move.Enabled(true);
  move.BackColor(kSysWindowBackground);
  auto& label = Get<Label>("lblMove");
  label.Enabled(true);
  label.Caption(LoadResString(str::kMoveDatasheet) + datasheet + LoadResString(str::kToCategory));
  move.Clear();
  // The datasheet's own category is left out as a target: with three categories and the second
  // selected, the first and third are offered.
  for (std::size_t c = 0; c < categories_.size(); ++c)
    if (c != static_cast<std::size_t>(selectedCategory_ - 1)) move.AddItem(categories_[c].name);
}

void dlgCustDSCategorize::SelectCategoryLine() {
  using namespace forms;
  const Category& category = categories_.at(selectedCategory_ - 1);
  // Only a category without datasheets can be deleted. The mode is tested as well, since in the
  // new-datasheets mode an entry can be empty merely because its datasheets were not read.
  Get<CommandButton>("cmdDelete").Enabled(category.datasheets.empty() && !showNewDSOnly_);
  auto& move = Get<ComboBox>("cmbMove");
  move.Enabled(false);
  move.BackColor(kSysButtonFace);
  auto& label = Get<Label>("lblMove");
  label.Enabled(false);
  label.Caption(LoadResString(str::kMoveToCategory));
}

void dlgCustDSCategorize::NoLineSelected() {
  selectedCategory_ = 0;
  selectedDatasheet_ = 0;
  Get<forms::CommandButton>("cmdDelete").Enabled(false);
  auto& move = Get<forms::ComboBox>("cmbMove");
  move.Clear();
  move.Enabled(false);
  move.BackColor(forms::kSysButtonFace);
  Get<forms::Label>("lblMove").Enabled(false);
}

void dlgCustDSCategorize::cmbMove_Click() {
  auto& move = Get<forms::ComboBox>("cmbMove");
  const std::string target = move.Text();
  // Without a selected datasheet the positions below would become -1, so nothing is moved.
  if (target.empty() || selectedDatasheet_ == 0) return;
  Category* to = Find(target);
  if (!to) return;
  std::vector<std::string>& from = categories_.at(selectedCategory_ - 1).datasheets;
  // This has to be a copy: the erase shifts or destroys the string in the vector, while the name
  // is still needed for the new category and for the selection.
  const std::string datasheet = from.at(selectedDatasheet_ - 1);
  from.erase(from.begin() + (selectedDatasheet_ - 1));
  to->datasheets.push_back(datasheet);
  // The datasheet is now last in its new category; the rebuild finds it by name and selects it
  // there.
  FillCombinedList(datasheet);
  Get<forms::ListBox>("lstCombined").SetFocus();
}

void dlgCustDSCategorize::cmdNew_Click() {
  // The number is the count plus one, so four categories propose 5. After deletions that name can
  // already be in use, which the test in the loop catches.
  const std::string proposal =
      LoadResString(str::kNewCategoryProposal) + std::to_string(categories_.size() + 1);
  const std::string uncategorized = LoadResString(str::kUncategorized);
  for (;;) {
    std::string name;
    try {
      // If the input box fails, the error is logged and the name stays empty, which ends the
      // command just as an empty answer does.
      name = ShowInputBox(LoadResString(str::kNewCategoryPrompt),
                          LoadResString(str::kNewCategoryTitle), proposal);
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, DescriptionOf(e), "dlgCustDSCategorize::cmdNew_Click");
    }
    if (name.empty()) return;
    if (ole::EqualsNoCase(name, uncategorized)) {
      (void)ShowMessage(LoadResString(str::kCategoryNameReserved), kMbOkOnly | kMbInformation);
      continue;
    }
    // Letter case is ignored, so "Sales" rules out "sales". Names have to stay distinct in this
    // way because cmbMove_Click finds its target by name alone.
    if (Find(name)) {
      (void)ShowMessage(LoadResString(str::kCategoryNameTaken), kMbOkOnly | kMbInformation);
      continue;
    }
    categories_.push_back({name, {}});
    // A category deleted in this dialog and made again is no longer to be
    // deleted: the save would otherwise drop it with what was moved into it.
    std::erase_if(deleted_, [&](const std::string& gone) { return ole::EqualsNoCase(gone, name); });
    FillCombinedList(name);
    return;
  }
}

void dlgCustDSCategorize::cmdDelete_Click() {
  // The conditions behind the button's enabled state are tested again before the position is used;
  // a category of 0 would wrap to a huge index below.
  if (showNewDSOnly_ || selectedCategory_ == 0 || selectedDatasheet_ != 0) return;
  const std::size_t at = static_cast<std::size_t>(selectedCategory_ - 1);
  if (at >= categories_.size() || !categories_[at].datasheets.empty()) return;
  // The neighbour to select is picked by name before the erase shifts the positions. Of three
  // categories, deleting the second selects the third, deleting the third selects the second, and
  // deleting the only one selects nothing.
  std::string next;
  if (at + 1 < categories_.size())
    next = categories_[at + 1].name;
  else if (at > 0)
    next = categories_[at - 1].name;
  deleted_.push_back(categories_[at].name);
  categories_.erase(categories_.begin() + static_cast<std::ptrdiff_t>(at));
  FillCombinedList(next);
}

bool dlgCustDSCategorize::UncategorizedLeft() const {
  const std::string uncategorized = LoadResString(str::kUncategorized);
  for (const Category& category : categories_)
    if (ole::EqualsNoCase(category.name, uncategorized) && !category.datasheets.empty())
      return true;
  return false;
}

// In the new-datasheets mode, leaving datasheets in "Uncategorized" is
// asked first; only Yes leaves.
bool dlgCustDSCategorize::MayLeave() const {
  // The tests run from left to right, so the question appears only when datasheets are really left
  // over in that mode. Both OK and Cancel ask it, and the answers No and Cancel keep the dialog
  // open.
  return !showNewDSOnly_ || !UncategorizedLeft() ||
         ShowMessage(LoadResString(str::kUncategorizedLeft) + LoadResString(str::kExitAnyway),
                              kMbYesNoCancel | kMbQuestion) == kIdYes;
}

void dlgCustDSCategorize::cmdOK_Click() {
  if (!MayLeave()) return;
  cancelled_ = false;
  Hide();
}

void dlgCustDSCategorize::cmdCancel_Click() {
  if (!MayLeave()) return;
  cancelled_ = true;
  Hide();
}

void dlgCustDSCategorize::SaveCategories() {
  const std::string uncategorized = LoadResString(str::kUncategorized);
  // An exception skips the rest of the save, is shown to the user and goes no further, so
  // ShowDialog still reaches its refresh and ReleaseLists.
  try {
    for (const Category& category : categories_) {
      if (category.datasheets.empty()) {
        // An empty category is passed on with an empty datasheet name. The new-datasheets mode
        // skips this, as the entry's datasheets may simply not have been read.
        if (!showNewDSOnly_ && !ole::EqualsNoCase(category.name, uncategorized))
          (void)Project().UpdateCategory("", category.name);
        continue;
      }
      for (const std::string& datasheet : category.datasheets)
        (void)Project().UpdateCategory(datasheet, category.name);
    }
    // Deletions go last and in one call: by then the datasheets moved out of a deleted category
    // have been written to their new ones.
    auto names = std::make_shared<ole::Collection>();
    for (const std::string& name : deleted_) names->Add(ole::Variant(name));
    (void)Project().DeleteCategories(ole::Variant(ole::DispatchPtr(names)));
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), kMbOkOnly | kMbExclamation);
  }
}

void dlgCustDSCategorize::ReleaseLists() {
  categories_.clear();
  lineKeys_.clear();
  deleted_.clear();
  selectedCategory_ = 0;
  selectedDatasheet_ = 0;
}

// The pointer leads into categories_ and is valid only until a category is added or erased;
// changing the datasheets inside an entry does not affect it.
dlgCustDSCategorize::Category* dlgCustDSCategorize::Find(const std::string& name) {
  for (Category& category : categories_)
    if (ole::EqualsNoCase(category.name, name)) return &category;
  return nullptr;
}

}  // namespace formbay
