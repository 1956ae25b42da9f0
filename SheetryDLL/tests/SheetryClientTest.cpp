// The drawings library's command client: its start as the system core makes
// it, the dispatch of its commands and their data, the failure rule, the
// undo road of an association update, its end, and the library's shared
// procedures (message box, array length, data conversions).
#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Core/Desktop.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "SheetryDLL/ExecuteData.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryFixture.h"
#include "Tavlo/TavloNativeWindows.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {
namespace {

using corva::KSLogTypeError;

// Sends commands to the drawings library's client by number, with an object and a value as data,
// and checks the answer, the log and what changed in the host. A command that fails answers false
// and leaves a log entry. Undo and redo of an association update put a follow-up command into the
// handler's last queue, which waits until RunQueues. Further tests cover the client's start and
// end and the shared procedures, which are called directly; the splitting of texts needs no
// session and so no fixture.
class SheetryClientTest : public SheetryFixture {};

TEST_F(SheetryClientTest, StartsAsTheCoreMakesItAndKeepsTheProjectsServices) {
  EXPECT_EQ(sheetry->ClassName(), "cSheetry");
  // Addresses are compared, so the context must refer to the very objects it was started with and
  // not to copies.
  EXPECT_EQ(&Context().Database(), ledgery.get());
  EXPECT_EQ(&Context().Project(), project.get());
  EXPECT_EQ(Context().App(), host);
  EXPECT_EQ(Context().Cache().solutionName, "Kesmar");
  EXPECT_EQ(Context().Cache().assocRowCell, "User._AssocRow");
  EXPECT_EQ(Context().Cache().buildingModel, "Building P&&ID model...");
  EXPECT_EQ(Context().Shapes().Count(), 0);
  EXPECT_FALSE(Context().ModelBuildInProgress());
}

TEST_F(SheetryClientTest, ADatabaseOfAnotherKindIsATypeMismatch) {
  auto other = std::make_shared<CSheetry>();
  try {
    // The third argument is where the database belongs; a shape parser is a valid object there,
    // but of the wrong kind.
    other->Initialize(handler, globals, std::make_shared<ledgery::CShapeParser>());
    FAIL() << "a shape parser is no database";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kTypeMismatch);
  }
  // Taken off the handler, so that a client whose start failed is not notified of anything later
  // in the test.
  handler->RemoveNotificationClient(other);
}

TEST_F(SheetryClientTest, CommandsTheTableDoesNotHoldAnswerTrueAndChangeNothing) {
  auto drawing = ProjectDrawing("Unit 1");
  auto page = drawing->PageList().front();
  auto shape = page->DrawRectangle(0, 0, 1, 1);
  const std::string data3 = shape->Data3();
  const std::int32_t shapes = page->Shapes()->Count();
  // Each command gets a real shape and a real array, so that one carried out by mistake would have
  // something to change.
  for (std::int32_t command : {corva::KSCmd_ShapeAdded, corva::KSCmd_AnalyzeDrawing,
                               corva::KSCmd_KSComponentDeleted, corva::KSCmd_KSDocumentAdded})
    EXPECT_TRUE(Execute(command, shape, ole::Variant(ole::SafeArray::OfStrings({"x"}))))
        << command;
  EXPECT_TRUE(LogOf(KSLogTypeError, "Error executing command in cSheetry").empty());
  // The drawing, its shape and the model are as they were, and nothing waits to run.
  EXPECT_EQ(page->Shapes()->Count(), shapes);
  EXPECT_FALSE(shape->IsDeleted());
  EXPECT_EQ(shape->Data3(), data3);
  EXPECT_EQ(Context().Shapes().Count(), 0);
  // Both queues are added up, since a follow-up command could wait in either.
  EXPECT_EQ(handler->NormalQueueCount() + handler->LastQueueCount(), 0);
}

TEST_F(SheetryClientTest, ADeleteShapeCommandDeletesItsHostShapeByName) {
  auto drawing = ProjectDrawing("Unit 1");
  auto shape = drawing->PageList().front()->DrawRectangle(0, 0, 1, 1);
  // The object is the host shape itself; it has not been bound to a model shape and need not be.
  ASSERT_TRUE(Execute(corva::KSCmd_DeleteShape, shape));
  EXPECT_TRUE(shape->IsDeleted());
}

TEST_F(SheetryClientTest, DataOfTheWrongKindIsLoggedAndAnsweredFalse) {
  auto drawing = ProjectDrawing("Unit 1");
  auto shape = drawing->PageList().front()->DrawRectangle(0, 0, 1, 1);
  struct Case {
    std::int32_t command;
    ole::DispatchPtr object;
    ole::Variant value;
    const char* why;
  };
  const Case cases[] = {
      {corva::KSCmd_DeleteShape, nullptr, {}, "no object"},
      {corva::KSCmd_UpdateData3, shape, {}, "a host shape has no StoreData"},
      {corva::KSCmd_RefreshShapeReference, nullptr,
       ole::Variant(ole::SafeArray::OfStrings({"{A}"})), "an array"},
      {corva::KSCmd_RefreshShapeReference, nullptr, ole::Variant(shape), "an object"},
  };
  // The log keeps its earlier entries, so the expected count rises by one with each case, from 1
  // to 4. This also shows that each failure is logged just once.
  std::size_t logged = 0;
  for (const Case& c : cases) {
    EXPECT_FALSE(Execute(c.command, c.object, c.value)) << c.why;
    const auto entries = LogOf(KSLogTypeError, "Error executing command in cSheetry");
    ASSERT_EQ(entries.size(), ++logged) << c.why;
    EXPECT_FALSE(entries.back().details.empty()) << c.why;
  }
  EXPECT_FALSE(shape->IsDeleted());
  // A command without any data is a failure too.
  corva::ICommandDataPtr none;
  // Calls the client directly and not through the helper, so that the data objects themselves are
  // null and not merely empty.
  EXPECT_FALSE(sheetry->Execute(corva::KSCmd_UpdateData3, none, none, none));
}

TEST_F(SheetryClientTest, UndoAndRedoOfAnAssociationUpdateQueueItLastWithItsText) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(ole::Variant("A00001"));
  EXPECT_TRUE(sheetry->ExecuteUndoRedo(corva::KSCmd_UpdateAssociation, data, corva::KS_Undo));
  EXPECT_TRUE(sheetry->ExecuteUndoRedo(corva::KSCmd_UpdateAssociation, data, corva::KS_Redo));
  // Answers true like the others but queues nothing, which is why the count below is 2 and not 3.
  EXPECT_TRUE(sheetry->ExecuteUndoRedo(corva::KSCmd_SetText, data, corva::KS_Undo));
  EXPECT_EQ(handler->LastQueueCount(), 2);  // their comparison identifier "0" merges nothing
  EXPECT_EQ(handler->NormalQueueCount(), 0);
  // Emptied so that only what the queues now run is counted.
  recorder->received.clear();
  RunQueues();
  // What runs is a command of its own, not KSCmd_UpdateAssociation again, and it carries the
  // association's ID along as text.
  const auto updates = recorder->Of(corva::KSCmd_UndoRedoAssociation);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].texts, std::vector<std::string>{"A00001"});
}

TEST_F(SheetryClientTest, ItsEndIsLoggedAndLetsGoOfTheLibrarysState) {
  // A weak reference: it can watch the state without keeping it alive.
  const SheetryContextRef state = sheetry->Context();
  // The handler holds the client as well as the fixture does, so both must let go before the
  // client ends.
  handler->RemoveNotificationClient(sheetry);
  sheetry.reset();
  EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "CSheetry::Class_Terminate").size(), 1u);
  EXPECT_TRUE(state.expired());
}

TEST_F(SheetryClientTest, TheMessageBoxTitlesAnEmptyTitleWithTheSolutionNameInTheCallersVariable) {
  // A variable and not a literal, because the call writes the title it used back into it.
  std::string title;
  EXPECT_EQ(ShowMessage(Context(), "Check the valve.", corva::kMbOkCancel, title), corva::kIdOk);
  EXPECT_EQ(title, "Kesmar");
  std::string own = "Component Layout";
  (void)ShowMessage(Context(), "Second", corva::kMbOkOnly, own);
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(MessageBoxes()[0].prompt, "Check the valve.");
  // The caller's style is kept, and the flag that brings the box to the foreground is added to it.
  EXPECT_EQ(MessageBoxes()[0].style, corva::kMbOkCancel | corva::kMbSetForeground);
  EXPECT_EQ(MessageBoxes()[1].title, "Component Layout");
}

TEST_F(SheetryClientTest, ArrayLengthCountsADimensionAndIsZeroWithoutElements) {
  struct Case {
    ole::SafeArray array;
    std::int32_t dimension;
    std::int32_t length;
  };
  // Bounds are inclusive: 0 to 4 gives 5 and 1 to 3 gives 3. A vector from 0 to -1, an array never
  // allocated and a second dimension that a vector lacks all give 0.
  const Case cases[] = {
      {ole::SafeArray::Matrix(0, 4, 1, 3), 2, 3}, {ole::SafeArray::Matrix(0, 4, 1, 3), 1, 5},
      {ole::SafeArray::Vector(0, -1), 1, 0},      {ole::SafeArray(), 1, 0},
      {ole::SafeArray::Vector(1, 3), 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ArrayLength(ole::Variant(c.array), c.dimension), c.length);
  // Zero is for arrays without elements; a value that is no array raises an error.
  EXPECT_THROW((void)ArrayLength(ole::Variant("no array"), 1), ole::AutomationError);
}

TEST_F(SheetryClientTest, RestoringADrawingWindowAsksTheMdiClientToRestoreItsFrame) {
  ProjectDrawing("Unit 1");
  const auto window = host->CurrentWindow();
  // Checks first that ParentHandle really is the frame around the drawing window, since the
  // message check below relies on it.
  ASSERT_TRUE(window);
  EXPECT_EQ(forms::Desktop::Instance().Windows().GetParent(window->Handle()),
            window->ParentHandle());
  RestoreDocWindow(*window);
  const auto& sent = host->NativeWindows().MdiClientMessages();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().message, 0x223u);  // WM_MDIRESTORE
  // The message must name the frame, which is the MDI child, and not the drawing window inside it.
  EXPECT_EQ(sent.back().wParam, static_cast<std::uintptr_t>(window->ParentHandle()));
  EXPECT_EQ(sent.back().lParam, 0);
}

TEST(ExecuteDataTest, ATextSplitsAtEveryCharacterThree) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // Empty pieces are kept, also after a final separator, so the third text gives four pieces. It
  // is written as two literals because "\x03b" would be read as one hex escape. An empty text
  // gives no pieces at all, not one empty piece.
  const Case cases[] = {
      {"Unit 1", {"Unit 1"}},
      {std::string("Unit 1\x03{G}"), {"Unit 1", "{G}"}},
      {std::string("a\x03\x03"
                   "b\x03"),
       {"a", "", "b", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto data = std::make_shared<corva::ICommandData>();
    data->SetDataVariant(ole::Variant(c.text));
    const ole::SafeArray pieces = DataPiecesOf(data);
    EXPECT_EQ(pieces.LBound(), 0);
    EXPECT_EQ(pieces.ToStrings(), c.pieces);
  }
}

}  // namespace
}  // namespace sheetry::test
