/*
 * Edits one tag expression object while the dialog is open: a change to the text, the counter's
 * start or its digits goes straight into expression_, and the sample box is then refilled from it.
 * The checked counter fields are the exception, since Confirm stores them on OK. Setting a box by
 * code raises the same events as typing, so loading_ and settingDigits_ tell the handlers which
 * changes come from the dialog itself. AddField calls come before ShowDialog, which sets
 * expression_ and blocks until the form is hidden. Cancel does not undo edits already applied, so
 * the caller has to ask CancelStatus.
 */
#include "FormbayDLL/Commands/frmTagBuilder.h"

#include <map>
#include <vector>

#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Commands/CSubTables.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Windowing/Keyboard.h"
#include "Forms/Common/Utf8.h"
#include "LedgeryDLL/Data/CTagExpression.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::CommandButton;
using forms::Frame;
using forms::Label;
using forms::ListBox;
using forms::TextBox;

constexpr std::int32_t kHelpTopic = 1049;
constexpr std::int16_t kCheckedList = 1;  // list box style with check boxes

std::string TagFieldName(const DialogsPart& part) { return part.Globals().LocNames()->TagFieldName(); }
std::string CounterName(const DialogsPart& part) { return part.Globals().LocNames()->TagCounterName(); }

// A counter start the expression can hold as a number: a 16-bit one.
bool IsCounterNumber(const std::string& text) {
  const std::optional<double> number = ole::ParseNumber(text);
  // The bounds accept what rounds into the 16-bit range, with halves going to the even neighbour:
  // -32768.5 becomes -32768 and passes, while 32767.5 would become 32768 and is refused. Text that
  // is no number gives an empty optional and so false.
  return number && *number >= -32768.5 && *number < 32767.5;
}

// One letter written one or more times (case counting).
bool IsCounterLetters(const std::string& text) {
  if (text.empty()) return false;
  // isalpha is undefined for a negative char, hence the unsigned copy; bytes above 127 are refused
  // even where the locale calls them letters.
  const unsigned char first = static_cast<unsigned char>(text.front());
  if (!std::isalpha(first) || first > 127) return false;
  // Case counts too: "AAA" passes, "AAB" and "Aa" do not.
  return text.find_first_not_of(text.front()) == std::string::npos;
}

// The pictures of the two graphical buttons beside the expression, 16 x 16
// on the button face (silver, 7), as bitmaps 109 and 110 of the library:
// Add Field an arrow from the field list up into the expression (navy, 4),
// Add Counter the counter's digits "123".
enum ButtonPicture { kAddFieldPicture, kAddCounterPicture };
forms::Picture PictureOf(ButtonPicture which) {
  static constexpr const char* kRows[][16] = {
      {"7777777777777777", "7777777447777777", "7777774444777777", "7777744444477777", "7777444444447777",
       "7774444444444777", "7777774444777777", "7777774444777777", "7777774444777777", "7777774444777777",
       "7777774444777777", "7777774444777777", "7777774444777777", "7777774444777777", "7777777777777777",
       "7777777777777777"},
      {"7777777777777777", "7777777777777777", "7777777777777777", "7747744477444777", "7447747747777477",
       "7747777747777477", "7747777477744777", "7747774777777477", "7747747777777477", "7444744447444777",
       "7777777777777777", "7777777777777777", "7777777777777777", "7777777777777777", "7777777777777777",
       "7777777777777777"},
  };
  // The enumerator is both the index into kRows and the offset from 109, so the two orders must
  // stay in step: kAddCounterPicture is 1 and takes the second picture with id 110.
  return HexPicture(109 + which, kRows[which]);
}

}  // namespace

void frmTagBuilder::Build() {
  using namespace forms;
  FixedDialog(*this, "Tag Builder", 6495, 5295);
  HelpContextID(kHelpTopic);

  const auto label = [this](const char* name, const char* caption, std::int32_t left,
                            std::int32_t top, Control* container = nullptr) {
    auto l = Add<Label>(name);
    l->Caption(caption);
    // The container is set first because Move then counts from the frame's corner instead of the
    // form's.
    if (container) l->Container(container);
    l->Move(left, top);
    return l;
  };
  label("Label5", "Type text and add fields into the Tag Expression box below to construct a Tag.",
        120, 120)
      ->Move(120, 120, 5772, 252);
  label("Label1", "Tag E&xpression:", 120, 600);
  auto build = Add<TextBox>("txtBuild");
  build->MultiLine(true);
  build->ScrollBars(2);  // vertical
  // Keeps the selection visible while a button has the focus, so the user can see what a new token
  // will replace.
  build->HideSelection(false);
  build->Move(120, 840, 4332, 732);
  build->Change.Connect([this] {
    if (!loading_) ReadExpression();
  });
  build->KeyDown.Connect([this](std::int16_t& key, std::int16_t shift) { Build_KeyDown(key, shift); });
  build->KeyPress.Connect([](std::int32_t& key) {
    if (key == '[' || key == ']') key = 0;  // tokens enter through the buttons only
  });
  build->KeyUp.Connect([this](std::int16_t& key, std::int16_t shift) {
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    // With Shift held, an arrow key leaves the selection alone, so it can be extended step by step
    // through a token; it is widened once, when Shift itself comes up.
    if ((arrow && (shift & vbShiftMask) == 0) || key == VK_SHIFT) WidenSelection();
  });
  build->Click.Connect([this] { WidenSelection(); });
  label("Label2", "Sample Tag Value:", 4560, 600);
  auto sample = Add<TextBox>("txtSample");
  sample->MultiLine(true);
  sample->Locked(true);
  sample->BackColor(kSysButtonFace);
  sample->Move(4560, 840, 1812, 732);

  auto paste = Add<CommandButton>("cmdPaste");
  paste->Style(1);
  paste->Picture(PictureOf(kAddFieldPicture));
  paste->Move(360, 1680, 372, 372);
  paste->Click.Connect([this] { InsertToken(Get<ListBox>("lstFields").Text()); });
  label("Label6", "&Add Field ", 840, 1752);
  auto counter = Add<CommandButton>("cmdCounter");
  counter->Style(1);
  counter->Picture(PictureOf(kAddCounterPicture));
  counter->Move(2160, 1680, 372, 372);
  // ShowCounterPresence disables this button once the expression has a counter, so it cannot add a
  // second one.
  counter->Click.Connect([this] { InsertToken(CounterName(*this)); });
  label("Label4", "Add &Counter", 2640, 1752);
  AddButton(*this, "cmdSubs", "&Substitutions...", 4560, 1680, 1212, 372)->Click.Connect([this] {
    ShowSubstitutions();
  });
  label("Label8", "(AA=1)", 5880, 1752);
  label("Label7", "Available &Fields:", 120, 2160);
  auto fields = Add<ListBox>("lstFields");
  fields->Move(120, 2400, 1812, 2010);
  fields->DblClick.Connect([this] {
    // A double click can come while no item is selected (ListIndex -1), and the empty text would
    // then be inserted as "[]".
    if (Get<ListBox>("lstFields").ListIndex() >= 0) InsertToken(Get<ListBox>("lstFields").Text());
  });

  auto frame = Add<Frame>("fraCounter");
  frame->Caption("Counter properties");
  frame->Move(2160, 2280, 4212, 2292);
  label("lblStartValue", "Starting &Value:", 120, 360, frame.get());
  auto start = Add<TextBox>("txtCounterStart");
  start->Container(frame.get());
  start->MaxLength(9);
  // Set before Change is connected, because the handler needs expression_, which stays null until
  // ShowDialog.
  start->Text("1");
  start->Move(1320, 310, 732, 288);
  start->Change.Connect([this] {
    if (!loading_) CounterStartChanged();
  });
  label("lblDigits", "&Digits Shown:", 2280, 360, frame.get());
  auto digits = Add<ComboBox>("cmbDigits");
  digits->Container(frame.get());
  digits->Style(vbComboDropdownList);
  digits->Move(3360, 310, 732, 315);
  // With Auto first and the digits in order, the list index is itself the digit count: 0 for Auto,
  // 3 for "3". ShowDialog and DigitsClicked rely on this.
  digits->AddItem(LoadResString(str::kAuto));
  for (const char* d : {"1", "2", "3", "4", "5"}) digits->AddItem(d);
  digits->Click.Connect([this] {
    if (!loading_) DigitsClicked();
  });
  label("lblDependents", "D&ependent Counter Fields:", 120, 840, frame.get());
  label("lblFieldsUsed", "Check the Tag Fields which determine when to increment counter.", 120,
        1200, frame.get())
      ->Move(120, 1200, 2052, 612);
  auto used = Add<ListBox>("lstFieldsUsed");
  used->Container(frame.get());
  used->Style(kCheckedList);
  used->Move(2280, 840, 1812, 1185);

  // The dialog is passed twice, once as the part that reaches the globals and once as the form
  // that owns the button.
  AddHelpButton(*this, *this, 120, 4800, [] { return kHelpTopic; });
  AddButton(*this, "cmdOK", "OK", 3960, 4800)->Click.Connect([this] { Confirm(); });
  auto cancel = AddButton(*this, "cmdCancel", "Cancel", 5220, 4800);
  cancel->Cancel(true);
  // Hiding ends the modal Show in ShowDialog but keeps the object, so CancelStatus can still be
  // read afterwards.
  cancel->Click.Connect([this] {
    cancelled_ = true;
    Hide();
  });
}

void frmTagBuilder::Form_Activate() {
  corva::SetProperFont(*this);
}

void frmTagBuilder::Form_GotFocus() {
  auto& build = Get<TextBox>("txtBuild");
  if (build.CanFocus()) build.SetFocus();
}

// The close box counts as Cancel, as in the library's other dialogs.
void frmTagBuilder::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  // Other unload modes leave the flag as it was, so unloading the form by code after OK does not
  // turn into a cancel.
  if (unloadMode == forms::vbFormControlMenu) cancelled_ = true;
}

// Nothing here empties the list, so a second ShowDialog on the same form still offers the fields
// added earlier.
void frmTagBuilder::AddField(const std::string& fieldName) {
  Get<ListBox>("lstFields").AddItem(fieldName);
}

void frmTagBuilder::ShowDialog(const std::shared_ptr<ledgery::CTagExpression>& tagExpression) {
  expression_ = tagExpression;
  Caption(LoadResString(str::kTagBuilderCaption) + expression_->Datasheet());
  HelpContextID(kHelpTopic);
  // Without the flag the first assignment would run ReadExpression, and with a counter present
  // CounterStartChanged would store the start box's old text, say "1", over the expression's own
  // start before the next line reads it.
  loading_ = true;
  Get<TextBox>("txtBuild").Text(expression_->ExpressionText());
  Get<TextBox>("txtCounterStart").Text(expression_->CounterStart());
  loading_ = false;
  Get<TextBox>("txtSample").Text(expression_->SampleText());
  ShowCounterPresence();
  Get<CommandButton>("cmdSubs").Enabled(!expression_->ExpressionText().empty() &&
                                        !expression_->UniqueFieldNames().empty());
  // ShowCounterPresence makes this call only when there is a counter; here it covers the other
  // case too. It must precede the digits below, as it decides whether their list is enabled.
  CounterStartChanged();
  settingDigits_ = true;
  // A letter start has by now set the digits to 0 and disabled the list, so index 0 is shown. If
  // the list is disabled and other digits are stored, its selection stays as it is.
  if (Get<ComboBox>("cmbDigits").Enabled() || expression_->CounterDigits() == 0)
    Get<ComboBox>("cmbDigits").ListIndex(expression_->CounterDigits());
  settingDigits_ = false;
  // Stores the digits the list now shows, whether or not setting the index raised a Click.
  DigitsClicked();

  auto& used = Get<ListBox>("lstFieldsUsed");
  used.Clear();
  const std::vector<std::string>& counterFields = expression_->CounterFieldNames();
  for (const std::string& field : expression_->UniqueFieldNames()) {
    // The tag's own field is not offered, so the counter cannot be made to depend on the tag it is
    // part of.
    if (field == TagFieldName(*this)) continue;
    used.AddItem(field);
    if (std::find(counterFields.begin(), counterFields.end(), field) != counterFields.end())
      used.Selected(used.NewIndex(), true);
  }
  auto& fields = Get<ListBox>("lstFields");
  Get<CommandButton>("cmdPaste").Enabled(fields.ListCount() > 0);
  // Gives Add Field something to insert from the start.
  if (fields.ListCount() > 0) fields.ListIndex(0);
  // Cleared for each showing, since an earlier Cancel would otherwise still count.
  cancelled_ = false;
  Show(forms::vbModal);
}

// ---- the expression ------------------------------------------------------------------

void frmTagBuilder::ReadExpression() {
  const std::string& text = Get<TextBox>("txtBuild").Text();
  // The expression must take the text first: the sample, the counter's presence and the field list
  // below are all asked from it.
  expression_->SetExpressionText(text);
  Get<TextBox>("txtSample").Text(expression_->SampleText());
  ShowCounterPresence();
  Get<CommandButton>("cmdSubs").Enabled(!text.empty() && !expression_->UniqueFieldNames().empty());
  RebuildDependentFields();
}

// The list follows the expression's fields; a field keeps its check mark
// while the expression has a counter.
void frmTagBuilder::RebuildDependentFields() {
  auto& used = Get<ListBox>("lstFieldsUsed");
  std::map<std::string, bool> checked;
  // The marks are saved by name, not by index, because an edit can shift the items; this has to
  // happen before Clear.
  for (std::int16_t i = 0; i < used.ListCount(); ++i) checked[used.List(i)] = used.Selected(i);
  used.Clear();
  for (const std::string& field : expression_->UniqueFieldNames()) {
    if (field == TagFieldName(*this)) continue;
    used.AddItem(field);
    // A field new to the text is not in the map, so checked[field] yields false. A rebuild without
    // a counter drops the marks, and adding a counter later does not bring them back.
    if (expression_->CounterPresent() && checked[field]) used.Selected(used.NewIndex(), true);
  }
}

void frmTagBuilder::ShowCounterPresence() {
  const bool present = expression_->CounterPresent();
  const forms::Color back = present ? forms::kSysWindowBackground : forms::kSysButtonFace;
  Get<CommandButton>("cmdCounter").Enabled(!present);
  Get<Frame>("fraCounter").Enabled(present);
  for (const char* name : {"lblStartValue", "lblDigits", "lblDependents", "lblFieldsUsed"})
    Get<Label>(name).Enabled(present);
  Get<TextBox>("txtCounterStart").Enabled(present);
  Get<TextBox>("txtCounterStart").BackColor(back);
  Get<ComboBox>("cmbDigits").Enabled(present);
  Get<ComboBox>("cmbDigits").BackColor(back);
  Get<ListBox>("lstFieldsUsed").Enabled(present);
  Get<ListBox>("lstFieldsUsed").BackColor(back);
  // Comes last because the lines above enable the digits list for any counter, and a letter start
  // has to disable it again.
  if (present) CounterStartChanged();
}

void frmTagBuilder::CounterStartChanged() {
  auto& start = Get<TextBox>("txtCounterStart");
  const std::string text = start.Text();
  // Text such as "AB" is neither a number nor one repeated letter. Putting "1" in the box raises
  // Change, which enters this method again, so the return keeps the refused text out of the
  // expression.
  if (!text.empty() && !IsCounterNumber(text) && !IsCounterLetters(text)) {
    start.Text("1");  // its own change applies the start
    return;
  }
  // An empty box counts as "1" but is left empty, so the user can clear it and type a new start.
  expression_->SetCounterStart(text.empty() ? "1" : text);
  const bool numeric = text.empty() || IsCounterNumber(text);
  auto& digits = Get<ComboBox>("cmbDigits");
  const bool counter = expression_->CounterPresent();
  digits.Enabled(counter && numeric);
  Get<Label>("lblDigits").Enabled(counter && numeric);
  digits.BackColor(counter && numeric ? forms::kSysWindowBackground : forms::kSysButtonFace);
  if (!numeric) {
    // Setting the index can raise Click and so DigitsClicked, which would move the focus to the
    // expression box while the user is still typing letters in the start box; the flag prevents
    // that.
    settingDigits_ = true;
    digits.ListIndex(0);
    settingDigits_ = false;
    expression_->SetCounterDigits(0);
  }
  Get<TextBox>("txtSample").Text(expression_->SampleText());
}

void frmTagBuilder::DigitsClicked() {
  const std::int16_t index = Get<ComboBox>("cmbDigits").ListIndex();
  // No selection is index -1 and is stored as 0, the same as Auto.
  expression_->SetCounterDigits(index < 0 ? std::int16_t{0} : index);
  Get<TextBox>("txtSample").Text(expression_->SampleText());
  // After a real click the focus returns to the expression; the IsActive test leaves it alone
  // while the form is not the active one.
  if (!settingDigits_ && IsActive() && Get<TextBox>("txtBuild").CanFocus())
    Get<TextBox>("txtBuild").SetFocus();
}

// Replaces the selection by "[" name "]"; its change re-reads the expression.
void frmTagBuilder::InsertToken(const std::string& name) {
  auto& build = Get<TextBox>("txtBuild");
  // With nothing selected the token goes in at the caret: "Area" after "P-" gives "P-[Area]".
  // Setting SelText does not pass through the KeyPress handler, which swallows typed brackets.
  build.SelText("[" + name + "]");
  if (build.CanFocus()) build.SetFocus();
}

// A selection never cuts a token: its start moves before the token's "[",
// its end after the "]". Only the tokens the expression reports count, so a
// bracket that belongs to no token stays literal text. The box counts
// characters, the expression bytes of the text.
void frmTagBuilder::WidenSelection() {
  auto& build = Get<TextBox>("txtBuild");
  const std::string& text = build.Text();
  const std::size_t start = forms::ByteOffset(text, build.SelStart());
  const std::size_t end = forms::ByteOffset(text, build.SelStart() + build.SelLength());
  // BeforeSelection gives the distance back to the token's "[" and AfterSelection the distance on
  // to just past its "]", both 0 outside a token. In "A[Size]B" a selection from 3 to 5 gets 2 and
  // 2 and becomes 1 to 7. A bare caret inside a token selects the whole token in the same way.
  const std::size_t from = start - expression_->BeforeSelection(static_cast<std::int16_t>(start));
  const std::size_t to = end + expression_->AfterSelection(static_cast<std::int16_t>(end));
  // A selection that already fits is not set again.
  if (from != start || to != end) Select(from, to);
}

// Selects the bytes [from, to) of the expression box's text.
void frmTagBuilder::Select(std::size_t from, std::size_t to) {
  auto& build = Get<TextBox>("txtBuild");
  const std::string_view text = build.Text();
  // Both values are converted from bytes to characters: in "é[A]" the token is bytes 2 to 5, which
  // gives start 1 and length 3.
  build.SelStart(static_cast<std::int32_t>(forms::CodePointCount(text.substr(0, from))));
  build.SelLength(static_cast<std::int32_t>(forms::CodePointCount(text.substr(from, to - from))));
}

// Backspace after a token's "]" and Delete before its "[" take the whole
// token: the key's own deletion removes the selection made here.
void frmTagBuilder::Build_KeyDown(std::int16_t& keyCode, std::int16_t) {
  auto& build = Get<TextBox>("txtBuild");
  // An existing selection is simply deleted by the key; WidenSelection has already fitted it to
  // whole tokens.
  if (build.SelLength() != 0) return;
  const std::string& text = build.Text();
  const std::size_t caret = forms::ByteOffset(text, build.SelStart());
  const auto at = [&](std::size_t p) { return static_cast<std::int16_t>(p); };
  if (keyCode == forms::VK_BACK && caret > 0 && text[caret - 1] == ']') {
    // The position asked about is just inside the "]". In "A[Size]B" with the caret at 7 that is
    // 6, with 5 before and 1 after, so 1 to 7 is selected. The test for 1 makes sure this "]"
    // closes a token and is not literal text.
    const std::int16_t before = expression_->BeforeSelection(at(caret - 1));
    if (before > 0 && expression_->AfterSelection(at(caret - 1)) == 1)
      Select(caret - 1 - before, caret);
  } else if (keyCode == forms::VK_DELETE && caret < text.size() && text[caret] == '[') {
    // The mirror case, asked just inside the "[": with the caret at 1 in "A[Size]B", position 2
    // has 1 before and 5 after, so again 1 to 7 is selected.
    const std::int16_t after = expression_->AfterSelection(at(caret + 1));
    if (after > 0 && expression_->BeforeSelection(at(caret + 1)) == 1)
      Select(caret, caret + 1 + after);
  }
}

// ---- buttons --------------------------------------------------------------------------

void frmTagBuilder::ShowSubstitutions() {
  const std::shared_ptr<CSubTables> tables = Context().Factory.SubTables();
  // Both lists must be handed over before ShowDialog, which works on them.
  tables->TagFields(expression_->ExpressionFields().ToStrings());
  tables->FieldSubTables(expression_->FieldSubTables().ToStrings());
  tables->ShowDialog(false);
  expression_->SetFieldSubTables(ole::Variant(ole::SafeArray::OfStrings(tables->FieldSubTables())));
  // New table assignments do not change the text box, so no Change event follows; the sample is
  // refreshed by this direct call.
  ReadExpression();
}

void frmTagBuilder::Confirm() {
  // The check marks live only in the list box until this point. With none checked, an empty array
  // is stored, which replaces any fields set before.
  const auto& used = Get<ListBox>("lstFieldsUsed");
  std::vector<std::string> counterFields;
  for (std::int16_t i = 0; i < used.ListCount(); ++i)
    if (used.Selected(i)) counterFields.push_back(used.List(i));
  expression_->SetCounterFields(ole::Variant(ole::SafeArray::OfStrings(counterFields)));
  cancelled_ = false;
  Hide();
}

}  // namespace formbay
