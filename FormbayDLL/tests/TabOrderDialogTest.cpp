// The Set Tab Order command and its modeless dialog on the real project,
// with the "Valves" form document as the host's current document: the
// lists it shows, the moves between and within them, what OK stores (and
// what a later edit in the Datasheet Builder leaves of it), Cancel, the
// close box, a second command while the dialog is open, the datasheet a
// document name stands for, the shape a picked field selects, and failures
// of the database.
#include <gtest/gtest.h>

#include <algorithm>

#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Customization/CTab.h"
#include "FormbayDLL/Customization/CTabOrder.h"
#include "FormbayDLL/Customization/dlgCustDSTabOrder.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloSelection.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::Form;
using forms::ListBox;
using Texts = std::vector<std::string>;

enum Button : std::int16_t { kAdd = 0, kAddAll = 1, kRemove = 2, kRemoveAll = 3 };

class TabOrderDialogTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    const DialogFactory own = LibraryDialogFactory(ContextRef());
    Context().Factory.Tab = own.Tab;
    Context().Factory.Datasheet = own.Datasheet;
    Context().Factory.DatasheetBuilder = own.DatasheetBuilder;
    form = host->Documents()->OpenWithFlags(Folder() + "Datasheets/Valves.kxt", 0);
    page = form->PageList().front();
    raw = std::make_unique<testsupport::RawDatabase>(Folder() + "Plant.mdb");
    // "Size" alone has a tab stop.
    SetTabStops({"Size"});
  }
  void TearDown() override {
    raw.reset();
    FormbayFixture::TearDown();
  }

  void SetTabStops(const Texts& fields) {
    ole::Collection order;
    for (const std::string& field : fields) order.Add(ole::Variant(field));
    Part().Database().SetTabOrder("Valves", order);
  }
  // Command 67, as the field shape's menu sends it; the dialog it shows, or null.
  dlgCustDSTabOrder* Launch() {
    EXPECT_TRUE(Execute(corva::KSCmd_SetTabOrder));
    const std::shared_ptr<CTab>& command = Context().TabOrder;
    if (!command || !command->TabOrder()) return nullptr;
    return command->TabOrder()->Dialog().get();
  }
  static Texts Left(Form& f) { return f.Get<ListBox>("lstDSFields").Items(); }
  static Texts Right(Form& f) { return f.Get<ListBox>("lstTabFields").Items(); }
  static void Press(Form& f, Button button) {
    f.Get<CommandButton>("cmdAddRemove", button).UserClick();
  }
  static void Click(Form& f, const char* button) { f.Get<CommandButton>(button).UserClick(); }
  static void PickRight(Form& f, const std::string& label) {
    f.Get<ListBox>("lstTabFields").UserClickItem(label);
  }
  // The fields of "Valves" as "field number" in tab order, the fields
  // without a tab stop (number 0) after them by name.
  Texts Stored() {
    Texts rows;
    for (const auto& row : raw->Rows(
             "SELECT FieldName, TabNumber, TabStop FROM DSFieldInfo WHERE DatasheetName = 'Valves' "
             "ORDER BY TabStop = 0, TabNumber, FieldName")) {
      EXPECT_EQ(row[1] == "0", row[2] == "0") << row[0];  // a tab stop has a number, the others 0
      rows.push_back(row[0] + " " + row[1]);
    }
    return rows;
  }
  static bool Shown() { return forms::Desktop::Instance().FindForm("dlgCustDSTabOrder") != nullptr; }

  std::shared_ptr<tavlo::TavloDocument> form;
  std::shared_ptr<tavlo::TavloPage> page;
  std::unique_ptr<testsupport::RawDatabase> raw;
};

// The fields without a tab stop as the table gives them, the tag field left out.
const Texts kOthers{"Area", "Type", "Pressure Class", "Body Material", "Operator", "Fail Open"};

TEST_F(TabOrderDialogTest, OpensWithBothListsAndTheTagFieldLeftOut) {
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Caption(), "Set Tab Order");
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(dialog->HelpContextID(), 1051);
  EXPECT_EQ(Left(*dialog), kOthers);
  EXPECT_EQ(Right(*dialog), Texts{"Size"});
  EXPECT_EQ(Context().TabOrder->DatasheetName(), "Valves");
  // The window is a child of the host's main window.
  EXPECT_EQ(forms::Desktop::Instance().Windows().GetParent(dialog->hWnd()), host->MainWindowHandle());
}

// Both sides are walked from the last entry: what moves arrives at the
// end of the other side in reverse order. OK numbers the right side 1..n;
// the tag field, never shown, leaves the tab order.
TEST_F(TabOrderDialogTest, MovesWalkFromTheLastEntryAndOKNumbersTheTabStops) {
  struct Case {
    std::string what;
    std::function<void(Form&)> steps;
    Texts left, right;
    Texts stored;
  };
  const Case cases[] = {
      {"All --> after what has a tab stop",
       [](Form& f) { Press(f, kAddAll); },
       {},
       {"Size", "Fail Open", "Operator", "Body Material", "Pressure Class", "Type", "Area"},
       {"Size 1", "Fail Open 2", "Operator 3", "Body Material 4", "Pressure Class 5", "Valve Type 6",
        "Area 7", "Tag 0"}},
      {"--> the selected entry only",
       [](Form& f) {
         f.Get<ListBox>("lstDSFields").UserClickItem("Operator");
         Press(f, kAdd);
       },
       {"Area", "Type", "Pressure Class", "Body Material", "Fail Open"},
       {"Size", "Operator"},
       {"Size 1", "Operator 2", "Area 0", "Body Material 0", "Fail Open 0", "Pressure Class 0", "Tag 0",
        "Valve Type 0"}},
      {"<-- All, then back in reverse",
       [](Form& f) {
         Press(f, kAddAll);
         Press(f, kRemoveAll);
       },
       {"Area", "Type", "Pressure Class", "Body Material", "Operator", "Fail Open", "Size"},
       {},
       {"Area 0", "Body Material 0", "Fail Open 0", "Operator 0", "Pressure Class 0", "Size 0", "Tag 0",
        "Valve Type 0"}},
      {"<-- the selected entry, nothing selected moves nothing",
       [](Form& f) {
         Press(f, kRemove);
         Press(f, kAdd);
         PickRight(f, "Size");
         Press(f, kRemove);
       },
       {"Area", "Type", "Pressure Class", "Body Material", "Operator", "Fail Open", "Size"},
       {},
       {"Area 0", "Body Material 0", "Fail Open 0", "Operator 0", "Pressure Class 0", "Size 0", "Tag 0",
        "Valve Type 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTabStops({"Size"});
    dlgCustDSTabOrder* dialog = Launch();
    ASSERT_TRUE(dialog);
    c.steps(*dialog);
    EXPECT_EQ(Left(*dialog), c.left);
    EXPECT_EQ(Right(*dialog), c.right);
    Click(*dialog, "btnOK");
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Context().TabOrder->TabOrder());
    EXPECT_EQ(Stored(), c.stored);
  }
  // The project's model holds the numbers the database holds.
  EXPECT_EQ(project->GetFieldInfo("Valves", {"Size"}).front()->TabNumber(), 0);
  EXPECT_FALSE(project->GetFieldInfo("Valves", {"Size"}).front()->TabStop());
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(TabOrderDialogTest, MoveUpAndDownSwapNeighboursAndStopAtTheEdges) {
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  Press(*dialog, kAddAll);  // Size, Fail Open, Operator, Body Material, Pressure Class, Type, Area
  struct Case {
    const char* pick;
    const char* button;
    Texts right;
    std::int16_t selected;
  };
  const Case cases[] = {
      {"Size", "cmdMoveUp",
       {"Size", "Fail Open", "Operator", "Body Material", "Pressure Class", "Type", "Area"}, 0},
      {"Area", "cmdMoveDown",
       {"Size", "Fail Open", "Operator", "Body Material", "Pressure Class", "Type", "Area"}, 6},
      {"Operator", "cmdMoveUp",
       {"Size", "Operator", "Fail Open", "Body Material", "Pressure Class", "Type", "Area"}, 1},
      {"Operator", "cmdMoveUp",
       {"Operator", "Size", "Fail Open", "Body Material", "Pressure Class", "Type", "Area"}, 0},
      {"Type", "cmdMoveDown",
       {"Operator", "Size", "Fail Open", "Body Material", "Pressure Class", "Area", "Type"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pick) + " " + c.button);
    PickRight(*dialog, c.pick);
    Click(*dialog, c.button);
    EXPECT_EQ(Right(*dialog), c.right);
    EXPECT_EQ(dialog->Get<ListBox>("lstTabFields").ListIndex(), c.selected);
  }
  Click(*dialog, "btnOK");
  EXPECT_EQ(Stored(), (Texts{"Operator 1", "Size 2", "Fail Open 3", "Body Material 4",
                             "Pressure Class 5", "Area 6", "Valve Type 7", "Tag 0"}));
}

TEST_F(TabOrderDialogTest, CancelAndTheCloseBoxLeaveTheDatabaseUntouched) {
  const Texts before = Stored();
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  Press(*dialog, kAddAll);
  Click(*dialog, "btnCancel");
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Context().TabOrder->TabOrder());
  EXPECT_EQ(Stored(), before);

  // The close box unloads the dialog; its command stays until the next one
  // replaces it, which then opens a dialog of its own.
  dialog = Launch();
  ASSERT_TRUE(dialog);
  Press(*dialog, kAddAll);
  dialog->UserClose();
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Context().TabOrder->TabOrder());
  EXPECT_EQ(Stored(), before);
  dialog = Launch();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Left(*dialog), kOthers);
  Click(*dialog, "btnOK");
  EXPECT_EQ(Stored(), before);
}

TEST_F(TabOrderDialogTest, ASecondCommandClosesTheOpenDialogUnsavedAndOpensANewOne) {
  const Texts before = Stored();
  dlgCustDSTabOrder* first = Launch();
  ASSERT_TRUE(first);
  const auto keep = std::dynamic_pointer_cast<dlgCustDSTabOrder>(first->weak_from_this().lock());
  Press(*first, kAddAll);
  dlgCustDSTabOrder* second = Launch();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_FALSE(keep->Visible());
  EXPECT_EQ(forms::Desktop::Instance().FindForm("dlgCustDSTabOrder"), second);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Right(*second), Texts{"Size"});
  Click(*second, "btnOK");
  EXPECT_EQ(Stored(), before);
}

// The datasheet is the document's name without ".kxt", or the whole name
// when it has none; a datasheet whose name holds a dot gets its own fields.
TEST_F(TabOrderDialogTest, TheDatasheetIsTheDocumentNameWithoutItsExtension) {
  raw->Exec(
      "INSERT INTO DSFieldInfo (DatasheetName, FieldName, Label, ShapeID, TabStop, TabNumber) VALUES "
      "('P', 'Wrong', 'Wrong', 1, 0, 0), ('P.1', 'Flow', 'Flow', 2, -1, 1), "
      "('P.1', 'Head', 'Head', 3, 0, 0), ('Pumps', 'Speed', 'Speed', 4, 0, 0)");
  struct Case {
    std::string document;
    std::string datasheet;
    Texts left, right;
  };
  const Case cases[] = {
      {"P.1.kxt", "P.1", {"Head"}, {"Flow"}},
      {"Pumps", "Pumps", {"Speed"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const auto document = host->Documents()->Add("kxt");
    document->SaveAs(Folder() + c.document);
    ASSERT_EQ(host->CurrentDocument()->Name(), c.document);
    dlgCustDSTabOrder* dialog = Launch();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Context().TabOrder->DatasheetName(), c.datasheet);
    EXPECT_EQ(Left(*dialog), c.left);
    EXPECT_EQ(Right(*dialog), c.right);
    Click(*dialog, "btnCancel");
    document->Close();
  }
}

// A picked tab stop selects its field's shape alone on the current page; a
// field whose shape is not on that page selects nothing and reports nothing.
TEST_F(TabOrderDialogTest, PickingAFieldSelectsItsShapeAlone) {
  const auto areaShape = page->DrawRectangle(1, 1, 2, 2);
  const auto other = page->DrawRectangle(3, 3, 4, 4);
  raw->Exec("UPDATE DSFieldInfo SET ShapeID = " + std::to_string(areaShape->Number()) +
            " WHERE DatasheetName = 'Valves' AND FieldName = 'Area'");
  raw->Exec("UPDATE DSFieldInfo SET ShapeID = 9999 WHERE DatasheetName = 'Valves' AND FieldName = 'Size'");
  SetTabStops({"Size", "Area"});
  const auto window = host->CurrentWindow();
  window->ClearSelection();
  window->SelectShape(other, tavlo::TavloWindow::kSelectAdd);
  NewLog();
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  const auto selected = [&] {
    std::vector<std::int32_t> ids;
    for (const auto& shape : window->Selection()->Shapes()) ids.push_back(shape->Number());
    return ids;
  };
  PickRight(*dialog, "Area");
  EXPECT_EQ(dialog->nItem, areaShape->Number());
  EXPECT_EQ(selected(), std::vector<std::int32_t>{areaShape->Number()});
  PickRight(*dialog, "Size");
  EXPECT_EQ(dialog->nItem, 9999);
  EXPECT_EQ(selected(), std::vector<std::int32_t>{areaShape->Number()});
  // Move Up sets the selection, which picks the entry it moved again.
  PickRight(*dialog, "Area");
  window->ClearSelection();
  Click(*dialog, "cmdMoveUp");
  EXPECT_EQ(Right(*dialog), (Texts{"Area", "Size"}));
  EXPECT_EQ(selected(), std::vector<std::int32_t>{areaShape->Number()});
  Click(*dialog, "btnCancel");
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
}

TEST_F(TabOrderDialogTest, ADatabaseFailureShowsItsMessage) {
  const Texts before = Stored();
  // A launch that cannot read the tab order shows no dialog.
  raw->Exec("ALTER TABLE DSFieldInfo RENAME COLUMN TabNumber TO Renamed");
  ForgetMessages();
  EXPECT_EQ(Launch(), nullptr);
  EXPECT_FALSE(Shown());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Unable to get tab order for datasheet. Valves", 0), 0u) << Messages()[0];
  raw->Exec("ALTER TABLE DSFieldInfo RENAME COLUMN Renamed TO TabNumber");

  // A save that fails reports it and closes the dialog.
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  Press(*dialog, kAddAll);
  raw->Exec("CREATE TRIGGER Refuse BEFORE UPDATE ON DSFieldInfo BEGIN SELECT RAISE(ABORT, 'locked'); END");
  ForgetMessages();
  Click(*dialog, "btnOK");
  EXPECT_FALSE(Shown());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Unable to set tab order for datasheet. Valves", 0), 0u) << Messages()[0];
  raw->Exec("DROP TRIGGER Refuse");
  EXPECT_EQ(Stored(), before);
}

// The class's interface: its members in slot order, the lists set and read
// as objects, nItem let and read.
TEST_F(TabOrderDialogTest, TheClassInterfaceHasItsMembersInSlotOrder) {
  const auto tabOrder = std::make_shared<CTabOrder>();
  const ole::DispatchPtr object = tabOrder;
  const char* members[] = {"nItem",      "colTabFields", "colDSFields", "colTabIndex", "colDSIndex",
                           "colTabLabels", "colDSLabels", "StartForm",  "ReadForm"};
  for (std::int32_t slot = 0; slot < 9; ++slot)
    EXPECT_EQ(object->GetIDsOfNames(members[slot]), 0x60030000 + slot) << members[slot];
  const auto fields = std::make_shared<ole::Collection>();
  std::vector<ole::Variant> put{ole::Variant(ole::DispatchPtr(fields))};
  (void)ole::CallByName(object, "colTabFields", ole::kPropertyPutRef, put);
  EXPECT_EQ(tabOrder->colTabFields(), fields);
  std::vector<ole::Variant> item{ole::Variant(std::int16_t{12})};
  (void)ole::CallByName(object, "nItem", ole::kPropertyPut, item);
  std::vector<ole::Variant> none;
  EXPECT_EQ(ole::CallByName(object, "nItem", ole::kPropertyGet, none).ToInt16(), 12);
  EXPECT_EQ(CTabOrder::kClassId, "{DBF78EE8-1293-11D3-B2DC-00C04F621FA9}");
}

// A field defined again in the Datasheet Builder after the tab order was set
// keeps the number the dialog gave it: the dialog's OK renews the cached
// definitions the builder writes back.
TEST_F(TabOrderDialogTest, AFieldEditedInTheBuilderAfterwardsKeepsTheNewTabNumbers) {
  driver->OnForm("dlgEditField", [](Form& f) {
    f.Get<forms::TextBox>("txtFieldName").UserType("Seat Leakage");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  ASSERT_TRUE(Execute(corva::KSCmd_DatasheetBuilder));
  SetTabStops({"Size"});
  dlgCustDSTabOrder* dialog = Launch();
  ASSERT_TRUE(dialog);
  Press(*dialog, kAddAll);
  PickRight(*dialog, "Seat Leakage");
  while (dialog->Get<ListBox>("lstTabFields").ListIndex() > 0) Click(*dialog, "cmdMoveUp");
  Click(*dialog, "btnOK");
  const Texts set = Stored();
  ASSERT_EQ(set.front(), "Seat Leakage 1");

  const auto shape =
      page->FindByNumber(project->GetFieldInfo("Valves", {"Seat Leakage"}).front()->ShapeID());
  ASSERT_TRUE(shape);
  const auto window = host->CurrentWindow();
  window->ClearSelection();
  window->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
  driver->OnForm("dlgEditField", [](Form& f) {
    f.Get<forms::TextBox>("txtLabel").UserReplace("Leakage");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  ASSERT_TRUE(Execute(corva::KSCmd_EditField, Data(shape, ole::Variant(shape->Data3()))));
  EXPECT_EQ(raw->Rows("SELECT Label FROM DSFieldInfo WHERE DatasheetName = 'Valves' AND "
                      "FieldName = 'Seat Leakage'")
                .at(0)
                .at(0),
            "Leakage");
  EXPECT_EQ(Stored(), set);
}

}  // namespace
}  // namespace formbay::test
