/*
 * Lets the user compose a new list by checking categories or datasheets in a tree and picking from
 * the fields they bring in. Each check updates totalFieldList_, which has an entry per datasheet
 * and field, and shownFields_, which has each field name once and is what fills the list box.
 * Check marks and the order given by the move buttons live in the box alone. OK passes the loaded
 * dialog to the driver set by StartUp, and unloading empties the two field lists, so the driver
 * has to read them first.
 */
#include "FormbayDLL/Lists/dlgCreateList.h"

#include <algorithm>

#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Lists/ICreateListDriver.h"
#include "Forms/Controls/TreeView.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using forms::ListBox;
using forms::TreeNode;
using forms::TreeView;

constexpr std::int32_t kHelpTopic = 1053;
constexpr std::int32_t kAllFields = 0;  // dbAll: every field, the tag field included
constexpr forms::Color kShadow = forms::ToColor(0x80000003u);
constexpr forms::Color kHighlight = forms::ToColor(0x80000005u);

// The datasheet a node stands for: its first child's text, or its own
// (so a category without datasheets names none that exists).
std::string DatasheetOf(const TreeNode& node) {
  return node.Child() ? node.Child()->Text() : node.Text();
}

// The fields of a datasheet; none when they cannot be read.
std::vector<std::string> FieldsOf(const DialogsPart& part, const std::string& datasheet) {
  // A read that throws counts as no fields, so checking a category goes on with its other
  // datasheets.
  try {
    return part.Project().GetFieldList(kAllFields, datasheet);
  } catch (const std::exception&) {
    return {};
  }
}

// Compares exactly and appends at the end, so a repeated name keeps its first position.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

bool dlgCreateList::IsParentNode(const forms::TreeNode& node) { return node.Children() > 0; }

void dlgCreateList::Build() {
  using namespace forms;
  FixedDialog(*this, "New List", 6765, 4920);
  const auto label = [this](const char* name, const char* caption, std::int32_t top,
                            std::int32_t width) {
    const auto l = Add<Label>(name);
    l->Caption(caption);
    l->Move(120, top, width, 252);
  };
  label("Label1", "List &Name:", 160, 852);
  Add<TextBox>("txtFilename")->Move(1320, 120, 2775, 285);
  label("Label2", "&Sheet Format:", 565, 1215);
  const auto based = Add<ComboBox>("cmbBasedOn");
  based->Style(vbComboDropdownList);
  based->Move(1320, 525, 2775, 288);
  label("Label3", "&Categories && Datasheets:", 1080, 2052);

  const auto tree = Add<TreeView>("TreeView1");
  tree->Checkboxes(true);
  tree->Move(120, 1440, 2172, 2652);
  tree->NodeCheck.Connect([this](TreeNode& node) { TreeView1_NodeCheck(node); });
  // A collapse is answered by expanding again, and so is a double click, which would otherwise
  // toggle a node.
  tree->Collapse.Connect([this](TreeNode&) { ExpandAll(); });
  tree->DblClick.Connect([this] { ExpandAll(); });

  const auto frame = Add<Frame>("Frame1");
  frame->Caption("Choose fields");
  frame->Move(2520, 1080, 4095, 3015);
  // Positions of contained controls count from the frame's corner: the field list at left 240 sits
  // 240 to the right of the frame's edge at 2520.
  const auto inFrame = [&frame](const std::shared_ptr<forms::Control>& control) {
    control->Container(frame.get());
  };
  const auto fields = Add<ListBox>("lstFields");
  inFrame(fields);
  fields->Style(vbListBoxCheckbox);
  fields->Move(240, 360, 2295, 2085);
  const auto selected = Add<CheckBox>("chkSelFields");
  inFrame(selected);
  selected->Caption("S&how selected fields only");
  selected->Move(240, 2640, 2415, 255);
  selected->Click.Connect([this] { chkSelFields_Click(); });
  const auto button = [&](const char* name, const char* caption, std::int32_t top,
                          std::function<void()> click) {
    const auto b = AddButton(*this, name, caption, 2760, top);
    inFrame(b);
    b->Click.Connect(std::move(click));
  };
  button("cmdSelectAll", "Select &All", 360, [this] { SetAllChecks(true); });
  button("cmdUnSelectAll", "D&eselect All", 840, [this] { SetAllChecks(false); });
  button("cmdMoveUp", "&Move &Up", 1440, [this] { MoveCurrent(-1); });
  button("cmdMoveDown", "Move &Down", 1920, [this] { MoveCurrent(1); });

  const auto line = [this](const char* name, forms::Color color, std::int32_t x1, std::int32_t y,
                           std::int32_t x2, Control* container) {
    const auto l = Add<Line>(name);
    if (container) l->Container(container);
    l->BorderColor(color);
    l->Points(x1, y, x2, y);
  };
  line("Line1", kShadow, 120, 4320, 6615, nullptr);
  line("Line2", kHighlight, 120, 4332, 6615, nullptr);
  line("Line3", kShadow, 2760, 1320, 3915, frame.get());
  line("Line4", kHighlight, 2760, 1335, 3915, frame.get());

  AddHelpButton(*this, *this, 120, 4440, [] { return kHelpTopic; });
  AddOkCancelButtons(
      *this, 4200, 4440, [this] { cmdOK_Click(); }, [this] { Unload(); });
  // No button answers the Escape key.
  Get<CommandButton>("cmdCancel").Cancel(false);
  HelpContextID(kHelpTopic);
}

void dlgCreateList::Form_Load() {
  corva::SetProperFont(*this);
  auto& based = Get<forms::ComboBox>("cmbBasedOn");
  based.Clear();
  based.AddItem(LoadResString(str::kNone));
  for (const std::string& name : Project().GetDocListByType(corva::pidDocTypeSheetFormat))
    based.AddItem(name);
  // Index 0 exists even in a project without sheet formats, because the "None" entry is added
  // unconditionally.
  based.ListIndex(0);

  forms::TreeNodes& nodes = Get<TreeView>("TreeView1").Nodes();
  nodes.Clear();
  const std::vector<std::string> categories = Project().GetCategoryList();
  for (std::size_t c = 0; c < categories.size(); ++c) {
    // Datasheet numbers restart at 0 in each category, so a node's key carries the category key as
    // well: the second datasheet of the first category is "Datasheet1 Cat0". Node keys have to be
    // unique in the tree.
    const std::string category = "Cat" + std::to_string(c);
    TreeNode* last = &nodes.Add(ole::Variant(), forms::tvwLast, category, categories[c]);
    const std::vector<std::string> datasheets = Project().GetDSByCat(categories[c]);
    for (std::size_t d = 0; d < datasheets.size(); ++d)
      last = &nodes.Add(ole::Variant(category), forms::tvwChild,
                        "Datasheet" + std::to_string(d) + " " + category, datasheets[d]);
    // Making the last child visible expands its category, so the tree opens fully expanded. In a
    // category without datasheets, last is still the category node.
    last->EnsureVisible();
  }
}

// Starts the next loading with empty lists. Whatever needs TotalFieldList has to read it before
// the dialog unloads.
void dlgCreateList::Form_Unload(bool&) {
  totalFieldList_.clear();
  shownFields_.clear();
}

// The modal Show returns once the dialog has closed, so the driver is held just that long. It is
// not owned and has to outlive this call.
void dlgCreateList::StartUp(ICreateListDriver* driver) {
  driver_ = driver;
  Show(forms::vbModal);
  driver_ = nullptr;
}

void dlgCreateList::ExpandAll() {
  for (TreeNode* node : Get<TreeView>("TreeView1").Nodes().InDisplayOrder())
    if (node->Children() > 0) node->Expanded(true);
}

void dlgCreateList::TreeView1_NodeCheck(TreeNode& node) {
  // A category passes its own state to its datasheets and updates the fields for each of them. A
  // category without datasheets is not a parent node and takes the single-node path below.
  if (IsParentNode(node)) {
    const bool checked = node.Checked();
    shownFields_.clear();
    // The RemoveDatasheetFields calls that follow refill the box from what totalFieldList_ still
    // holds, so fields of datasheets checked in other categories come back.
    if (!checked) Get<ListBox>("lstFields").Clear();
    for (TreeNode* datasheet : node.ChildNodes()) {
      datasheet->Checked(checked);
      if (checked)
        AddDatasheetFields(*datasheet);
      else
        RemoveDatasheetFields(*datasheet);
    }
    // All datasheets now agree with the category, so the grey that marks a partial choice is taken
    // away.
    node.BackColor(forms::kColorWhite);
    return;
  }
  if (node.Checked())
    AddDatasheetFields(node);
  else
    RemoveDatasheetFields(node);
  // Null for a top-level node, such as a category without datasheets. The background changes just
  // for a checked category, as an unchecked one promises nothing about its datasheets.
  TreeNode* category = node.Parent();
  if (category && category->Checked())
    category->BackColor(node.Checked() ? forms::kColorWhite : forms::kColorLightGrey);
}

// The two lists treat a shared field differently: if datasheets Pump and Valve both have a field
// Size, totalFieldList_ gets "Pump.Size" and "Valve.Size", while shownFields_ gets one Size.
void dlgCreateList::AddDatasheetFields(const TreeNode& node) {
  const std::string datasheet = DatasheetOf(node);
  for (const std::string& field : FieldsOf(*this, datasheet)) {
    const std::string key = datasheet + "." + field;
    const bool known = std::any_of(totalFieldList_.begin(), totalFieldList_.end(),
                                   [&](const FieldEntry& entry) { return entry.first == key; });
    if (!known) totalFieldList_.emplace_back(key, field);
    // A field the total list has already (its datasheet was checked before
    // its category) is offered all the same.
    AddOnce(shownFields_, field);
  }
  FillFields();
}

void dlgCreateList::RemoveDatasheetFields(const TreeNode& node) {
  const std::string datasheet = DatasheetOf(node);
  for (const std::string& field : FieldsOf(*this, datasheet)) {
    const std::string key = datasheet + "." + field;
    std::erase_if(totalFieldList_, [&](const FieldEntry& entry) { return entry.first == key; });
  }
  // The names are derived again from the remaining entries instead of being erased one by one,
  // because another checked datasheet may still supply the same field: with "Pump.Size" gone and
  // "Valve.Size" left, Size stays on offer.
  shownFields_.clear();
  for (const FieldEntry& entry : totalFieldList_) AddOnce(shownFields_, entry.second);
  FillFields();
}

// Builds the box anew in the order of shownFields_. The entries start unchecked, as shownFields_
// holds names without marks.
void dlgCreateList::FillFields() {
  auto& list = Get<ListBox>("lstFields");
  list.Clear();
  for (const std::string& field : shownFields_) list.AddItem(field);
}

// Checking the box saves the whole list and leaves the marked entries; unchecking it brings the
// saved list back. With A and C marked out of A, B and C, the short list is A, C, and the restored
// one is A, B, C with the saved marks.
void dlgCreateList::chkSelFields_Click() {
  auto& list = Get<ListBox>("lstFields");
  if (Get<forms::CheckBox>("chkSelFields").Value() == forms::vbChecked) {
    savedFields_.clear();
    std::vector<std::string> checked;
    // The marks have to be copied out before Clear, since the list box is the one place that holds
    // them.
    for (std::int16_t i = 0; i < list.ListCount(); ++i) {
      savedFields_.push_back({list.List(i), list.Selected(i)});
      if (list.Selected(i)) checked.push_back(list.List(i));
    }
    list.Clear();
    for (std::int16_t i = 0; i < static_cast<std::int16_t>(checked.size()); ++i) {
      list.AddItem(checked[static_cast<std::size_t>(i)]);
      // Entries added to the cleared box are unmarked, so each mark is set again at the index the
      // entry has just taken.
      list.Selected(i, true);
    }
    return;
  }
  list.Clear();
  for (std::int16_t i = 0; i < static_cast<std::int16_t>(savedFields_.size()); ++i) {
    const SavedField& record = savedFields_[static_cast<std::size_t>(i)];
    list.AddItem(record.name);
    list.Selected(i, record.selected);
  }
}

void dlgCreateList::SetAllChecks(bool on) {
  auto& list = Get<ListBox>("lstFields");
  // An empty list starts the loop at -1, so nothing is touched.
  for (std::int16_t i = static_cast<std::int16_t>(list.ListCount() - 1); i >= 0; --i)
    list.Selected(i, on);
  list.Refresh();
}

// Swaps the current entry with its neighbour, text and mark together; step is -1 for up and 1 for
// down. Just the box is reordered, while totalFieldList_ and shownFields_ keep their order.
void dlgCreateList::MoveCurrent(int step) {
  auto& list = Get<ListBox>("lstFields");
  const int current = list.ListIndex();
  const int other = current + step;
  // Covers no current entry (index -1) and both ends: in a list of three, moving entry 0 up gives
  // -1 and moving entry 2 down gives 3, and both are ignored.
  if (current < 0 || other < 0 || other >= list.ListCount()) return;
  const auto a = static_cast<std::int16_t>(current);
  const auto b = static_cast<std::int16_t>(other);
  // Entry a is overwritten first, so its text and mark are kept aside for b.
  const std::string text = list.List(a);
  const bool mark = list.Selected(a);
  list.List(a, list.List(b));
  list.Selected(a, list.Selected(b));
  list.List(b, text);
  list.Selected(b, mark);
  // The current entry follows the moved one, so repeated clicks carry the same field further.
  list.ListIndex(b);
}

void dlgCreateList::cmdOK_Click() {
  // AcceptList has to run before Unload, which empties totalFieldList_. Without a driver, or when
  // it returns false, the dialog stays open with its choices intact.
  if (driver_ && driver_->AcceptList(*this)) Unload();
}

}  // namespace formbay
