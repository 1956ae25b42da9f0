// A shape's menu rows and its double-click, picked as a person picks them:
// the action formula runs as one host command, its writes raise the events
// of any change and make one undo step; an action that cannot run changes
// nothing.
#include "HostFixture.h"

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloUserActions.h"

namespace tavlo::testing {
namespace {

using Lines = std::vector<std::string>;

// The cells the actions below write, and one that follows the tag switch.
const std::vector<std::string> kWatched = {"User._Action", "User._HideTag", "User.TagShown",
                                           "Prop.Name"};

class ShapeActionTest : public HostFixture {
 protected:
  // A rectangle with the user cells and the property of an engineering shape,
  // and row 0 of its menu holding `action`.
  std::shared_ptr<TavloShape> ShapeWithMenu(const std::string& action) {
    auto shape = page->DrawRectangle(1, 1, 2, 2);
    for (const char* row : {"_Action", "_HideTag", "TagShown"})
      shape->InsertNamedRow(kSectionUser, row, 0);
    shape->SetFormula("User._Action", "0");
    shape->SetFormula("User._HideTag", "0");
    shape->SetFormula("User.TagShown", "NOT(User._HideTag)");
    shape->InsertNamedRow(kSectionProperties, "Name", 0);
    shape->SetFormula("Prop.Name", "\"Valve\"");
    shape->InsertRow(kSectionActions, 0, 0);
    shape->SetFormula(shape->Locate(kSectionActions, 0, 0), "\"Hide Tag\"");
    // An action that does not parse is refused when written: such a one
    // comes only from a file, as written before.
    if (Formula::Stored(action).Parses())
      shape->SetFormula(shape->Locate(kSectionActions, 0, 3), action);
    else
      shape->SetFormulaQuietly(CellCatalog::NameOf(kSectionActions, 0, "", 3), action);
    Settle();
    return shape;
  }

  // The end of the building: what follows starts from an empty undo list and no events.
  void Settle() {
    app->Idle();
    app->ClearUndo();
    events->Clear();
    app->CallLog().Clear();
  }

  static std::vector<std::string> Values(TavloShape& shape) {
    std::vector<std::string> values;
    for (const std::string& cell : kWatched) values.push_back(shape.CellText(shape.Locate(cell)));
    return values;
  }

  // Event lines written as "CellChanged !User._Action", with the shape's name put in.
  static Lines Named(const Lines& lines, const TavloShape& shape) {
    Lines named;
    for (std::string line : lines) {
      if (const auto bang = line.find('!'); bang != std::string::npos)
        line.insert(bang, shape.Name());
      named.push_back(line);
    }
    return named;
  }

  std::vector<CallRecord> TextWindowsOpened() const {
    return app->CallLog().CallsOf("TavloShape.OpenTextWindow");
  }
};

TEST_F(ShapeActionTest, AMenuRowRunsItsActionAsOneCommandWithOneUndoStep) {
  struct Case {
    const char* action;
    std::vector<std::string> after;  // the watched cells' values
    Lines changes;                   // the change events, in host order
  };
  const Case cases[] = {
      {"SETF(GetRef(User._Action),9)",
       {"9", "0", "TRUE", "Valve"},
       {"CellChanged !User._Action", "FormulaChanged !User._Action"}},
      // A toggle of a Boolean user cell; the cell that reads it follows.
      {"=SETF(GetRef(User._HideTag),NOT(User._HideTag))",
       {"0", "TRUE", "FALSE", "Valve"},
       {"CellChanged !User._HideTag", "FormulaChanged !User._HideTag",
        "CellChanged !User.TagShown"}},
      // Two writes in one action, left to right.
      {"SETF(GetRef(User._Action),1)+SETF(\"User._HideTag\",TRUE)",
       {"1", "TRUE", "FALSE", "Valve"},
       {"CellChanged !User._Action", "FormulaChanged !User._Action", "CellChanged !User._HideTag",
        "FormulaChanged !User._HideTag", "CellChanged !User.TagShown"}},
      // A text: the cell takes it as its formula.
      {"SETF(GetRef(Prop.Name),\"\"\"Gate valve\"\"\")",
       {"0", "0", "TRUE", "Gate valve"},
       {"CellChanged !Prop.Name", "FormulaChanged !Prop.Name"}},
      {"IF(User._HideTag,SETF(\"User._Action\",9),SETF(\"User._Action\",1))",
       {"1", "0", "TRUE", "Valve"},
       {"CellChanged !User._Action", "FormulaChanged !User._Action"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto shape = ShapeWithMenu(c.action);
    const std::vector<std::string> before = Values(*shape);
    EXPECT_TRUE(TavloUserActions::PickShapeMenu(shape, 0));
    EXPECT_EQ(Values(*shape), c.after);
    Lines expected = Named(c.changes, *shape);
    const std::int32_t scope =
        std::stoi(events->lines.front().substr(std::string("EnterScope ").size()));
    expected.insert(expected.begin(), "EnterScope " + std::to_string(scope) + " Shape Menu");
    expected.push_back("ExitScope " + std::to_string(scope) + " Shape Menu");
    EXPECT_EQ(events->lines, expected);

    EXPECT_EQ(app->UndoManager().UndoCount(), 1u);
    ASSERT_TRUE(app->Undo());
    EXPECT_EQ(Values(*shape), before);
    shape->Delete();
    Settle();
  }
}

TEST_F(ShapeActionTest, AnActionThatCannotRunNamesTheShapeRowAndFormulaAndChangesNothing) {
  struct Case {
    const char* action;
    ole::ErrorNumber number;
  };
  const Case cases[] = {
      {"SETF(GetRef(User._Nope),1)", kErrorNoSuchCell},
      {"SETF(\"User._Nope\",1)", kErrorNoSuchCell},
      // The first write would run; it must not.
      {"SETF(GetRef(User._Action),1)+SETF(GetRef(User._Nope),2)", kErrorNoSuchCell},
      // A missing cell also in a branch not taken.
      {"IF(User._HideTag,SETF(GetRef(User._Nope),1),0)", kErrorNoSuchCell},
      {"SETF(GetRef(User._Action),(1", kErrorBadFormula},
      {"SETF(\"User._Action\",\"1 +\")", kErrorBadFormula},  // the text is no formula
      {"SETF(GetRef(User._Action),1)+FOO(2)", kErrorBadFormula},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto shape = ShapeWithMenu(c.action);
    const std::vector<std::string> before = Values(*shape);
    try {
      TavloUserActions::PickShapeMenu(shape, 0);
      ADD_FAILURE() << "the action ran";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_EQ(e.Source(), "TavloUserActions.PickShapeMenu");
      for (const std::string& part :
           {shape->Name(), std::string("menu row 0"), std::string(c.action)})
        EXPECT_NE(e.Description().find(part), std::string::npos) << e.Description();
    }
    EXPECT_EQ(Values(*shape), before);
    EXPECT_TRUE(events->lines.empty());
    app->Idle();
    EXPECT_EQ(app->UndoManager().UndoCount(), 0u);
    shape->Delete();
    Settle();
  }
}

TEST_F(ShapeActionTest, DisabledAndHiddenRowsDoNothingAndSaySo) {
  auto shape = ShapeWithMenu("SETF(GetRef(User._Action),1)");
  shape->InsertRow(kSectionActions, 1, 0);  // no menu text: not shown
  shape->SetFormula(shape->Locate(kSectionActions, 1, 3), "SETF(GetRef(User._Action),2)");
  shape->SetFormula(shape->Locate(kSectionActions, 0, 5), "TRUE");
  shape->InsertRow(kSectionActions, 2, 0);  // enabled while the tag shows
  shape->SetFormula(shape->Locate(kSectionActions, 2, 0), "\"Show Tag\"");
  shape->SetFormula(shape->Locate(kSectionActions, 2, 3), "SETF(GetRef(User._Action),3)");
  shape->SetFormula(shape->Locate(kSectionActions, 2, 5), "User.TagShown");
  Settle();

  for (int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(TavloUserActions::PickShapeMenu(shape, row));
    EXPECT_EQ(shape->CellNumber("User._Action"), 0);
    EXPECT_TRUE(events->lines.empty());
  }
  shape->SetFormula("User._HideTag", "1");
  EXPECT_TRUE(TavloUserActions::PickShapeMenu(shape, 2));
  EXPECT_EQ(shape->CellNumber("User._Action"), 3);
  EXPECT_EQ(ErrorOf([&] { TavloUserActions::PickShapeMenu(shape, 3); }), kErrorNoSuchCell);
}

TEST_F(ShapeActionTest, DoubleClickRunsTheEventCellOrOpensTheText) {
  auto shape = ShapeWithMenu("");
  shape->SetFormula("EventDblClick", "=SETF(\"User._Action\",5)");
  Settle();
  TavloUserActions::DoubleClick(shape);
  EXPECT_EQ(shape->CellNumber("User._Action"), 5);
  EXPECT_EQ(events->Only("CellChanged"), Named({"CellChanged !User._Action"}, *shape));
  EXPECT_TRUE(TextWindowsOpened().empty());
  EXPECT_EQ(app->UndoManager().UndoCount(), 1u);
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(shape->CellNumber("User._Action"), 0);

  // No formula of its own (the host's default, or blank), or one that asks
  // for it: the text opens for editing, and nothing changes.
  for (const char* formula : {"0", "", "_OPENTEXTWIN()"}) {
    SCOPED_TRACE(formula);
    shape->SetFormula("EventDblClick", formula);
    Settle();
    TavloUserActions::DoubleClick(shape);
    EXPECT_EQ(
        TextWindowsOpened(),
        (std::vector<CallRecord>{{"TavloShape.OpenTextWindow", "\"" + shape->Name() + "\""}}));
    EXPECT_EQ(events->lines.size(), 2u);  // the command's scope and nothing in it
    app->Idle();
    EXPECT_EQ(app->UndoManager().UndoCount(), 0u);
  }

  shape->SetFormula("EventDblClick", "SETF(GetRef(User._Gone),5)");
  Settle();
  try {
    TavloUserActions::DoubleClick(shape);
    ADD_FAILURE() << "the action ran";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), kErrorNoSuchCell);
    EXPECT_NE(e.Description().find("EventDblClick of " + shape->Name()), std::string::npos)
        << e.Description();
  }
  EXPECT_TRUE(events->lines.empty());
}

TEST_F(ShapeActionTest, DoubleClickOnAGroupMemberRunsTheTopGroupsCell) {
  auto member = ShapeWithMenu("");
  member->SetFormula("EventDblClick", "SETF(GetRef(User._Action),7)");
  auto other = page->DrawRectangle(3, 1, 4, 2);
  auto inner = page->Group({member, other});
  auto top = page->Group({inner});
  for (const auto& group : {inner, top}) {
    group->InsertNamedRow(kSectionUser, "_Action", 0);
    group->SetFormula("User._Action", "0");
  }
  top->SetFormula("EventDblClick", "SETF(GetRef(User._Action),5)");
  Settle();

  TavloUserActions::DoubleClick(member);
  EXPECT_EQ(top->CellNumber("User._Action"), 5);
  EXPECT_EQ(inner->CellNumber("User._Action"), 0);
  EXPECT_EQ(member->CellNumber("User._Action"), 0);

  // A group without a double-click formula of its own opens its own text.
  top->SetFormula("EventDblClick", "0");
  Settle();
  TavloUserActions::DoubleClick(member);
  EXPECT_EQ(TextWindowsOpened(),
            (std::vector<CallRecord>{{"TavloShape.OpenTextWindow", "\"" + top->Name() + "\""}}));
  EXPECT_EQ(member->CellNumber("User._Action"), 0);
}

// A shape's rules: a formula that calls SETF in a cell that is no menu action
// or event runs whenever a cell it reads changes, as the host recalculates it.
TEST_F(ShapeActionTest, RulesOfTheShapeRunWhenWhatTheyReadChanges) {
  auto shape = ShapeWithMenu("=SETF(GetRef(User._ResizeWithText),NOT(User._ResizeWithText))");
  for (const char* row : {"_ResizeWithText", "_SetWidth", "Count"}) shape->InsertNamedRow(kSectionUser, row, 0);
  shape->SetFormula("User._ResizeWithText", "0");
  shape->SetFormula("User.Count", "0");
  shape->SetFormula("TxtWidth", "=GUARD(MAX(TEXTWIDTH(TheText),2*Char.Size))");
  shape->SetText("FT-1001-A");  // nine characters of 12 pt: 0.75 in
  shape->SetFormula("User._SetWidth",
                    "=IF(User._ResizeWithText=1,SETF(\"Width\",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width)");
  // A guard that keeps the line pattern; a menu action and an event cell
  // that read the count, which run only when picked.
  shape->InsertRow(kSectionScratch, 0, 0);
  shape->SetFormula("Scratch.A1", "=IF(LinePattern<>9,SETF(\"LinePattern\",9),0)");
  shape->InsertRow(kSectionActions, 1, 0);
  shape->SetFormula(shape->Locate(kSectionActions, 1, 3), "SETF(\"User.Count\",User.Count+1)");
  shape->SetFormula("EventDblClick", "SETF(\"User.Count\",User.Count+10)");
  Settle();
  EXPECT_EQ(shape->CellByName("LinePattern")->Formula(), "9");  // the guard ran when it was written
  EXPECT_DOUBLE_EQ(shape->CellNumber("Width"), 1);

  ASSERT_TRUE(TavloUserActions::PickShapeMenu(shape, 0));
  EXPECT_DOUBLE_EQ(shape->CellNumber("Width"), 0.75);
  EXPECT_EQ(shape->CellByName("Width")->Formula(), "0.75");
  app->Idle();
  ASSERT_TRUE(app->Undo());  // the user's one step takes back the switch and the width
  EXPECT_DOUBLE_EQ(shape->CellNumber("User._ResizeWithText"), 0);
  EXPECT_DOUBLE_EQ(shape->CellNumber("Width"), 1);
  ASSERT_TRUE(app->Redo());
  EXPECT_DOUBLE_EQ(shape->CellNumber("Width"), 0.75);
  ASSERT_TRUE(TavloUserActions::PickShapeMenu(shape, 0));  // switched off: the width stays
  EXPECT_DOUBLE_EQ(shape->CellNumber("Width"), 0.75);

  shape->SetFormula("LinePattern", "2");
  EXPECT_EQ(shape->CellByName("LinePattern")->Formula(), "9");
  shape->SetFormula("User.Count", "1");
  EXPECT_DOUBLE_EQ(shape->CellNumber("User.Count"), 1);

  // Two rules that keep writing each other stop after a few rounds.
  shape->InsertNamedRow(kSectionUser, "Ping", 0);
  shape->InsertNamedRow(kSectionUser, "Pong", 0);
  shape->SetFormula("User.Pong", "0");
  shape->SetFormula("User.Ping", "SETF(\"User.Pong\",User.Pong+1)+DEPENDSON(User.Pong)");
  EXPECT_GT(shape->CellNumber("User.Pong"), 0);
  EXPECT_LT(shape->CellNumber("User.Pong"), 100);
  // A rule that cannot be worked out does nothing.
  shape->SetFormula("User.Count", "SETF(\"User.Gone\",1)");
  EXPECT_EQ(shape->CellByName("User.Count")->Formula(), "SETF(\"User.Gone\",1)");
}

TEST_F(ShapeActionTest, DoCmdRunsTheHostsCommand) {
  auto shape = ShapeWithMenu("=DOCMD(1048)");
  ASSERT_TRUE(TavloUserActions::PickShapeMenu(shape, 0));
  EXPECT_EQ(app->CallLog().CallsOf("TavloApplication.DoCmd"),
            (std::vector<CallRecord>{{"TavloApplication.DoCmd", "1048"}}));
}

}  // namespace
}  // namespace tavlo::testing
