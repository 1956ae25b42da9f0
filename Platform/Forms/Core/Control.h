// The base of every control on a form: name and index (control arrays),
// position and size in twips within its container, visibility, enabled
// state, tab order, font and colours, focus, and the events every control
// kind shares. A control belongs to its form; the form makes it (Form::Add)
// and drops it when it unloads.
//
// Two ways in: properties and methods called by code (the program), and
// User... actions that do what a person at the screen would do (click,
// type, pick), with the focus moves and events that come with them. Drivers
// of modal forms use the User... actions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"
#include "Forms/Common/Event.h"
#include "Forms/Common/Font.h"
#include "Forms/Common/SystemColors.h"
#include "Forms/Common/WindowDefs.h"

namespace forms {

class ControlHost;
class Form;

// Mouse buttons of mouse events.
constexpr std::int16_t vbLeftButton = 1;
constexpr std::int16_t vbRightButton = 2;
constexpr std::int16_t vbMiddleButton = 4;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual std::string_view Kind() const = 0;  // "TextBox", "CommandButton" ...
  virtual ole::DispatchPtr AsDispatch() = 0;  // the control as an automation object

  const std::string& Name() const { return name_; }
  std::int16_t Index() const { return index_; }  // -1 outside a control array
  Form* Parent() const { return form_; }         // nullptr once its form has unloaded
  std::string QualifiedName() const;             // "optProject(1)"

  // Position and size in twips, in the container's coordinates.
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  void Left(std::int32_t v) { Move(v, top_, width_, height_); }
  void Top(std::int32_t v) { Move(left_, v, width_, height_); }
  void Width(std::int32_t v) { Move(left_, top_, v, height_); }
  void Height(std::int32_t v) { Move(left_, top_, width_, v); }
  // Missing sizes keep their value.
  virtual void Move(std::int32_t left, std::int32_t top, std::optional<std::int32_t> width = {},
                    std::optional<std::int32_t> height = {});

  bool Visible() const { return visible_; }
  void Visible(bool visible);
  bool Enabled() const { return enabled_; }
  void Enabled(bool enabled);
  bool TabStop() const { return tabStop_; }
  void TabStop(bool tabStop) { tabStop_ = tabStop; }
  std::int16_t TabIndex() const { return tabIndex_; }
  void TabIndex(std::int16_t index);
  bool CausesValidation() const { return causesValidation_; }
  void CausesValidation(bool v) { causesValidation_ = v; }
  Color BackColor() const { return backColor_; }
  void BackColor(Color c) { backColor_ = c; }
  Color ForeColor() const { return foreColor_; }
  void ForeColor(Color c) { foreColor_ = c; }
  const std::string& Tag() const { return tag_; }
  void Tag(std::string_view tag) { tag_ = std::string(tag); }

  // The control's font; nullptr for kinds that have none (lines, images, menus).
  virtual Font* GetFont() { return &font_; }
  const Font* GetFont() const { return const_cast<Control*>(this)->GetFont(); }

  // The frame, picture box or tab strip the control sits in; nullptr: the form.
  Control* Container() const { return container_; }
  void Container(Control* container);  // raises 380 for a container of another form or a cycle

  // 0 brings the control to the front of its siblings, 1 sends it to the back.
  void ZOrder(std::int16_t position = 0);
  // Place among the form's controls from front (0) to back.
  std::size_t ZPosition() const;
  std::int64_t ZKey() const { return z_; }  // larger is nearer the front

  // Focus. SetFocus raises 5 when the control cannot take it.
  void SetFocus();
  bool HasFocus() const;
  // Visible and enabled with every container and the form, and of a kind that takes focus.
  bool CanFocus() const;
  // Visible and enabled with every container and the form.
  bool IsUsable() const;

  // The window handle, for kinds with a window of their own; 0 otherwise.
  virtual Hwnd hWnd() const { return 0; }

  // Events every kind raises.
  Event<> Click;
  Event<> DblClick;
  Event<> GotFocus;
  Event<> LostFocus;
  Event<bool&> Validate;                       // Cancel
  Event<std::int16_t&, std::int16_t> KeyDown;  // KeyCode, Shift
  Event<std::int32_t&> KeyPress;               // the character's code point (KeyAscii)
  Event<std::int16_t&, std::int16_t> KeyUp;    // KeyCode, Shift
  Event<std::int16_t, std::int16_t, float, float> MouseDown;  // Button, Shift, X, Y
  Event<std::int16_t, std::int16_t, float, float> MouseUp;

  // A person clicks the control with the left button: the focus moves to it
  // (validation may keep it where it was, and then nothing else happens),
  // mouse down, mouse up, then the kind's click behaviour. Raises
  // err::kRefused for a control that is hidden or disabled.
  void UserClick();
  void UserDblClick();

  // One line saying what the control shows: kind, name, its values, and
  // "hidden", "disabled", "focus" where they apply.
  std::string Describe() const;

 protected:
  Control(std::string name, std::int16_t index);

  virtual bool TakesFocus() const { return true; }
  // Whether other controls may be placed in it (frames, picture boxes, tab strips).
  virtual bool IsContainer() const { return false; }
  // What a click does beyond raising Click (a check box toggles...).
  virtual void OnUserClick() { Click.Raise(); }
  // Default processing of keys the events left non-zero; true when used.
  virtual bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift);
  virtual void DefaultKeyPress(std::int32_t keyAscii);
  // The kind's own part of Describe ("text=\"abc\"").
  virtual std::string DescribeState() const { return {}; }
  // Raises err::kRefused unless a person could act on the control now.
  void RequireUsable(std::string_view action) const;
  // Names and dispatch ids of the members all kinds share.
  template <class T>
  static void AddCommonMembers(ole::DispatchTable<T>& t);

 private:
  friend class Form;
  // The form that takes or drops the control: the Form its callers see,
  // and the same form as the host the control reports to.
  void Attach(Form* form, ControlHost* host) {
    form_ = form;
    host_ = host;
  }

  Form* form_ = nullptr;
  ControlHost* host_ = nullptr;
  std::string name_;
  std::int16_t index_;
  std::int32_t left_ = 0, top_ = 0, width_ = 1215, height_ = 495;
  bool visible_ = true;
  bool enabled_ = true;
  bool tabStop_ = true;
  std::int16_t tabIndex_ = 0;
  bool causesValidation_ = true;
  Color backColor_ = kSysButtonFace;
  Color foreColor_ = kSysButtonText;
  std::string tag_;
  Font font_;
  Control* container_ = nullptr;
  std::int64_t z_ = 0;
};

// Dispatch members of the common properties, shared by every kind's table.
template <class T>
void Control::AddCommonMembers(ole::DispatchTable<T>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Property("Name", [](T& c, Args) { return Variant(c.Name()); });
  t.Property("Index", [](T& c, Args) { return Variant(c.Index()); });
  t.Property(
      "Left", [](T& c, Args) { return Variant(c.Left()); },
      [](T& c, Args, const Variant& v) { c.Left(v.ToInt32()); });
  t.Property(
      "Top", [](T& c, Args) { return Variant(c.Top()); },
      [](T& c, Args, const Variant& v) { c.Top(v.ToInt32()); });
  t.Property(
      "Width", [](T& c, Args) { return Variant(c.Width()); },
      [](T& c, Args, const Variant& v) { c.Width(v.ToInt32()); });
  t.Property(
      "Height", [](T& c, Args) { return Variant(c.Height()); },
      [](T& c, Args, const Variant& v) { c.Height(v.ToInt32()); });
  t.Property(
      "Visible", [](T& c, Args) { return Variant(c.Visible()); },
      [](T& c, Args, const Variant& v) { c.Visible(v.ToBool()); });
  t.Property(
      "Enabled", [](T& c, Args) { return Variant(c.Enabled()); },
      [](T& c, Args, const Variant& v) { c.Enabled(v.ToBool()); });
  t.Property(
      "TabStop", [](T& c, Args) { return Variant(c.TabStop()); },
      [](T& c, Args, const Variant& v) { c.TabStop(v.ToBool()); });
  t.Property(
      "TabIndex", [](T& c, Args) { return Variant(c.TabIndex()); },
      [](T& c, Args, const Variant& v) { c.TabIndex(v.ToInt16()); });
  t.Property(
      "BackColor", [](T& c, Args) { return Variant(c.BackColor()); },
      [](T& c, Args, const Variant& v) { c.BackColor(v.ToInt32()); });
  t.Property(
      "ForeColor", [](T& c, Args) { return Variant(c.ForeColor()); },
      [](T& c, Args, const Variant& v) { c.ForeColor(v.ToInt32()); });
  t.Property(
      "Tag", [](T& c, Args) { return Variant(c.Tag()); },
      [](T& c, Args, const Variant& v) { c.Tag(v.ToString()); });
  t.Method("UserClick", [](T& c, Args) {
    c.UserClick();
    return Variant();
  });
  t.Method("UserDblClick", [](T& c, Args) {
    c.UserDblClick();
    return Variant();
  });
  t.Method("Describe", [](T& c, Args) { return Variant(c.Describe()); });
  t.Method("SetFocus", [](T& c, Args) {
    c.SetFocus();
    return Variant();
  });
  t.Method("Move", [](T& c, Args a) {
    ole::RequireArgs(a, 1);
    const Variant& top = ole::Arg(a, 1);
    const Variant& width = ole::Arg(a, 2);
    const Variant& height = ole::Arg(a, 3);
    c.Move(a[0].ToInt32(), top.IsMissing() ? c.Top() : top.ToInt32(),
           width.IsMissing() ? std::optional<std::int32_t>() : width.ToInt32(),
           height.IsMissing() ? std::optional<std::int32_t>() : height.ToInt32());
    return Variant();
  });
}

}  // namespace forms
