// The Datasheet Window registry and the commands of the datasheet documents:
// a window registered exactly while its document window's DSWinVisible is
// True, changes passed on to the registered windows, the three data forms
// of KSCmd_EditDatasheet, the navigator's commands, and the commands that
// ask which datasheet before they start.
#include <gtest/gtest.h>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "FormbayDLL/Customization/CTab.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "FormbayFixture.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloWindow.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;

// The tests read two records: doubles.Take() hands over the journal of calls made on the test
// doubles since the last Take, and NewErrors() the errors logged since they were last collected. A
// call left untaken therefore turns up in the next comparison.
class DatasheetWindowsTest : public FormbayFixture {
 protected:
  // Builds the shape data text for a component. UpdateData has to come after the three setters and
  // before Data3, which reads back the text made from them.
  std::string Data3(std::int16_t type, const std::string& datasheet, const std::string& guid) {
    ledgery::CShapeParser parser;
    parser.SetShapeType(type);
    parser.SetDatasheetName(datasheet);
    parser.SetGUID(guid);
    parser.UpdateData();
    return parser.Data3();
  }
};

// The number in DSW1, DSW2 and DSW3 counts the windows created, including one that is refused, so
// the order of the steps below decides the names expected.
TEST_F(DatasheetWindowsTest, AWindowIsRegisteredExactlyWhileItsDocumentWindowShowsOne) {
  // Without an active document window both commands do nothing.
  EXPECT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  EXPECT_TRUE(Execute(KSCmd_HideDatasheetWindow));
  // Both commands report success though they did nothing. The empty journal shows that no window
  // was created, and the first one made below is still DSW1.
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(formbay->DatasheetWindows().Count(), 0u);

  const CDocWindowPtr first = ActiveDrawing("Unit 1.kxd");
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->DSWinVisible());
  EXPECT_TRUE(Execute(KSCmd_HideDatasheetWindow));  // none registered: nothing changes
  EXPECT_FALSE(first->DSWinVisible());
  EXPECT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  EXPECT_TRUE(first->DSWinVisible());
  EXPECT_EQ(doubles.Take(), Texts{"DSW1.ShowWindow " + first->ID()});
  ASSERT_TRUE(formbay->DatasheetWindows().Find(first->ID()));

  // A second one for the same window is shown, refused and released; the first stays.
  NewLog();
  // The new window is shown before it is registered, so DSW2 is already in the journal when the
  // duplicate key is refused. It is then released, the command still returns true, and
  // DSWinVisible stays true on behalf of DSW1.
  EXPECT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  EXPECT_EQ(doubles.Take(), (Texts{"DSW2.ShowWindow " + first->ID(), "DSW2 released"}));
  EXPECT_TRUE(first->DSWinVisible());
  EXPECT_EQ(formbay->DatasheetWindows().Count(), 1u);
  EXPECT_EQ(NewErrors(), (std::vector<testsupport::LogEntry>{
                             {KSLogTypeError,
                              "This key is already associated with an element of this collection",
                              "cFormbay::ShowDatasheetWindow"}}));

  const CDocWindowPtr second = ActiveDrawing("Unit 2.kxd");
  EXPECT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  EXPECT_EQ(doubles.Take(), Texts{"DSW3.ShowWindow " + second->ID()});
  // A selection change goes to the active window's Datasheet Window only.
  formbay->ContextChanged(KSContextSelectionChanged);
  // These flags do not include the selection flag. The journal holds a single SelectionChanged,
  // from the call before, so this call passes nothing to a Datasheet Window.
  formbay->ContextChanged(KSContextWindowChanged | KSContextOptionsSettingsChanged);
  EXPECT_EQ(doubles.Take(), Texts{"DSW3.SelectionChanged " + second->ID()});

  // Hiding acts on the active window, now Unit 2. DSW3 gets its HideWindow and is then released,
  // while Unit 1 keeps its window and its flag.
  EXPECT_TRUE(Execute(KSCmd_HideDatasheetWindow));
  EXPECT_EQ(doubles.Take(), (Texts{"DSW3.HideWindow", "DSW3 released"}));
  EXPECT_FALSE(second->DSWinVisible());
  EXPECT_TRUE(first->DSWinVisible());
  formbay->ContextChanged(KSContextSelectionChanged);  // the active one shows none now
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});

  // The end of the library closes the windows still registered.
  handler->RemoveNotificationClient(formbay);
  // The command handler gives up its client first, so that this reset ends the library here. DSW1
  // is released without a HideWindow entry.
  formbay.reset();
  EXPECT_EQ(doubles.Take(), Texts{"DSW1 released"});
}

TEST_F(DatasheetWindowsTest, TheEndOfTheLibraryClosesTheDocumentsTheConversionWizardLeftOpen) {
  const auto left = NewDrawing(Folder() + "Converted.kxd");
  const auto kept = NewDrawing(Folder() + "Kept.kxd");
  // Gone.kxd is not open and is listed on both sides of the open document, so a path without a
  // document, or one listed twice, must not keep Converted.kxd from being closed.
  for (const std::string& path : {Folder() + "Gone.kxd", left->FilePath(), Folder() + "Gone.kxd"})
    Context().WizardClose->Add(path);
  // Taken while the library still exists. The reference does not keep the context alive, so it can
  // tell afterwards whether anything else still does.
  const DialogsContextRef context = ContextRef();
  handler->RemoveNotificationClient(formbay);
  formbay.reset();
  EXPECT_TRUE(left->IsClosed());
  EXPECT_FALSE(kept->IsClosed());
  EXPECT_TRUE(context.expired());  // the context, with the project it held, went with the library
}

TEST_F(DatasheetWindowsTest, ARefreshThatFailsStopsAtTheWindowThatFailed) {
  ActiveDrawing("Unit 1.kxd");
  ASSERT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  ActiveDrawing("Unit 2.kxd");
  ASSERT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
  doubles.Take();
  NewLog();
  // The script makes the refresh of the first window fail. DSW2 is registered as well, and its
  // absence from the journal shows that the loop ended at DSW1; the command itself still returns
  // true.
  doubles.script.failing = {"DSW1.RefreshData"};
  EXPECT_TRUE(Execute(KSCmd_RefreshDatasheetWindow));
  EXPECT_EQ(doubles.Take(), Texts{"DSW1.RefreshData"});
  EXPECT_EQ(NewErrors(),
            (std::vector<testsupport::LogEntry>{{KSLogTypeError, "DSW1.RefreshData failed.",
                                                 "cFormbay::RefreshDatasheetWindows"}}));
}

TEST_F(DatasheetWindowsTest, EditDatasheetTakesItsDatasheetAndComponentFromThreeFormsOfData) {
  struct Case {
    const char* what;
    ICommandDataPtr data;
    bool handled;
    Texts journal;
  };
  // The expected journal shows the datasheet and then the component. Without data both appear as
  // 0, which leaves the choice to the datasheet document. In the text form the \x03 escape ends at
  // the brace; a hex digit in its place would be read as part of the escape.
  const Case cases[] = {
      {"no data: the primary selected component", nullptr, true, {"cDatasheet.OpenDatasheet 0 0"}},
      {"an array",
       DataValue(ole::Variant(ole::SafeArray::OfStrings({"Valves", "{G-7}"}))),
       true,
       {"cDatasheet.OpenDatasheet Valves {G-7}"}},
      {"a text split at character 3",
       DataValue(ole::Variant(std::string("Equipment\x03{G-8}"))),
       true,
       {"cDatasheet.OpenDatasheet Equipment {G-8}"}},
      {"a text without character 3", DataValue(ole::Variant("Equipment {G-8}")), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Execute(KSCmd_EditDatasheet, c.data), c.handled);
    EXPECT_EQ(doubles.Take(), c.journal);
  }
  // Collected once after the loop, so this is the total for all four cases: one error, although
  // three of them succeed.
  EXPECT_EQ(NewErrors().size(), 1u);
}

TEST_F(DatasheetWindowsTest, TheNavigatorsCommandsGoToTheDatasheetDocumentByTheirHead) {
  struct Case {
    const char* command;
    Texts journal;
  };
  // The head is the first seven characters, compared without regard to case. The whole command is
  // passed on as it was written, so navnext1234:: arrives in lower case. An unknown head, or a
  // text shorter than seven characters such as NAV, is accepted and does nothing.
  const Case cases[] = {
      {"NAVFIRS1234:5:", {"cDatasheet.NextDatasheet NAVFIRS1234:5: []"}},
      {"navnext1234::", {"cDatasheet.NextDatasheet navnext1234:: []"}},
      {"NavPrev1234", {"cDatasheet.NextDatasheet NavPrev1234 []"}},
      {"NAVLAST1234::", {"cDatasheet.NextDatasheet NAVLAST1234:: []"}},
      {"NAVGOTO1234::", {"cDatasheet.NextDatasheet NAVGOTO1234:: [0]"}},
      {"NAVCLOS1234::", {"cDatasheet.CloseDatasheet NAVCLOS1234::"}},
      {"NAVJUMP1234::", {}},
      {"NAV", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(Execute(KSCmd_NavRespond, DataValue(ole::Variant(c.command))));
    EXPECT_EQ(doubles.Take(), c.journal);
  }
  const auto log = NewLog();
  // One entry for each command, the two ignored ones included. Entry 1 belongs to the second case:
  // its head is logged in capitals, its full text unchanged.
  ASSERT_EQ(log.size(), std::size(cases));
  EXPECT_EQ(log[1],
            (testsupport::LogEntry{KSLogTypeWaypoint, "NavRespond NAVNEXT", "navnext1234::"}));
}

TEST_F(DatasheetWindowsTest, TheTagBuilderFromTheMenuAsksForTheDatasheetFirst) {
  EXPECT_TRUE(Execute(KSCmd_TagBuilder));  // the chooser cancelled: no Tag Builder
  EXPECT_EQ(doubles.Take(),
            Texts{"cExistForm.ShowForm Title=Customize Tags| DocumentType=2 ChooseDSOnly=True"});
  // The chooser now answers with a name. It is asked again although it ran before, and its answer
  // goes on to the Tag Builder.
  doubles.script.dsName = "Valves";
  EXPECT_TRUE(Execute(KSCmd_TagBuilder));
  EXPECT_EQ(doubles.Take(),
            (Texts{"cExistForm.ShowForm Title=Customize Tags| DocumentType=2 ChooseDSOnly=True",
                   "CTagBuilder.StartTagBuilder Valves"}));
}

TEST_F(DatasheetWindowsTest, TheSetTabOrderCommandStaysForItsDialogUntilTheNextOne) {
  ASSERT_TRUE(Execute(KSCmd_SetTabOrder));
  // Holding the first object keeps it alive through the second command. Were it freed, the new one
  // could be given the same address and the comparison below would prove nothing.
  const std::shared_ptr<CTab> first = Context().TabOrder;
  ASSERT_TRUE(first);
  ASSERT_TRUE(Execute(KSCmd_SetTabOrder));
  EXPECT_NE(Context().TabOrder, first);
  EXPECT_EQ(doubles.Take(), (Texts{"CTab.LaunchTabOrder", "CTab.LaunchTabOrder"}));
}

TEST_F(DatasheetWindowsTest, EditTagNumberStartsOnlyForADrawingsComponentOfTheProject) {
  const CDocWindowPtr window = ActiveDrawing("Unit 1.kxd");
  const auto page = host->ActiveWindow()->Page();
  const auto pump = Shape(page, Data3(ledgery::pidTypeProcess, "Equipment", "{P-1}"), "Pump");
  // Differs from the pump in its datasheet, Gone, which the project does not have; the refusal
  // further down depends on that.
  const auto stray = Shape(page, Data3(ledgery::pidTypeProcess, "Gone", "{P-2}"), "Stray");
  NewLog();
  // No shape given and none selected.
  EXPECT_TRUE(Execute(KSCmd_EditTagNumber));
  EXPECT_EQ(NewErrors(), (std::vector<testsupport::LogEntry>{
                             {KSLogTypeError, "Invalid selection for EditTagNumber command.",
                              "Should menu be grayed here?"}}));
  // The primary selected component of the active window.
  host->ActiveWindow()->SelectShape(pump, tavlo::TavloWindow::kSelectAdd);
  // Selecting the shape in the host window is not enough here: the application context is told of
  // it by hand, before the command looks for the primary component.
  globals->AppContext()->zf_SelectionChanged(host->ActiveWindow());
  EXPECT_TRUE(Execute(KSCmd_EditTagNumber));
  EXPECT_EQ(doubles.Take(), Texts{"CTagEditor.StartTagEditor Pump Equipment"});
  // A component whose datasheet is not in the project.
  ForgetMessages();
  // The pump is still selected, yet nothing starts for it: the shape passed with the command takes
  // precedence over the selection.
  EXPECT_TRUE(Execute(KSCmd_EditTagNumber, Data(stray, ole::Variant(stray->Data3()))));
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(Messages(), Texts{"The Datasheet for this component is not in the Project.\r\n"
                              "The current command will be cancelled.\r\n\r\nGone"});
  EXPECT_EQ(MessageBoxes()[0].style, 48 | 0x10000);
  // A shape on a datasheet document: nothing, and nothing shown.
  ForgetMessages();
  // The shape on this document names Equipment, the datasheet accepted for the pump, so it is the
  // kind of document that stops the command. Unlike the stray component, it is passed over without
  // a message.
  auto form = host->Documents()->OpenWithFlags(Folder() + "Datasheets/Equipment.kxt", 0);
  const auto field = Shape(form->PageList().front(),
                           Data3(ledgery::pidTypeProcess, "Equipment", "{P-3}"), "Field");
  EXPECT_TRUE(Execute(KSCmd_EditTagNumber, Data(field, ole::Variant(field->Data3()))));
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(Messages(), Texts{});
  (void)window;
}

}  // namespace
}  // namespace formbay::test
