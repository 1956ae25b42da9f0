// The field shape commands on the real project: editing the field a shape
// shows, by shape type, and the question before the field shapes of a
// datasheet are deleted with their fields.
#include <gtest/gtest.h>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "FormbayFixture.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;
using ledgery::CShapeParser;

// The parts of a shape's data that these tests vary. An empty datasheetList means that no list is
// set at all, not that an empty one is stored.
struct ShapeData {
  std::int16_t type;
  std::string datasheet;
  std::string field;
  std::string guid;
  Texts datasheetList;
};

// Builds the data text through the same parser that Read uses to take it apart, so the tests do
// not depend on its layout. UpdateData comes after the last setter, because the text is to be made
// from the values set before it.
std::string Data3(const ShapeData& d) {
  CShapeParser parser;
  parser.SetShapeType(d.type);
  parser.SetDatasheetName(d.datasheet);
  parser.SetFieldName(d.field);
  parser.SetGUID(d.guid);
  if (!d.datasheetList.empty())
    parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(d.datasheetList)));
  parser.UpdateData();
  return parser.Data3();
}

// Gives the shape's data as it stands at the moment of the call. After a command has changed the
// shape it must be read again, as the checks below do.
CShapeParser Read(const tavlo::TavloShape& shape) {
  CShapeParser parser;
  parser.SetData3(shape.Data3());
  return parser;
}

class FieldShapesTest : public FormbayFixture {
 protected:
  // The Equipment datasheet form, open in the host.
  std::shared_ptr<tavlo::TavloDocument> EquipmentForm() {
    return host->Documents()->OpenWithFlags(Folder() + "Datasheets/Equipment.kxt", 0);
  }
  // The shape registered for a field on its datasheet form.
  std::shared_ptr<tavlo::TavloShape> FieldShape(const std::shared_ptr<tavlo::TavloDocument>& form,
                                                const std::string& field) {
    // Goes from the field's record to the shape number stored there, and looks that number up on
    // the form's first page. A copy of the shape has another number, so it is not what this finds.
    const auto info = project->GetFieldInfo("Equipment", {field});
    return form->PageList().front()->FindByNumber(info.front()->ShapeID());
  }
  bool EditField(const std::shared_ptr<tavlo::TavloShape>& shape) {
    // The command gets the shape together with its present data text, read at the time of the
    // call, so a shape edited twice hands over the result of the first edit.
    return Execute(KSCmd_EditField, Data(shape, ole::Variant(shape->Data3())));
  }
  // Sends the query for shapes selected in the active window of their page;
  // the answer as text, "unwritten" when none was written.
  std::string Query(const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes, bool& handled) {
    const auto window = host->ActiveWindow();
    // The earlier selection has to go first, because each shape is added to what is selected
    // already. Without this a second query would also cover the shapes of the first.
    window->ClearSelection();
    for (const auto& shape : shapes) window->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    // The start value is neither "True" nor "False", so a command that ends without an answer can
    // be told from one that answers "False".
    const auto data = Data(window->Selection(), ole::Variant("unwritten"));
    handled = Execute(KSCmd_QuerySelectionDelete, data);
    return data->DataVariant().ToString();
  }
  Texts Fields() { return project->GetFieldList(0, "Equipment"); }
  // The comparison is exact, letter case included.
  static bool Has(const Texts& fields, const std::string& field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  }
};

TEST_F(FieldShapesTest, EditFieldDoesWhatTheShapeTypeAsks) {
  ActiveDrawing("Unit 1.kxd");
  // The drawing's page is taken before the form is opened, since the form's window is the active
  // one afterwards.
  const auto page = host->ActiveWindow()->Page();
  const auto form = EquipmentForm();
  const auto area = FieldShape(form, "Area");
  // The copy carries the same data as the registered shape but not its number. The journal shows
  // the difference: the builder opens with FieldName=Area for the registered shape and with an
  // empty FieldName for the copy.
  const auto copy = Shape(form->PageList().front(), area->Data3(), "Copy of Area");
  // This shape is made once and edited by the last two cases, so their order matters: the second
  // starts from the field and datasheet that the first has left.
  const auto list = Shape(page, Data3({ledgery::pidTypeListField, "", "Tag", "", {}}), "Heading");
  struct Case {
    const char* what;
    // A function rather than a shape, so that a shape a case needs for itself is placed on the
    // page only when its turn comes.
    std::function<std::shared_ptr<tavlo::TavloShape>()> shape;
    DialogScript script;
    Texts journal;
    std::function<void(const tavlo::TavloShape&)> check = nullptr;
  };
  // The type decides which form opens. An annotation opens none, a proxy opens the field chooser
  // tied to its datasheet, a datasheet field opens the datasheet builder, and a list field opens
  // the chooser with the datasheet left free.
  const Case cases[] = {
      {"an annotation",
       [&] {
         return Shape(page, Data3({ledgery::pidTypeAnnotation, "", "", "", {}}), "Note");
       },
       {},
       {}},
      {"a proxy, cancelled",
       [&] {
         // The two proxy cases use different GUIDs, so a notice queued for one cannot be taken for
         // a notice of the other.
         return Shape(page, Data3({ledgery::pidTypeProxy, "Equipment", "Area", "{C-1}", {}}),
                      "Proxy");
       },
       {.chooserCancels = true},
       {"cChooseFields.ShowForm FixCategory=True Category=Equipment FixDatasheet=True "
        "Datasheet=Equipment Field=Area "
        "FormCaption=Select Field to Display HelpTopicID=1061"},
       [&](const tavlo::TavloShape& shape) {
         EXPECT_EQ(Read(shape).FieldName(), "Area");
         // Cancelling must leave no trace: the field stays and no change notice waits in the
         // queue.
         EXPECT_FALSE(handler->IsCommandQueued(KSCmd_KSComponentDataChanged, "{C-1}"));
       }},
      {"a proxy, another field chosen",
       [&] {
         return Shape(page, Data3({ledgery::pidTypeProxy, "Equipment", "Area", "{C-2}", {}}),
                      "Proxy");
       },
       {.chosenField = "Capacity"},
       {"cChooseFields.ShowForm FixCategory=True Category=Equipment FixDatasheet=True "
        "Datasheet=Equipment Field=Area "
        "FormCaption=Select Field to Display HelpTopicID=1061"},
       [&](const tavlo::TavloShape& shape) {
         EXPECT_EQ(Read(shape).FieldName(), "Capacity");
         // The edit only queues the notice. It reaches the recorder when the queues run, so the
         // queue is checked before RunQueues and the recorder after it.
         EXPECT_TRUE(handler->IsCommandQueued(KSCmd_KSComponentDataChanged, "{C-2}"));
         RunQueues();
         const auto notices = recorder->Of(KSCmd_KSComponentDataChanged);
         // An assertion, because the next line reads the first notice, which must exist.
         ASSERT_EQ(notices.size(), 1u);
         EXPECT_EQ(notices[0].texts, (Texts{"Equipment", "{C-2}"}));
       }},
      {"the registered shape of a datasheet field",
       [&] { return area; },
       {},
       {"cDatasheetBuilder.ShowForm Caption=Equipment DSName=Equipment FieldName=Area DSEditMode=1 "
        "FieldType=" +
        std::to_string(Read(*area).ControlType())}},
      {"a copy of a datasheet field's shape",
       [&] { return copy; },
       {},
       {"cDatasheetBuilder.ShowForm Caption=Equipment DSName=Equipment FieldName= DSEditMode=1 "
        "FieldType=" +
        std::to_string(Read(*area).ControlType())}},
      {"a list field without datasheet, given datasheet A",
       [&] { return list; },
       {.chosenField = "Area", .chosenDatasheet = "Equipment"},
       {"cChooseFields.ShowForm FixCategory=False Category= FixDatasheet=False Datasheet= "
        "Field=Tag "
        "FormCaption=Edit List Field HelpTopicID=1043"},
       [&](const tavlo::TavloShape& shape) {
         // The list field had neither datasheet nor field Area before. The choice sets both, and
         // the visible text changes from "Heading" to the field's name.
         EXPECT_EQ(Read(shape).FieldName(), "Area");
         EXPECT_EQ(Read(shape).DatasheetList().ToStrings(), Texts{"Equipment"});
         EXPECT_EQ(shape.Text(), "Area");
       }},
      {"the same list field, datasheet B chosen only",
       [&] { return list; },
       {.chosenDatasheet = "Valves"},
       {"cChooseFields.ShowForm FixCategory=False Category=Equipment FixDatasheet=False "
        "Datasheet=Equipment "
        "Field=Area FormCaption=Edit List Field HelpTopicID=1043"},
       [&](const tavlo::TavloShape& shape) {
         EXPECT_EQ(Read(shape).FieldName(), "Area");
         // A second datasheet is added behind the first instead of replacing it. The script names
         // no field here, so the field stays Area.
         EXPECT_EQ(Read(shape).DatasheetList().ToStrings(), (Texts{"Equipment", "Valves"}));
         EXPECT_EQ(shape.Text(), "Area");  // only the datasheet changed
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The script has to be in place before the command runs, because the forms are opened and
    // answered inside EditField.
    doubles.script = c.script;
    const auto shape = c.shape();
    // The command counts as handled in each case, also when nothing opens or the person cancels.
    EXPECT_TRUE(EditField(shape));
    // Each journal lists the forms of its own case alone, so it is taken after every edit. A form
    // opened without need would show up as an extra entry.
    EXPECT_EQ(doubles.Take(), c.journal);
    if (c.check) c.check(*shape);
    EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
  }
}

TEST_F(FieldShapesTest, ASheetFieldShowsTheProjectInformationValueOfTheFieldChosen) {
  {
    // The project-information record a new project has, given a site.
    testsupport::RawDatabase raw(Folder() + "Plant.mdb");
    // Done through a connection of its own that closes with the block, before the drawing is
    // opened and the field edited.
    raw.Exec("UPDATE \"Project Information\" SET \"Site\" = 'North Yard' WHERE _RecordID = '0'");
  }
  ActiveDrawing("Unit 1.kxd");
  const auto window = host->ActiveWindow();
  // A sheet field is a group of a value shape and a label shape. The group carries the data, while
  // the value appears as the text of the member Fsv1.
  const auto value = Shape(window->Page(), "", "Fsv1");
  const auto label = Shape(window->Page(), "", "Fsl1");
  window->ClearSelection();
  window->SelectShape(value, tavlo::TavloWindow::kSelectAdd);
  window->SelectShape(label, tavlo::TavloWindow::kSelectAdd);
  const auto field = window->GroupSelection();
  // The data names no datasheet, yet the chooser must open on Project Information, which the
  // expected journal shows.
  field->SetData3(Data3({ledgery::pidTypeSheetField, "", "Client", "", {}}));
  doubles.script.chosenField = "Site";
  EXPECT_TRUE(EditField(field));
  EXPECT_EQ(doubles.Take(),
            Texts{"cChooseFields.ShowForm FixCategory=True Category= FixDatasheet=True "
                  "Datasheet=Project Information Field=Client FormCaption=Select Field to Display "
                  "HelpTopicID=1044"});
  EXPECT_EQ(Read(*field).FieldName(), "Site");
  // The text is the value stored for the chosen field, "North Yard", and not the field's name
  // "Site".
  EXPECT_EQ(value->Text(), "North Yard");
}

TEST_F(FieldShapesTest, AFailingEditIsLoggedAndShownAndTheCommandEndsNormally) {
  ActiveDrawing("Unit 1.kxd");
  // The proxy names a datasheet "Gone", which makes the edit fail. The empty journal further down
  // shows that this happens before a chooser opens.
  const auto proxy = Shape(host->ActiveWindow()->Page(),
                           Data3({ledgery::pidTypeProxy, "Gone", "Area", "{C-3}", {}}), "Proxy");
  // The failure does not reach the caller: the command still reports that it was handled, and the
  // error is found only in the log and in the message box.
  EXPECT_TRUE(EditField(proxy));
  EXPECT_EQ(doubles.Take(), Texts{});
  const auto errors = NewErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().details, "cFormbay::EditField");
  // The person sees the same text that was logged, in a single message.
  EXPECT_EQ(Messages(), Texts{errors.back().text});
  EXPECT_EQ(MessageBoxes().back().style, 48 | 0x10000);
}

TEST_F(FieldShapesTest, TheQueryAsksOnceBeforeTheFieldsOfDatasheetFieldShapesGo) {
  const auto form = EquipmentForm();
  const auto page = form->PageList().front();
  const auto description = FieldShape(form, "Description");
  const auto material = FieldShape(form, "Material");
  const auto manufacturer = FieldShape(form, "Manufacturer");
  const auto capacity = FieldShape(form, "Capacity");
  // Neither of these two shapes costs a field when it goes. The first stands for Tag, and the
  // second repeats Capacity's data without being the shape registered for it.
  const auto tag = Shape(page, Data3({ledgery::pidTypeDatasheetField, "", "Tag", "", {}}), "Tag");
  const auto copy = Shape(page, capacity->Data3(), "Copy of Capacity");
  NewLog();
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<tavlo::TavloShape>> shapes;
    std::int32_t reply;  // 0: no question expected
    std::string answer;
    Texts deleted;
  };
  // The order matters: No and Yes are tried on the same four shapes, and Yes comes last because it
  // really deletes the fields. The answer "True" stops the deletion of the shapes, so it goes with
  // No, while "False" lets it go on.
  const Case cases[] = {
      {"the tag field's shape alone", {tag}, 0, "False", {}},
      {"a copy of a field's shape", {copy}, 0, "False", {}},
      {"three fields, No", {description, tag, material, manufacturer}, forms::vbNo, "True", {}},
      {"three fields, Yes",
       {description, tag, material, manufacturer},
       forms::vbYes,
       "False",
       {"Description", "Material", "Manufacturer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetMessages();
    // A reply is prepared only where a question is expected. The count of messages below then
    // proves that several fields lead to one question, not to one for each field.
    if (c.reply) driver->OnMessage("All data stored for deleted fields will be lost", c.reply);
    bool handled = false;
    EXPECT_EQ(Query(c.shapes, handled), c.answer);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Messages().size(), c.reply ? 1u : 0u);
    if (c.reply) {
      EXPECT_EQ(Messages()[0], "All data stored for deleted fields will be lost, continue?");
      EXPECT_EQ(MessageBoxes()[0].style, 68 | 0x10000);
      EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
    }
    // The list is read again after each query. A field must be present exactly when the case does
    // not name it as deleted: after Yes, Description is gone while Capacity, whose copy was
    // queried earlier, is still there.
    const Texts fields = Fields();
    for (const char* field : {"Description", "Material", "Manufacturer", "Capacity"})
      EXPECT_EQ(Has(fields, field),
                std::find(c.deleted.begin(), c.deleted.end(), field) == c.deleted.end())
          << field;
  }
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
}

TEST_F(FieldShapesTest, TheQueryOnADrawingAsksNothing) {
  ActiveDrawing("Unit 1.kxd");
  // A process shape on a drawing has data of its own but is no datasheet field shape, so the
  // selection may go without a question.
  const auto pump = Shape(host->ActiveWindow()->Page(),
                          Data3({ledgery::pidTypeProcess, "Equipment", "", "{P-1}", {}}), "Pump");
  bool handled = false;
  // "False" rather than "unwritten" shows that the command did answer, even though it had nothing
  // to ask.
  EXPECT_EQ(Query({pump}, handled), "False");
  EXPECT_TRUE(handled);
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(FieldShapesTest, AFieldThatCannotBeDeletedEndsTheQueryAndTheFieldsBeforeItStayDeleted) {
  const auto form = EquipmentForm();
  // Both shapes are looked up before the column is dropped, so the failure comes from the deletion
  // and not from finding the shapes.
  const auto description = FieldShape(form, "Description");
  const auto material = FieldShape(form, "Material");
  {
    // The column goes behind the project's back, so that its field can no longer be deleted.
    testsupport::RawDatabase raw(Folder() + "Plant.mdb");
    raw.Exec("ALTER TABLE \"Equipment\" DROP COLUMN \"Material\"");
  }
  driver->OnMessage("All data stored for deleted fields will be lost", forms::vbYes);
  bool handled = true;
  // The order of selection matters: Description is deleted first, then Material fails. The error
  // ends the command before an answer is written, so the start value is still there.
  EXPECT_EQ(Query({description, material}, handled), "unwritten");
  EXPECT_FALSE(handled);
  const Texts fields = Fields();
  // The fields are not deleted as one unit. What went before the failure stays deleted, and the
  // failing field keeps its entry although its column no longer exists.
  EXPECT_FALSE(Has(fields, "Description"));
  EXPECT_TRUE(Has(fields, "Material"));
  const auto errors = NewErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().text, "Error executing command in cFormbay");
  // The first message is the question and the second the error, which shows the logged details
  // rather than the logged text.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], errors.back().details);
  EXPECT_EQ(MessageBoxes()[1].style, 48 | 0x10000);
}

}  // namespace
}  // namespace formbay::test
