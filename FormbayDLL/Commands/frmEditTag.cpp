/*
 * Edits a component's tag number, either as plain text or through a grid whose columns are the
 * fields of the tag expression. LaunchDialog lays out the form, fills it, shows it modally and,
 * after OK, copies the text or the grid values back into the object's fields. In the grid, row 0
 * holds field names, row 1 units and row 2 values, with the resulting tag in column 0 of row 2.
 * Each grid change recalculates that tag through the expression and, where needed, the database
 * counter.
 */
#include "FormbayDLL/Commands/frmEditTag.h"

#include <algorithm>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using forms::CommandButton;
using forms::FlexGrid;
using forms::Label;
using forms::OptionButton;
using forms::TextBox;

constexpr std::int32_t kHelpTopic = 1054;
constexpr std::int32_t kColumnWidth = 1400;
// Separates the values in the counter keys that FillTagGrid and CounterKey build.
constexpr char kTab = '\t';

// The layouts' sizes and places: window, button row, the buttons' lefts,
// the label and the text box.
struct Layout {
  std::int32_t width, height, buttonTop, help, customize, ok, cancel;
  std::int32_t labelLeft, labelTop, textLeft, textTop;
};
constexpr Layout kPlain = {4734, 1824, 960, 120, 735, 2130, 3380, 360, 270, 1560, 240};
constexpr Layout kIntelligent = {5952, 3984, 3120, 120, 1965, 3360, 4610, 360, 2430, 1560, 2400};

}  // namespace

void frmEditTag::Build() {
  using namespace forms;
  FixedDialog(*this, "Edit Tag Number ", kIntelligent.width, kIntelligent.height);

  const char* options[] = {"&Use intelligent tag for this component",
                           "&Override intelligent tag for this component"};
  // Index 0 chooses the intelligent tag and 1 the override; the click handler receives the same
  // index.
  for (std::int16_t i = 0; i < 2; ++i) {
    auto option = Add<OptionButton>("optOverride", i);
    option->Caption(options[i]);
    option->Move(120, i == 0 ? 240 : 1920, 4000, 252);
    option->Click.Connect([this, i] { OptOverride_Click(i); });
  }
  // The grid, the drop button and the list are handed together to the grid control in
  // BuildTagGrid, which is why the last two start hidden.
  Add<FlexGrid>("FlexGrid");
  Add<CommandButton>("cmdDropButton")->Visible(false);
  auto dropDown = Add<ComboBox>("cmbDropDown");
  dropDown->Style(vbComboDropdownList);
  dropDown->Visible(false);
  auto noFields = Add<Label>("lblNoFields");
  noFields->Caption("There are no editable fields which make up this tag.");
  noFields->Move(2040, 1140);
  // Double separators: a line in the inactive-title colour, one in the window colour below it.
  std::int16_t line = 1;
  // Three separators of two lines each give Line1 to Line6, the names SetupForm walks to show or
  // hide them.
  for (const std::int32_t y : {360, 2040, 3000}) {
    auto dark = Add<Line>("Line" + std::to_string(line++));
    dark->Points(120, y, 5750, y);
    dark->BorderColor(kSysInactiveTitle);
    auto light = Add<Line>("Line" + std::to_string(line++));
    light->Points(120, y + 12, 5750, y + 12);
    light->BorderColor(kSysWindowBackground);
  }
  Add<Label>("lblPlainTag")->Caption("&Tag Number:");
  auto text = Add<TextBox>("txtOverride");
  text->Move(0, 0, 2895, 288);
  text->GotFocus.Connect([this] { TxtOverride_GotFocus(); });

  // The buttons' places follow the layout (SetupForm).
  AddHelpButton(*this, *this, 0, 0, [] { return kHelpTopic; });
  AddButton(*this, "cmdCustomize", "&Customize...", 0, 0)->Click.Connect([this] { Customize(); });
  // Hiding keeps the form loaded, so LaunchDialog can still read the controls once Show returns.
  AddButton(*this, "cmdOK", "OK", 0, 0)->Click.Connect([this] {
    result_ = kConfirmed;
    Hide();
  });
  AddButton(*this, "cmdCancel", "Cancel", 0, 0)->Click.Connect([this] {
    result_ = kCancelled;
    Hide();
  });
}

void frmEditTag::Form_Load() {
  corva::SetProperFont(*this);
}

void frmEditTag::Form_Unload(bool&) {
  // The connection belongs to the grid control's event, so it is dropped before the control is
  // destroyed.
  gridChanged_ = {};
  grid_.reset();
}

// The fields that the set-up reads, such as plainTag_, fieldInfos_ and fieldValues_, must describe
// the tag before this call. After OK, either overrideTag_ or fieldValues_ is updated; any other
// result leaves both as they were.
std::int16_t frmEditTag::LaunchDialog(const std::shared_ptr<ledgery::CTagExpression>& tagExpression) {
  expression_ = tagExpression;
  // Closing the window without a button therefore counts as Cancel.
  result_ = kCancelled;
  SetupForm();
  Show(forms::vbModal);
  // Form_Unload destroys grid_, so the values may be read only while the form is still loaded.
  if (result_ == kConfirmed && IsLoaded()) {
    if (plainTag_ || overrideStatus_) {
      overrideTag_ = Get<TextBox>("txtOverride").Text();
    } else {
      const auto& grid = Get<FlexGrid>("FlexGrid");
      // Column c belongs to fieldValues_[c - 1]. The loop stops at the shorter of the two, so
      // neither is read past its end.
      for (std::int32_t c = 1; c < grid.Cols() && c <= static_cast<std::int32_t>(fieldValues_.size());
           ++c)
        fieldValues_[c - 1] = grid_->GetGridCellText(2, c);
    }
  }
  return result_;
}

void frmEditTag::SetupForm() {
  HelpContextID(kHelpTopic);
  Get<CommandButton>("cmdDropButton").Visible(false);
  Get<forms::ComboBox>("cmbDropDown").Visible(false);
  const bool intelligent = !plainTag_;
  Get<FlexGrid>("FlexGrid").Visible(intelligent);
  Get<Label>("lblNoFields").Visible(intelligent);
  Get<OptionButton>("optOverride", 0).Visible(intelligent);
  Get<OptionButton>("optOverride", 1).Visible(intelligent);
  for (int i = 1; i <= 6; ++i) Get<forms::Line>("Line" + std::to_string(i)).Visible(intelligent);
  // This decides the button for a plain tag; for an intelligent one OptOverride_Click sets it
  // again according to the chosen option.
  Get<CommandButton>("cmdCustomize").Enabled(Project().IntelligentTagsOn());

  const Layout& l = intelligent ? kIntelligent : kPlain;
  Move(Left(), Top(), l.width, l.height);
  Get<CommandButton>("cmdHelp").Move(l.help, l.buttonTop);
  Get<CommandButton>("cmdCustomize").Move(l.customize, l.buttonTop);
  Get<CommandButton>("cmdOK").Move(l.ok, l.buttonTop);
  Get<CommandButton>("cmdCancel").Move(l.cancel, l.buttonTop);
  Get<Label>("lblPlainTag").Move(l.labelLeft, l.labelTop);
  Get<TextBox>("txtOverride").Move(l.textLeft, l.textTop);

  // A plain tag has no fields to edit, so the grid is neither built nor filled.
  if (!intelligent) {
    Get<TextBox>("txtOverride").Text(overrideTag_);
    return;
  }
  BuildTagGrid();
  auto& option = Get<OptionButton>("optOverride", overrideStatus_ ? 1 : 0);
  // The click handler must run once in either case. Selecting an option that is off is left to
  // raise Click, while one already on would not change, so the handler is called directly.
  if (option.Value()) {
    OptOverride_Click(overrideStatus_ ? 1 : 0);
  } else {
    option.Value(true);
  }
}

void frmEditTag::BuildTagGrid() {
  auto& grid = Get<FlexGrid>("FlexGrid");
  grid_ = std::make_unique<cNewGridControl>(ContextRef());
  grid_->InitializeGridControl(*this, grid, Get<CommandButton>("cmdDropButton"),
                               Get<forms::ComboBox>("cmbDropDown"));
  gridChanged_ = grid_->DataChanged.Connect(
      [this](std::int32_t, std::int32_t, const std::string&, const std::string&) {
        RecalculateTag();
      });
  grid.Option51(false);
  grid.AllowUserResizing(0);
  grid.GridColor(forms::kColorBlack);
  grid.GridColorFixed(forms::kColorBlack);
  grid.GridLinesFixed(forms::flexGridInset);
  grid_->MoveOnEnter(cNewGridControl::kMoveRight);

  const auto n = static_cast<std::int32_t>(fieldInfos_.size());
  // SetupForm showed this label for every intelligent tag; it stays only if there are no fields.
  Get<Label>("lblNoFields").Visible(n == 0);
  // There is one column more than there are fields, for the row titles: 5 fields give 6 columns
  // and take this branch, 3 fields give 4 and take the next. Without fields the title column
  // stands alone.
  if (n + 1 > 4) {
    grid_->SetGridSize(3, n + 1, 2, 1, 0, 4);
  } else if (n >= 1) {
    grid_->SetGridSize(3, n + 1, 2, 1, 0, 0);
  } else {
    grid_->SetGridSize(3, 1, 2, 0, 0, 0);
    grid.GridLines(forms::flexGridInset);
  }
  grid.ColWidth(-1, kColumnWidth);
  grid_->ResizeBehavior(0);
  grid_->ResizeControl(true);
  grid.Move(150, 600);
  // Column -1 addresses all columns, so the title column must be set after it or its left
  // alignment would be overwritten.
  grid.ColAlignment(-1, forms::flexAlignCenterCenter);
  grid.ColAlignment(0, forms::flexAlignLeftCenter);
  grid.FontSize(9);
  grid.GetFont()->bold = false;
  grid_->SkipIndicate(true);

  grid_->SetGridCellText(1, 0, LoadResString(str::kTagNumber));
  FormatCell(grid, 0, 0, true, forms::flexAlignLeftCenter, 8);
  FormatCell(grid, 1, 0, true, forms::flexAlignLeftCenter, 8);
  FormatCell(grid, 2, 0, true, forms::flexAlignLeftCenter, 8);
  const std::string noUnit = LoadResString(str::kNone);
  // The names written to row 0 are more than headings: FillTagGrid, CounterKey and RecalculateTag
  // read them back to tell which field a column holds.
  for (std::int32_t c = 1; c <= n; ++c) {
    const ledgery::cFieldInfo& info = *fieldInfos_[c - 1];
    grid_->SetGridCellText(0, c, info.FieldName());
    grid_->SetGridCellText(1, c, info.DisplayUnit() == noUnit ? std::string() : info.DisplayUnit());
    FormatCell(grid, 0, c, true, forms::flexAlignCenterCenter, 8);
    FormatCell(grid, 1, c, false, forms::flexAlignCenterCenter, 8);
    FormatCell(grid, 2, c, false, forms::flexAlignLeftCenter, 9);
    // Edit types take free text and check types offer True and False; other types offer the
    // entries of the field's own list.
    switch (info.ControlType()) {
      case ledgery::dsEditWU:
      case ledgery::dsEdit:
        grid_->SetGridCellType(2, c, cNewGridControl::kEditBox);
        break;
      case ledgery::dsCheckWU:
      case ledgery::dsCheck:
        grid_->SetGridCellType(2, c, cNewGridControl::kDropDown);
        grid_->SetCellDataList(2, c,
                               ole::Variant(ole::SafeArray::OfStrings(
                                   {LoadResString(str::kTrue), LoadResString(str::kFalse)})));
        break;
      default:
        grid_->SetGridCellType(2, c, cNewGridControl::kDropDown);
        grid_->SetCellDataList(2, c,
                               ole::Variant(ole::SafeArray::OfStrings(SplitList(info.ControlList()))));
        break;
    }
  }
  grid_->SkipIndicate(false);
  // Filling comes first because it sets values_ and initialCounterKey_, which the recalculation
  // uses.
  FillTagGrid();
  RecalculateTag();
  // Puts the cursor on the first value cell; without fields there is no column 1 to select.
  if (n > 0) {
    grid.Row(2);
    grid.Col(1);
  }
}

void frmEditTag::FillTagGrid() {
  values_.clear();
  counterFields_ = expression_->CounterFieldNames();
  // Remembers the counter fields' values as the tag came in. The key must be built exactly as
  // CounterKey builds it, or an untouched tag would look changed. Counter values P and 100 give
  // Tab, P, Tab, 100, Tab.
  initialCounterKey_ = std::string(1, kTab);
  const auto& grid = Get<FlexGrid>("FlexGrid");
  for (std::size_t i = 0; i < fieldValues_.size() && static_cast<std::int32_t>(i) + 1 < grid.Cols();
       ++i) {
    const auto c = static_cast<std::int32_t>(i) + 1;
    grid_->SetGridCellText(2, c, fieldValues_[i]);
    const std::string name = grid_->GetGridCellText(0, c);
    values_[name] = fieldValues_[i];
    if (std::find(counterFields_.begin(), counterFields_.end(), name) != counterFields_.end())
      initialCounterKey_ += fieldValues_[i] + kTab;
  }
}

// The counter fields' values shown, in column order, between Tabs.
std::string frmEditTag::CounterKey() const {
  // The Tabs keep the values apart: 1 and 23 give a different key from 12 and 3, though both would
  // read 123 when simply joined.
  std::string key(1, kTab);
  const auto& grid = const_cast<frmEditTag*>(this)->Get<FlexGrid>("FlexGrid");
  for (std::int32_t c = 1; c < grid.Cols(); ++c) {
    const std::string name = grid_->GetGridCellText(0, c);
    if (std::find(counterFields_.begin(), counterFields_.end(), name) != counterFields_.end())
      key += grid_->GetGridCellText(2, c) + kTab;
  }
  return key;
}

void frmEditTag::RecalculateTag() {
  try {
    const auto& grid = Get<FlexGrid>("FlexGrid");
    for (std::int32_t c = 1; c < grid.Cols(); ++c)
      values_[grid_->GetGridCellText(0, c)] = grid_->GetGridCellText(2, c);
    // The expression takes its values in the order of its own fields; a
    // field without a column keeps its stored value.
    const std::vector<std::string>& fields = expression_->UniqueFieldNames();
    // An expression without fields has no values to pass, and a matrix for it would end at column
    // -1.
    if (!fields.empty()) {
      // One row with a column per field: three fields give columns 0 to 2.
      ole::SafeArray values = ole::SafeArray::Matrix(
          0, 0, 0, static_cast<std::int32_t>(fields.size()) - 1, ole::vtString);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        auto shown = values_.find(fields[i]);
        auto stored = otherValues_.find(fields[i]);
        // The value in the grid wins over the stored one; a field found in neither place is passed
        // as an empty string.
        const std::string value = shown != values_.end()    ? shown->second
                                  : stored != otherValues_.end() ? stored->second
                                                                 : std::string();
        values.Set(0, static_cast<std::int32_t>(i), ole::Variant(value));
      }
      expression_->SetFieldValues(ole::Variant(values));
    }
    // A new counter is worked out only when a counter field differs from its starting value.
    // Changing such a field and then changing it back restores the original counter, so the
    // component does not lose its number.
    if (CounterKey() != initialCounterKey_) {
      (void)Database().CalcTagCounterTemp(*expression_);
    } else {
      expression_->SetCounterValue(originalCounter_);
    }
    // Must follow both the field values and the counter, since the tag text is built from them.
    expression_->CalculateTagNumber();
    grid_->SetGridCellText(2, 0, expression_->SingleLineText());
  } catch (const std::exception& e) {
    // Errors end here as a message, so an edit in the grid does not fail. The tag cell keeps its
    // previous text when the calculation did not finish.
    ShowMessage(DescriptionOf(e), corva::kMbExclamation, Globals().LocNames()->SolutionName());
  }
}

void frmEditTag::OptOverride_Click(std::int16_t index) {
  overrideStatus_ = index == 1;
  auto& text = Get<TextBox>("txtOverride");
  // The option can change while no grid control exists, as before BuildTagGrid or after unloading.
  if (grid_) grid_->Enabled(index == 0);
  Get<CommandButton>("cmdCustomize").Enabled(index == 0 && Project().IntelligentTagsOn());
  // Only the chosen option stays in the TAB order, and the text box joins it just for an override.
  Get<OptionButton>("optOverride", 0).TabStop(index == 0);
  Get<OptionButton>("optOverride", 1).TabStop(index == 1);
  text.TabStop(index == 1);
  // The box is emptied for an intelligent tag, but overrideTag_ is kept, so choosing the override
  // again brings that text back.
  text.Text(index == 1 ? overrideTag_ : std::string());
}

// Focusing the text box chooses the override; its whole text is selected.
void frmEditTag::TxtOverride_GotFocus() {
  // Done before the selection below because the click handler replaces the text, and the selection
  // must cover the new one. In the plain layout the options are hidden and no choice is made.
  if (!plainTag_) Get<OptionButton>("optOverride", 1).Value(true);
  auto& text = Get<TextBox>("txtOverride");
  text.SelStart(0);
  text.SelLength(static_cast<std::int32_t>(text.Text().size()));
}

void frmEditTag::Customize() {
  const std::string prompt = LoadResString(str::kTagExpressionWarning) + expression_->Datasheet() +
                             "\r\n" + LoadResString(str::kProceedQuestion);
  if (ShowMessage(prompt, corva::kMbYesNoCancel | corva::kMbExclamation,
                  LoadResString(str::kCustomizeTagExpression)) != corva::kIdYes)
    return;
  // Reached only after Yes. LaunchDialog returns this result without copying any edited values
  // back, so edits made in the dialog are dropped.
  result_ = kCustomize;
  Hide();
}

}  // namespace formbay
