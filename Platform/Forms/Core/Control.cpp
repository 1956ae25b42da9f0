/*
 * Implements what controls have in common: naming, placement, the container chain, and the checks
 * and events of a person's click. Matters that span the form, such as focus, tab order and
 * stacking, go to host_, which is null while the control is on no form. Whether a control can be
 * used depends on the form, on its own flags and on those of each container above it.
 */
#include "Forms/Core/Control.h"

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/ControlHost.h"

namespace forms {

Control::Control(std::string name, std::int16_t index) : name_(std::move(name)), index_(index) {}

Control::~Control() = default;

std::string Control::QualifiedName() const {
  // A negative index means no array element, so the name stands alone; index 0 gives "Name(0)".
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

void Control::Move(std::int32_t left, std::int32_t top, std::optional<std::int32_t> width,
                   std::optional<std::int32_t> height) {
  // Sizes are checked before anything is stored, so a refused Move leaves the control where it
  // was. Negative positions are accepted.
  if ((width && *width < 0) || (height && *height < 0))
    ole::Raise(err::kInvalidPropertyValue, "forms::Control::Move", "Invalid property value");
  left_ = left;
  top_ = top;
  if (width) width_ = *width;
  if (height) height_ = *height;
}

void Control::Visible(bool visible) {
  visible_ = visible;
  // The flag is set first, so the host finds the control already hidden when told. Disabling takes
  // the same route.
  if (!visible && host_) host_->ControlHidden(*this);
}

void Control::Enabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled && host_) host_->ControlHidden(*this);
}

void Control::TabIndex(std::int16_t index) {
  if (index < 0)
    ole::Raise(err::kInvalidPropertyValue, "forms::Control::TabIndex", "Invalid property value");
  // On a form the host carries out the change; without one the number is stored as given.
  if (host_)
    host_->SetTabIndex(*this, index);
  else
    tabIndex_ = index;
}

void Control::Container(Control* container) {
  // The walk starts at the proposed container, so it catches the control itself and anything
  // nested in it. A cycle would make the loops up the container chain, as in IsUsable, run
  // forever.
  for (Control* up = container; up; up = up->container_)
    if (up == this)
      ole::Raise(err::kInvalidPropertyValue, "forms::Control::Container",
                 "A control cannot contain itself");
  if (container && (container->host_ != host_ || !container->IsContainer()))
    ole::Raise(err::kInvalidPropertyValue, "forms::Control::Container", "Invalid container");
  container_ = container;
  if (host_) host_->ControlHidden(*this);
}

void Control::ZOrder(std::int16_t position) {
  if (host_) z_ = host_->TakeZ(position == 0);
}

// Counts the controls stacked above this one, so 0 is the front: among z_ values 5, 9 and 7, the
// control with 7 answers 1.
std::size_t Control::ZPosition() const {
  if (!host_) return 0;
  std::size_t position = 0;
  for (const auto& other : host_->Controls())
    if (other.get() != this && other->z_ > z_) ++position;
  return position;
}

bool Control::IsUsable() const {
  if (!host_ || !host_->IsLoaded() || !host_->Visible() || !host_->Enabled()) return false;
  for (const Control* c = this; c; c = c->container_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

bool Control::CanFocus() const { return TakesFocus() && IsUsable(); }

bool Control::HasFocus() const {
  // Being the form's active control is not enough; the form must be active too.
  return host_ && host_->ActiveControl() == this && host_->IsActive();
}

void Control::SetFocus() {
  // CanFocus is false without a host, so host_ can be followed below.
  if (!CanFocus())
    ole::Raise(err::kCantFocus, "forms::Control::SetFocus", "Invalid procedure call or argument");
  host_->Focus(this);
}

// Reports the first obstacle found, from the form inwards: no form, a form not taking input, then
// the control's own flags before its containers.
void Control::RequireUsable(std::string_view action) const {
  std::string reason;
  if (!host_)
    reason = "is not on a loaded form";
  else if (!host_->AcceptsInput())
    reason = "is on a form that does not take input now";
  else if (!IsUsable())
    reason = !visible_   ? "is hidden"
             : !enabled_ ? "is disabled"
                         : "is in a hidden or disabled container";
  if (reason.empty()) return;
  const std::string where = host_ ? " of form '" + host_->Name() + "'" : "";
  ole::Raise(
      err::kRefused, "forms::Control",
      "Cannot " + std::string(action) + " '" + QualifiedName() + "'" + where + ": it " + reason);
}

void Control::UserClick() {
  RequireUsable("click");
  if (TakesFocus()) {
    host_->Focus(this);
    if (!host_ || host_->ActiveControl() != this) return;  // validation kept the focus elsewhere
  }
  // The click lands in the middle. Converting before dividing keeps the half: a width of 301 gives
  // 150.5.
  const float x = static_cast<float>(width_) / 2;
  const float y = static_cast<float>(height_) / 2;
  MouseDown.Raise(vbLeftButton, 0, x, y);
  MouseUp.Raise(vbLeftButton, 0, x, y);
  OnUserClick();
}

void Control::UserDblClick() {
  UserClick();
  // Handlers of the click may have taken the control off its form, and then no DblClick follows.
  if (host_) DblClick.Raise();
}

bool Control::DefaultKeyDown(std::int16_t, std::int16_t) { return false; }
void Control::DefaultKeyPress(std::int32_t) {}

std::string Control::Describe() const {
  std::string line = std::string(Kind()) + " " + QualifiedName();
  // A state of several lines (a grid's cells, a tree's nodes) keeps its
  // first line here and the rest below, after the flags.
  const std::string state = DescribeState();
  const std::size_t newline = state.find('\n');
  // Without a newline, find answers npos and substr takes the whole state.
  const std::string first = state.substr(0, newline);
  if (!first.empty()) line += " " + first;
  if (!visible_) line += " hidden";
  if (!enabled_) line += " disabled";
  if (HasFocus()) line += " focus";
  // Starts at the newline itself, so the remaining lines stay below the flags.
  if (newline != std::string::npos) line += state.substr(newline);
  return line;
}

}  // namespace forms
