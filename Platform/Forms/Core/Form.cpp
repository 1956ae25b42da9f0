/*
 * Runs a form from load to teardown, mirrors its properties to a native window, and moves focus
 * and keys among its controls. Load creates the window and calls Build, Show places and activates
 * it, and UnloadWith asks the handlers before Teardown takes everything apart. Sizes are held in
 * twips and converted to pixels on the way to the window; WindowChanged brings changes back.
 * Handlers may hide, unload or release the form at nearly every step, so the code rechecks loaded_
 * after raising them and holds shared pointers while they run.
 */
#include "Forms/Core/Form.h"

#include <algorithm>
#include <cmath>

#include "Automation/ScopeGuard.h"
#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/FormDesktop.h"
#include "Forms/Core/ModalDriver.h"
#include "Forms/Windowing/Gdi.h"
#include "Forms/Windowing/WindowManager.h"

namespace forms {

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  // A form released while loaded (made without New) leaves the desktop here.
  if (loaded_ || loading_) Teardown();
}

// Ends the form without Form_QueryUnload or Form_Unload, so no handler can cancel. Teardown clears
// loaded_, which keeps the destructor from tearing down a second time.
void Form::Terminate() {
  if (loaded_) Teardown();
  Form_Terminate();
}

// ---- lifecycle -------------------------------------------------------------

void Form::Load() {
  // The property setters call Load first, and Build may use them while the form is loading;
  // loading_ makes those nested calls return at once instead of creating a second window.
  if (loaded_ || loading_) return;
  {
    const ole::ScopedValue loading(loading_, true);
    FormDesktop& desktop = FormDesktop::Instance();
    WindowManager& wm = desktop.Windows();
    const Screen& screen = desktop.GetScreen();
    hwnd_ =
        wm.CreateWindowEx(0, "FormsWindow", caption_, WindowStyle(), screen.TwipsToPixelsX(left_),
                          screen.TwipsToPixelsY(top_), screen.TwipsToPixelsX(width_),
                          screen.TwipsToPixelsY(height_), 0, 0, 0, nullptr);
    // Recorded before Build, so the desktop already knows the window while the controls are made.
    // If Build throws, Teardown takes this entry out again along with the controls added so far.
    desktop.FormLoaded(*this, hwnd_);
    try {
      Build();
    } catch (...) {
      Teardown();
      throw;
    }
    SyncWindow();
    loaded_ = true;
  }
  // Runs outside the block above, with loaded_ set and loading_ restored, so the handler sees a
  // complete form and may even unload it.
  Form_Load();
}

void Form::Show(std::int16_t style, Form* owner) {
  Load();
  if (!loaded_) return;  // the Load handler unloaded the form again
  FormDesktop& desktop = FormDesktop::Instance();
  // A handler or the driver may drop the last reference while Show is still running; this one
  // keeps the form alive until Show returns. It is null for a form that no shared_ptr owns.
  const std::shared_ptr<IDispatch> keepAlive = weak_from_this().lock();
  if (style != vbModal) {
    Form* top = desktop.TopModal();
    // Under a modal form, only a form that would newly appear is refused. Showing the modal form
    // itself again, or one that is already visible, goes through.
    if (top && top != this && !Visible())
      ole::Raise(err::kCantShowNonModal, "forms::Form::Show",
                 "Can't show non-modal form when modal form is displayed");
    MakeShown(owner);
    if (loaded_) desktop.Driver().ModelessShown(*this);
    return;
  }
  if (modal_ || Visible())
    ole::Raise(err::kAlreadyModal, "forms::Form::Show",
               "Form already displayed; can't show modally");
  modal_ = true;
  // Pushed before the form is shown, so the handlers that run during activation already find it on
  // top and AcceptsInput true for it.
  desktop.PushModal(*this);
  try {
    MakeShown(owner);
    // The resize, activate or paint handlers may have hidden or unloaded the form by now; then
    // there is nothing to answer and the driver is not called.
    if (loaded_ && Visible()) desktop.Driver().RunModal(*this);
  } catch (...) {
    // The driver failed: the modal moment ends with the form hidden, so
    // nothing waits on it.
    EndModal();
    if (loaded_ && Visible()) Hide();
    throw;
  }
  // The driver is expected to have got the form hidden or unloaded by the time it returns. If it
  // is still visible, the form is hidden here and kUnanswered raised, so a caller never goes on
  // with an unanswered dialog on the screen.
  const bool leftOpen = loaded_ && Visible();
  EndModal();
  if (leftOpen) {
    Hide();
    ole::Raise(err::kUnanswered, "forms::Form::Show",
               "The driver returned while the modal " + DescribeTitle() + " was still shown");
  }
}

void Form::EndModal() {
  // Does nothing when the form is not modal. If the form was unloaded during its modal run,
  // FormUnloaded has already dropped it from the desktop's stack, and PopModal simply finds no
  // entry.
  if (!modal_) return;
  modal_ = false;
  FormDesktop::Instance().PopModal(*this);
}

void Form::MakeShown(Form* owner) {
  FormDesktop& desktop = FormDesktop::Instance();
  const bool first = !shownOnce_;
  if (first) PlaceAtStartUp(owner);
  desktop.Windows().ShowWindow(hwnd_, SW_SHOW);
  if (first) {
    // Set before Form_Resize, so a Show called from that handler does not place the form and raise
    // the first resize again. Teardown resets it, so a reloaded form is placed afresh.
    shownOnce_ = true;
    Form_Resize();
  }
  if (!loaded_) return;
  desktop.ActivateForm(this);
  if (first && loaded_) Form_Paint();
}

void Form::PlaceAtStartUp(Form* owner) {
  FormDesktop& desktop = FormDesktop::Instance();
  const Screen& screen = desktop.GetScreen();
  std::int32_t areaLeft = 0, areaTop = 0, areaWidth = screen.Width(), areaHeight = screen.Height();
  if (startUpPosition_ == vbStartUpOwner) {
    // The area to centre on is the given owner, else the active form, else the active native
    // window, else the whole screen, which the initial values stand for.
    Form* ownerForm = owner ? owner : desktop.ActiveForm();
    if (ownerForm && ownerForm != this && ownerForm->IsLoaded()) {
      areaLeft = ownerForm->Left();
      areaTop = ownerForm->Top();
      areaWidth = ownerForm->Width();
      areaHeight = ownerForm->Height();
    } else if (Hwnd active = desktop.Windows().GetActiveWindow(); active != 0 && active != hwnd_) {
      Rect r;
      desktop.Windows().GetWindowRect(active, r);
      areaLeft = screen.PixelsToTwipsX(r.left);
      areaTop = screen.PixelsToTwipsY(r.top);
      areaWidth = screen.PixelsToTwipsX(r.Width());
      areaHeight = screen.PixelsToTwipsY(r.Height());
    }
  } else if (startUpPosition_ != vbStartUpScreen) {
    return;
  }
  // Centres on the area: a form 4000 wide over an owner at 1000 that is 6000 wide gets left = 1000
  // + (6000 - 4000) / 2 = 2000. The size is passed unchanged, so Move raises no Form_Resize here.
  Move(areaLeft + (areaWidth - width_) / 2, areaTop + (areaHeight - height_) / 2, width_, height_);
}

void Form::Hide() {
  Load();
  if (!loaded_ || !Visible()) return;
  FormDesktop& desktop = FormDesktop::Instance();
  desktop.Windows().ShowWindow(hwnd_, SW_HIDE);
  // Only the form with the keyboard passes it on. When no other visible form is left, FallbackFrom
  // answers nullptr and the keyboard goes to the host.
  if (desktop.ActiveForm() == this) desktop.ActivateForm(desktop.FallbackFrom(this));
}

void Form::Unload() { (void)UnloadWith(vbFormCode); }

void Form::UserClose() {
  if (!loaded_ || !Visible() || !controlBox_ || borderStyle_ == vbBSNone)
    ole::Raise(err::kRefused, "forms::Form::UserClose",
               "The " + DescribeTitle() + " has no close box to press");
  (void)UnloadWith(vbFormControlMenu);
}

bool Form::UnloadWith(std::int16_t mode) {
  // An Unload called from one of the two handlers below returns false here, so the questions are
  // not asked twice and the outer call alone decides.
  if (!loaded_ || unloading_) return false;
  const std::shared_ptr<IDispatch> keepAlive = weak_from_this().lock();
  bool cancel = false;
  {
    const ole::ScopedValue unloading(unloading_, true);
    Form_QueryUnload(cancel, mode);
    // Skipped when Form_QueryUnload has cancelled. Either handler can keep the form loaded by
    // setting cancel.
    if (!cancel) Form_Unload(cancel);
  }
  if (cancel || !loaded_) return false;
  Teardown();
  return true;
}

void Form::Teardown() {
  FormDesktop& desktop = FormDesktop::Instance();
  WindowManager& wm = desktop.Windows();
  if (hwnd_ && wm.IsWindow(hwnd_)) wm.ShowWindow(hwnd_, SW_HIDE);
  // Kept in a local because hwnd_ is zeroed before the window is destroyed: by then the form
  // already counts as unloaded, and messages sent during the destruction no longer find it. The
  // device context has to be released earlier, while its window still exists.
  const Hwnd hwnd = hwnd_;
  if (hdc_ != 0) desktop.Graphics().ReleaseDC(hwnd, hdc_);
  hdc_ = 0;
  desktop.FormUnloaded(*this);
  // Others may still hold shared pointers to the controls. Detaching makes their Parent() nullptr,
  // so they do not point at a form that is gone.
  for (const auto& c : controls_) c->Attach(nullptr, nullptr);
  controls_.clear();
  active_ = nullptr;
  defaultButton_ = nullptr;
  cancelButton_ = nullptr;
  loaded_ = false;
  shownOnce_ = false;
  hwnd_ = 0;
  if (hwnd && wm.IsWindow(hwnd)) wm.DestroyWindow(hwnd);
}

bool Form::Visible() const {
  // Visibility is read from the window itself, not from a copy, so it also follows changes made
  // through the window manager. A form without a window is not visible.
  const Window* w = loaded_ || loading_ ? FormDesktop::Instance().Windows().Find(hwnd_) : nullptr;
  return w && w->Visible();
}

void Form::Visible(bool visible) {
  if (visible)
    Show(vbModeless);
  else
    Hide();
}

bool Form::IsActive() const { return loaded_ && FormDesktop::Instance().ActiveForm() == this; }

bool Form::AcceptsInput() const {
  if (!loaded_ || !Visible() || !Enabled()) return false;
  // While some form is modal, only the topmost modal one accepts input.
  const Form* top = FormDesktop::Instance().TopModal();
  return !top || top == this;
}

// ---- properties ------------------------------------------------------------

void Form::Caption(std::string_view caption) {
  // Loading comes first in the setters because Build and Form_Load may assign the same property;
  // run afterwards, they would overwrite the value set here.
  Load();
  caption_ = std::string(caption);
  SyncWindow();
}

void Form::Move(std::int32_t left, std::int32_t top, std::optional<std::int32_t> width,
                std::optional<std::int32_t> height) {
  // Checked before Load, so a refused size neither loads the form nor changes anything.
  if ((width && *width < 0) || (height && *height < 0))
    ole::Raise(err::kInvalidPropertyValue, "forms::Form::Move", "Invalid property value");
  Load();
  // Compared after Load, which may itself have changed the size. During Build loaded_ is still
  // false, so sizes set there raise no Form_Resize.
  const bool resized = (width && *width != width_) || (height && *height != height_);
  left_ = left;
  top_ = top;
  if (width) width_ = *width;
  if (height) height_ = *height;
  SyncWindow();
  if (resized && loaded_) Form_Resize();
}

std::int32_t Form::ScaleWidth() const {
  const Rect in = FormDesktop::Instance().Windows().NonClientInsets(hwnd_);
  const Screen& screen = FormDesktop::Instance().GetScreen();
  // Outer width less the window's borders: at 15 twips a pixel, a width of 4800 with 4 pixels on
  // each side gives 4800 - 120 = 4680. It does not go below 0.
  return std::max(0, width_ - screen.PixelsToTwipsX(in.left + in.right));
}

std::int32_t Form::ScaleHeight() const {
  const Rect in = FormDesktop::Instance().Windows().NonClientInsets(hwnd_);
  const Screen& screen = FormDesktop::Instance().GetScreen();
  return std::max(0, height_ - screen.PixelsToTwipsY(in.top + in.bottom));
}

void Form::ClientSize(std::int32_t width, std::int32_t height) {
  Load();
  // The difference between the outer and inner size is the border, which is added to the wanted
  // client size: with a border of 120, a client width of 6000 makes the form 6120 wide.
  Move(left_, top_, width + (width_ - ScaleWidth()), height + (height_ - ScaleHeight()));
}

void Form::BorderStyle(std::int16_t style) {
  if (style < vbBSNone || style > vbSizableToolWindow)
    ole::Raise(err::kInvalidPropertyValue, "forms::Form::BorderStyle", "Invalid property value");
  Load();
  borderStyle_ = style;
  SyncStyle();
}

void Form::ControlBox(bool on) {
  Load();
  controlBox_ = on;
  SyncStyle();
}

void Form::MinButton(bool on) {
  Load();
  minButton_ = on;
  SyncStyle();
}

void Form::MaxButton(bool on) {
  Load();
  maxButton_ = on;
  SyncStyle();
}

void Form::ShowInTaskbar(bool on) {
  Load();
  showInTaskbar_ = on;
}

void Form::StartUpPosition(std::int16_t position) {
  if (position < vbStartUpManual || position > vbStartUpWindowsDefault)
    ole::Raise(err::kInvalidPropertyValue, "forms::Form::StartUpPosition",
               "Invalid property value");
  Load();
  startUpPosition_ = position;
}

void Form::BackColor(Color c) {
  Load();
  backColor_ = c;
}

void Form::ForeColor(Color c) {
  Load();
  foreColor_ = c;
}

void Form::AutoRedraw(bool on) {
  Load();
  autoRedraw_ = on;
}

void Form::HelpContextID(std::int32_t id) {
  Load();
  helpContextId_ = id;
}

void Form::MousePointer(std::int16_t pointer) {
  Load();
  mousePointer_ = pointer;
}

bool Form::Enabled() const { return enabled_; }

void Form::Enabled(bool enabled) {
  Load();
  enabled_ = enabled;
  FormDesktop::Instance().Windows().EnableWindow(hwnd_, enabled);
}

Hwnd Form::hWnd() {
  Load();
  return hwnd_;
}

std::intptr_t Form::hDC() {
  Load();
  // Fetched once and reused until Teardown releases it, so repeated calls give the same handle.
  if (hdc_ == 0) hdc_ = FormDesktop::Instance().Graphics().GetDC(hwnd_);
  return hdc_;
}

double Form::ScaleX(double value, ScaleMode from, ScaleMode to) const {
  return FormDesktop::Instance().GetScreen().ScaleX(value, from, to);
}

double Form::ScaleY(double value, ScaleMode from, ScaleMode to) const {
  return FormDesktop::Instance().GetScreen().ScaleY(value, from, to);
}

std::uint32_t Form::WindowStyle() const {
  std::uint32_t style = WS_CLIPCHILDREN;
  switch (borderStyle_) {
    case vbBSNone:
      style |= WS_POPUP;
      break;
    case vbFixedSingle:
      style |= WS_CAPTION;
      break;
    case vbSizable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case vbFixedDialog:
      style |= WS_CAPTION | WS_DLGFRAME;
      break;
    case vbFixedToolWindow:
      style |= WS_CAPTION;
      break;
    case vbSizableToolWindow:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    default:
      break;
  }
  // The minimize and maximize boxes need a system menu, and they appear only on the fixed single
  // and sizable borders. For dialogs, tool windows and borderless forms the two flags are kept but
  // have no effect.
  if (borderStyle_ != vbBSNone && controlBox_) {
    style |= WS_SYSMENU;
    if (minButton_ && (borderStyle_ == vbFixedSingle || borderStyle_ == vbSizable))
      style |= WS_MINIMIZEBOX;
    if (maxButton_ && (borderStyle_ == vbFixedSingle || borderStyle_ == vbSizable))
      style |= WS_MAXIMIZEBOX;
  }
  return style;
}

void Form::SyncStyle() {
  WindowManager& wm = FormDesktop::Instance().Windows();
  if (!wm.IsWindow(hwnd_)) return;
  // These bits are the window's current state, which WindowStyle does not work out. Without them,
  // changing the border of a visible form would clear its visible bit, and a disabled one would
  // lose its disabled bit.
  const std::uint32_t keep = static_cast<std::uint32_t>(wm.GetWindowLong(hwnd_, GWL_STYLE)) &
                             (WS_VISIBLE | WS_DISABLED | WS_CHILD);
  wm.SetWindowLong(hwnd_, GWL_STYLE, static_cast<std::int32_t>(WindowStyle() | keep));
}

void Form::SyncWindow() {
  FormDesktop& desktop = FormDesktop::Instance();
  WindowManager& wm = desktop.Windows();
  if (!wm.IsWindow(hwnd_)) return;
  const Screen& screen = desktop.GetScreen();
  // Move and size messages that come back during this call must not reach the fields. At 15 twips
  // a pixel, a left of 1000 falls between pixels and would return as a multiple of 15, so the form
  // would drift from the value set.
  const ole::ScopedValue syncing(syncing_, true);
  wm.MoveWindow(hwnd_, screen.TwipsToPixelsX(left_), screen.TwipsToPixelsY(top_),
                screen.TwipsToPixelsX(width_), screen.TwipsToPixelsY(height_), true);
  wm.SetWindowText(hwnd_, caption_);
}

void Form::WindowChanged() {
  // Takes over only changes that came from outside, such as a move through the window manager;
  // those made by SyncWindow are already in the fields.
  if (syncing_ || !loaded_) return;
  FormDesktop& desktop = FormDesktop::Instance();
  const Window* w = desktop.Windows().Find(hwnd_);
  if (!w) return;
  const Screen& screen = desktop.GetScreen();
  const std::int32_t width = screen.PixelsToTwipsX(w->rect.Width());
  const std::int32_t height = screen.PixelsToTwipsY(w->rect.Height());
  const bool resized = width != width_ || height != height_;
  left_ = screen.PixelsToTwipsX(w->rect.left);
  top_ = screen.PixelsToTwipsY(w->rect.top);
  width_ = width;
  height_ = height;
  caption_ = w->text;
  if (resized) Form_Resize();
}

// ---- controls --------------------------------------------------------------

void Form::Adopt(const std::shared_ptr<Control>& control) {
  for (const auto& other : controls_) {
    if (!ole::EqualsNoCase(other->Name(), control->Name())) continue;
    // A name may be shared only within a control array, where both controls have an index of 0 or
    // more and the indexes differ. Items 0 and 1 of one name can coexist, but a control with index
    // -1 clashes with both.
    if (other->Index() == control->Index() || other->Index() < 0 || control->Index() < 0)
      ole::Raise(err::kControlNameTaken, "forms::Form::Add",
                 "There is already a control with the name '" + control->Name() + "'");
  }
  if (!loaded_ && !loading_) Load();
  control->Attach(this, this);
  // New controls go last in the tab order and in front of the others. After a removal the count
  // can equal an index still in use; the stable sorts then keep the order of adding.
  control->tabIndex_ = static_cast<std::int16_t>(controls_.size());
  control->z_ = TakeZ(true);
  controls_.push_back(control);
}

Control* Form::FindControl(std::string_view name, std::int16_t index) const {
  for (const auto& c : controls_)
    if (c->Index() == index && ole::EqualsNoCase(c->Name(), name)) return c.get();
  return nullptr;
}

std::shared_ptr<Control> Form::SharedOf(Control* control) const {
  // Only compares addresses and never reads through the pointer, so it can be asked about a
  // control that may already be gone. The answer is null for nullptr and for a control no longer
  // on this form.
  for (const auto& c : controls_)
    if (c.get() == control) return c;
  return nullptr;
}

void Form::RemoveControl(std::string_view name, std::int16_t index) {
  Control* c = FindControl(name, index);
  if (!c)
    ole::Raise(err::kControlNotFound, "forms::Form::RemoveControl",
               "Control '" + std::string(name) + "' not found");
  // Erasing from controls_ may drop the last other reference; this one keeps the control alive for
  // the Attach below.
  const std::shared_ptr<Control> keep = SharedOf(c);
  ControlDropped(*c);
  std::erase(controls_, keep);
  c->Attach(nullptr, nullptr);
}

void Form::ControlDropped(Control& control) {
  // Controls that sat in the dropped one move to the form itself. The focus is simply cleared,
  // without LostFocus or a search for another control.
  for (const auto& c : controls_)
    if (c->container_ == &control) c->container_ = nullptr;
  if (active_ == &control) active_ = nullptr;
  if (defaultButton_ && &defaultButton_->ButtonControl() == &control) defaultButton_ = nullptr;
  if (cancelButton_ && &cancelButton_->ButtonControl() == &control) cancelButton_ = nullptr;
}

void Form::SetTabIndex(Control& control, std::int16_t index) {
  std::vector<Control*> order;
  for (const auto& c : controls_)
    if (c.get() != &control) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
  // Inserts the control at its new place and renumbers all from 0: with A, B, C at 0, 1, 2, moving
  // C to 0 gives C 0, A 1, B 2. An index past the end puts it last.
  const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), &control);
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->tabIndex_ = static_cast<std::int16_t>(i);
}

FormButton* Form::DefaultButton() const { return defaultButton_; }
FormButton* Form::CancelButton() const { return cancelButton_; }

void Form::DefaultChanged(FormButton& button, bool isDefault) {
  if (isDefault) {
    // At most one button is the default, so the previous one is told to give it up. A button that
    // clears its own flag without being the current default changes nothing.
    if (defaultButton_ && defaultButton_ != &button) defaultButton_->ClearDefault();
    defaultButton_ = &button;
  } else if (defaultButton_ == &button) {
    defaultButton_ = nullptr;
  }
}

void Form::CancelChanged(FormButton& button, bool isCancel) {
  if (isCancel) {
    if (cancelButton_ && cancelButton_ != &button) cancelButton_->ClearCancel();
    cancelButton_ = &button;
  } else if (cancelButton_ == &button) {
    cancelButton_ = nullptr;
  }
}

// ---- focus -----------------------------------------------------------------

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> order;
  for (const auto& c : controls_)
    if (c->TabStop() && c->CanFocus()) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  return order;
}

void Form::Focus(Control* target) {
  if (!IsActive()) {
    // The focus is set first, so activating raises GotFocus on the target alone.
    active_ = target;
    FormDesktop::Instance().ActivateForm(this);
    return;
  }
  MoveFocus(target);
}

void Form::MoveFocus(Control* target) {
  if (inFocusChange_) {
    // A handler of Validate or LostFocus moves the focus: the move under way
    // ends there.
    active_ = target;
    return;
  }
  const std::shared_ptr<Control> old = SharedOf(active_);
  const std::shared_ptr<Control> next = SharedOf(target);
  if (old.get() == target) return;
  // The control being left is validated only if the new one asks for it, so a button with
  // CausesValidation off can be reached while the old control holds an invalid value.
  if (old && next && next->CausesValidation()) {
    bool cancel = false;
    {
      const ole::ScopedValue changing(inFocusChange_, true);
      old->Validate.Raise(cancel);
    }
    if (cancel) {
      // Set again because the Validate handler may itself have moved active_.
      active_ = old.get();
      return;
    }
  }
  active_ = target;
  // The Validate handler may have brought another form to the front. The target is then only
  // remembered, and gets its GotFocus when this form is activated again.
  if (!IsActive()) return;
  if (old) {
    const ole::ScopedValue changing(inFocusChange_, true);
    old->LostFocus.Raise();
  }
  // Reads active_ again instead of using next: a LostFocus handler may have sent the focus
  // elsewhere, and GotFocus belongs to the control where it ended up.
  if (const std::shared_ptr<Control> now = SharedOf(active_)) now->GotFocus.Raise();
}

void Form::FocusFirst() {
  const std::vector<Control*> order = TabOrder();
  active_ = order.empty() ? nullptr : order.front();
}

void Form::ControlHidden(Control& control) {
  // The test is on the focused control, not on the one reported, so hiding a container also moves
  // the focus out of a control inside it.
  if (active_ == nullptr || active_->CanFocus()) return;
  (void)control;
  // The focused control can no longer have the focus: it goes to the next in
  // tab order, without validation.
  const std::vector<Control*> order = TabOrder();
  Control* next = nullptr;
  // Takes the first stop with a higher tab index, else wraps to the first of all: with stops at 0
  // and 5, losing the focus at 2 leads to 5, and losing it at 7 leads to 0.
  for (Control* c : order)
    if (c->TabIndex() > active_->TabIndex()) {
      next = c;
      break;
    }
  if (!next && !order.empty()) next = order.front();
  const std::shared_ptr<Control> old = SharedOf(active_);
  active_ = next;
  if (!IsActive()) return;
  if (old) old->LostFocus.Raise();
  if (const std::shared_ptr<Control> now = SharedOf(active_)) now->GotFocus.Raise();
}

void Form::TabFrom(bool backwards) {
  const std::vector<Control*> order = TabOrder();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), active_);
  std::size_t at = it == order.end() ? 0 : static_cast<std::size_t>(it - order.begin());
  if (it != order.end())
    at = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  else if (backwards)
    at = order.size() - 1;
  MoveFocus(order[at]);
}

void Form::ActivationChanged(bool active) {
  if (!loaded_) return;
  if (active) {
    Form_Activate();
    if (!loaded_ || !IsActive()) return;
    // active_ survives deactivation, so a form that comes back returns the focus to the same
    // control, unless that control can no longer take it.
    if (!active_ || !active_->CanFocus()) FocusFirst();
    if (const std::shared_ptr<Control> now = SharedOf(active_))
      now->GotFocus.Raise();
    else
      Form_GotFocus();
    return;
  }
  if (const std::shared_ptr<Control> now = SharedOf(active_)) now->LostFocus.Raise();
  if (loaded_) Form_Deactivate();
}

// ---- keys ------------------------------------------------------------------

bool Form::PressButton(FormButton* button) {
  if (!button || !button->ButtonControl().IsUsable()) return false;
  Control& control = button->ButtonControl();
  // The Click handler may unload the form and so release the button; the event being raised must
  // outlive its handlers. Click is raised without moving the focus, so no Validate runs.
  const std::shared_ptr<Control> keep = SharedOf(&control);
  control.Click.Raise();
  return true;
}

// A true answer to a key-down makes the desktop drop the character that follows. It is given only
// for keys the form used itself, not for those passed to a control.
bool Form::ReceiveKey(const KeyMessage& key) {
  if (!loaded_) return false;
  std::shared_ptr<Control> c = SharedOf(active_);
  if (c && !c->CanFocus()) c = nullptr;
  switch (key.kind) {
    case KeyMessage::Down: {
      if (key.key == VK_F1) helpRequests_.push_back(helpContextId_);
      const bool plain = (key.shift & (vbCtrlMask | vbAltMask)) == 0;
      // A focused button gets Enter itself, ahead of the default button. If the default button is
      // missing, hidden or disabled, PressButton answers false and the key goes on to the focused
      // control.
      if (key.key == VK_RETURN && plain && !dynamic_cast<FormButton*>(c.get()) &&
          PressButton(defaultButton_))
        return true;
      if (key.key == VK_ESCAPE && PressButton(cancelButton_)) return true;
      if (key.key == VK_TAB && plain) {
        TabFrom((key.shift & vbShiftMask) != 0);
        return true;
      }
      if (!c) return false;
      std::int16_t code = static_cast<std::int16_t>(key.key);
      c->KeyDown.Raise(code, key.shift);
      // A handler can swallow the key by setting the code to 0. The parent check skips default
      // processing when the handler has removed the control or unloaded the form.
      if (code != 0 && c->Parent() == this) c->DefaultKeyDown(code, key.shift);
      return false;
    }
    case KeyMessage::Char: {
      if (!c) return false;
      std::int32_t character = key.key;
      // The handler may replace the character: changing 97 to 65 makes the default processing
      // receive 'A' instead of 'a'.
      c->KeyPress.Raise(character);
      if (character != 0 && c->Parent() == this) c->DefaultKeyPress(character);
      return false;
    }
    case KeyMessage::Up: {
      if (!c) return false;
      std::int16_t code = static_cast<std::int16_t>(key.key);
      c->KeyUp.Raise(code, key.shift);
      return false;
    }
  }
  return false;
}

// ---- menus and painting ----------------------------------------------------

void Form::PopupMenu(const FormMenu& menu, std::optional<std::int32_t> x,
                     std::optional<std::int32_t> y) {
  Load();
  PopupMenuRequest request;
  request.owner = name_;
  std::vector<Control*> byId;
  menu.PopupItems(request.items, byId);
  Point cursor;
  FormDesktop& desktop = FormDesktop::Instance();
  desktop.Windows().GetCursorPos(cursor);
  request.x = x ? *x : desktop.GetScreen().PixelsToTwipsX(cursor.x);
  request.y = y ? *y : desktop.GetScreen().PixelsToTwipsY(cursor.y);
  const std::int32_t chosen = desktop.Driver().AnswerPopupMenu(request);
  // The answer counts from 1, so 3 means byId[2]. Zero or less means nothing was picked, and no
  // event is raised.
  if (chosen <= 0) return;
  if (static_cast<std::size_t>(chosen) > byId.size() || !byId[chosen - 1]->Enabled())
    ole::Raise(err::kRefused, "forms::Form::PopupMenu",
               "The answer " + std::to_string(chosen) + " is not an enabled item of the " +
                   request.Describe());
  byId[chosen - 1]->Click.Raise();
}

void Form::Refresh() {
  if (loaded_ && Visible()) Form_Paint();
}

// ---- description -----------------------------------------------------------

std::string Form::DescribeTitle() const { return "form " + name_ + " " + Quote(caption_); }

std::string Form::Describe() const {
  std::string text = "Form " + name_ + " " + Quote(caption_) + " " + std::to_string(width_) + "x" +
                     std::to_string(height_);
  // An unloaded form has no controls to list, so the text ends after its name, caption and size.
  if (!loaded_) return text + " unloaded\n";
  text += modal_ ? " modal" : "";
  text += Visible() ? " visible" : " hidden";
  if (!enabled_) text += " disabled";
  text += "\n";
  for (const auto& c : controls_) text += "  " + c->Describe() + "\n";
  return text;
}

// ---- automation ------------------------------------------------------------

void Form::BuildDispatchTable(ole::DispatchTable<Form>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Property("Name", [](Form& f, Args) { return Variant(f.Name()); });
  t.Property(
      "Caption", [](Form& f, Args) { return Variant(f.Caption()); },
      [](Form& f, Args, const Variant& v) { f.Caption(v.ToString()); });
  t.Property(
      "Left", [](Form& f, Args) { return Variant(f.Left()); },
      [](Form& f, Args, const Variant& v) { f.Left(v.ToInt32()); });
  t.Property(
      "Top", [](Form& f, Args) { return Variant(f.Top()); },
      [](Form& f, Args, const Variant& v) { f.Top(v.ToInt32()); });
  t.Property(
      "Width", [](Form& f, Args) { return Variant(f.Width()); },
      [](Form& f, Args, const Variant& v) { f.Width(v.ToInt32()); });
  t.Property(
      "Height", [](Form& f, Args) { return Variant(f.Height()); },
      [](Form& f, Args, const Variant& v) { f.Height(v.ToInt32()); });
  t.Property(
      "Visible", [](Form& f, Args) { return Variant(f.Visible()); },
      [](Form& f, Args, const Variant& v) { f.Visible(v.ToBool()); });
  t.Property("hWnd", [](Form& f, Args) { return Variant(f.hWnd()); });
  t.Method("Show", [](Form& f, Args a) {
    const Variant& style = ole::Arg(a, 0);
    f.Show(style.IsMissing() ? std::int16_t{vbModeless} : style.ToInt16());
    return Variant();
  });
  t.Method("Hide", [](Form& f, Args) {
    f.Hide();
    return Variant();
  });
  t.Method("Unload", [](Form& f, Args) {
    f.Unload();
    return Variant();
  });
  t.Method("Describe", [](Form& f, Args) { return Variant(f.Describe()); });
  t.Method("UserClose", [](Form& f, Args) {
    f.UserClose();
    return Variant();
  });
  // A person presses a key (with shift state 1 Shift, 2 Ctrl, 4 Alt) or types a text.
  t.Method("PressKey", [](Form&, Args a) {
    ole::RequireArgs(a, 1);
    const Variant& shift = ole::Arg(a, 1);
    // The key goes through the desktop's keyboard to whichever form is active, which need not be
    // the form this method was called on; TypeText works the same way.
    FormDesktop::Instance().Keys().Press(a[0].ToInt16(),
                                         shift.IsMissing() ? std::int16_t{0} : shift.ToInt16());
    return Variant();
  });
  t.Method("TypeText", [](Form&, Args a) {
    ole::RequireArgs(a, 1);
    FormDesktop::Instance().Keys().TypeText(a[0].ToText());
    return Variant();
  });
}

}  // namespace forms
