/*
 * Builds and takes down the bench the drawing-library tests run on, and gives them helpers for
 * documents, shapes, commands and log look-ups. SetUp attaches the core's references, registers
 * the classes, creates the library by ProgID and starts a new project with it. The helpers then
 * share that `sheetry` object, its context and the open project, so SetUp has to be finished
 * before they are called. A shape's type travels as a string: CShapeParser writes it into Data3,
 * and Bind parses it again to enter the shape in the model. TearDown releases things in the
 * reverse order of SetUp.
 */
#include "SheetryFixture.h"

#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "TestSupport/CommandSend.h"
#include "TestSupport/CoreHost.h"

extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);
extern "C" void SheetryRegisterClasses(ole::ClassRegistry& registry);

namespace sheetry::test {

void SheetryFixture::SetUp() {
  // The base bench goes first, because the lines below use its core, handler, globals, project and
  // host.
  ProjectFixture::SetUp();
  // The core's references, as the system object sets them: its message box,
  // its window tracking and its dispatcher use them.
  testsupport::AttachSystem(*core, handler, globals, project);
  scopes = testsupport::ForgetScopesAsTheyClose(*host, core);
  // As the system object does: by ProgID, then Initialize with the database object.
  LedgeryRegisterClasses(
      ole::ClassRegistry::Instance());  // the core's window tracking makes shape parsers
  SheetryRegisterClasses(ole::ClassRegistry::Instance());
  const ole::DispatchPtr made = ole::CreateObject(corva::kDrawingsProgId);
  // Initialize is reached through this interface pointer, which owns nothing. The shared cast
  // further down keeps the same object alive in `sheetry`. A cast that fails gives null, and each
  // ASSERT leaves SetUp before the null is used.
  auto* library = dynamic_cast<corva::ICoreLibrary*>(made.get());
  ASSERT_NE(library, nullptr);
  library->Initialize(handler, globals, ledgery);
  sheetry = std::dynamic_pointer_cast<CSheetry>(made);
  ASSERT_TRUE(sheetry);
  // The path is handed over before StartNew, so that the answer is ready when the new project's
  // file is asked for.
  AnswerDialog((home.Path() / "Plant" / "Plant.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  ForgetMessages();
}

void SheetryFixture::TearDown() {
  // googletest runs TearDown even after an ASSERT has ended SetUp early, so `sheetry` may still be
  // null here. The client is taken off the handler before the fixture drops its own reference.
  if (sheetry && handler) handler->RemoveNotificationClient(sheetry);
  sheetry.reset();
  scopes.reset();
  testsupport::DetachSystem(*core);
  ProjectFixture::TearDown();
}

std::shared_ptr<tavlo::TavloDocument> SheetryFixture::ProjectDrawing(const std::string& name) {
  auto document = NewDrawing(Folder() + name + ".kxd");
  EXPECT_TRUE(project->AddDocument(name, document->FilePath(), corva::pidDocTypeDrawing));
  return document;
}

// Chooses both the place and the registration by type. A drawing goes through ProjectDrawing into
// the project folder. Other types are saved straight under the home folder, and pidDocTypeUnknown
// is not registered at all: "Other" becomes Other.kxd there, with no AddDocument call.
std::shared_ptr<tavlo::TavloDocument> SheetryFixture::DrawingOfType(const std::string& name,
                                                                    std::int32_t docType) {
  if (docType == corva::pidDocTypeDrawing) return ProjectDrawing(name);
  auto document = NewDrawing((home.Path() / (name + ".kxd")).string());
  if (docType != corva::pidDocTypeUnknown) {
    EXPECT_TRUE(project->AddDocument(name, document->FilePath(), docType));
  }
  return document;
}

std::shared_ptr<CDrawing> SheetryFixture::ModelDrawing(
    const std::shared_ptr<tavlo::TavloDocument>& document) {
  auto drawing = std::make_shared<CDrawing>();
  // The drawing is tied to its document before it joins the list, so the model does not receive an
  // empty one.
  drawing->InitializeDrawing(document);
  Context().Drawings().Add(drawing, 0);
  return drawing;
}

// Reads the field's whole description, changes the one property and writes it all back, so the
// other settings stay. A failed ASSERT returns from this function alone; the calling test goes on
// with the failure recorded.
void InheritField(ledgery::CLedgery& database, const std::string& datasheet, const std::string& field,
                  const std::string& from) {
  ledgery::cFieldsPtr fields;
  ASSERT_TRUE(database.DBGetFieldInfo(datasheet, fields));
  const auto info = fields->Find(field);
  ASSERT_TRUE(info) << datasheet << "." << field;
  info->SetInheritedFrom(from);
  ASSERT_TRUE(database.DBUpdateFieldInfo(datasheet, field, *info));
}

std::shared_ptr<tavlo::TavloShape> SheetFieldShape(tavlo::TavloPage& page, double x,
                                                   const std::string& field, bool withValue) {
  // With x = 2 the frame spans 2 to 3 by 10 to 10.5, and the value shape sits inside it at 2.1 to
  // 2.9 by 10.1 to 10.4. The shape data goes on the group, not on these members.
  auto frame = page.DrawRectangle(x, 10, x + 1, 10.5);
  std::vector<std::shared_ptr<tavlo::TavloShape>> members{frame};
  if (withValue) {
    auto value = page.DrawRectangle(x + 0.1, 10.1, x + 0.9, 10.4);
    value->SetName("FSV1");
    value->SetText("old");
    members.push_back(value);
  }
  auto group = page.Group(members);
  ledgery::CShapeParser parser;
  parser.SetShapeType(ledgery::pidTypeSheetField);
  parser.SetDatasheetName("Project Information");
  parser.SetFieldName(field);
  group->SetData3(parser.Data3());
  return group;
}

std::shared_ptr<tavlo::TavloShape> SheetryFixture::EngineeringShape(tavlo::TavloPage& page,
                                                                    double x1, double y1, double x2,
                                                                    double y2,
                                                                    std::int16_t shapeType,
                                                                    const std::string& datasheet) {
  auto shape = page.DrawRectangle(x1, y1, x2, y2);
  for (const char* row : {"_AssocRow", "_AssocStatus", "_ShapeSelected"}) {
    const std::int32_t at = shape->InsertNamedRow(242, row, 0);
    // `row` is a character pointer, so the std::string makes this a comparison of text and not of
    // addresses.
    shape->SetFormula(shape->Locate(242, at, 0), row == std::string("_AssocRow") ? "1" : "0");
  }
  ledgery::CShapeParser data;
  data.SetShapeType(shapeType);
  data.SetBehavior(ledgery::pidBehavParent);
  // For other shape types the `datasheet` argument is ignored and the name stays unset.
  if (shapeType == ledgery::pidTypeProcess) data.SetDatasheetName(datasheet);
  shape->SetData3(data.Data3());
  return shape;
}

CPIDShapePtr SheetryFixture::Bind(const std::shared_ptr<tavlo::TavloShape>& shape, bool startup) {
  // The shape's Data3 must be filled in before this call, since the parser handed to the model is
  // loaded from it. AddPIDShape answers an ID, which ItemFromID turns into the model shape.
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  return Context().Shapes().ItemFromID(Context().Shapes().AddPIDShape(shape, parser, startup));
}

std::vector<std::string> SheetryFixture::LayersOf(const std::shared_ptr<tavlo::TavloShape>& shape) {
  std::vector<std::string> names;
  const auto layers = shape->Page()->Layers();
  for (int index : tavlo::TavloLayer::MembershipOf(*shape))
    names.push_back(layers->Item(ole::Variant(index + 1))->Name());
  return names;
}

bool SheetryFixture::Execute(std::int32_t command, const ole::DispatchPtr& object,
                             ole::Variant value) {
  return testsupport::SendTo(*sheetry, command, testsupport::CommandData(object, std::move(value)));
}

std::vector<testsupport::LogEntry> SheetryFixture::LogOf(std::int32_t type,
                                                         const std::string& text) const {
  std::vector<testsupport::LogEntry> found;
  for (const auto& entry : Log()) {
    // Both type and text must match exactly; the details are not compared. Matches are copied in
    // log order.
    if (entry.type == type && entry.text == text) found.push_back(entry);
  }
  return found;
}

}  // namespace sheetry::test
