// The controls placed over host windows: late-bound puts by name and by
// dispatch id, and change events through connection points for a person's
// edits only.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/FormsRegistration.h"
#include "Forms/Hosted/FormsCheckBox.h"
#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// An event sink as the navigator connects one: counts the change events.
class ChangeSink : public ole::Dispatchable<ChangeSink> {
 public:
  int changes = 0;
  // Ids other than the change event are kept apart, so a stray event cannot raise the count in
  // changes.
  std::vector<ole::DispId> others;
  std::string TypeName() const override { return "ChangeSink"; }
  // No name resolves here, because a connection point calls its sink by dispatch id through
  // Invoke.
  ole::DispId GetIDsOfNames(std::string_view) const override { return ole::kDispIdUnknown; }
  ole::Variant Invoke(ole::DispId id, std::uint16_t kind, std::span<ole::Variant>) override {
    // The kind is a set of flags, so the method bit is tested with a mask; a call without it, such
    // as a plain property put, raises member-not-found.
    if (!(kind & ole::kMethod)) ole::Raise(ole::hr::kMemberNotFound);
    if (id == kHostedChangeEvent)
      ++changes;
    else
      others.push_back(id);
    return ole::Variant();
  }
  // The table stays empty because GetIDsOfNames and Invoke are both overridden above and answer
  // without it.
  static void BuildDispatchTable(ole::DispatchTable<ChangeSink>&) {}
};

// Common fixture: it registers the toolkit's classes on a fresh desktop, so that tests can make
// controls by ProgID as a late-bound caller does.
class Hosted : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    RegisterClasses(ole::ClassRegistry::Instance());
  }
  static ole::DispatchPtr Make(const char* progId) { return ole::CreateObject(progId); }
  // Connects the sink to the control's event interface of the given id and returns the cookie,
  // which Unadvise needs to end just this connection.
  static std::uint32_t Advise(const ole::DispatchPtr& control, std::string_view events,
                              const std::shared_ptr<ChangeSink>& sink) {
    // A cross-cast: the container interface is a separate base of the control, so it has to be
    // found at run time from the dispatch pointer.
    auto* container = dynamic_cast<ole::IConnectionPointContainer*>(control.get());
    EXPECT_NE(container, nullptr);
    ole::ConnectionPoint* point = container->FindConnectionPoint(events);
    EXPECT_NE(point, nullptr);
    return point->Advise(sink);
  }
  // Puts a property by its number alone, without the name lookup that ole::PutProperty starts
  // from. The one-element array becomes the argument span, whose single entry is the new value.
  static void PutId(const ole::DispatchPtr& object, ole::DispId id, ole::Variant value) {
    ole::Variant args[1] = {std::move(value)};
    object->Invoke(id, ole::kPropertyPut, args);
  }
};

TEST_F(Hosted, TheThreeProgIdsMakeTheirControls) {
  // The temporary control lives until the end of the full expression, so the cast pointer may be
  // compared with null here but not kept.
  EXPECT_NE(dynamic_cast<FormsTextBox*>(Make("Forms.TextBox.1").get()), nullptr);
  // The lower-case ProgID shows that the lookup ignores case.
  EXPECT_NE(dynamic_cast<FormsComboBox*>(Make("forms.combobox.1").get()), nullptr);
  EXPECT_NE(dynamic_cast<FormsCheckBox*>(Make("Forms.CheckBox.1").get()), nullptr);
}

TEST_F(Hosted, ComboPutsByDispatchIdSetStyleEffectAndBorder) {
  const ole::DispatchPtr combo = Make("Forms.ComboBox.1");
  // The puts pair up in order with the getters below: 308 sets the style, 12 the special effect
  // and -504 the border style. These numbers are what callers pass, so changing one in the control
  // breaks them.
  PutId(combo, 308, std::int32_t{2});
  PutId(combo, 12, std::int32_t{0});
  PutId(combo, -504, std::int32_t{1});
  auto& c = dynamic_cast<FormsComboBox&>(*combo);
  EXPECT_EQ(c.Style(), FormsComboBox::kStyleDropDownList);
  EXPECT_EQ(c.SpecialEffect(), 0);
  EXPECT_EQ(c.BorderStyle(), 1);
}

TEST_F(Hosted, PutsByNameAndUnknownNames) {
  const ole::DispatchPtr box = Make("Forms.TextBox.1");
  ole::PutProperty(box, "Text", "12.5");
  ole::PutProperty(box, "MultiLine", true);
  ole::PutProperty(box, "FontName", "Arial");
  // The size goes in as a currency value, and Describe has to print it as a plain 10, without
  // decimals.
  ole::PutProperty(box, "FontSize", ole::Currency::FromDouble(10));
  ole::PutProperty(box, "TextAlign", std::int32_t{3});
  ole::PutProperty(box, "Locked", true);
  EXPECT_EQ(ole::GetProperty(box, "Text").ToString(), "12.5");
  EXPECT_EQ(box->GetIDsOfNames("NoSuchProperty"), ole::kDispIdUnknown);  // the caller skips it
  // TextAlign took 3 above and refuses 4 here, so an out-of-range value raises an error instead of
  // being clamped or ignored.
  EXPECT_THROW(ole::PutProperty(box, "TextAlign", std::int32_t{4}), ole::AutomationError);
  // MultiLine and TextAlign were put too but do not show in the description; the sink count is 0
  // because nothing was advised.
  EXPECT_EQ(dynamic_cast<FormsTextBox&>(*box).Describe(),
            "Forms.TextBox.1 text=\"12.5\" font=Arial 10 locked sinks=0");
}

TEST_F(Hosted, CheckBoxValueGoesInAsBooleanAndComesBackAsZeroOrOne) {
  const ole::DispatchPtr check = Make("Forms.CheckBox.1");
  // Automation's 16-bit true is -1, yet the value must read back as 1, so the control has to
  // normalise what it is given rather than store the number.
  ole::PutProperty(check, "Value", ole::Variant(ole::Bool16{ole::kTrue}));
  EXPECT_EQ(ole::GetProperty(check, "Value").ToInt32(), 1);
  ole::PutProperty(check, "Value", false);
  EXPECT_EQ(ole::GetProperty(check, "Value").ToInt32(), 0);
}

// One control with two ways to change it: byCode uses puts and methods as a program would, byUser
// goes through the calls that stand for a person.
struct EditCase {
  const char* progId;
  std::string_view events;
  std::function<void(const ole::DispatchPtr&)> byCode;
  std::function<void(const ole::DispatchPtr&)> byUser;
};

// Deriving from Hosted as well as the parameter interface gives the parameterised test the Make
// and Advise helpers.
class HostedEdits : public Hosted, public ::testing::WithParamInterface<EditCase> {};

TEST_P(HostedEdits, OnlyAPersonsEditRaisesTheChangeEvent) {
  const EditCase& c = GetParam();
  const ole::DispatchPtr control = Make(c.progId);
  auto sink = std::make_shared<ChangeSink>();
  auto other = std::make_shared<ChangeSink>();
  // Only this cookie is kept, as the second sink stays connected to the end.
  const std::uint32_t cookie = Advise(control, c.events, sink);
  Advise(control, c.events, other);
  // Changes made by code must stay silent; otherwise a handler that sets the control itself would
  // be called back by its own put.
  c.byCode(control);
  EXPECT_EQ(sink->changes, 0);
  c.byUser(control);
  EXPECT_EQ(sink->changes, 1);
  EXPECT_EQ(other->changes, 1);
  auto* container = dynamic_cast<ole::IConnectionPointContainer*>(control.get());
  // Ending one connection must leave the other alone. The second edit therefore leaves sink at 1
  // while other goes from 1 to 2.
  container->FindConnectionPoint(c.events)->Unadvise(cookie);
  c.byUser(control);
  EXPECT_EQ(sink->changes, 1);
  EXPECT_EQ(other->changes, 2);
}

// The user edit of each row runs twice. The combo picks "in" both times and is still expected to
// raise a second event, so picking the entry already chosen counts as an edit.
const EditCase kEdits[] = {
    {"Forms.TextBox.1", FormsTextBox::kEventsId,
     [](const ole::DispatchPtr& c) { ole::PutProperty(c, "Text", "by code"); },
     [](const ole::DispatchPtr& c) { ole::CallMethod(c, "UserType", {ole::Variant("typed")}); }},
    {"Forms.ComboBox.1", FormsComboBox::kEventsId,
     [](const ole::DispatchPtr& c) {
       // The entries have to exist before ListIndex can select the first one; neither adding them
       // nor selecting by index or text may raise the event.
       ole::CallMethod(c, "AddItem", {ole::Variant("mm")});
       ole::CallMethod(c, "AddItem", {ole::Variant("in")});
       ole::PutProperty(c, "ListIndex", std::int16_t{0});
       ole::PutProperty(c, "Text", "mm");
     },
     [](const ole::DispatchPtr& c) { ole::CallMethod(c, "UserPick", {ole::Variant("in")}); }},
    {"Forms.CheckBox.1", FormsCheckBox::kEventsId,
     [](const ole::DispatchPtr& c) { ole::PutProperty(c, "Value", true); },
     [](const ole::DispatchPtr& c) { ole::CallMethod(c, "UserToggle"); }},
};

INSTANTIATE_TEST_SUITE_P(Toolkit, HostedEdits, ::testing::ValuesIn(kEdits));

TEST_F(Hosted, EachControlOffersOnlyItsOwnEventInterface) {
  const ole::DispatchPtr box = Make("Forms.TextBox.1");
  auto* container = dynamic_cast<ole::IConnectionPointContainer*>(box.get());
  // An interface the control does not offer gives null rather than an error, so callers have to
  // test the result.
  EXPECT_EQ(container->FindConnectionPoint(FormsComboBox::kEventsId), nullptr);
  // The id is written out instead of taken from kEventsId, so a changed constant would be noticed
  // here.
  EXPECT_NE(container->FindConnectionPoint("{8bd21d12-ec42-11ce-9e0d-00aa006002f3}"), nullptr);
}

TEST_F(Hosted, DetachingReleasesEverySink) {
  const ole::DispatchPtr box = Make("Forms.TextBox.1");
  auto sink = std::make_shared<ChangeSink>();
  Advise(box, FormsTextBox::kEventsId, sink);
  // One reference is the local variable, the other is held by the connection point.
  EXPECT_EQ(sink.use_count(), 2);
  auto& text = dynamic_cast<FormsTextBox&>(*box);
  text.Detach();
  EXPECT_EQ(sink.use_count(), 1);
  // Editing after Detach still works without an error; it just has no sink left to tell.
  text.UserType("after");
  EXPECT_EQ(sink->changes, 0);
}

TEST_F(Hosted, ADropDownListTakesOnlyItsEntries) {
  // Made directly, with no ProgID or dispatch involved, so the typed setters themselves are under
  // test.
  FormsComboBox combo;
  combo.AddItem("kg/h");
  combo.Style(FormsComboBox::kStyleDropDownList);
  EXPECT_THROW(combo.Text("lb/h"), ole::AutomationError);
  EXPECT_THROW(combo.UserType("x"), ole::AutomationError);
  // With a single entry the only valid position is 0, so 1 is already past the end.
  EXPECT_THROW(combo.ListIndex(1), ole::AutomationError);
  // Putting a text that is in the list also selects its entry, which is why ListIndex becomes 0.
  combo.Text("kg/h");
  EXPECT_EQ(combo.ListIndex(), 0);
}

TEST_F(Hosted, ALockedControlRefusesAPersonsEdit) {
  FormsTextBox box;
  box.Locked(true);
  try {
    box.UserType("x");
    // Reached only if the edit was let through; without it the test would pass when nothing is
    // thrown.
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kRefused);
  }
}

}  // namespace
}  // namespace forms::testing
