/*
 * Moves input controls from field to field on a run-mode datasheet and writes what is entered into
 * the shapes. Window notices lead to Start or Stop, which bind or release the host's window, page,
 * parser, tab order and key hook. Keys and selections lead to MoveFocus, which takes the old
 * controls away and places new ones; control events lead to FieldChanged. These paths share
 * currentField_, lastField_, notYetFocused_ and the busy and selection flags. The parser holds one
 * field's data at a time, so ReadFieldType must run for a field before its controls are made or
 * its changes written.
 */
#include "Panely/Navigator/CDatasheetNavigator.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Navigator/CControlEventSink.h"
#include "Panely/Navigator/INavigatorOwner.h"
#include "Panely/Navigator/NavigatorContext.h"
#include "Panely/PanelyStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace panely {
namespace {

constexpr std::int32_t kRunModeDatasheet = corva::pidDocTypeDatasheetRunMode;

// The wait cursor for the length of a focus move, and busy set with it.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy, true) {
    forms::WindowManager& wm = forms::Desktop::Instance().Windows();
    previous_ = wm.SetCursor(wm.LoadCursor(0, forms::IDC_WAIT));
  }
  ~BusyScope() {
    // The cursor goes back only while a desktop still exists. This body runs before the member
    // busy_ is destroyed, so busy is still set here.
    if (forms::Desktop* desktop = forms::Desktop::Live()) desktop->Windows().SetCursor(previous_);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ole::ScopedValue<bool> busy_;
  std::intptr_t previous_ = 0;
};

}  // namespace

// fields_ keeps references to parser_ and sinks_, so both must stay declared before it in the
// class: they are then built earlier and destroyed later.
CDatasheetNavigator::CDatasheetNavigator(INavigatorOwner* owner, NavigatorContext& context,
                                         forms::Instance resource)
    : owner_(owner), context_(context), resource_(resource), fields_(parser_, sinks_, resource) {
  context_.hook.ResetOptions();
}

CDatasheetNavigator::~CDatasheetNavigator() { context_.Release(); }

// Gives null when the context holds no globals or an object of another class. Callers take null as
// nothing to do.
std::shared_ptr<corva::CProcessGlobals> CDatasheetNavigator::ProcessGlobals() const {
  return std::dynamic_pointer_cast<corva::CProcessGlobals>(context_.globals);
}

std::shared_ptr<tavlo::TavloApplication> CDatasheetNavigator::Application() const {
  return Required("CProcessGlobals.AppTavlo", context_.application);
}

void CDatasheetNavigator::LogError(const std::string& text, const std::string& details) const {
  // Without process globals there is no log, and the message is dropped.
  if (const auto globals = ProcessGlobals()) globals->LogItem(corva::KSLogTypeError, text, details);
}

// --- window events ---------------------------------------------------------

void CDatasheetNavigator::OnWindowChanged() {
  const auto globals = ProcessGlobals();
  if (!globals) return;
  const auto context = Required("CProcessGlobals.AppContext", globals->AppContext());
  // The window being left is handled before the active one. Going from datasheet A to datasheet B,
  // event 3 for A clears started_, and only then can event 1 start on B; in the other order the
  // start would return early and the stop would follow it.
  if (const corva::CDocWindowPtr last = context->LastActiveDocWindow();
      last && last->KSDocType() == kRunModeDatasheet) {
    if (last->WindowState() == corva::KSDocWinStateClosed) {
      changedFields_.Drop(last->HWnd());
      // Another run-mode window closing leaves the one the navigator works on
      // (and the controls on its page) as they are.
      if (last->HWnd() == windowHandle_ || windowHandle_ == 0) OnWindowEvent(2, {}, 0);
    } else if (last->WindowState() == corva::KSDocWinStateInactive) {
      // The handle of the window being left goes along, because Stop has to find that window's
      // page again to take the controls off it.
      OnWindowEvent(3, {}, last->HWnd());
    }
    CheckedHostCall("TavloApplication.ClearUndo", [&] { Application()->ClearUndo(); });
  }
  const corva::CDocWindowPtr active = context->ActiveDocWindow();
  if (!active || active->KSDocType() != kRunModeDatasheet) return;
  if (active->WindowState() == corva::KSDocWinStateActive) {
    // Repeated notices for a window that is already started do no harm: event 1 returns while
    // started_ is set.
    OnWindowEvent(1, active->Name(), 0);
  } else if (active->WindowState() == corva::KSDocWinStateClosed) {
    // The active window itself closed and no other took its place: the
    // navigator stops as for a closed window, so the hook does not go on
    // taking keys from the host's other windows.
    changedFields_.Drop(active->HWnd());
    OnWindowEvent(2, {}, 0);
  }
}

// The kinds are 1 to start on the named datasheet, 2 to stop for a closed window, 3 to stop for a
// deactivated window whose handle is the argument, and 4 to follow a selection, where the argument
// is a shape ID or -1 for none.
void CDatasheetNavigator::OnWindowEvent(std::int32_t kind, const std::string& name,
                                        std::int32_t argument) {
  switch (kind) {
    case 1:
      if (started_) return;
      started_ = true;  // a start that fails midway still counts as started
      (void)Start(name);
      return;
    case 2:
    case 3:
      if (!started_) return;
      // Cleared before Stop runs, so a stop that fails midway still counts as stopped and the next
      // activation can start again.
      started_ = false;
      (void)Stop(kind == 2 ? -1 : argument);
      return;
    case 4: {
      // A selection reported while a move is running is dropped, so a move is not started inside
      // another one from here.
      if (!started_ || busy_) return;
      // While this is set, OnSelectionChanged returns early, so selection events caused by placing
      // the controls do not start a further move.
      const ole::ScopedValue<bool> focusing(inSelectionFocus_, true);
      (void)MoveFocus(kMoveToShape, argument);
      return;
    }
    default:
      return;
  }
}

// Returns false without a main window, without the hook, or when the database finds no tab order.
// In the first two cases nothing is bound and windowHandle_ stays 0.
bool CDatasheetNavigator::Start(const std::string& datasheet) {
  currentField_ = lastField_ = -1;
  fields_.ForgetControls();
  notYetFocused_ = true;
  const forms::Hwnd main = context_.mainWindow;
  if (main == 0) return false;
  // The hook is set on the thread that owns the host's main window, since that thread receives the
  // keys; it reports them to this object.
  if (!context_.hook.Install(forms::Desktop::Instance().Windows().GetWindowThreadProcessId(main),
                             this))
    return false;
  Bind(true);
  tabOrder_.clear();
  return LoadTabOrder(datasheet);
}

// A handle of -1 stands for a closed window, whose controls are not removed one by one. For any
// other handle the focus move must come before Bind(false), because RemoveControls still needs the
// page and the sinks.
bool CDatasheetNavigator::Stop(std::int32_t windowHandle) {
  if (windowHandle != -1 && !busy_) (void)MoveFocus(kMoveLeaveWindow, windowHandle);
  Bind(false);
  tabOrder_.clear();
  (void)context_.hook.Remove();
  return true;
}

void CDatasheetNavigator::Bind(bool on) {
  if (on) {
    CheckedHostCall("TavloApplication.CurrentWindow", [&] {
      const auto app = Application();
      window_ = Required("TavloApplication.CurrentWindow", app->CurrentWindow());
      windowHandle_ = window_->Handle();
      document_ = Required("TavloApplication.CurrentDocument", app->CurrentDocument());
      fields_.SetPage(Required("TavloApplication.CurrentPage", app->CurrentPage()));
    });
    // CreateValueControl and CreateUnitControl connect a sink only while its flag is false. A flag
    // left true from an earlier window would leave the new control without change events.
    sinks_.Value().advised = sinks_.Unit().advised = false;
    parser_ = ShapeParserLink::Create();
    return;
  }
  window_.reset();
  document_.reset();
  fields_.ResetPage();
  windowHandle_ = 0;
  // After a normal leave RemoveControls has already cleared these flags. A sink still connected
  // here belongs to a control that was not removed, as when its window closed.
  for (CControlSinks::SinkSlot* slot : {&sinks_.Value(), &sinks_.Unit()}) {
    if (slot->advised) (void)sinks_.UnadviseControl(*slot);
    slot->advised = false;
  }
  parser_.Reset();
}

bool CDatasheetNavigator::LoadTabOrder(const std::string& datasheet) {
  const ole::DispatchPtr& database = context_.database;
  if (!database) return false;
  // The second argument is an output: the call puts the array of shape IDs there, and it is read
  // back below.
  std::vector<ole::Variant> args{ole::Variant(datasheet), ole::Variant()};
  bool found = false;
  try {
    found = ole::CallByName(database, "KXLGetTabOrder", ole::kMethod, args).ToBool();
  } catch (const ole::AutomationError& e) {
    // The late-bound failure is passed on in the navigator's own exception type, so callers see a
    // failed call and not an empty tab order.
    throw DispatchException(e);
  }
  // A result without an array leaves the tab order empty. TAB and ENTER then place nothing, but a
  // selected field can still take the focus.
  if (found && args[1].IsArray()) {
    const ole::SafeArray& ids = args[1].Array();
    // The bounds come from the array itself and the upper one is included, so bounds 0 to 2 and
    // bounds 1 to 3 both give three IDs.
    for (std::int32_t k = ids.LBound(); k <= ids.UBound(); ++k)
      tabOrder_.push_back(ids.At(k).ToInt16());
  }
  return found;
}

// --- selection and options --------------------------------------------------

void CDatasheetNavigator::OnSelectionChanged() {
  const auto globals = ProcessGlobals();
  if (!globals || !started_ || inSelectionHandler_ || inSelectionFocus_ || ignoreNextSelection_) {
    // The mark is used up by the first event that leaves here, whichever of the conditions made it
    // leave.
    ignoreNextSelection_ = false;
    return;
  }
  // A selection event raised while this one is being handled returns at the test above.
  const ole::ScopedValue<bool> handling(inSelectionHandler_, true);
  const auto context = Required("CProcessGlobals.AppContext", globals->AppContext());
  const corva::CDocWindowPtr active = context->ActiveDocWindow();
  if (!active || active->KSDocType() != kRunModeDatasheet) return;
  if (active->SelectionCount() > 0) {
    // With several shapes selected, only the first one decides where the focus goes.
    const std::int32_t number = CheckedHostCall("TavloSelection.Item", [&] {
      const auto selection = Required("CDocWindow.TavloSelection", active->TavloSelection());
      return Required("TavloSelection.Item", selection->Item(1))->Number();
    });
    // Selecting one of the navigator's own controls, or the field it already stands on, is no
    // move. Without this test, clicking into a control would remove and rebuild it.
    if (number != fields_.ValueControl() && number != fields_.UnitControl() &&
        number != currentField_)
      OnWindowEvent(4, {}, number);
  } else if (currentField_ > 0) {
    // Nothing is selected any more, so -1 makes MoveFocus leave the current field.
    OnWindowEvent(4, {}, -1);
  }
}

void CDatasheetNavigator::ReadOptions() {
  // Without globals or user options the last known key settings stay, which are both on at first.
  if (const auto globals = ProcessGlobals())
    if (const auto options = globals->UserOptions()) {
      tabOn_ = options->User_TABkey();
      enterOn_ = options->User_ENTERkey();
    }
  // A unit control takes this setting when it is created, so one already on the page keeps the
  // lock it was made with.
  fields_.SetUnitChangeAllowed(ReadUnitChangeSetting());
  // OnKey does not test these two settings itself; they take effect through the hook.
  context_.hook.SetOptions(tabOn_, enterOn_);
}

bool CDatasheetNavigator::ReadUnitChangeSetting() const {
  return CallChangeDisplayUnits(CallProject(context_.database));
}

void CDatasheetNavigator::OnKey(std::int32_t key) {
  // A key that arrives during a move is dropped, not kept for later.
  if (busy_) return;
  if (key == kKeyTab || key == kKeyEnter)
    (void)MoveFocus(kMoveNext, -1);
  else if (key == kKeyEscape)
    (void)MoveFocus(kMoveLeave, -1);
}

void CDatasheetNavigator::GuardedOnKey(std::int32_t key) {
  Guarded([&] { OnKey(key); }, "The Datasheet Navigator could not move to another field.",
          "CDatasheetNavigator::OnKey");
}

void CDatasheetNavigator::Guarded(const std::function<void()>& body, const char* text,
                                  const char* source) const {
  try {
    body();
  } catch (...) {
    // The cause is read inside the handler, while the exception is still the current one.
    LogError(text, std::string(source) + "\r\n" + ole::CurrentCauseLines());
  }
}

// --- focus moves ------------------------------------------------------------

bool CDatasheetNavigator::MoveFocus(std::int32_t mode, std::int32_t argument) {
  // Busy and the wait cursor last for the move and end with it, also when
  // a host call inside it fails.
  const BusyScope busy(busy_);
  // Modes that find nothing to do return false before the core command at the end is requested.
  // Where a field is taken, currentField_ is set before PlaceControls, so that the next move can
  // clear up after a placement that failed.
  switch (mode) {
    case kMoveNext:
      if (notYetFocused_) {
        // Focused from here on, also when the placement fails: its controls
        // go with the next move.
        notYetFocused_ = false;
        // With an empty tab order the first key only clears the first-focus mark; lastField_ stays
        // -1, and later keys find no field to go on from.
        if (!tabOrder_.empty()) {
          currentField_ = lastField_ = tabOrder_.front();
          (void)PlaceControls(currentField_);
        }
      } else if (IsInTabOrder(lastField_)) {
        // The next field is counted from lastField_, not from currentField_, which is -1 after
        // ESC. With the order 5, 8, 12 and ESC pressed in 8, TAB goes on to 12. A last field
        // outside the order, reached by selection, keeps its controls and TAB does not move.
        if (currentField_ != -1) RemoveControls(currentField_);
        currentField_ = lastField_ = NextInTabOrder(lastField_);
        (void)PlaceControls(currentField_);
      }
      break;
    case kMoveLeave:
      if (notYetFocused_) return false;
      if (currentField_ != -1) {
        RemoveControls(currentField_);
        // lastField_ is kept on purpose of the next TAB, which continues from it.
        currentField_ = -1;
      }
      break;
    case kMoveToShape: {
      const auto shapeId = static_cast<std::int16_t>(argument);
      if (notYetFocused_) {
        // An empty selection before the first focus leaves the state as it is, so the first TAB
        // still goes to the front of the tab order.
        if (argument == -1) return false;
        currentField_ = lastField_ = shapeId;
        notYetFocused_ = false;
        (void)PlaceControls(shapeId);
      } else if (argument >= 0) {
        if (currentField_ != -1) RemoveControls(currentField_);
        currentField_ = lastField_ = shapeId;
        (void)PlaceControls(shapeId);
      } else {
        // A negative argument means that no shape is selected: the controls go, and lastField_
        // still marks the place in the tab order.
        if (currentField_ != -1) RemoveControls(currentField_);
        currentField_ = -1;
      }
      break;
    }
    case kMoveLeaveWindow: {
      if (notYetFocused_) return false;
      std::shared_ptr<tavlo::TavloWindow> found;
      CheckedHostCall("TavloApplication.Windows", [&] {
        const auto windows = Required("TavloApplication.Windows", Application()->Windows());
        const std::int32_t count = windows->Count();
        // Running from 0 up to and including the count covers collections that begin at 0 and at
        // 1. With a count of 2 the indexes 0, 1 and 2 are tried, and the one without a window is
        // skipped.
        for (std::int32_t k = 0; k <= count && !found; ++k) {
          std::shared_ptr<tavlo::TavloWindow> window;
          try {
            window = windows->Item(k);
          } catch (const std::exception&) {
            continue;  // an index without a window
          }
          if (window && window->Handle() == argument) found = window;
        }
        if (found) {
          // The controls lie on the page of the window being left, which need not be the host's
          // current page any more. RemoveControls looks their shapes up by number on the page set
          // here.
          fields_.SetPage(Required("TavloWindow.Page", found->Page()));
          window_ = found;
        }
      });
      // The window is no longer among the host's windows, so there is no page to take controls
      // from. Stop goes on to unbind in that case too.
      if (!found) return false;
      if (currentField_ != -1) RemoveControls(currentField_);
      currentField_ = -1;
      break;
    }
    default:
      return false;
  }
  (void)owner_->RequestCoreCommand(2);
  return true;
}

bool CDatasheetNavigator::IsInTabOrder(std::int16_t shapeId) const {
  return std::find(tabOrder_.begin(), tabOrder_.end(), shapeId) != tabOrder_.end();
}

// Wraps around at the end: with the order 5, 8, 12 the ID after 12 is 5. An ID outside the order
// gives -1, which MoveFocus rules out beforehand with IsInTabOrder.
std::int16_t CDatasheetNavigator::NextInTabOrder(std::int16_t shapeId) const {
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), shapeId);
  if (found == tabOrder_.end()) return -1;
  return std::next(found) == tabOrder_.end() ? tabOrder_.front() : *std::next(found);
}

bool CDatasheetNavigator::PlaceControls(std::int16_t shapeId) {
  const auto field = fields_.ShapeByNumber(shapeId);
  if (!parser_) return false;
  bool isTag = false;
  // Besides giving the type, this loads the parser with the field's data, from which the controls
  // below take their lists and indexes.
  const std::int16_t type = fields_.ReadFieldType(field, isTag);
  // The types ending in WU get a unit control beside the value control; the others get a value
  // control alone.
  switch (type) {
    case dsEditWU:
    case dsDropdownWU:
    case dsCheckWU:
      if (!fields_.CreateValueControl(field, type, isTag))
        fields_.DeleteControl(CFieldControls::kValue);
      if (!fields_.CreateUnitControl(field)) fields_.DeleteControl(CFieldControls::kUnit);
      break;
    case dsEdit:
    case dsDropdown:
    case dsCheck:
      if (!fields_.CreateValueControl(field, type, isTag))
        fields_.DeleteControl(CFieldControls::kValue);
      break;
    default:
      // This path returns before the core command below. The shape stays the current field with no
      // controls over it, so RemoveControls later finds nothing to delete.
      inSelectionFocus_ = false;  // not a datasheet field shape
      return true;
  }
  (void)owner_->RequestCoreCommand(1);
  return true;
}

void CDatasheetNavigator::RemoveControls(std::int16_t shapeId) {
  if (shapeId > 0 && fields_.ValueControl() > 0) {
    // The sink is disconnected while the control still exists, so this has to come before the
    // delete. Clearing the flag lets the next control connect.
    if (sinks_.Value().advised) (void)sinks_.UnadviseControl(sinks_.Value());
    sinks_.Value().advised = false;
    fields_.DeleteControl(CFieldControls::kValue);
  }
  if (shapeId > 0 && fields_.UnitControl() > 0) {
    if (sinks_.Unit().advised) (void)sinks_.UnadviseControl(sinks_.Unit());
    sinks_.Unit().advised = false;
    fields_.DeleteControl(CFieldControls::kUnit);
  }
}

// --- field changes ------------------------------------------------------------

void CDatasheetNavigator::FieldChanged(std::int16_t kind) {
  // The parser still holds the data loaded when this field got its controls; the branches below
  // change an index in it and write the rebuilt data back.
  const auto field = fields_.ShapeByNumber(currentField_);
  const auto valueShape = fields_.ShapeByNumber(fields_.ValueControl());
  const ole::DispatchPtr control =
      Required("TavloShape.Object",
               CheckedHostCall("TavloShape.Object", [&] { return valueShape->Object(); }));
  const auto text = [&] {
    return CheckedHostCall("Text", [&] { return ole::GetProperty(control, "Text").ToText(); });
  };
  const auto writeShapeData = [&] {
    parser_.UpdateData();
    // Empty data from the parser is not written, so the shape keeps what it had.
    const std::string data = parser_.Data3();
    if (!data.empty()) CheckedHostCall("TavloShape.Data3", [&] { field->SetData3(data); });
  };
  switch (kind) {
    case kControlTextBox:
      fields_.WriteSubShapeText(field, text(), CFieldControls::kValue);
      break;
    case kControlValueList: {
      fields_.WriteSubShapeText(field, text(), CFieldControls::kValue);
      const std::int16_t index = CheckedHostCall(
          "ListIndex", [&] { return ole::GetProperty(control, "ListIndex").ToInt16(); });
      // A list choice is stored twice, as text in the value sub-shape and as an index in the shape
      // data. The index is what selects the entry again when the control is rebuilt.
      parser_.SetControlIndex(index);
      writeShapeData();
      break;
    }
    case kControlCheckBox: {
      const std::int16_t ticked = CheckedHostCall("Value", [&] {
        // Any value other than zero counts as ticked and is stored as 1.
        return static_cast<std::int16_t>(ole::GetProperty(control, "Value").ToInt32() != 0 ? 1 : 0);
      });
      parser_.SetControlIndex(ticked);
      writeShapeData();
      CheckedHostCall("TavloShape.CellByName", [&] {
        // Not each field shape has this cell; without it the state is kept in the shape data
        // alone.
        if (field->HasCell("User._CheckBox")) field->CellByName("User._CheckBox")->SetValue(ticked);
      });
      break;
    }
    case kControlUnitList:
      FieldChangedUnit(field, valueShape);
      break;
    default:
      // An unknown kind changes nothing, so it also skips the changed-field entry, the undo call
      // and the core command.
      return;
  }
  // The entry is filed under the bound window, so equal shape IDs in two datasheet windows stay
  // apart.
  if (kind != kControlUnitList) changedFields_.Add(windowHandle_, currentField_);
  CheckedHostCall("TavloApplication.ClearUndo", [&] { Application()->ClearUndo(); });
  (void)owner_->RequestCoreCommand(2);
}

void CDatasheetNavigator::FieldChangedUnit(const std::shared_ptr<tavlo::TavloShape>& field,
                                           const std::shared_ptr<tavlo::TavloShape>& valueShape) {
  const auto unitShape = fields_.ShapeByNumber(fields_.UnitControl());
  const ole::DispatchPtr unitList =
      Required("TavloShape.Object",
               CheckedHostCall("TavloShape.Object", [&] { return unitShape->Object(); }));
  const ole::DispatchPtr valueControl = valueShape->Object();
  const std::int16_t index = CheckedHostCall(
      "ListIndex", [&] { return ole::GetProperty(unitList, "ListIndex").ToInt16(); });
  const std::string unit =
      CheckedHostCall("Text", [&] { return ole::GetProperty(unitList, "Text").ToText(); });
  // The parser has to take the new unit before the database is asked, because the call needs the
  // shape data for that unit. The old index is kept for the way back: going from 0 to 2 and being
  // refused puts both parser and list back to 0.
  const std::int16_t previous = parser_.UnitIndex();
  parser_.SetUnitIndex(index);
  parser_.UpdateData();
  const std::string data = parser_.Data3();
  if (data.empty()) return;
  std::string value =
      CheckedHostCall("Text", [&] { return ole::GetProperty(valueControl, "Text").ToText(); });
  // No shape and no control value has been touched up to here, so a refusal only has to undo the
  // parser and the list.
  if (!ChangeUnit(value, data)) {
    // Nothing of the change is kept: the list shows the unit the field
    // shape still has (a put by code raises no change event).
    parser_.SetUnitIndex(previous);
    parser_.UpdateData();
    CheckedHostCall("ListIndex",
                    [&] { ole::PutProperty(unitList, "ListIndex", ole::Variant(previous)); });
    return;
  }
  // The value in the new unit goes into the control and the field shape
  // alike, so the shape never shows a value of the old unit beside the new
  // one; the field is not listed as changed, the database has the value.
  CheckedHostCall("Text", [&] { ole::PutProperty(valueControl, "Text", ole::Variant(value)); });
  fields_.WriteSubShapeText(field, value, CFieldControls::kValue);
  CheckedHostCall("TavloShape.Data3", [&] { field->SetData3(data); });
  fields_.WriteSubShapeText(field, unit, CFieldControls::kUnit);
}

bool CDatasheetNavigator::ChangeUnit(std::string& value, const std::string& shapeData) {
  // The first argument goes both ways: it carries the value in the old unit in and the converted
  // value out. The window handle is passed as decimal text.
  std::vector<ole::Variant> args{ole::Variant(value), ole::Variant(shapeData),
                                 ole::Variant(std::to_string(windowHandle_))};
  try {
    if (!ole::CallByName(context_.database, "KXLChangeUnit", ole::kMethod, args).ToBool())
      return false;
    // The caller's value is replaced only after the database has agreed; on a refusal or a failure
    // it is left as it was.
    value = args[0].ToText();
    return true;
  } catch (const std::exception& e) {
    // The database refused the unit: it is taken as not changed.
    LogError("The display unit could not be changed.",
             ole::CauseDetails("CDatasheetNavigator::ChangeUnit", e));
    return false;
  }
}

void CDatasheetNavigator::GuardedFieldChanged(std::int16_t kind) {
  Guarded([&] { FieldChanged(kind); },
          "The Datasheet Navigator could not write a field's value into its shape.",
          "CDatasheetNavigator::FieldChanged");
}

// --- after navigation and the core's notices --------------------------------------

bool CDatasheetNavigator::RefreshAfterNavigation() {
  std::shared_ptr<tavlo::TavloShape> field;
  try {
    // A current field that the page cannot supply, such as -1 after ESC, ends here with false
    // instead of an error.
    field = fields_.ShapeByNumber(currentField_);
  } catch (const oleexception&) {
    return false;
  }
  bool isTag = false;
  std::int16_t kind;
  // Reading the type also reloads the parser from the shape's present data, which
  // RefreshValueControl then uses for the list index or the tick. Types with and without a unit
  // lead to the same kind, because only the value control is refreshed.
  switch (fields_.ReadFieldType(field, isTag)) {
    case dsEditWU:
    case dsEdit:
      kind = kControlTextBox;
      break;
    case dsDropdownWU:
    case dsDropdown:
      kind = kControlValueList;
      break;
    case dsCheckWU:
    case dsCheck:
      kind = kControlCheckBox;
      break;
    default:
      return true;
  }
  // Without a value control there is nothing to bring up to date, and that still counts as
  // success.
  if (fields_.ValueControl() > 0) fields_.RefreshValueControl(kind, field);
  return true;
}

void CDatasheetNavigator::OnCoreNotice(std::int32_t kind) {
  if (!document_) return;
  if (kind == 1) {
    // Set before the host call, so that a selection event raised during the call is already
    // covered.
    ignoreNextSelection_ = true;
    CheckedHostCall("TavloDocument.ControlMode", [&] { document_->SetControlMode(0); });
    inSelectionFocus_ = false;
  } else if (kind == 2) {
    CheckedHostCall("TavloDocument.IsSaved", [&] { document_->SetIsSaved(true); });
  }
}

}  // namespace panely
