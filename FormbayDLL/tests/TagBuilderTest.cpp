// The Tag Builder through the command handler, the real project and
// database: scripted keys, clicks and buttons and what the dialog then
// shows, and what OK, Cancel and the close box leave in the database.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Automation/Collection.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "TagDialogsFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::CommandButton;
using forms::Form;
using forms::ListBox;
using forms::TextBox;

// The format the default project gives the valves.
constexpr const char* kValves = "[Area]-[Valve Type]-[Counter]\t1\t3\tArea\t<None>,<None>";

// Runs the Tag Builder command on "Valves" with a script that plays the user, then compares what
// the dialog showed and what the database holds. A stored format is five parts split by tabs: the
// expression, the counter's start, its digits (0 shows as Auto), the checked dependent fields, and
// the substitution tables of the fields in the expression.
class TagBuilderTest : public TagDialogsFixture {
 protected:
  void SetUp() override {
    TagDialogsFixture::SetUp();
    doubles.script.dsName = "Valves";  // the datasheet chosen for the command
  }
  // Counts on the datasheet having its row in DSInfo, since the first cell of the result is taken
  // as it is.
  std::string StoredFormat() {
    return Query("SELECT TagFormat FROM DSInfo WHERE DatasheetName = 'Valves'")[0][0];
  }
  // Sorted by name, so two readings can be compared whole and an expected list has to be written
  // in that order.
  Texts TagMembers() {
    Texts names;
    for (const auto& row : Query("SELECT FieldName FROM DSFieldInfo WHERE DatasheetName = "
                                 "'Valves' AND TagMember <> 0 ORDER BY FieldName"))
      names.push_back(row[0]);
    return names;
  }
  // Runs the command with the script acting on the dialog.
  void Run(const std::function<void(Form&)>& script) {
    // The script has to be registered before the command runs, because it acts while Execute is
    // still showing the dialog. It must also end by closing the dialog with OK, Cancel or the
    // close box.
    driver->OnForm("frmTagBuilder", script);
    EXPECT_TRUE(Execute(corva::KSCmd_TagBuilder));
    // A script left over would mean that a dialog never opened and its checks never ran. This
    // covers scripts registered before the call too, such as those for frmSubstitutions.
    EXPECT_TRUE(driver->Unused().empty());
  }
  static TextBox& Expression(Form& f) { return f.Get<TextBox>("txtBuild"); }
  // Puts the caret (and a selection) into the expression box.
  static void Caret(Form& f, std::int32_t start, std::int32_t length = 0) {
    // Type and Press name no control, so the box needs the focus before keys are sent. Positions
    // count characters from 0: in "[Area]-" the caret at 6 stands right behind the token.
    Expression(f).SetFocus();
    Expression(f).SelStart(start);
    Expression(f).SelLength(length);
  }
  // What the dialog shows: the expression and its selection, the sample,
  // the counter controls (start, digits, on or off) and the dependent
  // fields ("*" for a check mark).
  static std::string Shown(Form& f) {
    auto& e = Expression(f);
    auto& digits = f.Get<forms::ComboBox>("cmbDigits");
    auto& used = f.Get<ListBox>("lstFieldsUsed");
    std::string deps;
    // A comma goes before each entry but the first, so a checked Area and an unchecked Valve Type
    // give "Area*,Valve Type".
    for (std::int16_t i = 0; i < used.ListCount(); ++i)
      deps += (i ? "," : "") + used.List(i) + (used.Selected(i) ? "*" : "");
    const auto on = [](bool b) { return b ? "on" : "off"; };
    // "digits=3/on" is the combo box's text and whether it is enabled. In the cases below,
    // "counter" and "addCounter" are always opposites: the button is off while the expression
    // holds a counter.
    return "expr=" + e.Text() + " sel=" + std::to_string(e.SelStart()) + "," +
           std::to_string(e.SelLength()) + " sample=" + f.Get<TextBox>("txtSample").Text() +
           " counter=" + on(f.Get<forms::Frame>("fraCounter").Enabled()) +
           " addCounter=" + on(f.Get<CommandButton>("cmdCounter").Enabled()) +
           " start=" + f.Get<TextBox>("txtCounterStart").Text() + " digits=" + digits.Text() + "/" +
           on(digits.Enabled()) + " subs=" + on(f.Get<CommandButton>("cmdSubs").Enabled()) +
           " deps=" + deps;
  }
};

// A graphical button shows its picture, not its caption: every one of the
// dialog has a picture of its own, so none is a blank face.
TEST_F(TagBuilderTest, EveryGraphicalButtonShowsAPictureOfItsOwn) {
  Run([](Form& f) {
    std::map<std::string, std::string> pictures;  // button -> its picture
    for (const auto& control : f.Controls()) {
      const auto* button = dynamic_cast<const CommandButton*>(control.get());
      // Style 1 is the graphical style; other buttons show their caption and need no picture.
      if (!button || button->Style() != 1) continue;
      const forms::Picture& picture = button->Picture();
      EXPECT_FALSE(picture.IsEmpty()) << button->Name();
      // Two pixels share a byte, so a picture of 16 by 16 needs 128 bytes.
      EXPECT_EQ(picture.bits.size(), static_cast<std::size_t>(picture.width * picture.height / 2))
          << button->Name();
      // The picture is compared with those noted so far and noted only afterwards, or it would
      // match itself.
      for (const auto& [other, seen] : pictures)
        EXPECT_NE(picture.Describe(), seen) << button->Name() << " " << other;
      pictures[button->Name()] = picture.Describe();
    }
    // Without this the test would pass if the loop met no graphical button at all.
    EXPECT_TRUE(pictures.count("cmdPaste") && pictures.count("cmdCounter"));
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
}

// Each case opens the dialog on its own stored format, plays its edits, notes what is shown and
// leaves by Cancel, after which the database must be as it was.
TEST_F(TagBuilderTest, ScriptedEditsShowTheirExpressionSampleAndCounterAndStoreNothingOnCancel) {
  struct Case {
    const char* what;
    std::string format;  // the datasheet's stored format
    std::function<void(TagBuilderTest&, Form&)> script;
    std::string shown;
  };
  // The positions in the scripts follow from the expression. In kValves, [Area] takes 0 to 5,
  // [Valve Type] 7 to 18 and [Counter] 20 to 28, with a dash at 6 and 19, so 29 is the end.
  const Case cases[] = {
      {"no stored format", "", [](TagBuilderTest&, Form&) {},
       "expr= sel=0,0 sample= counter=off addCounter=on start=1 digits=Auto/off subs=off deps="},
      {"the stored format as it opens", kValves, [](TagBuilderTest&, Form&) {},
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-001 counter=on addCounter=off "
       "start=1 digits=3/on subs=on deps=Area*,Valve Type"},
      {"brackets typed change nothing", kValves,
       [](TagBuilderTest&, Form& f) {
         // Only the x gets in: the caret moves from 29 to 30, and the sample grows by the same
         // letter.
         Caret(f, 29);
         Type("[x]");
       },
       "expr=[Area]-[Valve Type]-[Counter]x sel=30,0 sample=100-GV-001x counter=on "
       "addCounter=off start=1 digits=3/on subs=on deps=Area*,Valve Type"},
      {"Backspace after a token removes it whole", kValves,
       [](TagBuilderTest&, Form& f) {
         // One key takes all six characters of [Area] and leaves the caret at 0. The dash stays,
         // and Area leaves the list of dependent fields.
         Caret(f, 6);
         Press(forms::VK_BACK);
       },
       "expr=-[Valve Type]-[Counter] sel=0,0 sample=-GV-001 counter=on addCounter=off start=1 "
       "digits=3/on subs=on deps=Valve Type"},
      {"Delete before a token removes it whole", kValves,
       [](TagBuilderTest&, Form& f) {
         // The twelve characters of [Valve Type] go and the caret stays at 7, so the two dashes
         // now stand side by side.
         Caret(f, 7);
         Press(forms::VK_DELETE);
       },
       "expr=[Area]--[Counter] sel=7,0 sample=100--001 counter=on addCounter=off start=1 "
       "digits=3/on subs=on deps=Area*"},
      {"Backspace after a bracket of no token removes the bracket only",
       "a]b[Area]\t1\t0\t\t<None>",
       [](TagBuilderTest&, Form& f) {
         // The caret stands behind the stray bracket, which closes no token, so one character goes
         // and the caret moves to 1.
         Caret(f, 2);
         Press(forms::VK_BACK);
       },
       "expr=ab[Area] sel=1,0 sample=ab100 counter=off addCounter=on start=1 digits=Auto/off "
       "subs=on deps=Area"},
      {"a click inside a token selects it", kValves,
       [](TagBuilderTest&, Form& f) {
         // The pasted [Size] takes 29 to 34. The click at 31 falls inside it and widens to the
         // whole token, start 29 and length 6. Size adds nothing to the sample.
         Caret(f, 29);
         f.Get<ListBox>("lstFields").UserClickItem("Size");
         f.Get<CommandButton>("cmdPaste").UserClick();
         Caret(f, 31);
         Expression(f).UserClick();
       },
       "expr=[Area]-[Valve Type]-[Counter][Size] sel=29,6 sample=100-GV-001 counter=on "
       "addCounter=off start=1 digits=3/on subs=on deps=Area*,Valve Type,Size"},
      // The box counts characters: a two-byte character before the tokens.
      {"a click inside a token after a character of two bytes", "\u00d8[Area]-[Counter]\t1\t0\t\t<None>",
       [](TagBuilderTest&, Form& f) {
         // The token starts at character 1 but at byte 2, so a selection worked out in bytes would
         // be off by one.
         Caret(f, 3);
         Expression(f).UserClick();
       },
       "expr=\u00d8[Area]-[Counter] sel=1,6 sample=\u00d8100-1 counter=on addCounter=off start=1 "
       "digits=Auto/on subs=on deps=Area"},
      {"Backspace after a token after a character of two bytes", "\u00d8[Area]-[Counter]\t1\t0\t\t<None>",
       [](TagBuilderTest&, Form& f) {
         // Character 7 is the end of [Area], one for the leading character and six for the token.
         // With no field left in the expression, the substitutions button goes off.
         Caret(f, 7);
         Press(forms::VK_BACK);
       },
       "expr=\u00d8-[Counter] sel=1,0 sample=\u00d8-1 counter=on addCounter=off start=1 "
       "digits=Auto/on subs=off deps="},
      {"the counter added, then a letter start", "[Area]-\t1\t0\t\t<None>",
       [](TagBuilderTest&, Form& f) {
         // The counter goes in at the caret, and its nine characters move the caret from 7 to 16.
         // A start in letters then sets the digits to Auto and disables their box.
         Caret(f, 7);
         f.Get<CommandButton>("cmdCounter").UserClick();
         f.Get<ListBox>("lstFieldsUsed").UserCheckItem(0);
         f.Get<TextBox>("txtCounterStart").UserReplace("AA");
       },
       "expr=[Area]-[Counter] sel=16,0 sample=100-AA counter=on addCounter=off start=AA "
       "digits=Auto/off subs=on deps=Area*"},
      {"a start of a letter and a digit becomes 1", kValves,
       [](TagBuilderTest&, Form& f) { f.Get<TextBox>("txtCounterStart").UserReplace("12A"); },
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-001 counter=on addCounter=off "
       "start=1 digits=3/on subs=on deps=Area*,Valve Type"},
      // Typed key by key: "A" set the digits to Auto before "Aa" became 1.
      {"a start of two letters of different case becomes 1", kValves,
       [](TagBuilderTest&, Form& f) { f.Get<TextBox>("txtCounterStart").UserReplace("Aa"); },
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-1 counter=on addCounter=off "
       "start=1 digits=Auto/on subs=on deps=Area*,Valve Type"},
      {"an empty start counts as 1", kValves,
       [](TagBuilderTest&, Form& f) { f.Get<TextBox>("txtCounterStart").UserReplace(""); },
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-001 counter=on addCounter=off "
       "start= digits=3/on subs=on deps=Area*,Valve Type"},
      {"a start the counter cannot hold becomes 1", kValves,
       [](TagBuilderTest&, Form& f) { f.Get<TextBox>("txtCounterStart").UserReplace("40000"); },
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-001 counter=on addCounter=off "
       "start=1 digits=3/on subs=on deps=Area*,Valve Type"},
      {"digits chosen", kValves,
       [](TagBuilderTest&, Form& f) { f.Get<forms::ComboBox>("cmbDigits").UserPick("5"); },
       "expr=[Area]-[Valve Type]-[Counter] sel=0,0 sample=100-GV-00001 counter=on "
       "addCounter=off start=1 digits=5/on subs=on deps=Area*,Valve Type"},
      {"a field used twice is listed once", "[Area]-[Area][Counter]\t1\t0\tArea\t<None>,<None>",
       [](TagBuilderTest&, Form&) {},
       "expr=[Area]-[Area][Counter] sel=0,0 sample=100-1001 counter=on addCounter=off start=1 "
       "digits=Auto/on subs=on deps=Area*"},
      {"the counter removed clears the check marks", kValves,
       [](TagBuilderTest&, Form& f) {
         // Start 20 and length 9 cover [Counter] exactly. Area loses its check mark, while the
         // digits keep their 3 in a disabled box.
         Caret(f, 20, 9);
         Press(forms::VK_DELETE);
       },
       "expr=[Area]-[Valve Type]- sel=20,0 sample=100-GV- counter=off addCounter=on start=1 "
       "digits=3/off subs=on deps=Area,Valve Type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ledgery->SetTagFormat("Valves", c.format);
    // Read after the format is set and before the dialog opens, so a difference found later comes
    // from the dialog's run.
    const Texts members = TagMembers();
    std::string shown;
    Run([&](Form& f) {
      EXPECT_EQ(f.Caption(), "Tag Builder - Valves");
      c.script(*this, f);
      // Taken before Cancel closes the dialog, and compared outside the script once the command
      // has returned.
      shown = Shown(f);
      f.Get<CommandButton>("cmdCancel").UserClick();
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(StoredFormat(), c.format);
    EXPECT_EQ(TagMembers(), members);
  }
}

TEST_F(TagBuilderTest, OKStoresTheNewFormatAndItsTagMembersAndNothingElseDoes) {
  ledgery->SetTagFormat("Valves", "[Area]-[Counter]\t1\t3\tArea\t<None>");
  const Texts members = TagMembers();
  // OK without a change, Cancel and the close box after edits write nothing.
  const std::function<void(Form&)> unchanged[] = {
      [](Form& f) { f.Get<CommandButton>("cmdOK").UserClick(); },
      [](Form& f) {
        // Typing over the selected [Area] gives "X-[Counter]", so there is a real change for
        // Cancel to drop.
        Caret(f, 0, 6);
        Type("X");
        f.Get<CommandButton>("cmdCancel").UserClick();
      },
      [](Form& f) {
        Caret(f, 0, 6);
        Type("X");
        f.UserClose();
      },
  };
  // The format is not set again between the scripts, so each one starts from what the last one
  // left.
  for (const auto& script : unchanged) {
    Run(script);
    EXPECT_EQ(StoredFormat(), "[Area]-[Counter]\t1\t3\tArea\t<None>");
    EXPECT_EQ(TagMembers(), members);
  }
  Run([](Form& f) {
    // The paste replaces the selected [Area], which turns the expression into [Size]-[Counter].
    Caret(f, 0, 6);
    f.Get<ListBox>("lstFields").UserClickItem("Size");
    f.Get<CommandButton>("cmdPaste").UserClick();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  // Start and digits are carried over. The dependent part is empty because Area is gone and Size
  // was never checked, and one field leaves one table entry.
  EXPECT_EQ(StoredFormat(), "[Size]-[Counter]\t1\t3\t\t<None>");
  // Area loses its mark as Size gains one; the counter is not a field and never appears here.
  EXPECT_EQ(TagMembers(), Texts{"Size"});
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(TagBuilderTest, TablesAssignedInTheSubstitutionDialogAreStoredWithTheFormat) {
  ledgery->SetTagFormat("Valves", kValves);
  // Cancel there keeps the assignments; OK there hands them to the expression.
  driver->OnForm("frmSubstitutions", [](Form& f) {
    // Row 0 holds the headings and column 0 the field names, so cell 1, 1 is the table assigned to
    // Area.
    PickInCell(f, "FieldGrid", "cmbFieldDropDown", 1, 1, "Equipment Codes");
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  // The second opening of the form gets this script. It first checks that the table picked before
  // Cancel is gone and both fields show <None> again.
  driver->OnForm("frmSubstitutions", [](Form& f) {
    EXPECT_EQ(GridTexts(f, "FieldGrid"),
              (Texts{"Tag Field | Assigned Table", "Area | <None>", "Valve Type | <None>"}));
    PickInCell(f, "FieldGrid", "cmbFieldDropDown", 1, 1, "Equipment Codes");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  std::string samples;
  Run([&](Form& f) {
    // The click returns only after the substitution dialog has been closed by its script, so the
    // sample can be read straight away.
    f.Get<CommandButton>("cmdSubs").UserClick();
    samples = f.Get<TextBox>("txtSample").Text();
    f.Get<CommandButton>("cmdSubs").UserClick();
    samples += " " + f.Get<TextBox>("txtSample").Text();  // no row for 100: the no-match row's X
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(samples, "100-GV-001 X-GV-001");
  // Tables stand in the order of the fields in the expression: Area's entry changes, Valve Type's
  // stays <None>, and the other parts are as before.
  EXPECT_EQ(StoredFormat(), "[Area]-[Valve Type]-[Counter]\t1\t3\tArea\tEquipment Codes,<None>");
}

// Tag members and tab stops are kept in the same DSFieldInfo rows, so storing one must not disturb
// the other.
TEST_F(TagBuilderTest, OKKeepsATabOrderSetBefore) {
  ole::Collection order;
  for (const char* field : {"Size", "Area", "Valve Type"}) order.Add(ole::Variant(field));
  ledgery->SetTabOrder("Valves", order);
  const auto tabOrder = [this] {
    return Query("SELECT FieldName, TabNumber FROM DSFieldInfo WHERE DatasheetName = 'Valves' "
                 "AND TabStop <> 0 ORDER BY TabNumber");
  };
  const auto before = tabOrder();
  // Makes sure there are three tab stops to lose; two empty lists would compare equal as well.
  ASSERT_EQ(before.size(), 3u);
  Run([](Form& f) {
    // No format is set in this test, so the edit replaces [Area] in the one the project came with.
    Caret(f, 0, 6);
    f.Get<ListBox>("lstFields").UserClickItem("Size");
    f.Get<CommandButton>("cmdPaste").UserClick();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  // Shows that OK did write to the field rows, without which an unchanged tab order would prove
  // nothing. Area is no tag member any more but keeps its tab number 2.
  EXPECT_EQ(TagMembers(), (Texts{"Size", "Valve Type"}));
  EXPECT_EQ(tabOrder(), before);
}

}  // namespace
}  // namespace formbay::test
