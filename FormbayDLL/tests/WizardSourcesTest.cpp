// What the conversion wizard reads for its pages: the masters of a stencil
// or drawing, the selected shapes, the open stencils, the project's
// datasheets, and the custom properties matched to datasheet fields.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/cCategories.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

// Calls the wizard's reading methods directly, without running its pages: a test fills the
// wizard's state by hand, calls Sources() and checks the state and messages left behind. SetUp
// makes the wizard once the fixture stands and then forgets the messages so far, so that a test
// sees only its own. Wizard mode, source kind and source document must be in the state before
// ReadSourceMasters, while ReadSelectedShapes and GetStencils take theirs from the host's windows.
// MatchPropertiesToFields comes last, as it joins the datasheet list to shapes already read.
class WizardSourcesTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    wizard = std::make_shared<CConversionWizard>(ContextRef());
    ForgetMessages();
  }
  // Refers into the wizard held at the moment of the call, so a reference must not be kept across
  // a replacement of the wizard; the datasheet list test makes a new one for each case.
  WizardState& S() { return wizard->State(); }
  // True is the Shape Conversion Wizard, which takes plain shapes too; false is the Assign
  // Datasheets Wizard, which leaves them out.
  void Mode(bool conversion) {
    S().Start.WizardMode = conversion;
    S().Start.WizardTitle = conversion ? "Shape Conversion Wizard" : "Assign Datasheets Wizard";
  }
  // Names come in the collection's order, so comparing them checks the order of reading as well.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& shape : *S().Model.WizardShapes) names.push_back(shape->Name);
    return names;
  }
  // Walks from LBound to UBound, so the result does not depend on whether the array starts at 0 or
  // 1.
  static std::vector<std::string> MasterNames(tavlo::TavloDocument& document) {
    std::vector<std::string> names;
    const ole::SafeArray all = document.Masters()->GetNames();
    for (std::int32_t i = all.LBound(); i <= all.UBound(); ++i) names.push_back(all.At(i).ToString());
    return names;
  }
};

constexpr const char* kNoShapes = "There are no shapes which can be converted to Kesmar shapes in this stencil.";
constexpr const char* kNoBlocks = "There are no blocks which can be converted to Kesmar shapes.";

TEST_F(WizardSourcesTest, MastersAreReadByWizardAndSource) {
  struct Case {
    const char* name;
    bool conversion;
    std::int32_t kind;
    std::function<std::shared_ptr<tavlo::TavloDocument>()> source;
    // A function rather than a list, because the names can be read only once source() has made or
    // opened the document.
    std::function<std::vector<std::string>(tavlo::TavloDocument&)> expected;
    std::vector<std::string> messages;
  };
  const auto none = [](tavlo::TavloDocument&) { return std::vector<std::string>{}; };
  const auto all = [](tavlo::TavloDocument& d) { return MasterNames(d); };
  const auto plain = [this] {
    const auto document = host->Documents()->Add("kxs");
    Rectangle(document->Masters()->Add("Box"));
    return document;
  };
  const auto previous = [this] { return OpenPreviousVersion("Previous Version.kxs"); };
  const Case cases[] = {
      {"assign datasheets: current process shapes", false, kCWSourceStencil,
       [this] { return Installed("Kesmar Equipment"); }, all, {}},
      {"assign datasheets: previous version", false, kCWSourceStencil, previous, none, {kNoShapes}},
      {"assign datasheets: plain shapes", false, kCWSourceStencil, plain, none, {kNoShapes}},
      {"shape conversion: previous version", true, kCWSourceStencil, previous, all, {}},
      {"shape conversion: plain shapes", true, kCWSourceStencil, plain, all, {}},
      {"shape conversion: no masters from CAD", true, kCWSourceCad,
       [this] { return host->Documents()->Add("kxs"); }, none, {kNoBlocks}},
  };
  // One wizard serves all the cases, so each reading also has to replace the shapes left by the
  // case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mode(c.conversion);
    S().Source.SourceKind = c.kind;
    S().Stencil.SourceDocument = c.source();
    // Raised first, so that finding it false afterwards shows that the reading lowered it, even
    // when no shape was found.
    S().Source.SourceChanged = true;
    ForgetMessages();
    // The reading returns true exactly when at least one master is expected; the cases that expect
    // none must return false and show one message.
    EXPECT_EQ(wizard->Sources().ReadSourceMasters(), !c.expected(*S().Stencil.SourceDocument).empty());
    EXPECT_EQ(Names(), c.expected(*S().Stencil.SourceDocument));
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_FALSE(S().Source.SourceChanged);
    for (const auto& shape : *S().Model.WizardShapes) {
      EXPECT_EQ(shape->FileType, c.kind);
      EXPECT_EQ(shape->TavloShape, shape->TavloMaster->Shapes()->Item(1));
    }
  }
}

TEST_F(WizardSourcesTest, AnEquipmentMasterKeepsItsDatasheetAndType) {
  Mode(false);
  S().Source.SourceKind = kCWSourceStencil;
  S().Stencil.SourceDocument = Installed("Kesmar Equipment");
  ASSERT_TRUE(wizard->Sources().ReadSourceMasters());
  for (const auto& shape : *S().Model.WizardShapes) {
    SCOPED_TRACE(shape->Name);
    EXPECT_EQ(shape->DatasheetName, "Equipment");
    // The old name starts equal to the current one, since nothing has been reassigned yet.
    EXPECT_EQ(shape->OldDatasheetName, "Equipment");
    EXPECT_EQ(shape->ShapeType, kCWEquipment);
    EXPECT_EQ(shape->NameU, shape->TavloMaster->KeyName());
    EXPECT_FALSE(shape->ReadProps);
  }
}

// Of the values used, 1 sets bit 0, 6 sets bits 1 and 2, and 8 sets bit 3, so B, E and C are left
// out. A has no bit set and D has only bit 4 (16), so both stay. Conversion mode is needed, as the
// masters are plain shapes.
TEST_F(WizardSourcesTest, AttributeBitsZeroToThreeKeepAMasterOut) {
  Mode(true);
  S().Source.SourceKind = kCWSourceStencil;
  S().Stencil.SourceDocument = stencil;
  for (const auto& [name, attributes] : {std::pair{"A", 0}, {"B", 1}, {"C", 8}, {"D", 16}, {"E", 6}})
    PlainMaster(name)->Attributes = attributes;
  EXPECT_TRUE(wizard->Sources().ReadSourceMasters());
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "D"}));
}

TEST_F(WizardSourcesTest, NothingConvertibleTurnsKeptDocumentsIntoClosedOnes) {
  Mode(false);
  S().Source.SourceKind = kCWSourceStencil;
  S().Stencil.SourceDocument = stencil;
  PlainMaster("Box");
  // Each pair is the entry before and after a failed reading: 1 and 4 become 3, while 3 and 5 stay
  // as they are. The reading fails because the stencil holds only a plain master and the wizard is
  // assigning datasheets.
  for (const auto& [before, after] : {std::pair{1, 3}, {4, 3}, {3, 3}, {5, 5}}) {
    SCOPED_TRACE(before);
    // A fresh dictionary for each pass, so that Add does not meet the key of the pass before.
    S().Stencil.WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
    S().Stencil.WizardDocuments.Add(stencil->FilePath(), ole::Variant(std::int16_t(before)));
    EXPECT_FALSE(wizard->Sources().ReadSourceMasters());
    EXPECT_EQ(S().Stencil.WizardDocuments.Item(stencil->FilePath()).ToInt32(), after);
  }
}

TEST_F(WizardSourcesTest, AMasterUsedOnlyInsideAGroupIsDroppedFromADrawing) {
  Mode(false);
  const auto equipment = Installed("Kesmar Equipment");
  const auto drawing = host->Documents()->Add("kxd");
  const auto page = drawing->Pages()->Item(1);
  page->Place(equipment->Masters()->ItemByName("Tank"), 2, 2);
  const auto vessel = page->Place(equipment->Masters()->ItemByName("Vessel"), 5, 2);
  // The vessel's only instance moves into a group, while the tank stays at the top level of the
  // page; that is the one difference between them that matters here.
  page->Group({vessel, page->DrawRectangle(6, 1, 7, 2)});
  S().Source.SourceKind = kCWSourceDrawing;
  S().Stencil.SourceDocument = drawing;
  EXPECT_TRUE(wizard->Sources().ReadSourceMasters());
  EXPECT_EQ(Names(), std::vector<std::string>{"Tank"});
  EXPECT_EQ(S().Model.WizardShapes->Item(1)->FileType, kCWFromDrawing);
}

TEST_F(WizardSourcesTest, SelectedShapesAreReadByWizard) {
  const auto equipment = Installed("Kesmar Equipment");
  ActiveDrawing("Unit.kxd");
  const auto window = host->CurrentWindow();
  const auto page = window->Page();
  const auto tank = page->Place(equipment->Masters()->ItemByName("Tank"), 2, 2);
  const auto box = Shape(page, "", "Box");
  window->SelectShape(tank, tavlo::TavloWindow::kSelectOnly);
  window->SelectShape(box, tavlo::TavloWindow::kSelectAdd);
  for (const bool conversion : {true, false}) {
    SCOPED_TRACE(conversion);
    Mode(conversion);
    EXPECT_TRUE(wizard->Sources().ReadSelectedShapes());
    // The tank's name is asked of the shape, because the host names a placed instance; the box was
    // given its name above. Converting reads both shapes, assigning datasheets only the tank.
    const std::vector<std::string> expected =
        conversion ? std::vector<std::string>{tank->Name(), "Box"} : std::vector<std::string>{tank->Name()};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(S().Source.SourcePage, page);
    EXPECT_EQ(S().Model.WizardShapes->Item(1)->TavloMaster, tank->Master());
    EXPECT_EQ(S().Model.WizardShapes->Item(1)->FileType, kCWFromSelection);
    // Unlike ReadSourceMasters, which lowers this flag, reading a selection leaves it raised.
    EXPECT_TRUE(S().Source.SourceChanged);
  }
  // Only a plain shape selected: the Assign Datasheets Wizard reads nothing.
  window->SelectShape(box, tavlo::TavloWindow::kSelectOnly);
  ForgetMessages();
  EXPECT_FALSE(wizard->Sources().ReadSelectedShapes());
  ASSERT_EQ(Messages().size(), 1u);
  // rfind from position 0 tests for a prefix, so the error text after the line break is left open.
  EXPECT_EQ(Messages()[0].rfind("An error occurred while reading shapes: \r\n", 0), 0u);
}

TEST_F(WizardSourcesTest, OpenStencilsAreListedOnceWithoutTheDrawingsOwnNames) {
  ActiveDrawing("Unit 1.kxd");
  const auto first = host->CurrentWindow();
  ActiveDrawing("Unit 2.kxd");
  const auto second = host->CurrentWindow();
  Installed("Kesmar Valves");  // in a stencil window of its own
  // The first path repeats the open valves stencil in other letter case, the second is docked in
  // both windows, and the third is the name of the other drawing. With the fixture's stencil that
  // leaves three entries.
  first->DockedStencils() = {"/stencils/KESMAR VALVES.KXS", "/stencils/Lines.kxs", "/elsewhere/Unit 2.kxd"};
  second->DockedStencils() = {"/stencils/Lines.kxs"};
  wizard->Sources().GetStencils();
  std::vector<std::string> keys;
  for (const auto& entry : S().Source.OpenStencils) keys.push_back(entry.key.ToString());
  // The fixture's own stencil has a window too.
  ASSERT_EQ(keys.size(), 3u) << ::testing::PrintToString(keys);
  EXPECT_TRUE(S().Source.OpenStencils.Exists(stencil->Name()));
  // Looked up in lower case, since the entry has to be found whichever spelling was met first.
  EXPECT_TRUE(S().Source.OpenStencils.Exists("kesmar valves.kxs"));
  EXPECT_TRUE(S().Source.OpenStencils.Exists("Lines.kxs"));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(WizardSourcesTest, TheDatasheetListIsTheProjectsOrEmpty) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> names;
    std::vector<std::string> messages;
  };
  // The cases run in this order on one project, each undoing more of it: the second removes its
  // categories, the third closes its database. The expected names of the first are read while the
  // table is built, before anything is removed.
  const Case cases[] = {
      {"the project's datasheets", [] {}, project->GetDatasheetList(), {}},
      {"a project without datasheets",
       [this] {
         auto& categories = *project->Definitions().CategoryModel();
         for (const std::string& category : project->GetCategoryList()) categories.Remove(category);
       },
       {}, {}},
      {"no project to read", [this] { project->CloseDatabase(); }, {}, {"Could not read datasheets from database."}},
  };
  // Without this, a project with no datasheets would let the first case pass on two empty lists.
  ASSERT_FALSE(cases[0].names.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    wizard = std::make_shared<CConversionWizard>(ContextRef());
    // Raised beforehand, so that a successful load is seen to lower it.
    S().Model.NewDatasheetsAdded = true;
    ForgetMessages();
    wizard->Sources().LoadDatasheetList();
    std::vector<std::string> names;
    for (const auto& datasheet : *S().Model.WizardDatasheets) {
      names.push_back(datasheet->Name);
      EXPECT_FALSE(datasheet->ReadFields);
      EXPECT_FALSE(datasheet->NewDatasheet);
      ASSERT_TRUE(datasheet->Fields);
      EXPECT_EQ(datasheet->Fields->Count(), 0);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(S().Model.NewDatasheetsAdded, !c.messages.empty());  // a failed reading stops before it
  }
}

TEST_F(WizardSourcesTest, PropertiesTakeTheFieldOfTheSameNameOnEveryPass) {
  Mode(true);
  // Must come before the ID lookup below, which searches the loaded list.
  wizard->Sources().LoadDatasheetList();
  const auto master = PlainMaster("Pump");
  const auto shape = master->Shapes()->Item(1);
  // Of two names that differ only in letter case, just the one spelled like the field takes it;
  // "Colour" has no field of its name.
  for (const char* property : {"Design Pressure", "design pressure", "Colour"})
    shape->CellAt(243, shape->InsertNamedRow(243, property, 0), 0)->SetFormula("\"\"");
  S().Source.SourceKind = kCWSourceStencil;
  S().Stencil.SourceDocument = stencil;
  ASSERT_TRUE(wizard->Sources().ReadSourceMasters());
  const auto& cw = S().Model.WizardShapes->Item(1);
  cw->ShapeType = kCWEquipment;
  cw->DatasheetID = S().Model.WizardDatasheets->IDfromName("Equipment");
  ASSERT_FALSE(cw->DatasheetID.empty());
  const auto fields = [&] {
    std::vector<std::string> assigned;
    for (const auto& p : *cw->CustomProps) assigned.push_back(p->PropName + "=" + p->FieldName);
    return assigned;
  };
  wizard->Sources().MatchPropertiesToFields();
  EXPECT_EQ(fields(), (std::vector<std::string>{"Design Pressure=Design Pressure", "design pressure=",
                                                "Colour="}));
  // Choices made on the fields page: the matching gives the same-named field back.
  for (const auto& p : *cw->CustomProps) p->FieldName = "Tag";
  // The first property goes from "Tag" back to its own field. The others keep "Tag", because the
  // matching does not clear a property it finds no field for.
  wizard->Sources().MatchPropertiesToFields();
  EXPECT_EQ(fields(), (std::vector<std::string>{"Design Pressure=Design Pressure", "design pressure=Tag",
                                                "Colour=Tag"}));
  // A shape without a type, an annotation or a signal line is not matched.
  for (const std::int32_t type : {kCWTypeNone, kCWAnnotation, kCWSignalLine}) {
    cw->ShapeType = type;
    // Emptied on each pass, so a field name found afterwards could come only from this matching.
    // Item 1 is the property that matched as equipment, which leaves the type as the only reason
    // for it to stay empty.
    for (const auto& p : *cw->CustomProps) p->FieldName = "";
    wizard->Sources().MatchPropertiesToFields();
    EXPECT_EQ(cw->CustomProps->Item(1)->FieldName, "") << type;
  }
}

}  // namespace
}  // namespace formbay::test
