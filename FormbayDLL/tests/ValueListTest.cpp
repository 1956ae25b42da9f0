// The value list of a drop-down field: its text turned into entries and
// back, and the " List of Values" dialog adding, refusing, removing and
// confirming entries, as a person uses it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "FormbayDLL/Customization/cDSCtrlList.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "TestSupport/SystemFixture.h"
#include "OwnContext.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;

// Each test edits the control list of one field record. The dialog's outcome is seen in two
// places: the text stored in the field and the entries kept by the returned cDSCtrlList.
class ValueListTest : public testsupport::SystemFixture, protected OwnContext {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    globals = std::make_shared<corva::CProcessGlobals>(core);
    Context().Globals = globals;
    field = std::make_shared<ledgery::cFieldInfo>();
  }
  void TearDown() override {
    // The context gives up its reference before the system fixture ends; the member holds its own
    // until the test object is destroyed.
    Context().Globals.reset();
    SystemFixture::TearDown();
  }
  // Opens the dialog on the field's list and acts on it as the person does.
  cDSCtrlList Edit(const std::string& list, std::function<void(forms::Form&)> person) {
    field->SetControlList(list);
    // The handler has to be registered before ShowForm, which runs it while the dialog is up.
    driver->OnForm("dlgCustDSCtrlList", std::move(person));
    cDSCtrlList values{ContextRef()};
    values.ShowForm(field);
    return values;
  }
  static void Add(forms::Form& form, const std::string& text) {
    form.Get<forms::TextBox>("txtValue").UserReplace(text);
    form.Get<forms::CommandButton>("cmdAdd").UserClick();
  }
  static Texts Entries(forms::Form& form) {
    const auto& list = form.Get<forms::ListBox>("lstValues");
    Texts entries;
    for (std::int16_t i = 0; i < list.ListCount(); ++i) entries.push_back(list.List(i));
    return entries;
  }

  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<ledgery::cFieldInfo> field;
};

TEST_F(ValueListTest, AValueListTextGivesItsEntriesAndTheEntriesGiveItBack) {
  struct Case {
    const char* name;
    std::string list;
    Texts entries;
    std::string rebuilt;
  };
  // \x03 separates the entries. The literals are split after it because a hex escape takes in
  // every hex digit that follows: "\x03B" would be one character, not a delimiter and a B.
  const Case cases[] = {
      {"an empty middle entry", std::string("A\x03\x03" "B"), {"A", "", "B"}, std::string("A\x03\x03" "B")},
      {"a trailing delimiter adds no entry", std::string("A\x03" "B\x03"), {"A", "B"}, std::string("A\x03" "B")},
      {"empty", "", {}, ""},
      {"one entry", "150", {"150"}, "150"},
      {"semicolons are text", "S;M", {"S;M"}, "S;M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same text is parsed directly and then through the dialog, and both must give the same
    // entries.
    EXPECT_EQ(cDSCtrlList::ParseCtrlList(Part(), c.list), c.entries);
    cDSCtrlList values{ContextRef()};
    Texts shown;
    values = Edit(c.list, [&](forms::Form& form) {
      shown = Entries(form);
      form.Get<forms::CommandButton>("cmdOK").UserClick();
    });
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(field->ControlList(), c.rebuilt);
    // The pointer is null unless the dialog was confirmed, so the test stops here rather than
    // dereference it.
    ASSERT_TRUE(values.colControlList());
    EXPECT_EQ(*values.colControlList(), c.entries);
  }
}

TEST_F(ValueListTest, AddTurnsCommasIntoFullStopsAndAddsNoEntryTwice) {
  // The flags start opposite to what is expected, so the checks fail if the handler never runs.
  bool addEnabledAtStart = true, removeEnabledAtStart = true, addEnabledAfterTyping = false;
  const cDSCtrlList values = Edit("Low", [&](forms::Form& form) {
    addEnabledAtStart = form.Get<forms::CommandButton>("cmdAdd").Enabled();
    removeEnabledAtStart = form.Get<forms::CommandButton>("cmdRemove").Enabled();
    // Stored as "1.5", which makes the next Add a duplicate. The comparison respects letter case:
    // "low" goes in beside "Low", while the second "Low" does not.
    Add(form, "1,5");
    Add(form, "1.5");  // there already
    Add(form, "low");  // differs in letter case only
    Add(form, "Low");
    // Typed and deleted again: Add is enabled and adds an empty entry.
    form.Get<forms::TextBox>("txtValue").UserType("x");
    form.Get<forms::TextBox>("txtValue").UserReplace("");
    addEnabledAfterTyping = form.Get<forms::CommandButton>("cmdAdd").Enabled();
    form.Get<forms::CommandButton>("cmdAdd").UserClick();
    EXPECT_EQ(form.Get<forms::TextBox>("txtValue").Text(), "");
    // Adding empties the box and disables Add again, until something is typed.
    EXPECT_FALSE(form.Get<forms::CommandButton>("cmdAdd").Enabled());
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_FALSE(addEnabledAtStart);
  EXPECT_FALSE(removeEnabledAtStart);
  EXPECT_TRUE(addEnabledAfterTyping);
  EXPECT_EQ(*values.colControlList(), (Texts{"Low", "1.5", "low", ""}));
  // Four entries take three delimiters; the last entry is empty, so the text ends with one.
  EXPECT_EQ(field->ControlList(), std::string("Low\x03" "1.5\x03low\x03"));
}

TEST_F(ValueListTest, RemoveTakesTheSelectedEntryAndCancelKeepsTheList) {
  const std::string list = std::string("A\x03" "B\x03" "C");
  // Removing everything and OK stores an empty list.
  cDSCtrlList values = Edit(list, [&](forms::Form& form) {
    auto& entries = form.Get<forms::ListBox>("lstValues");
    auto& remove = form.Get<forms::CommandButton>("cmdRemove");
    // Items count from 0, so this selects B.
    entries.UserClickItem(1);
    EXPECT_TRUE(remove.Enabled());
    remove.UserClick();
    EXPECT_EQ(Entries(form), (Texts{"A", "C"}));
    // Removing leaves nothing selected, which is why each further removal needs its own click on
    // an entry.
    EXPECT_FALSE(remove.Enabled());
    // Index 0 twice: once A is gone, C has moved up to 0.
    for (std::int16_t i : {0, 0}) {
      entries.UserClickItem(i);
      remove.UserClick();
    }
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(field->ControlList(), "");
  // Confirming an empty list gives a list without entries, unlike Cancel below, which gives no
  // list at all.
  EXPECT_EQ(*values.colControlList(), Texts{});

  // Cancel after changes: the record's list and no confirmed entries.
  values = Edit(list, [&](forms::Form& form) {
    // One entry is added and A removed, so a Cancel that let either change through would show in
    // the field's text.
    Add(form, "D");
    form.Get<forms::ListBox>("lstValues").UserClickItem(0);
    form.Get<forms::CommandButton>("cmdRemove").UserClick();
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_EQ(field->ControlList(), list);
  EXPECT_FALSE(values.colControlList());
}

}  // namespace
}  // namespace formbay::test
