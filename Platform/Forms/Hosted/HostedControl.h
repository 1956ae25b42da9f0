// HostedControl<T>: what the three controls placed over host windows share
// ("Forms.TextBox.1", "Forms.ComboBox.1", "Forms.CheckBox.1"): the look a
// caller sets by name (special effect, border style, font, alignment,
// locked), and the connection point of the control's event interface.
//
// Event rule: only a person's edit raises the change event (dispatch id 2,
// invoked as a method on every advised sink, without arguments); a property
// put by code raises nothing. Detach drops every sink, as deleting the shape
// that holds the control does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/ConnectionPoint.h"
#include "Automation/Dispatch.h"
#include "Automation/Locale.h"
#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

constexpr ole::DispId kHostedChangeEvent = 2;
constexpr ole::DispId kDispIdSpecialEffect = 12;
constexpr ole::DispId kDispIdBorderStyle = -504;
constexpr ole::DispId kDispIdListStyle = 308;
// The connection-point container interface the controls answer for.
constexpr std::string_view kConnectionPointContainerId = "{B196B284-BAB4-101A-B69C-00AA00341D07}";

template <class T>
class HostedControl : public ole::Dispatchable<T>, public ole::IConnectionPointContainer {
 public:
  std::string TypeName() const override { return std::string(T::kTypeName); }

  ole::ConnectionPoint* FindConnectionPoint(std::string_view interfaceId) override {
    return ole::EqualsNoCase(interfaceId, events_->InterfaceId()) ? events_.get() : nullptr;
  }
  std::size_t SinkCount() const { return events_->SinkCount(); }
  // The control leaves its page: every sink is let go.
  void Detach() { events_ = std::make_unique<ole::ConnectionPoint>(events_->InterfaceId()); }

  std::int32_t SpecialEffect() const { return specialEffect_; }
  void SpecialEffect(std::int32_t effect) { specialEffect_ = effect; }
  std::int32_t BorderStyle() const { return borderStyle_; }
  void BorderStyle(std::int32_t style) { borderStyle_ = style; }
  const std::string& FontName() const { return fontName_; }
  void FontName(std::string_view name) { fontName_ = std::string(name); }
  // Points, as currency (whole points of the caller's size, fraction kept).
  ole::Currency FontSize() const { return fontSize_; }
  void FontSize(ole::Currency size) { fontSize_ = size; }
  std::int32_t TextAlign() const { return textAlign_; }  // 1 left, 2 centre, 3 right
  void TextAlign(std::int32_t align) {
    if (align < 1 || align > 3)
      ole::Raise(err::kInvalidPropertyValue, TypeName(), "Invalid property value");
    textAlign_ = align;
  }
  bool Locked() const { return locked_; }
  void Locked(bool on) { locked_ = on; }

  // "Forms.TextBox.1 text=\"12\" font=Arial 8 ..."
  std::string Describe() const {
    return std::string(T::kProgId) + " " + static_cast<const T&>(*this).DescribeValue() +
           " font=" + fontName_ + " " +
           ole::FormatTrimmed(fontSize_.ToDouble(), 2, ole::Locale::Invariant()) +
           (locked_ ? " locked" : "") + " sinks=" + std::to_string(events_->SinkCount());
  }

 protected:
  explicit HostedControl(std::string_view eventsId)
      : events_(std::make_unique<ole::ConnectionPoint>(std::string(eventsId))) {}

  // A person changed the control: tell every sink.
  void RaiseChange() { events_->Fire(kHostedChangeEvent, {}); }
  void RequireEditable(std::string_view action) const {
    if (locked_)
      ole::Raise(err::kRefused, TypeName(),
                 "Cannot " + std::string(action) + " a locked " + TypeName());
  }

  static void AddLookMembers(ole::DispatchTable<T>& t) {
    using ole::Variant;
    using Args = std::span<Variant>;
    t.Property(
        "SpecialEffect", [](T& c, Args) { return Variant(c.SpecialEffect()); },
        [](T& c, Args, const Variant& v) { c.SpecialEffect(v.ToInt32()); }, kDispIdSpecialEffect);
    t.Property(
        "BorderStyle", [](T& c, Args) { return Variant(c.BorderStyle()); },
        [](T& c, Args, const Variant& v) { c.BorderStyle(v.ToInt32()); }, kDispIdBorderStyle);
    t.Property(
        "FontName", [](T& c, Args) { return Variant(c.FontName()); },
        [](T& c, Args, const Variant& v) { c.FontName(v.ToText()); });
    t.Property(
        "FontSize", [](T& c, Args) { return Variant(c.FontSize()); },
        [](T& c, Args, const Variant& v) { c.FontSize(v.ToCurrency()); });
    t.Property(
        "TextAlign", [](T& c, Args) { return Variant(c.TextAlign()); },
        [](T& c, Args, const Variant& v) { c.TextAlign(v.ToInt32()); });
    t.Property(
        "Locked", [](T& c, Args) { return Variant(c.Locked()); },
        [](T& c, Args, const Variant& v) { c.Locked(v.ToBool()); });
    t.Method("Describe", [](T& c, Args) { return Variant(c.Describe()); });
  }

 private:
  std::unique_ptr<ole::ConnectionPoint> events_;
  std::int32_t specialEffect_ = 2;
  std::int32_t borderStyle_ = 0;
  std::string fontName_ = "Tahoma";
  ole::Currency fontSize_ = ole::Currency::FromDouble(8);
  std::int32_t textAlign_ = 1;
  bool locked_ = false;
};

}  // namespace forms
