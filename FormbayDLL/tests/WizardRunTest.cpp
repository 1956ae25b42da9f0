// The Shape Conversion Wizard run whole from a stencil, with nothing stood
// in: the library's pages answered as a person answers them, its conversion
// engine, datasheet engine and Categorize Datasheets dialog, on the project's
// own database. What the run leaves is read back from the saved stencil file
// and with plain SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/RawDatabase.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::Form;
using Texts = std::vector<std::string>;

constexpr const char* kIndent = "      ";  // a datasheet's line under its category

// A custom property of a master as the host holds it: its row's name, value,
// format and type formulas.
struct Property {
  const char* name;
  const char* value;
  const char* format;
  const char* type;
};

class WizardRunTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // The library's conversion engine, datasheet engine and Categorize
    // Datasheets dialog, in place of the fixture's recording doubles.
    const DialogFactory library = LibraryDialogFactory(ContextRef());
    Context().Factory.ConvertShapes = library.ConvertShapes;
    Context().Factory.DatasheetBuilder = library.DatasheetBuilder;
    Context().Factory.CustDSCategorize = library.CustDSCategorize;
  }

  // A master of the fixture's stencil: a rectangle with the properties.
  void MasterWith(const std::string& name, const std::vector<Property>& properties) {
    const auto shape = Rectangle(NewMaster(name));
    for (const Property& p : properties) {
      const std::int32_t row = shape->InsertNamedRow(243, p.name, 0);
      shape->CellAt(243, row, 0)->SetFormula(p.value);
      shape->CellAt(243, row, 3)->SetFormula(p.format);
      shape->CellAt(243, row, 5)->SetFormula(p.type);
    }
  }
  // The next display of the library's input box answered OK, with the text
  // typed over what it offers ("" takes the offer); what it offered is kept.
  void AnswerInputBox(const std::string& typed, std::string* offered = nullptr) {
    driver->OnForm("dlgInputBox", [typed, offered](Form& box) {
      auto& text = box.Get<forms::TextBox>("txtInput");
      if (offered) *offered = text.Text();
      if (!typed.empty()) text.UserReplace(typed);
      box.Get<CommandButton>("cmdOK").UserClick();
    });
  }
};

TEST_F(WizardRunTest, AStencilIsConvertedWithANewDatasheetAndFieldAndSaved) {
  MasterWith("Pump", {{"Description", "\"\"", "\"\"", "0"}});
  MasterWith("Control Valve", {{"size", "\"Medium\"", "\"Small;Medium;Large\"", "1"},
                               {"Tag Text", "\"\"", "\"\"", "0"}});
  MasterWith("Note", {});
  const std::string target = Folder() + "Converted Valves.kxs";

  NextToTypesPage(true, stencil->Name());
  std::string fieldOffered;
  OnPage("frm5Datasheets", [&](Form& page) {
    EXPECT_EQ(GridRows(page), (Texts{"Pump||", "Control Valve||", "Note||"}));
    ChooseType(page, 1, "Equipment");
    ChooseType(page, 2, "Valve");
    AnswerInputBox("Control Valves");
    ChooseDatasheet(page, 2, "<New Datasheet>");
    ChooseType(page, 3, "Annotation");
    EXPECT_EQ(GridRows(page), (Texts{"Pump|Equipment|Equipment",
                                     "Control Valve|Valve|Control Valves", "Note|Annotation|"}));
    page.Get<CommandButton>("cmdNext").UserClick();
  });
  Texts fieldChoices;
  OnPage("frm6Fields", [&](Form& page) {
    page.Get<forms::ListBox>("lstShapes").UserClickItem("Control Valve");
    auto& grid = page.Get<forms::FlexGrid>("MSFlexGrid1");
    grid.UserClickCell(1, 1);
    page.Get<CommandButton>("cmdFields").UserClick();
    fieldChoices = page.Get<forms::ComboBox>("cmbFields").Items();
    AnswerInputBox("", &fieldOffered);
    page.Get<forms::ComboBox>("cmbFields").UserPick("<New Field>");
    EXPECT_EQ(grid.TextMatrix(1, 1), "Size");
    page.Get<CommandButton>("cmdNext").UserClick();
  });
  std::string visited;
  OnPage("frm7Finish", [&](Form& page) {
    visited = wizard->VisitedPages();
    page.Get<forms::TextBox>("txtFilename").UserReplace("Converted Valves");
    page.Get<CommandButton>("cmdFinish").UserClick();
  });
  Texts categorizeLines;
  std::string categorizeCaption;
  driver->OnForm("dlgCustDSCategorize", [&](Form& dialog) {
    categorizeCaption = dialog.Caption();
    auto& list = dialog.Get<forms::ListBox>("lstCombined");
    categorizeLines = list.Items();
    list.UserClickItem(std::string(kIndent) + "Control Valves");
    dialog.Get<forms::ComboBox>("cmbMove").UserPick("Equipment");
    dialog.Get<CommandButton>("cmdOK").UserClick();
  });
  ForgetMessages();

  EXPECT_TRUE(RunWizard(true));

  EXPECT_EQ(visited, "124567");
  EXPECT_EQ(fieldChoices, Texts{"<New Field>"});  // the new datasheet has no field yet
  EXPECT_EQ(fieldOffered, "Size");  // the property's name proper-cased, taken as offered
  // The engine asked for the new datasheet's category, and nothing went wrong.
  EXPECT_EQ(categorizeCaption, "Assign New Datasheets to Categories");
  EXPECT_NE(std::find(categorizeLines.begin(), categorizeLines.end(),
                      std::string(kIndent) + "Control Valves"),
            categorizeLines.end());
  EXPECT_EQ(Shown(), Texts{"Shape conversion finished."});

  // The stencil file, read anew: each master's top shape says its type and datasheet.
  ASSERT_TRUE(std::filesystem::exists(target));
  const auto saved = host->Documents()->OpenWithFlags(target, tavlo::kOpenCopy);
  // Its masters as their top shapes' data strings give them: "name|type|
  // behaviour|datasheet|property>field ...".
  Texts masters;
  for (std::int32_t i = 1; i <= saved->Masters()->Count(); ++i) {
    const auto master = saved->Masters()->Item(ole::Variant(i));
    ledgery::CShapeParser data;
    data.SetData3(master->Shapes()->Item(ole::Variant(std::int32_t{1}))->Data3());
    std::string line = master->Name() + "|" + std::to_string(data.ShapeType()) + "|" +
                       std::to_string(data.Behavior()) + "|" + data.DatasheetName() + "|";
    const ole::SafeArray props = data.MappedCustProps(), fields = data.MappedFields();
    for (std::int32_t n = 0; n < props.Count() && n < fields.Count(); ++n)
      line += props.At(props.LBound() + n).ToText() + ">" +
              fields.At(fields.LBound() + n).ToText() + " ";
    masters.push_back(line);
  }
  using namespace ledgery;
  const auto expect = [](const char* master, int type, int behavior, const char* rest) {
    return std::string(master) + "|" + std::to_string(type) + "|" + std::to_string(behavior) + "|" +
           rest;
  };
  EXPECT_EQ(
      masters,
      (Texts{expect("Pump", pidTypeProcess, pidBehavParent, "Equipment|Description>Description "),
             expect("Control Valve", pidTypeProcess, pidBehavSnapped, "Control Valves|size>Size "),
             expect("Note", pidTypeAnnotation, pidBehavOffset, "|")}));

  // The datasheet in the category the dialog gave it, its field a drop-down of the items.
  testsupport::RawDatabase raw(std::filesystem::path(Folder()) / "Plant.mdb");
  EXPECT_EQ(raw.Rows("SELECT Category FROM DSInfo WHERE DatasheetName = 'Control Valves'"),
            std::vector<Texts>{{"Equipment"}});
  EXPECT_EQ(raw.Rows("SELECT FieldName, ControlType, ControlList FROM DSFieldInfo "
                     "WHERE DatasheetName = 'Control Valves' AND FieldName <> 'Tag'"),
            (std::vector<Texts>{{"Size", "101", "Small;Medium;Large"}}));
}

}  // namespace
}  // namespace formbay::test
