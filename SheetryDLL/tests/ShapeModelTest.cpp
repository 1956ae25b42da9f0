// The engineering shape model: binding host shapes to model shapes on the
// documents a drawing can be (a project drawing, a signed drawing outside
// the project, a document of another type), the component records, the
// shape data string written back, the register's look-ups and the drawing
// level's IDs and paths.
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryFixture.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace sheetry::test {
namespace {

using testsupport::RawDatabase;

// Binds host rectangles to model shapes and checks where the result shows: the model shape's flags
// and IDs, the host shape's layers and data string, and the rows of the project database. A test
// makes a document, as a rule gives it to the model with ModelDrawing, and then calls Bind, which
// needs the drawing to be there. Bind writes no record; that is a separate AddToDatabase call
// after it. Rows are read and altered over a raw connection, apart from the library's own database
// code, and the data string is read back with a parser.
class ShapeModelTest : public SheetryFixture {
 protected:
  // Folder() belongs to the base fixture, so the base set-up has to run before the path of
  // Plant.mdb is built from it.
  void SetUp() override {
    SheetryFixture::SetUp();
    raw = std::make_unique<RawDatabase>(fs::path(Folder()) / "Plant.mdb");
  }
  void TearDown() override {
    // The raw connection goes first, in reverse of the set-up, so that it no longer holds
    // Plant.mdb when the base fixture cleans up.
    raw.reset();
    SheetryFixture::TearDown();
  }
  // The datasheet's name is also the name of its table, so this works only for a datasheet the
  // project has. The count comes back as text: "1" for a record that is there, "0" for none.
  std::string RecordCount(const std::string& datasheet, const std::string& guid) {
    return raw->Scalar("SELECT count(*) FROM \"" + datasheet + "\" WHERE _RecordID = '" + guid +
                       "'");
  }
  // Each call reads the string as it is at that moment. A change to the returned parser stays in
  // the parser until its Data3() is handed back to the shape with SetData3.
  ledgery::CShapeParser Parsed(const std::shared_ptr<tavlo::TavloShape>& shape) {
    ledgery::CShapeParser parser;
    parser.SetData3(shape->Data3());
    return parser;
  }
  std::unique_ptr<RawDatabase> raw;
};

// Runs each shape on each kind of document. The layer and the string must come out the same on all
// of them; only the record and the message depend on the document's type.
TEST_F(ShapeModelTest, BindingGivesEachShapeItsCategoryLayerStringAndRecordByDocument) {
  struct Shape {
    std::int16_t type;
    std::string datasheet;
    std::string category;  // as the string holds it after the binding
    std::string layer;
    // Empty by default, so only the last two rows put a category into the string before the
    // binding.
    std::string carried = {};  // the category the string holds before, as a master may bring it
  };
  // The last row shows that the datasheet decides and not the category carried in: a shape that
  // arrives with "Rotating Equipment" ends with "Equipment" on CAT_Equipment, just like the first
  // row, which carries nothing.
  const Shape shapes[] = {
      {ledgery::pidTypeProcess, "Equipment", "Equipment", "CAT_Equipment"},
      {ledgery::pidTypeProcess, "Pipelines", "Pipelines", "CAT_Pipelines"},
      {ledgery::pidTypeProcess, "Nozzles", "Unknown",
       "CAT_Unknown"},  // not a datasheet of the project
      {ledgery::pidTypeAnnotation, "", "", "Annotation"},
      {ledgery::pidTypeProxy, "", "", "Annotation"},
      {ledgery::pidTypeProcess, "Pipelines", "Pipelines", "CAT_Pipelines", "Pipelines"},
      {ledgery::pidTypeProcess, "Equipment", "Equipment", "CAT_Equipment", "Rotating Equipment"},
  };
  for (const DocumentKind& d : kDocumentKinds) {
    auto document = DrawingOfType(d.name, d.type);
    ModelDrawing(document);
    auto& page = *document->PageList().front();
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(d.name) + ", datasheet " + s.datasheet + ", type " +
                   std::to_string(s.type) + ", carried " + s.carried);
      // Message boxes are counted for each row. Without this the one shown for Nozzles would be
      // counted again for the annotation row that follows it.
      ForgetMessages();
      auto host = EngineeringShape(page, 1, 1, 2, 2, s.type, s.datasheet);
      // The category must be in the string before Bind, since Bind is the step that settles it.
      if (!s.carried.empty()) {
        ledgery::CShapeParser carried = Parsed(host);
        carried.SetCategoryName(s.carried);
        host->SetData3(carried.Data3());
      }
      auto model = Bind(host);
      if (!model->StatusNotInDatabase()) model->AddToDatabase(false);  // as the model's callers do
      // Only the Nozzles row expects "Unknown", so the expected category doubles as the sign that
      // the project lacks the datasheet.
      const bool missing = s.category == "Unknown";
      EXPECT_EQ(model->GUID(), host->GuidText());
      // Set by a first binding; binding the same shape a second time clears it, as a later test
      // checks.
      EXPECT_TRUE(model->StatusInitialize());
      EXPECT_EQ(model->StatusNotInDatabase(), missing);
      EXPECT_EQ(LayersOf(host), std::vector<std::string>{s.layer});
      // A search that starts at position 0 going backwards can match only there, so this tests
      // that the string begins with PID6.
      EXPECT_EQ(host->Data3().rfind("PID6", 0), 0u);
      ledgery::CShapeParser written = Parsed(host);
      EXPECT_EQ(written.GUID(), host->GuidText());
      EXPECT_EQ(written.CategoryName(), s.category);
      EXPECT_EQ(written.DatasheetName(), s.datasheet);
      // A record needs all three: a process shape, a datasheet the project has and a project
      // drawing. The Equipment row thus counts "1" on a project drawing and "0" on the other
      // documents, though its category and layer are the same on both.
      const bool recorded =
          s.type == ledgery::pidTypeProcess && !missing && d.type == corva::pidDocTypeDrawing;
      // The other rows have no table to count in: Nozzles is not in the project, and annotations
      // and proxies name no datasheet.
      if (s.type == ledgery::pidTypeProcess && !missing) {
        EXPECT_EQ(RecordCount(s.datasheet, model->GUID()), recorded ? "1" : "0");
      }
      // The missing datasheet is told once, on a drawing of the project only.
      const bool told = missing && d.type == corva::pidDocTypeDrawing;
      // An ASSERT, because the checks below read the first message and need it to be there.
      ASSERT_EQ(MessageBoxes().size(), told ? 1u : 0u);
      if (told) {
        EXPECT_EQ(MessageBoxes()[0].prompt,
                  "Nozzles\r\nThis shape's datasheet does not exist in the current project.\n"
                  "The component cannot be added to the database.");
        // The low byte holds the buttons and the icon. The mask drops higher flags, such as the
        // one that brings the box to the foreground.
        EXPECT_EQ(MessageBoxes()[0].style & 0xFF, corva::kMbInformation);
        EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
      }
    }
  }
}

TEST_F(ShapeModelTest, ARecordOfAProjectDrawingHoldsItsDocumentAndPageNumber) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto model = Bind(EngineeringShape(*document->PageList().front(), 1, 1, 2, 2));
  model->AddToDatabase(false);
  const auto rows =
      raw->Rows("SELECT _DocumentName, _PageName, Tag FROM Equipment WHERE _RecordID = '" +
                model->GUID() + "'");
  ASSERT_EQ(rows.size(), 1u);
  // Only the file name is looked for, so the check holds whatever folder path stands before it.
  EXPECT_NE(rows[0][0].find("Unit 1.kxd"), std::string::npos);
  // The column is called _PageName but takes the page's number, here 1 for the first page.
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[0][2], "100-P001");  // the default project's tag format
}

TEST_F(ShapeModelTest, BindingAgainTouchesNeitherLayersNorStringAndUpdatesOnlyDocumentAndPage) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto host = EngineeringShape(*document->PageList().front(), 1, 1, 2, 2);
  auto model = Bind(host);
  model->AddToDatabase(false);
  // Kept to show at the end that the second AddToDatabase leaves the tag as it was.
  const std::string tag =
      raw->Scalar("SELECT Tag FROM Equipment WHERE _RecordID = '" + model->GUID() + "'");

  // What a second binding would change is made different first.
  document->PageList().front()->Layers()->Item(ole::Variant("CAT_Equipment"))->Exclude(host, 0);
  ledgery::CShapeParser changed = Parsed(host);
  changed.SetCategoryName("Elsewhere");
  host->SetData3(changed.Data3());
  // Taken after the category was altered, so the comparison below proves that "Elsewhere" is left
  // standing and not put right.
  const std::string string = host->Data3();
  // The record is altered past the library, so that values put back later can only come from the
  // second AddToDatabase.
  raw->Exec(
      "UPDATE Equipment SET _PageName = '7', _DocumentName = 'moved.kxd' WHERE _RecordID = '" +
      model->GUID() + "'");

  auto again = Bind(host);
  // Binding a known shape gives back the same model object, so the register still counts one.
  EXPECT_EQ(again, model);
  EXPECT_EQ(Context().Shapes().Count(), 1);
  EXPECT_TRUE(again->StatusDuplicateExists());
  EXPECT_FALSE(again->StatusInitialize());
  EXPECT_EQ(host->Data3(), string);
  EXPECT_TRUE(LayersOf(host).empty());
  // A duplicate is noted as a waypoint in the log, not as an error.
  EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "Duplicate shape in AddPIDShape").size(), 1u);

  // With the record already there this is an update, not an insert: still one row, its page back
  // from '7' to '1' and its document back from 'moved.kxd'.
  again->AddToDatabase(false);
  const auto rows =
      raw->Rows("SELECT _DocumentName, _PageName, Tag FROM Equipment WHERE _RecordID = '" +
                model->GUID() + "'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0][0].find("Unit 1.kxd"), std::string::npos);
  EXPECT_EQ(rows[0][1], "1");
  EXPECT_EQ(rows[0][2], tag);
}

TEST_F(ShapeModelTest, AFailedRecordIsShownOnceAndMarksTheShapeNotInTheDatabase) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto model = Bind(EngineeringShape(*document->PageList().front(), 1, 1, 2, 2));
  // Changed only after Bind, which found Equipment in order, so the failure comes from
  // AddToDatabase and not from the binding.
  model->SetDatasheet("Nozzles");
  model->AddToDatabase(false);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(
      MessageBoxes()[0].prompt.rfind("Unable to add record to database datasheet. Nozzles", 0), 0u);
  EXPECT_EQ(MessageBoxes()[0].style & 0xFF, 48);
  EXPECT_TRUE(model->StatusNotInDatabase());
  // A shape without a record has none to remove.
  model->RemoveFromDatabase();
  // Still the one message from the failed add: the removal ended without a message of its own.
  EXPECT_EQ(MessageBoxes().size(), 1u);
}

TEST_F(ShapeModelTest, RemovingTheRecordDeletesItOnAProjectDrawingOnly) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto model = Bind(EngineeringShape(*document->PageList().front(), 1, 1, 2, 2));
  model->AddToDatabase(false);
  // An ASSERT, since a count of "0" after the removal would prove nothing if the record had never
  // been made.
  ASSERT_EQ(RecordCount("Equipment", model->GUID()), "1");
  model->RemoveFromDatabase();
  EXPECT_EQ(RecordCount("Equipment", model->GUID()), "0");
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ShapeModelTest, AStringThatNamesNoModelTypeBindsNothing) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto host = document->PageList().front()->DrawRectangle(1, 1, 2, 2);
  // The string has the right beginning but no shape data after it, so the prefix alone does not
  // make a shape bindable.
  host->SetData3("PID6 not a shape data string");
  const std::string before = host->Data3();
  auto model = Bind(host);
  // Bind still returns a model shape and raises nothing. The type None marks it as unbound, and
  // AddToDatabase then writes no record for it.
  EXPECT_EQ(model->ShapeType(), ledgery::pidTypeNone);
  EXPECT_EQ(host->Data3(), before);
  EXPECT_TRUE(LayersOf(host).empty());
  model->AddToDatabase(false);
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Equipment"), "0");
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error binding shape in AddPIDShape").size(), 1u);
}

TEST_F(ShapeModelTest, RowsAreLookedUpOnceAndAFailedLookUpStaysFailed) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto host = EngineeringShape(*document->PageList().front(), 1, 1, 2, 2);
  auto model = Bind(host);
  // The cell counts control rows from 1 and the model from 0, so 1 becomes 0 here, and the 2
  // written further down becomes 1.
  EXPECT_EQ(model->AssocRow(), 0);  // "User._AssocRow" holds 1: the first control row
  EXPECT_EQ(model->AssocStatusRow(), host->RowOfCell("User._AssocStatus"));
  EXPECT_EQ(model->SelectionStatusRow(), host->RowOfCell("User._ShapeSelected"));

  auto bare = document->PageList().front()->DrawRectangle(3, 3, 4, 4);
  // The copied string lets the rectangle bind, yet it has none of the named rows the look-up
  // needs, so the first look-up fails.
  bare->SetData3(host->Data3());
  auto without = Bind(bare);
  EXPECT_EQ(without->AssocRow(), CPIDShape::kRowNotFound);
  // The row is added after the look-up has failed, which is what tells a remembered failure from a
  // fresh search.
  const std::int32_t row = bare->InsertNamedRow(242, "_AssocRow", 0);
  bare->SetFormula(bare->Locate(242, row, 0), "2");
  EXPECT_EQ(without->AssocRow(), CPIDShape::kRowNotFound);  // not retried until bound again
  (void)Bind(bare);
  // The result of the second Bind is dropped, yet the older pointer sees the new row: binding
  // again works on the same model shape and makes it look its rows up anew.
  EXPECT_EQ(without->AssocRow(), 1);
}

TEST_F(ShapeModelTest, AModelShapeUsedAfterItsHostShapeIsGoneRaises) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto host = EngineeringShape(*document->PageList().front(), 1, 1, 2, 2);
  auto model = Bind(host);
  const std::int32_t number = host->Number();
  // Setting this flag makes the model shape let go of its host shape. The rectangle itself stays
  // on the page.
  model->SetStatusDeleteMe(true);
  EXPECT_FALSE(model->HasTavloShape());
  // The number is kept in the model shape, so it can still be asked for without a host shape.
  EXPECT_EQ(model->ShapeID(), number);
  try {
    model->StoreData();
    FAIL() << "no host shape to write into";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kObjectNotSet);
  }
  // The same failure as the direct call above, but by way of a command it becomes the answer false
  // and a log entry, and no error reaches the caller.
  EXPECT_FALSE(Execute(corva::KSCmd_UpdateData3, model));
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error executing command in cSheetry").size(), 1u);
}

TEST_F(ShapeModelTest, StoredAssociationsLeaveOutChildrenTheModelNoLongerHas) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto& page = *document->PageList().front();
  auto parent = Bind(EngineeringShape(page, 1, 1, 2, 2));
  auto offset = Bind(EngineeringShape(page, 3, 3, 4, 4));
  auto snapped = Bind(EngineeringShape(page, 5, 5, 6, 6));
  // Builds an association by hand in the places the model keeps it: the store, the child's map of
  // parents by key and the parent's list of children. Without a child it names PID999, an ID that
  // no shape here has.
  const auto associate = [&](const std::string& id, const CPIDShapePtr& child, double offsetR,
                             const char* key) {
    auto association = std::make_shared<CAssociation>();
    association->SetID(id);
    association->ParentID = parent->ID();
    association->ChildID = child ? child->ID() : "PID999";
    association->ParentKey = key;
    association->OffsetR = offsetR;
    Context().Associations().Store(association);
    if (child) child->ParentAssociations().Set(ole::Variant(key), ole::Variant(id));
    parent->ChildAssociations().Add(ole::Variant(id), id);
  };
  associate("A00001", offset, 0.5, "Begin");
  // Listed with the parent only, so the parent holds an ID that leads to nothing in the store.
  parent->ChildAssociations().Add(ole::Variant("A00002"), "A00002");  // not in the store
  associate("A00003", nullptr, 0, "Begin");                           // its child is gone
  associate("A00004", snapped, 0, "End");
  parent->StoreData();
  const ole::SafeArray stored = Parsed(parent->TavloShape()).Associations();
  // Of the four listed children only A00001 and A00004 can be followed to a shape. The rows close
  // up, so A00004 lands in row 1 and not in row 3.
  ASSERT_EQ(stored.Count(1), 2);
  EXPECT_EQ(stored.At(0, 0).ToText(), offset->GUID());
  // The two flags come out True for the child with offset 0.5 at "Begin", and False for the one
  // with offset 0 at "End".
  EXPECT_EQ(stored.At(0, 1).ToText(), "True");
  EXPECT_EQ(stored.At(0, 2).ToText(), "True");
  EXPECT_EQ(stored.At(1, 0).ToText(), snapped->GUID());
  EXPECT_EQ(stored.At(1, 1).ToText(), "False");
  EXPECT_EQ(stored.At(1, 2).ToText(), "False");

  // Through the command, by name; a shape without children stores an empty list.
  parent->ChildAssociations().Clear();
  ASSERT_TRUE(Execute(corva::KSCmd_UpdateData3, parent));
  // No children gives an array that was never allocated, not one with zero rows, so ask
  // IsAllocated before counting. The two rows stored earlier are gone as well.
  EXPECT_FALSE(Parsed(parent->TavloShape()).Associations().IsAllocated());
  EXPECT_EQ(Parsed(parent->TavloShape()).GUID(), parent->GUID());
}

TEST_F(ShapeModelTest, BothEndsOnOneParentIsSameParent) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto line = Bind(EngineeringShape(*document->PageList().front(), 1, 1, 2, 2));
  EXPECT_FALSE(line->SameParent());
  // Only the ID and the parent's ID are filled in, as that is all the comparison of the two ends
  // needs.
  const auto store = [&](const std::string& id, const std::string& parentId) {
    auto association = std::make_shared<CAssociation>();
    association->SetID(id);
    association->ParentID = parentId;
    Context().Associations().Store(association);
  };
  store("A00001", "PID7");
  store("A00002", "PID7");
  store("A00003", "PID8");
  line->ParentAssociations().Set(ole::Variant("Begin"), ole::Variant("A00001"));
  EXPECT_FALSE(line->SameParent());  // the other end is free
  // A00001 and A00002 are different associations, but both name PID7. The parents are compared,
  // not the association IDs.
  line->ParentAssociations().Set(ole::Variant("End"), ole::Variant("A00002"));
  EXPECT_TRUE(line->SameParent());
  line->ParentAssociations().Set(ole::Variant("End"), ole::Variant("A00003"));
  EXPECT_FALSE(line->SameParent());
}

TEST_F(ShapeModelTest, TheRegisterFindsModelShapesByEveryKeyAndMakesNoGuidWhenAsked) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto& page = *document->PageList().front();
  auto host = EngineeringShape(page, 1, 1, 2, 2);
  auto model = Bind(host);
  CPIDShapes& shapes = Context().Shapes();
  // A number is a position counted from 1, while a text is taken as the model ID.
  EXPECT_EQ(shapes.Item(ole::Variant(1)), model);
  EXPECT_EQ(shapes.Item(ole::Variant(model->ID())), model);
  EXPECT_EQ(shapes.ItemfromShape(host), model);
  EXPECT_EQ(shapes.ItemfromGUID(model->GUID()), model);
  EXPECT_EQ(shapes.IDfromShape(host), model->ID());
  EXPECT_TRUE(shapes.IsPIDShape(model->GUID()));
  EXPECT_FALSE(shapes.IsPIDShape("{00000000-0000-0000-0000-000000000000}"));

  auto plain = page.DrawRectangle(4, 4, 5, 5);
  try {
    (void)shapes.ItemfromShape(plain);
    FAIL() << "a shape without GUID is not in the model";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(3501));
    EXPECT_EQ(e.Description(), "Shape not found in parallel model: " + plain->Name());
  }
  // The failed look-up must leave the shape as it was: asking for a shape does not give it a GUID.
  EXPECT_TRUE(plain->GuidText().empty());
  // Unlike ItemfromShape, this answers an unknown shape with an empty text and raises nothing.
  EXPECT_EQ(shapes.IDfromShape(plain), "");
  try {
    (void)shapes.Item(ole::Variant(2));
    FAIL() << "there is one model shape";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(3502));
    EXPECT_EQ(e.Description(), "Component not found in parallel model: 2");
  }
  shapes.Remove(model->ID());
  EXPECT_EQ(shapes.Count(), 0);
  EXPECT_FALSE(shapes.IsPIDShape(model->GUID()));
  // Removing an ID that is no longer there is an error, not a silent success.
  EXPECT_THROW(shapes.Remove(model->ID()), ole::AutomationError);
  // IDs are never given twice in a run, also not after Clear.
  shapes.Clear();
  // The same host shape comes back under a new ID, because PID1 was used up by its first binding.
  EXPECT_EQ(Bind(host)->ID(), "PID2");
}

TEST_F(ShapeModelTest, ARefreshFindsTheHostShapeAgainOnTheCurrentPage) {
  auto document = ProjectDrawing("Unit 1");
  ModelDrawing(document);
  auto host = EngineeringShape(*document->PageList().front(), 1, 1, 2, 2);
  auto model = Bind(host);
  // Drops the reference while the rectangle stays on the page, so there is something to find again
  // by its GUID.
  model->SetStatusDeleteMe(true);
  ASSERT_TRUE(Execute(corva::KSCmd_RefreshShapeReference, nullptr, ole::Variant(model->GUID())));
  EXPECT_EQ(model->TavloShape(), host);
  // A GUID the model does not hold is logged and ends the refresh.
  ASSERT_TRUE(Execute(corva::KSCmd_RefreshShapeReference, nullptr,
                      ole::Variant("{00000000-0000-0000-0000-0000000000AB}")));
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error in RefreshShapeReference").size(), 1u);
}

TEST_F(ShapeModelTest, DrawingsAreNumberedInTurnAndFoundByTheirExactPath) {
  CDrawings& drawings = Context().Drawings();
  auto first = ModelDrawing(ProjectDrawing("Unit 1"));
  auto second = ModelDrawing(DrawingOfType("Outside", corva::pidDocTypeNotInProject));
  EXPECT_EQ(first->ID(), "DWG1");
  EXPECT_EQ(second->ID(), "DWG2");
  EXPECT_TRUE(first->InProject());
  EXPECT_FALSE(second->InProject());
  EXPECT_EQ(drawings.ActiveDrawing(), second);
  EXPECT_EQ(drawings.ItemFromName(first->DocumentName()), first);
  std::string otherCase = first->DocumentName();
  // Changes nothing but the case of the file name, to show that the look-up compares paths
  // exactly.
  otherCase.replace(otherCase.find("Unit 1"), 6, "UNIT 1");
  EXPECT_THROW((void)drawings.ItemFromName(otherCase), ole::AutomationError);

  drawings.RemoveByName(first->DocumentName());
  EXPECT_EQ(drawings.Count(), 1);
  auto third = ModelDrawing(ProjectDrawing("Unit 3"));
  // One drawing is left at this point, yet the new one gets neither the freed DWG1 nor a number
  // taken from the count.
  EXPECT_EQ(third->ID(), "DWG3");
  // A rename changes the path the drawing is found by and leaves its ID alone, so references by ID
  // stay valid.
  drawings.RenameDrawing(third->DocumentName(), Folder() + "Unit 4.kxd");
  EXPECT_EQ(drawings.ItemFromName(Folder() + "Unit 4.kxd"), third);
  EXPECT_EQ(third->ID(), "DWG3");

  // A drawing that is there already is refused, and the model keeps the one it has.
  auto again = std::make_shared<CDrawing>();
  again->InitializeDrawing(second->Document());
  EXPECT_THROW(drawings.Add(again, 0), ole::AutomationError);
  EXPECT_EQ(drawings.Count(), 2);
  EXPECT_EQ(drawings.ItemFromName(second->DocumentName()), second);
  drawings.Clear();
  // The refused drawing used up a number too: after DWG1 to DWG3, DWG4 went to the one that was
  // turned away, and Clear does not start the count again.
  EXPECT_EQ(ModelDrawing(ProjectDrawing("Unit 5"))->ID(), "DWG5");
}

TEST_F(ShapeModelTest, AShapeOnADrawingOutsideTheModelBindsNothing) {
  auto document = ProjectDrawing("Unit 1");  // not given to the model
  auto host = EngineeringShape(*document->PageList().front(), 1, 1, 2, 2);
  const std::string before = host->Data3();
  // Bind raises nothing here either. It returns a model shape without a type, and the error comes
  // only when its drawing is asked for.
  auto model = Bind(host);
  EXPECT_EQ(host->Data3(), before);
  EXPECT_THROW((void)model->Drawing(), ole::AutomationError);
  EXPECT_EQ(model->ShapeType(),
            ledgery::pidTypeNone);  // the binding stopped before the type fields
  // Without a type there is nothing to record, so the call passes quietly and the table stays
  // empty.
  model->AddToDatabase(false);
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Equipment"), "0");
}

}  // namespace
}  // namespace sheetry::test
