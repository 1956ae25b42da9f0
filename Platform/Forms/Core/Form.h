// The base of every form. A form of the system is a class deriving from
// Form: its Build creates the controls with their design values (called at
// every load, as loading a form makes its controls afresh), its constructor
// or Build connects the controls' events to its handlers, and it overrides
// the Form_ handlers it needs.
//
// Lifecycle, with the events in the toolkit's order:
//  - Form::New<T>() makes the object and raises Initialize;
//  - the first Load, Show, property put, or use of a control through a
//    ControlRef loads it: Build, then Load;
//  - Show: on the first display Resize, then Activate, GotFocus of the first
//    control in tab order, Paint. Show(vbModal) then hands the form to the
//    desktop's driver and returns once the form is hidden or unloaded;
//  - Hide ends a modal Show; the form keeps its controls and values;
//  - Unload: QueryUnload(Cancel, UnloadMode), Unload(Cancel); either may
//    cancel. The controls are dropped; a later use loads the form again;
//  - Terminate when the last reference goes.
// Sizes are in twips; the form's window in the window manager is sized in
// pixels to match.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/Common/Font.h"
#include "Forms/Common/Screen.h"
#include "Forms/Common/SystemColors.h"
#include "Forms/Common/WindowDefs.h"
#include "Forms/Core/Control.h"
#include "Forms/Core/ControlHost.h"
#include "Forms/Core/FormButton.h"
#include "Forms/Core/FormMenu.h"
#include "Forms/Windowing/Keyboard.h"

namespace forms {

enum FormShowStyle : std::int16_t { vbModeless = 0, vbModal = 1 };

enum QueryUnloadMode : std::int16_t {
  vbFormControlMenu = 0,  // the close box
  vbFormCode = 1,         // Unload called by code
  vbAppWindows = 2,
  vbAppTaskManager = 3,
  vbFormMDIForm = 4,
  vbFormOwner = 5,
};

enum FormBorderStyle : std::int16_t {
  vbBSNone = 0,
  vbFixedSingle = 1,
  vbSizable = 2,
  vbFixedDialog = 3,
  vbFixedToolWindow = 4,
  vbSizableToolWindow = 5,
};

enum StartUpPosition : std::int16_t {
  vbStartUpManual = 0,
  vbStartUpOwner = 1,
  vbStartUpScreen = 2,
  vbStartUpWindowsDefault = 3,
};

class Form : public ole::Dispatchable<Form>, public ControlHost {
 public:
  // Makes a form object and raises its Initialize; Terminate follows when
  // the last reference is released.
  template <class T, class... A>
  static std::shared_ptr<T> New(A&&... args);

  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const override { return name_; }
  std::string TypeName() const override { return name_; }
  static void BuildDispatchTable(ole::DispatchTable<Form>& t);

  // Lifecycle.
  bool IsLoaded() const override { return loaded_; }
  void Load();
  void Show(std::int16_t style = vbModeless, Form* owner = nullptr);
  void Hide();
  void Unload();
  bool IsModal() const { return modal_; }
  bool Visible() const override;
  void Visible(bool visible);      // True shows modeless, False hides
  bool IsActive() const override;  // has the keyboard

  // A person closes the form with its close box: QueryUnload with
  // vbFormControlMenu, then unloading. Raises err::kRefused on a form
  // without a control box.
  void UserClose();

  // Properties (a put loads the form first).
  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption);
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  void Left(std::int32_t v) { Move(v, top_, width_, height_); }
  void Top(std::int32_t v) { Move(left_, v, width_, height_); }
  void Width(std::int32_t v) { Move(left_, top_, v, height_); }
  void Height(std::int32_t v) { Move(left_, top_, width_, v); }
  void Move(std::int32_t left, std::int32_t top, std::optional<std::int32_t> width = {},
            std::optional<std::int32_t> height = {});
  // The client area in twips.
  std::int32_t ScaleWidth() const;
  std::int32_t ScaleHeight() const;
  // Sets the outer size so the client area has the given size.
  void ClientSize(std::int32_t width, std::int32_t height);
  std::int16_t BorderStyle() const { return borderStyle_; }
  void BorderStyle(std::int16_t style);
  bool ControlBox() const { return controlBox_; }
  void ControlBox(bool on);
  bool MinButton() const { return minButton_; }
  void MinButton(bool on);
  bool MaxButton() const { return maxButton_; }
  void MaxButton(bool on);
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void ShowInTaskbar(bool on);
  std::int16_t StartUpPosition() const { return startUpPosition_; }
  void StartUpPosition(std::int16_t position);
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);
  Color ForeColor() const { return foreColor_; }
  void ForeColor(Color c);
  bool AutoRedraw() const { return autoRedraw_; }
  void AutoRedraw(bool on);
  std::int32_t HelpContextID() const { return helpContextId_; }
  void HelpContextID(std::int32_t id);
  std::int16_t MousePointer() const { return mousePointer_; }
  void MousePointer(std::int16_t pointer);
  bool Enabled() const override;
  void Enabled(bool enabled);
  Font& GetFont() { return font_; }
  const Font& GetFont() const { return font_; }
  // Help requests made with F1 on this form: the topics, in order.
  const std::vector<std::int32_t>& HelpRequests() const { return helpRequests_; }

  // The form's window (loads the form).
  Hwnd hWnd();
  // The form's device context, kept while the form is loaded; what is drawn
  // into it is recorded for the form's window (Gdi::Drawing).
  std::intptr_t hDC();
  // Converts between scale modes (pixels, twips ...).
  double ScaleX(double value, ScaleMode from, ScaleMode to) const;
  double ScaleY(double value, ScaleMode from, ScaleMode to) const;

  // Controls, in the order they were added.
  const std::vector<std::shared_ptr<Control>>& Controls() const override { return controls_; }
  Control* FindControl(std::string_view name, std::int16_t index = -1) const;
  // The control of that name and kind; loads the form; raises 730 when absent.
  template <class T>
  T& Get(std::string_view name, std::int16_t index = -1);
  // Adds a control. A name already taken (the same name and index, or a
  // name used outside and inside an array) raises 727.
  template <class T>
  std::shared_ptr<T> Add(std::string name, std::int16_t index = -1);
  // Controls.Add at run time: the new control starts hidden.
  template <class T>
  std::shared_ptr<T> ControlsAdd(std::string name);
  void RemoveControl(std::string_view name, std::int16_t index = -1);

  // The form's own reference to one of its controls (nullptr when not its own).
  std::shared_ptr<Control> SharedOf(Control* control) const;
  Control* ActiveControl() const override { return active_; }
  FormButton* DefaultButton() const;
  FormButton* CancelButton() const;

  // Shows the visible items of a menu at the mouse (or at x, y in twips)
  // and raises Click of the item the driver chooses.
  void PopupMenu(const FormMenu& menu, std::optional<std::int32_t> x = {},
                 std::optional<std::int32_t> y = {});
  // Raises Paint.
  void Refresh();

  // The form as text: its name, caption, size and state, then one line per control.
  std::string Describe() const;
  // "form dlgInputBox "Input Box"".
  std::string DescribeTitle() const;

  // For the toolkit itself.
  void Focus(Control* target) override;           // SetFocus of a control of this form
  void ControlHidden(Control& control) override;  // a focused control was hidden or disabled
  void ActivationChanged(bool active);            // the desktop moved the keyboard here or away
  bool ReceiveKey(const KeyMessage& key);  // true when the key was consumed (no character follows)
  void WindowChanged();                    // the window was moved or sized from outside
  void ControlDropped(Control& control);   // a control is being removed
  void SetTabIndex(Control& control, std::int16_t index) override;
  std::int64_t TakeZ(bool front) override { return front ? ++frontZ_ : --backZ_; }
  // Whether a person could act on the form now: loaded, visible, enabled,
  // and not behind a modal form.
  bool AcceptsInput() const override;
  // Closing from the window (WM_CLOSE): like the close box, without its check.
  void CloseFromWindow() { (void)UnloadWith(vbFormControlMenu); }
  void DefaultChanged(FormButton& button, bool isDefault);
  void CancelChanged(FormButton& button, bool isCancel);

 protected:
  explicit Form(std::string name);

  // Creates the controls and sets the form's design values.
  virtual void Build() {}

  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_GotFocus() {}
  virtual void Form_Resize() {}
  virtual void Form_Paint() {}
  virtual void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }
  virtual void Form_Unload(bool& cancel) { (void)cancel; }
  virtual void Form_Terminate() {}

 private:
  void Adopt(const std::shared_ptr<Control>& control);
  void MakeShown(Form* owner);
  void EndModal();
  bool UnloadWith(std::int16_t mode);
  void Teardown();
  void Terminate();
  void SyncWindow();
  void SyncStyle();
  std::uint32_t WindowStyle() const;
  void MoveFocus(Control* target);
  void FocusFirst();
  std::vector<Control*> TabOrder() const;
  void TabFrom(bool backwards);
  void PlaceAtStartUp(Form* owner);
  bool PressButton(FormButton* button);

  std::string name_;
  bool loaded_ = false;
  bool loading_ = false;
  bool unloading_ = false;
  bool modal_ = false;
  bool shownOnce_ = false;
  bool inFocusChange_ = false;
  bool syncing_ = false;
  Hwnd hwnd_ = 0;
  std::intptr_t hdc_ = 0;
  std::string caption_;
  std::int32_t left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  std::int16_t borderStyle_ = vbSizable;
  bool controlBox_ = true;
  bool minButton_ = true;
  bool maxButton_ = true;
  bool showInTaskbar_ = true;
  std::int16_t startUpPosition_ = vbStartUpWindowsDefault;
  Color backColor_ = kSysButtonFace;
  Color foreColor_ = kSysButtonText;
  bool autoRedraw_ = false;
  std::int32_t helpContextId_ = 0;
  std::int16_t mousePointer_ = vbDefault;
  bool enabled_ = true;
  Font font_;
  std::vector<std::int32_t> helpRequests_;
  std::vector<std::shared_ptr<Control>> controls_;
  Control* active_ = nullptr;
  FormButton* defaultButton_ = nullptr;
  FormButton* cancelButton_ = nullptr;
  std::int64_t frontZ_ = 0;
  std::int64_t backZ_ = 0;
};

template <class T, class... A>
std::shared_ptr<T> Form::New(A&&... args) {
  std::shared_ptr<T> form(new T(std::forward<A>(args)...), [](T* f) {
    static_cast<Form*>(f)->Terminate();
    delete f;
  });
  static_cast<Form*>(form.get())->Form_Initialize();
  return form;
}

template <class T>
T& Form::Get(std::string_view name, std::int16_t index) {
  Load();
  Control* c = FindControl(name, index);
  T* typed = dynamic_cast<T*>(c);
  if (!typed) {
    std::string shown(name);
    if (index >= 0) shown += "(" + std::to_string(index) + ")";
    ole::Raise(730, "forms::Form::Get",
               "Control '" + shown + "' not found on form '" + name_ + "'");
  }
  return *typed;
}

template <class T>
std::shared_ptr<T> Form::Add(std::string name, std::int16_t index) {
  auto control = std::shared_ptr<T>(new T(std::move(name), index));
  Adopt(control);
  return control;
}

template <class T>
std::shared_ptr<T> Form::ControlsAdd(std::string name) {
  auto control = Add<T>(std::move(name));
  control->Visible(false);
  return control;
}

}  // namespace forms
