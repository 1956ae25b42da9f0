// The command table of the dialogs library's command client: each row hands
// its command to the object that does the work, with the data it reads, and
// writes its answer back; the commands of its groups it has nothing to do
// for answer True; a row that fails is logged and answers False.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "LaunchCmdTable.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloWindow.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;

// Wraps the texts in an array variant, the shape in which the commands with several values take
// their data and hand it back.
ole::Variant Strings(const Texts& texts) { return ole::Variant(ole::SafeArray::OfStrings(texts)); }

class CommandTableTest : public FormbayFixture {};

// Command data that holds a text and no object at all, as the Project
// Explorer's notification object does: asking it for an object fails.
class TextOnlyData : public corva::ICommandData {
 public:
  // Raises instead of returning null, so a row that insists on an object before looking at the
  // text fails its command. The second KSCmd_EditDatasheet row below runs on such data.
  ole::DispatchPtr DataObject() const override { ole::Raise(ole::hr::kNotImpl, "TextOnlyData.DataObject"); }
};
corva::ICommandDataPtr TextOnly(std::string text) {
  auto data = std::make_shared<TextOnlyData>();
  data->SetDataVariant(ole::Variant(std::move(text)));
  return data;
}

// One command with its input and the traces it must leave. The data is a function, so it is built
// when its row runs and each row gets an object of its own.
struct Row {
  std::int32_t command;
  std::function<ICommandDataPtr()> data;  // none: the command has no data
  Texts journal;                          // what the doubles were asked, in order
  // Left out by rows that write nothing back. It gets the same data object the command was given,
  // so it sees changes made in place.
  std::function<void(const ICommandDataPtr&)> answer = nullptr;  // checks what was written back
};

// The order of the preparation matters: everything the rows refer to is made first, then the
// journal is emptied and a new log begun, so that the first row is judged by its own calls and
// errors alone.
TEST_F(CommandTableTest, EveryRowHandsItsCommandOnWithItsDataAndAnswersTrue) {
  const auto window = ActiveDrawing("Unit 1.kxd");
  ASSERT_TRUE(window);
  ASSERT_TRUE(Execute(KSCmd_ShowDatasheetWindow));  // a Datasheet Window hears the notices
  const auto document = host->ActiveWindow()->Document();
  // Added before the journal is emptied, so any calls caused by adding it don't count. The
  // KSCmd_PageAdded row hands this page in itself.
  const auto page2 = document->Pages()->Add();
  ledgery::CShapeParser parser;
  parser.SetShapeType(ledgery::pidTypeAnnotation);
  parser.UpdateData();
  // The note carries the data string of an annotation and the valve an empty one. KSCmd_EditField
  // on the note must therefore leave the journal empty.
  const auto note = Shape(document->PageList().front(), parser.Data3(), "Note");
  const auto valve = Shape(document->PageList().front(), "", "Valve");
  // What the chooser's double answers. The KSCmd_SelectFieldtoDisplay row starts with "Area" and
  // must end with this value, which shows that the answer is written back.
  doubles.script.chosenField = "Capacity";
  doubles.Take();
  // Remembered so that each row can be checked for putting the flag back, whatever value the host
  // starts with.
  const std::int32_t events = host->EventsFlag();
  NewLog();

  const Row rows[] = {
      {KSCmd_AssignDatasheetsWizard, {}, {"CConversionWizard.StartWizard 0"}},
      {KSCmd_CategorizeDatasheets, {}, {"dlgCustDSCategorize.ShowDialog False"}},
      {KSCmd_Convert50Drawing,
       [&] { return Data(document); },
       {"CConvertShapes.MigrateDrawing Unit 1.kxd"}},
      {KSCmd_Convert50Shape,
       [&] { return Data(valve); },
       {"dlgMigrateShape.ShowModeless", "CConvertShapes.MigrateShape Valve"}},
      {KSCmd_CustomizeDatasheet,
       {},
       {"cExistForm.ShowForm Title=Customize Datasheet | DocumentType=2 ChooseDSOnly=False"}},
      {KSCmd_CustomizeList,
       {},
       {"cExistForm.ShowForm Title=Customize List| DocumentType=3 ChooseDSOnly=False"}},
      {KSCmd_CustomizeSheetFormat,
       {},
       {"cExistForm.ShowForm Title=Customize Sheet Format| DocumentType=4 ChooseDSOnly=False"}},
      {KSCmd_DatasheetBuilder,
       {},
       {"cDatasheetBuilder.ShowForm Caption=Datasheet Builder DSName= FieldName= DSEditMode=0 "
        "FieldType=0"}},
      {KSCmd_EditDatasheet,
       [&] {
         // Datasheet and id come as two array elements here; the next row gives them as one text
         // with the character 3 between them. Both forms must end in the same OpenDatasheet call.
         return DataValue(Strings({"Equipment", "{G-1}"}));
       },
       {"cDatasheet.OpenDatasheet Equipment {G-1}"}},
      {KSCmd_EditDatasheet,
       [&] { return TextOnly("Valves\x03{G-2}"); },
       {"cDatasheet.OpenDatasheet Valves {G-2}"}},
      {KSCmd_EditField,
       [&] { return Data(note, ole::Variant(note->Data3())); },
       {}},  // an annotation shows no field
      {KSCmd_GenerateList, {}, {"dlgGenerateList.ShowModal"}},
      {KSCmd_NavRespond,
       [&] { return DataValue(ole::Variant("NAVNEXT1234:7,9:")); },
       {"cDatasheet.NextDatasheet NAVNEXT1234:7,9: []"}},
      {KSCmd_NewDatasheet, {}, {"cNewDoc.ShowForm DocumentType=2"}},
      {KSCmd_NewDrawing, {}, {"cNewDoc.ShowForm DocumentType=1"}},
      {KSCmd_NewList, {}, {"CCreateList.DisplayForm"}},
      {KSCmd_NewSheetFormat, {}, {"cNewDoc.ShowForm DocumentType=4"}},
      {KSCmd_PageAdded, [&] { return Data(page2); }, {"cNewPage.NewNextPage Page-1 Page-2"}},
      {KSCmd_KSComponentAdded,
       [&] {
         // The Datasheet Window is passed the second to fourth elements; the first and the last do
         // not appear in its call.
         return DataValue(Strings({"Equipment", "Equipment", "{G-1}", "100-P001", "1"}));
       },
       {"DSW1.TagChanged Equipment {G-1} 100-P001"}},
      {KSCmd_KSComponentDataChanged,
       [&] {
         return DataValue(Strings({"Equipment", "{G-1}"}));
       },
       {"DSW1.DataChanged Equipment {G-1}"}},
      {KSCmd_KSComponentTagChanged,
       [&] {
         // Two different datasheets show which one is used: of "Equipment" and "Valves" the second
         // is passed on, giving "Valves {G-2} 100-V-001". The row above could not tell, having the
         // same name twice.
         return DataValue(Strings({"Equipment", "Valves", "{G-2}", "100-V-001", "2"}));
       },
       {"DSW1.TagChanged Valves {G-2} 100-V-001"}},
      {KSCmd_PrintCategoryDatasheets,
       [&] { return DataValue(ole::Variant("Equipment")); },
       {"cDatasheet.PrintCategoryDatasheets Equipment EventsFlag=0"}},
      {KSCmd_PrintDatasheets,
       [&] { return DataValue(ole::Variant("Valves")); },
       {"cDatasheet.PrintDatasheets Valves EventsFlag=0"}},
      {KSCmd_QuerySelectionDelete,
       [&] { return Data(host->ActiveWindow()->Selection(), ole::Variant(true)); },
       {},
       [](const ICommandDataPtr& data) { EXPECT_EQ(data->DataVariant(), ole::Variant(false)); }},
      {KSCmd_RefreshDatasheetWindow, {}, {"DSW1.RefreshData"}},
      {KSCmd_RemoveDocument, {}, {"cRemoveForm.ShowForm"}},
      {KSCmd_SelectFieldtoDisplay,
       [&] {
         // The first element serves as category and as datasheet, both fixed, and the second as
         // the preset field.
         return DataValue(Strings({"Equipment", "Area"}));
       },
       {"cChooseFields.ShowForm FixCategory=True Category=Equipment FixDatasheet=True "
        "Datasheet=Equipment "
        "Field=Area FormCaption=Select Field to Display HelpTopicID=1044"},
       [](const ICommandDataPtr& data) {
         // Only the field changes; the datasheet in front of it must come back as it was.
         EXPECT_EQ(data->DataVariant().Array().ToStrings(), (Texts{"Equipment", "Capacity"}));
       }},
      {KSCmd_SetTabOrder, {}, {"CTab.LaunchTabOrder"}},
      {KSCmd_ShapeConversionWizard, {}, {"CConversionWizard.StartWizard -1"}},
      {KSCmd_SystemofUnits, {}, {"dlgCustSU.ShowModal"}},
      {KSCmd_TagBuilder,
       [&] { return DataValue(ole::Variant()); },
       {"CTagBuilder.StartTagBuilder Unit 1"}},
      {KSCmd_TagSettings, {}, {"dlgProjSettings.LaunchDialog"}},
      {KSCmd_TagSubstitution, {}, {"CSubTables.ShowDialog True"}},
      {KSCmd_UserOptions, {}, {"dlgUserOptions.LaunchDialog"}},
      // Commands of its groups that the client has nothing to do for.
      {KSCmd_ChangeDisplayUnits, {}, {}},
      {KSCmd_HideProjectExplorer, {}, {}},
      {KSCmd_KSComponentDeleted,
       [&] {
         // A deletion notice must leave the open Datasheet Window alone, unlike the notices for
         // added and changed components above.
         return DataValue(Strings({"Equipment", "Equipment", "{G-1}", "", "0"}));
       },
       {}},
      {KSCmd_UpdateNavBar,
       [&] {
         return DataValue(Strings({"3", "1", "100-P001", "1234"}));
       },
       {}},
      {KSCmd_DeleteActiveXControl, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("command " + std::to_string(row.command));
    // Kept in a variable because the command writes its answer into this object, which is checked
    // afterwards. A row without a data function passes null.
    const ICommandDataPtr data = row.data ? row.data() : nullptr;
    EXPECT_TRUE(Execute(row.command, data));
    // Take also empties the journal, so a call left over from one row can't be counted for the
    // next.
    EXPECT_EQ(doubles.Take(), row.journal);
    if (row.answer) row.answer(data);
    // The printing rows journal EventsFlag=0 while they work, so this shows that the flag is put
    // back once the command is done.
    EXPECT_EQ(host->EventsFlag(), events);
    // Returns just the errors logged since it was last asked, which ties a logged error to the row
    // that caused it.
    EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
  }
}

// Three ways to fail: the object doing the work raises, the factory can't make it, or the data is
// missing. Each ends as False with a log entry instead of an error reaching the caller.
TEST_F(CommandTableTest, ARowThatFailsIsLoggedAndAnswersFalse) {
  // Names the call by class and method, as in the journal; the double then raises the text
  // expected in the log details.
  doubles.script.failing = {"cRemoveForm.ShowForm"};
  EXPECT_FALSE(Execute(KSCmd_RemoveDocument));
  EXPECT_EQ(NewErrors(), (std::vector<testsupport::LogEntry>{{KSLogTypeError,
                                                              "Error executing command in cFormbay",
                                                              "cRemoveForm.ShowForm failed."}}));
  // A class not built yet fails its command the same way, and changes nothing.
  Context().Factory = LibraryDialogFactory(ContextRef());
  // Only this one maker is replaced, after the library's factory is in place. The return type is
  // spelled out because the body only raises and gives nothing to deduce it from.
  Context().Factory.GenerateList = []() -> std::shared_ptr<dlgGenerateList> { RaiseNotBuilt("dlgGenerateList"); };
  EXPECT_FALSE(Execute(KSCmd_GenerateList));
  EXPECT_EQ(NewErrors(), (std::vector<testsupport::LogEntry>{{KSLogTypeError,
                                                              "Error executing command in cFormbay",
                                                              "dlgGenerateList is not built yet."}}));
  // A row that reads data it is not given.
  EXPECT_FALSE(Execute(KSCmd_NavRespond));
  // Looks at the details of the last entry alone; the other members are covered by the full
  // comparisons above.
  EXPECT_EQ(NewErrors().back().details, "The command has no data.");
}

// Goes the whole way from a menu id to the dialog: the table turns 4001 into a command and a
// priority, and the command handler, not the client directly, is given both.
TEST_F(CommandTableTest, TheMenusNewDrawingReachesTheNewFormDialogForADrawing) {
  const launchet::LaunchCmd menu = launchet::LookUpMenuCommand(4001);
  ASSERT_EQ(menu.command, KSCmd_NewDrawing);
  handler->DoCommand(menu.command, nullptr, menu.priority);
  EXPECT_EQ(doubles.Take(), Texts{"cNewDoc.ShowForm DocumentType=1"});
  // A follow-up command would wait in a queue and show only after this, so the second Take has to
  // come after it.
  RunQueues();
  EXPECT_EQ(doubles.Take(), Texts{});  // a new drawing gets no Datasheet Builder
}

// Runs the cancelled case first and the accepted one second. In the first, the queues are run and
// still nothing follows; in the second, the builder appears only once the queues run.
TEST_F(CommandTableTest,
       ANewDatasheetOpensTheDatasheetBuilderAfterTheCurrentCommandUnlessCancelled) {
  doubles.script.formCancel = true;
  ASSERT_TRUE(Execute(KSCmd_NewDatasheet));
  RunQueues();
  EXPECT_EQ(doubles.Take(), Texts{"cNewDoc.ShowForm DocumentType=2"});
  doubles.script.formCancel = false;
  ASSERT_TRUE(Execute(KSCmd_NewDatasheet));
  EXPECT_EQ(doubles.Take(), Texts{"cNewDoc.ShowForm DocumentType=2"});
  // Proves the delay: the New Document dialog has been journalled, but the builder is still a
  // queued command at this point.
  EXPECT_EQ(handler->NormalQueueCount(), 1);
  RunQueues();
  EXPECT_EQ(doubles.Take(), Texts{"cDatasheetBuilder.ShowForm Caption=Datasheet Builder DSName= "
                                  "FieldName= DSEditMode=0 FieldType=0"});
}

// The two commands take different ways to one document. Customizing opens it in the host, where it
// becomes the current document, while editing hands its path to the datasheet object, whose double
// records the call.
TEST_F(CommandTableTest, TheProjectInformationDocumentOpensForCustomizingOrAsADatasheet) {
  const std::string path = Folder() + "Project Information.kxt";
  ASSERT_TRUE(Execute(KSCmd_CustomizeProjectInformation));
  const auto opened = host->CurrentDocument();
  // Asserted before the path and flags are read through the pointer.
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->FilePath(), path);
  EXPECT_EQ(opened->OpenFlags(), 8);
  ASSERT_TRUE(Execute(KSCmd_EditProjectInformation));
  EXPECT_EQ(doubles.Take(), Texts{"cDatasheet.OpenDatasheet " + path + " 0"});
  EXPECT_EQ(Messages(), Texts{});
}

// A missing document is reported to the user, not treated as a failed command: each command shows
// one box and still answers True.
TEST_F(CommandTableTest,
       AProjectWithoutProjectInformationDocumentIsToldSoAndTheCommandEndsNormally) {
  ASSERT_TRUE(project->RemoveDocument(Folder() + "Project Information.kxt"));
  // Counted after the removal, so the comparison at the end shows that neither command opened a
  // document on its way to the message.
  const std::size_t documents = host->DocumentList().size();
  for (const std::int32_t command :
       {KSCmd_CustomizeProjectInformation, KSCmd_EditProjectInformation}) {
    SCOPED_TRACE(command);
    // Without this the second pass would find two boxes, and index 0 would be the one from the
    // first command.
    ForgetMessages();
    EXPECT_TRUE(Execute(command));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].prompt, "The Project Information Document could not be opened.");
    EXPECT_EQ(MessageBoxes()[0].style, 48 | 0x10000);
    EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  }
  EXPECT_EQ(host->DocumentList().size(), documents);
  EXPECT_EQ(doubles.Take(), Texts{});
}

// The journal shows the flag at 0 during the printing, and the last check shows the 3 from before,
// so it is restored on the failing path too.
TEST_F(CommandTableTest, PrintingPutsTheHostsEventsFlagBackAlsoWhenItFails) {
  // A value other than 0, since otherwise a flag left switched off would look the same as one put
  // back.
  host->SetEventsFlag(3);
  doubles.script.failing = {"cDatasheet.PrintDatasheets"};
  EXPECT_FALSE(Execute(KSCmd_PrintDatasheets, DataValue(ole::Variant("Equipment"))));
  // The call is journalled even though it is scripted to fail, which proves that the failure came
  // from the printing itself and not from an earlier step.
  EXPECT_EQ(doubles.Take(), Texts{"cDatasheet.PrintDatasheets Equipment EventsFlag=0"});
  EXPECT_EQ(host->EventsFlag(), 3);
}

TEST_F(CommandTableTest, NoCommandOfTheClientIsUndoable) {
  // Covers both ends of the range and passes no data, so the client has to answer False from the
  // command number without reading any.
  for (std::int32_t command = kFirstCommand; command <= kLastCommand; ++command)
    EXPECT_FALSE(formbay->ExecuteUndoRedo(command, nullptr, KS_Undo)) << command;
  EXPECT_EQ(formbay->ClassName(), "cFormbay");
}

}  // namespace
}  // namespace formbay::test
