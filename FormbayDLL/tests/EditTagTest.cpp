// Edit Tag Number through the command handler, the real project, database
// and host: one table of layouts, choices, tag members and edits, and the
// component's row, typed-tag flag and text lock they leave.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "TagDialogsFixture.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloWindow.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Form;
using forms::OptionButton;
using forms::TextBox;

// The expression comes first, the other settings follow after tabs. It gives tags such as
// 100-GV-001: area, valve type and a three-digit counter. Area is also named as the counter field,
// so each area counts on its own.
constexpr const char* kValves = "[Area]-[Valve Type]-[Counter]\t1\t3\tArea\t<None>,<None>";

// The members the table's lambdas use are public because they are reached through an EditTagTest
// reference from inside the generated test class, a derived class, where protected access through
// the base type is not allowed.
class EditTagTest : public TagDialogsFixture {
 public:
  // The table's setups reach the project, the database and its raw connection.
  using TagDialogsFixture::ledgery;
  using TagDialogsFixture::project;
  using TagDialogsFixture::raw;

 protected:
  // The drawing has to be active before its page can be taken from the host's active window. The
  // name of the tag column is asked for, not written out, and goes into the query in Row.
  void SetUp() override {
    TagDialogsFixture::SetUp();
    ActiveDrawing("Unit 1.kxd");
    page = host->ActiveWindow()->Page();
    tagField = globals->LocNames()->TagFieldName();
  }
  // UpdateData has to run after the setters and before Data3 is read, since it brings the values
  // set into the data string. The parent is empty for a component and names the component for a
  // proxy.
  static std::string Data3(std::int16_t type, const std::string& guid, const std::string& parent) {
    ledgery::CShapeParser parser;
    parser.SetShapeType(type);
    parser.SetDatasheetName("Valves");
    parser.SetGUID(guid);
    parser.SetParentGUID(parent);
    parser.UpdateData();
    return parser.Data3();
  }
  // A valve on the drawing with its row; its text lock set to 1, so that
  // what the dialog writes shows.
  std::shared_ptr<tavlo::TavloShape> NewValve() {
    auto shape = page->DrawRectangle(1, 1, 2, 1.5);
    // The same identifier goes into the shape's data and into the row's _RecordID; that is what
    // ties the shape to its row.
    const std::string guid = shape->Guid(true);
    shape->SetData3(Data3(ledgery::pidTypeProcess, guid, ""));
    // The dialog writes 0 or -1, so a 1 still there afterwards proves that the lock was not
    // touched.
    shape->CellByName("LockTextEdit")->SetValue(1);
    ledgery->AddRecord("Valves", guid, "Unit 1", "Page-1", false);
    return shape;
  }
  // Tag, multi-line tag and typed-tag flag of a valve's row.
  std::string Row(const std::string& guid) {
    const auto rows = Query("SELECT [" + tagField + "], _MultiLineTag, _TagOverride FROM Valves "
                            "WHERE _RecordID = '" + guid + "'");
    // A missing row answers "(none)", so it cannot be mistaken for a row with empty tags such as
    // "||-1".
    return rows.empty() ? "(none)" : rows[0][0] + "|" + rows[0][1] + "|" + rows[0][2];
  }
 public:
  // Sets or clears the mark on every field of the datasheet, so members chosen by an earlier case
  // do not linger. The infos are matched to the field names by position. A failing ASSERT leaves
  // only this helper, not the test that called it.
  void SetTagMembers(const Texts& members) {
    const Texts all = project->GetFieldList(0, "Valves");
    const auto infos = project->GetFieldInfo("Valves", all);
    for (std::size_t i = 0; i < all.size(); ++i) {
      infos[i]->SetTagMember(std::find(members.begin(), members.end(), all[i]) != members.end());
      ASSERT_TRUE(project->UpdateFieldInfo("Valves", all[i], infos[i]));
    }
  }
  static std::vector<std::string> Grid(Form& f) { return GridTexts(f, "FlexGrid"); }

 protected:

  std::shared_ptr<tavlo::TavloPage> page;
 public:
  std::string tagField;
  // Filled while the dialog is open and read after it closes, where it replaces "{shown}" in the
  // expected row.
  std::string shownTag;  // the tag cell as a script read it
};

TEST_F(EditTagTest, LayoutsChoicesAndEditsWriteTheRowTheFlagAndTheLock) {
  // Setup changes the project or the row before the dialog opens, script plays the user, and row
  // and lock are what must remain. In this table a lock of 0 goes with a text the user typed and
  // -1 with a tag built from the format.
  struct Case {
    const char* what;
    std::function<void(EditTagTest&, const std::string& guid)> setup;
    std::function<void(EditTagTest&, Form&, const std::string& tag)> script;  // ends with OK
    // "{tag}" stands for the valve's tag before the dialog, "{BV tag}" for it with valve type
    // BV, "{shown}" for the tag cell the script read.
    std::string row;
    double lock;
  };
  const auto none = [](EditTagTest&, const std::string&) {};
  // A typed tag: the text and the flag.
  const auto typed = [](EditTagTest& t, const std::string& guid) {
    // One row with columns 1 to 3: record, field and new value. The typed-tag flag is kept apart
    // from the text, so it is written by a call of its own.
    ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
    batch.Set(1, 1, ole::Variant(guid));
    batch.Set(1, 2, ole::Variant(t.tagField));
    batch.Set(1, 3, ole::Variant("TYPED"));
    t.ledgery->SetFieldValues("Valves", batch);
    t.ledgery->SetTagOverride("Valves", guid, true);
  };
  const Case cases[] = {
      {"plain: no tag format",
       [](EditTagTest& t, const std::string&) { t.ledgery->SetTagFormat("Valves", ""); },
       [](EditTagTest&, Form& f, const std::string& tag) {
         EXPECT_FALSE(f.Get<FlexGrid>("FlexGrid").Visible());
         // The form is narrower without the grid: 4734 here against 5952 where the format's fields
         // are shown.
         EXPECT_EQ(f.Width(), 4734);
         EXPECT_EQ(f.Get<TextBox>("txtOverride").Text(), tag);
         // Without a format there is nothing to override, so the typed text is stored with the
         // flag at 0, though the lock still becomes 0.
         f.Get<TextBox>("txtOverride").UserReplace("V-100");
       },
       "V-100|V-100|0", 0},
      {"plain: a tag format with intelligent tags off",
       [](EditTagTest& t, const std::string&) {
         // The settings are written together, so the other two are passed back as they stand and
         // only intelligent tags change.
         t.project->WriteProjectSettings(false, t.project->ReuseTags(),
                                         t.project->ChangeDisplayUnits());
       },
       [](EditTagTest&, Form& f, const std::string&) {
         EXPECT_FALSE(f.Get<FlexGrid>("FlexGrid").Visible());
         EXPECT_FALSE(f.Get<CommandButton>("cmdCustomize").Enabled());
         f.Get<TextBox>("txtOverride").UserReplace("V-7");
       },
       "V-7|V-7|0", 0},
      {"override chosen and the text emptied", none,
       [](EditTagTest&, Form& f, const std::string& tag) {
         EXPECT_EQ(f.Width(), 5952);
         EXPECT_TRUE(f.Get<OptionButton>("optOverride", 0).Value());
         // The text box stays empty while the intelligent tag is chosen. Choosing the override
         // fills it with the current tag.
         EXPECT_EQ(f.Get<TextBox>("txtOverride").Text(), "");
         f.Get<OptionButton>("optOverride", 1).UserClick();
         EXPECT_EQ(f.Get<TextBox>("txtOverride").Text(), tag);
         EXPECT_FALSE(f.Get<CommandButton>("cmdCustomize").Enabled());
         // Empty text is a valid override: both tag columns end up empty and the flag is still -1.
         f.Get<TextBox>("txtOverride").UserReplace("");
       },
       "||-1", 0},
      {"back to the intelligent tag", typed,
       [](EditTagTest& t, Form& f, const std::string& tag) {
         EXPECT_EQ(tag, "TYPED");
         EXPECT_TRUE(f.Get<OptionButton>("optOverride", 1).Value());
         EXPECT_EQ(f.Get<TextBox>("txtOverride").Text(), tag);
         f.Get<OptionButton>("optOverride", 0).UserClick();
         EXPECT_EQ(f.Get<TextBox>("txtOverride").Text(), "");
         // The counter depends on the valves that earlier cases left in the datasheet, so the
         // script checks only the start of the tag and hands the whole of it to the expected row.
         t.shownTag = f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0);
         EXPECT_EQ(t.shownTag.substr(0, 7), "100-GV-");
       },
       "{shown}|{shown}|0", -1},
      {"the text box taking the focus chooses the override", none,
       [](EditTagTest&, Form& f, const std::string& tag) {
         auto& text = f.Get<TextBox>("txtOverride");
         text.UserClick();
         EXPECT_TRUE(f.Get<OptionButton>("optOverride", 1).Value());
         EXPECT_EQ(text.Text(), tag);
         // The whole tag is selected when the box takes the focus, so the single "X" typed next
         // replaces it instead of being added to it.
         EXPECT_EQ(text.SelLength(), static_cast<std::int32_t>(tag.size()));
         text.UserType("X");
       },
       "X|X|-1", 0},
      {"a format without tag members",
       [](EditTagTest& t, const std::string&) {
         t.SetTagMembers({});
         t.ledgery->SetTagFormat("Valves", "P-[Counter]\t7\t2\t\t");
       },
       [](EditTagTest&, Form& f, const std::string& tag) {
         EXPECT_EQ(tag.substr(0, 2), "P-");
         // With no tag members the grid keeps only its tag column: an empty heading, the caption
         // and the tag.
         EXPECT_EQ(Grid(f), (Texts{"", "Tag Number", tag}));
         EXPECT_TRUE(f.Get<forms::Label>("lblNoFields").Visible());
       },
       "{tag}|{tag}|0", -1},
      {"a counter field changed shows that counter, changed back its own", none,
       [](EditTagTest&, Form& f, const std::string& tag) {
         // Row 2 holds the values and column 1 is Area. No valve stands in area 300 yet, so its
         // counter starts at 001. Going back to 100 must show the valve's own number again, not
         // use up a new one.
         EditCell(f, "FlexGrid", 2, 1, "300");
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0), "300-GV-001");
         EditCell(f, "FlexGrid", 2, 1, "100");
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0), tag);
       },
       "{tag}|{tag}|0", -1},
      {"a value changed", none,
       [](EditTagTest&, Form& f, const std::string&) {
         // Valve type is no counter field, so the number stays: 100-GV-001 would become
         // 100-BV-001.
         PickInCell(f, "FlexGrid", "cmbDropDown", 2, 2, "BV");
       },
       "{BV tag}|{BV tag}|0", -1},
      {"a counter of 0 shows as 1",
       [](EditTagTest& t, const std::string& guid) {
         // Written through the raw connection, straight into the row. The dialog then shows the
         // tag with 001 while the stored one keeps 000.
         t.raw->Exec("UPDATE Valves SET _Counter = 0 WHERE _RecordID = '" + guid + "'");
       },
       [](EditTagTest&, Form& f, const std::string&) {
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0), "100-GV-001");
       },
       // The database computes the tag from the counter it holds.
       "100-GV-000|100-GV-000|0", -1},
      {"four tag members scroll, three do not",
       [](EditTagTest& t, const std::string&) {
         t.SetTagMembers({"Area", "Pressure Class", "Size", "Valve Type"});
       },
       [](EditTagTest&, Form& f, const std::string&) {
         const auto& grid = f.Get<FlexGrid>("FlexGrid");
         // One column for the tag and one for each of the four members. Row 0 has the field names
         // and row 1 the units, such as "mm" for Size.
         EXPECT_EQ(grid.Cols(), 5);
         EXPECT_EQ(grid.TextMatrix(0, 4), "Valve Type");
         EXPECT_EQ(grid.TextMatrix(1, 3), "mm");
         EXPECT_NE(grid.ScrollBars() & forms::flexScrollHorizontal, 0);
       },
       "{tag}|{tag}|0", -1},
      {"values in the expression's order",
       [](EditTagTest& t, const std::string&) {
         t.ledgery->SetTagFormat("Valves", "[Valve Type]/[Area]/[Counter]\t1\t3\tArea\t<None>,<None>");
       },
       [](EditTagTest&, Form& f, const std::string& tag) {
         // The columns keep the order of the fields, Area before Valve Type, while the tag follows
         // the expression and begins with the valve type.
         EXPECT_EQ(Grid(f)[0], " | Area | Valve Type");
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0), tag);
         EXPECT_EQ(tag.substr(0, 7), "GV/100/");
       },
       "{tag}|{tag}|0", -1},
      {"a field of the format that is no tag member keeps its stored value",
       [](EditTagTest& t, const std::string&) { t.SetTagMembers({"Area"}); },
       [](EditTagTest&, Form& f, const std::string& tag) {
         // Valve Type has no column here, yet the tag still contains it, so its value must come
         // from the row and not from the grid.
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").Cols(), 2);
         EXPECT_EQ(f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0), tag);
       },
       "{tag}|{tag}|0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Format, settings and members are put back before the valve is made, because the case before
    // may have changed any of them and the new row's tag depends on them.
    ledgery->SetTagFormat("Valves", kValves);
    project->WriteProjectSettings(true, project->ReuseTags(), project->ChangeDisplayUnits());
    SetTagMembers({"Area", "Valve Type"});
    const auto shape = NewValve();
    const std::string guid = shape->GuidText();
    c.setup(*this, guid);
    // Read after the setup, so it is the tag the dialog will meet: "TYPED" for a typed one, or the
    // tag of a format the setup has just set.
    const std::string tag = Row(guid).substr(0, Row(guid).find('|'));
    driver->OnForm("frmEditTag", [&](Form& f) {
      EXPECT_EQ(f.Caption(), "Edit Tag Number ");
      c.script(*this, f, tag);
      // OK is pressed here for all cases, so the scripts stop after their last edit.
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    ForgetMessages();
    EXPECT_TRUE(Execute(corva::KSCmd_EditTagNumber, Data(shape, ole::Variant(shape->Data3()))));
    std::string row = c.row;
    std::string valveBV = tag;
    // Characters 4 and 5 are the valve type in 100-GV-001. The length check keeps replace from
    // throwing on an empty or short tag.
    if (valveBV.size() > 6) valveBV.replace(4, 2, "BV");
    // Each loop ends because the text put in does not contain the placeholder it replaces.
    for (std::size_t at; (at = row.find("{BV tag}")) != std::string::npos;) row.replace(at, 8, valveBV);
    for (std::size_t at; (at = row.find("{tag}")) != std::string::npos;) row.replace(at, 5, tag);
    for (std::size_t at; (at = row.find("{shown}")) != std::string::npos;) row.replace(at, 7, shownTag);
    EXPECT_EQ(Row(guid), row);
    EXPECT_EQ(shape->CellByName("LockTextEdit")->Value(), c.lock);
    EXPECT_EQ(Messages(), Texts{});
    // A script left over would mean that the dialog never opened and that the checks inside it
    // never ran.
    EXPECT_TRUE(driver->Unused().empty());
  }
}

TEST_F(EditTagTest, CancelWritesNothingAndCustomizeYesRunsTheTagBuilderFirst) {
  const auto shape = NewValve();
  const std::string guid = shape->GuidText();
  const std::string before = Row(guid);
  // Cancel after edits, the close box, and Customize answered No.
  driver->OnForm("frmEditTag", [](Form& f) {
    EditCell(f, "FlexGrid", 2, 1, "300");
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  driver->OnForm("frmEditTag", [](Form& f) {
    f.Get<OptionButton>("optOverride", 1).UserClick();
    f.UserClose();
  });
  // 7 is the No button. The dialog must still be there after it, so the script has to close it
  // with Cancel itself.
  driver->OnMessage("This command customizes the Tag Expression", 7);
  driver->OnForm("frmEditTag", [](Form& f) {
    f.Get<CommandButton>("cmdCustomize").UserClick();
    EXPECT_TRUE(f.Visible());
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  // Each command opens one dialog and takes the next script in order: Cancel, the close box, then
  // Customize with No.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Execute(corva::KSCmd_EditTagNumber, Data(shape, ole::Variant(shape->Data3()))));
  EXPECT_EQ(Row(guid), before);
  EXPECT_EQ(shape->CellByName("LockTextEdit")->Value(), 1);

  // Yes: the Tag Builder for the valves, then the dialog again with the new format.
  driver->OnMessage("This command customizes the Tag Expression", 6);
  // After Yes this script presses neither OK nor Cancel: the dialog gives way to the Tag Builder
  // and opens again afterwards, all within the one Execute below.
  driver->OnForm("frmEditTag", [](Form& f) { f.Get<CommandButton>("cmdCustomize").UserClick(); });
  driver->OnForm("frmTagBuilder", [](Form& f) {
    EXPECT_EQ(f.Caption(), "Tag Builder - Valves");
    f.Get<TextBox>("txtBuild").SetFocus();
    // The caret goes to the start, so the "V" is put before the expression and the tag changes
    // from 100-GV- to V100-GV-.
    f.Get<TextBox>("txtBuild").SelStart(0);
    f.Get<TextBox>("txtBuild").UserType("V");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  std::string shownAgain;
  driver->OnForm("frmEditTag", [&](Form& f) {
    shownAgain = f.Get<FlexGrid>("FlexGrid").TextMatrix(2, 0);
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_EditTagNumber, Data(shape, ole::Variant(shape->Data3()))));
  EXPECT_EQ(shownAgain.substr(0, 8), "V100-GV-");
  // The row must hold the very tag the second dialog showed, with the flag at 0, since nothing was
  // typed.
  EXPECT_EQ(Row(guid), shownAgain + "|" + shownAgain + "|0");
  EXPECT_TRUE(driver->Unused().empty());
}

TEST_F(EditTagTest, AProxyEditsTheTagOfTheComponentItStandsFor) {
  const auto valve = NewValve();
  const std::string guid = valve->GuidText();
  auto proxy = page->DrawRectangle(3, 1, 4, 1.5);
  // The proxy has an identifier of its own and names the valve as its parent, the only link from
  // it to the valve's row.
  proxy->SetData3(Data3(ledgery::pidTypeProxy, proxy->Guid(true), guid));
  proxy->CellByName("LockTextEdit")->SetValue(1);
  driver->OnForm("frmEditTag", [](Form& f) {
    f.Get<OptionButton>("optOverride", 1).UserClick();
    f.Get<TextBox>("txtOverride").UserReplace("V-PROXY");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_EditTagNumber, Data(proxy, ole::Variant(proxy->Data3()))));
  EXPECT_EQ(Row(guid), "V-PROXY|V-PROXY|-1");
  // Both locks began at 1. Only the valve's becomes 0, so the dialog worked on the component and
  // left the proxy's shape alone.
  EXPECT_EQ(valve->CellByName("LockTextEdit")->Value(), 0);
  EXPECT_EQ(proxy->CellByName("LockTextEdit")->Value(), 1);
}

}  // namespace
}  // namespace formbay::test
