/*
 * Runs the whole solution in the test process: a host, the system started on it, a new project and
 * one open project drawing. SetUp registers the host and the drawings library before the system
 * asks for them, and has the dialog answers ready before the start brings the dialogs up. The
 * helpers then place shapes and bind them to models, associate and move them, and read the outcome
 * back from the models, the database file or the log. Many of them end with Idle, so that the
 * host's pending work is done before the test looks.
 */
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDrawing.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/SolutionHost.h"

namespace sheetry::test {
namespace {

constexpr const char* kHostProgId = "tavlo.application";

}  // namespace

void SessionFixture::SetUp() {
  SystemFixture::SetUp();
  install = testsupport::PrepareSolutionHost(*host, home.Path(), KESMAR_SERVERS_FILE, savedHome_);
  // The system makes its drawings library by ProgID; the test keeps the one it made.
  ole::ClassRegistry::Instance().Register(
      {corva::kDrawingsProgId, kSheetryClassId, "Kesmar drawings library", [this] {
         auto made = std::make_shared<CSheetry>();
         sheetry = made;
         return ole::DispatchPtr(made);
       }});
  ole::ClassRegistry::Instance().RegisterActiveObject(kHostProgId, host);

  // A new project made from the default project, so its datasheets are the
  // shipped ones: the start template opened and the New Project dialog
  // answered with the project file.
  folder = home.Path() / "Plant";
  const std::string projectPath = (folder / "Plant.kxd").string();
  // The handler is set before the start that shows the dialog, and keeps its own copy of the path
  // because it runs outside this statement.
  driver->OnForm("dlgNewProject", [projectPath](forms::Form& form) {
    form.Get<forms::TextBox>("txtFile").UserReplace(projectPath);
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  // A proxy the tests associate asks which of its component's fields it
  // shows; they leave the choice open (Cancel): the link is made all the same.
  driver->OnForm("dlgChooseFields", [](forms::Form& form) {
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  }).Always();
  const std::string startTemplate = (install / "Solutions" / "Kesmar" / "Kesmar.kxt").string();
  projectFile = host->Documents()->OpenWithFlags(startTemplate, 1);
  system = ole::CreateObject("TavloKS6System.CCorva");
  // A failed start ends the set-up here, with the messages shown so far as the explanation.
  ASSERT_TRUE(
      ole::CallMethod(system, "StartSolution", {ole::Variant("NEW"), ole::Variant(startTemplate)})
          .ToBool())
      << testing::PrintToString(Messages());
  // Set only by the registered factory, so this also proves that the system made its library
  // through it.
  ASSERT_TRUE(sheetry);
  Idle();

  // A drawing saved into the project folder, so the project takes it in,
  // and opened again in the active window as a project drawing.
  const std::string path = (folder / "Unit 1.kxd").string();
  const auto made = host->Documents()->Add("");
  // Saving, closing and opening are each followed by Idle, so that the project has dealt with one
  // step before the next begins.
  made->SaveAs(path);
  Idle();
  made->Close();
  Idle();
  drawing = host->Documents()->OpenWithFlags(path, 0);
  Idle();
  page = drawing->PageList().front();
  window = host->ActiveWindow();
  ASSERT_TRUE(window);
  // The lookup is made only for its exception: a drawing that is not in the collection yet throws,
  // and the model is then made by hand. A drawing already taken in is left alone, so it does not
  // get a second model.
  try {
    (void)Context().Drawings().ItemFromName(drawing->FilePath());
  } catch (const std::exception&) {
    // The model of an opened drawing, as the drawing-opened command makes it.
    auto model = std::make_shared<CDrawing>();
    model->InitializeDrawing(drawing);
    Context().Drawings().Add(model, 0);
  }
  // Done last, so that a test starts without the messages of the start-up and with the log marked
  // at this point.
  ForgetMessages();
  log.Mark();
}

void SessionFixture::TearDown() {
  // The fixture lets go of its stencils, window, page and drawing first, then of the library and
  // the system that work on them. The host stops being the registered active object after that.
  stencils_.clear();
  window.reset();
  page.reset();
  drawing.reset();
  sheetry.reset();
  system.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject(kHostProgId);
  projectFile.reset();
  // The set-up worked with another home folder; the saved one is put back before the base class
  // finishes.
  setenv("HOME", savedHome_.c_str(), 1);
  SystemFixture::TearDown();
}

void SessionFixture::Idle() { host->Idle(); }

std::shared_ptr<tavlo::TavloMaster> SessionFixture::Master(const std::string& stencil,
                                                           const std::string& name) {
  // A reference into the map: it is empty at the first request for a stencil, and assigning it
  // keeps the document open for later requests.
  auto& opened = stencils_[stencil];
  if (!opened) {
    opened = host->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
    // Opening the stencil may take the active window, so the drawing's window is made active
    // again.
    window->Activate();
  }
  for (const auto& master : opened->MasterList())
    if (master->Name() == name) return master;
  // A missing master marks the test as failed but does not stop it; the caller receives null.
  ADD_FAILURE() << name << " is not in " << stencil;
  return nullptr;
}

std::shared_ptr<tavlo::TavloShape> SessionFixture::Place(const std::shared_ptr<tavlo::TavloMaster>& master,
                                                       double x, double y) {
  // Placed inside the solution's own scope, the event sink takes no notice
  // of the placement: the drop handling does not take the shape in.
  const corva::EventsIgnored ignored(Context().CommandHandler(), "Place");
  // The guard above is a named object and lives until this call has returned, so the events raised
  // during the placement fall within its scope.
  return page->Place(master, x, y);
}

CPIDShapePtr SessionFixture::TakeIn(const std::shared_ptr<tavlo::TavloShape>& shape) {
  // The host selected the placed shape as a dropped one; the selection is
  // cleared, and the shape is bound here.
  window->ClearSelection();
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  // AddPIDShape answers the new ID, and the model is then fetched from the collection by it. The
  // parser must already hold the shape's Data3 at this point.
  const CPIDShapePtr model =
      Context().Shapes().ItemFromID(Context().Shapes().AddPIDShape(shape, parser, false));
  model->AddToDatabase(false);
  return model;
}

CPIDShapePtr SessionFixture::Drop(const std::string& stencil, const std::string& name, double x,
                                  double y) {
  return TakeIn(Place(Master(stencil, name), x, y));
}

CPIDShapePtr SessionFixture::Equipment(double x, double y, const char* name) {
  return Drop("Kesmar Equipment", name, x, y);
}

CPIDShapePtr SessionFixture::Line(const std::vector<Point2>& vertices) {
  const auto line = Place(Master("Kesmar Lines", "Process Line"), 4, 4);
  line->AppendSection(tavlo::kSectionGeometry);
  // Both the line and the shapes drawn inside it need a geometry section before Route writes its
  // rows. The route is complete before TakeIn, so the model is bound to the line as it finally
  // runs.
  for (const auto& drawn : line->Children()) drawn->AppendSection(tavlo::kSectionGeometry);
  Route(*line, vertices);
  return TakeIn(line);
}


void SessionFixture::Route(tavlo::TavloShape& line, const std::vector<Point2>& vertices) {
  // The list must not be empty. The ends are placed before the vertices are converted into the
  // shape's own coordinates.
  line.MoveBegin(vertices.front().x, vertices.front().y);
  line.MoveEnd(vertices.back().x, vertices.back().y);
  WriteVertices(line, vertices);
  // The line drawn inside the master's shape is what the host hit-tests.
  for (const auto& drawn : line.Children()) WriteVertices(*drawn, vertices);
}

CAssociationPtr SessionFixture::Make(const CPIDShapePtr& parent, const CPIDShapePtr& child,
                                     bool snapped, std::int16_t end) {
  bool cancel = false;
  // The call can set cancel to refuse the link. The two checks after it are not fatal, so after a
  // failure the caller may get null.
  auto made = Context().Associations().MakeAssociation(parent, child, snapped, end, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_TRUE(made);
  Idle();
  return made;
}

void SessionFixture::GlueEnd(const CPIDShapePtr& line, bool begin, const CPIDShapePtr& to) {
  // Attaches one cell of the end and does not run Idle; a test that needs the host's reaction has
  // to call Idle itself.
  line->TavloShape()->CellByName(begin ? "BeginX" : "EndX")->AttachTo(to->TavloShape()->CellByName("PinX"));
}

void SessionFixture::Select(const std::vector<CPIDShapePtr>& shapes) {
  // Cleared first, so that exactly the given shapes are selected afterwards.
  window->ClearSelection();
  for (const auto& shape : shapes) window->SelectShape(shape->TavloShape(), 2);
  Idle();
}

void SessionFixture::MoveSelection(double dx, double dy) {
  tavlo::TavloUserActions::MoveSelection(window, dx, dy);
  Idle();
}

std::string SessionFixture::Slot(const CPIDShape& shape, const char* key) {
  return shape.ParentAssociations().Item(ole::Variant(key)).ToText();
}

std::string SessionFixture::EndOf(const CPIDShape& line, const char* key) const {
  const std::string id = Slot(line, key);
  // A slot that reads 0 holds no association. Otherwise the answer is the parent's ID and the kind
  // of link: a parent A1 with OffsetR 0.5 gives "A1 offset", with 0 "A1 attached".
  if (id == "0") return "none";
  const auto association = Context().Associations().Item(id);
  return association->ParentID + (association->OffsetR > 0 ? " offset" : " attached");
}

std::string SessionFixture::Named(const std::string& text, const CPIDShapePtr& first,
                                  const CPIDShapePtr& second) {
  // Lets a table of expected values name a shape whose ID is not known before the run. If the
  // first shape has the ID A1, "first offset" becomes "A1 offset", the form EndOf answers; a text
  // such as "none" comes back unchanged.
  if (text.starts_with("first")) return first->ID() + text.substr(5);
  if (text.starts_with("second")) return second->ID() + text.substr(6);
  return text;
}

std::vector<std::string> SessionFixture::Children(const CPIDShape& shape) {
  std::vector<std::string> ids;
  // The IDs keep the order of the shape's own collection, so a comparison with a list also checks
  // that order.
  for (const auto& id : shape.ChildAssociations()) ids.push_back(id.ToText());
  return ids;
}

Point2 SessionFixture::Pin(const CPIDShape& shape) {
  const tavlo::Point pin = GetPinAndAngle(*shape.TavloShape()).point;
  return {pin.x, pin.y};
}

void SessionFixture::Ends(const CPIDShape& line, Point2& begin, Point2& end) {
  const auto [first, last] = GetLineEnds(*line.TavloShape());
  begin = {first.x, first.y};
  end = {last.x, last.y};
}

std::string SessionFixture::RecordCount(const std::string& table, const std::string& guid) {
  // Reads the project's database file directly and not through the models, so it shows what has
  // really been stored. The count comes back as text, for example "1".
  testsupport::RawDatabase raw(folder / "Plant.mdb");
  return raw.Scalar("SELECT COUNT(*) FROM \"" + table + "\" WHERE _RecordID = '" + guid + "'");
}

std::vector<testsupport::LogEntry> SessionFixture::LogOf(std::int32_t type,
                                                         const std::string& text) const {
  std::vector<testsupport::LogEntry> found;
  // Type and text must match exactly. The details are not compared, and the entries keep the order
  // of the log, so a test can check both on the result.
  for (const auto& entry : Log())
    if (entry.type == type && entry.text == text) found.push_back(entry);
  return found;
}

void SessionFixture::SetAutoCorrectGlue(bool on) {
  const auto options = Context().Globals().UserOptions();
  // The options are written all seven at once, so the other six are read and passed back as they
  // are; a fixed value here would change them along with the glue setting.
  options->WriteUserOptions(options->User_CompCompSpacing(), options->User_CompCornerSpacing(),
                            options->User_DblClickAction(), options->User_TABkey(),
                            options->User_ENTERkey(), on, options->User_AutoCorrectCR());
}

}  // namespace sheetry::test
