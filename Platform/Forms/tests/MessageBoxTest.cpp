// Message box styles, their buttons, defaults and answers; the input box.
#include <gtest/gtest.h>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/MessageBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// A style with the buttons, default and Escape answer that must follow from it.
struct StyleCase {
  std::int32_t style;
  std::vector<std::int32_t> buttons;
  std::int32_t defaultAnswer;
  std::int32_t escapeAnswer;  // 0: the box cannot be escaped
};

// A style is a sum of a button set, an icon, a default button and flags: vbYesNo 4 + vbQuestion 32
// + vbDefaultButton2 256 makes 292, whose default is No. Escape answers Cancel where there is one
// and OK when that is the sole button; the other sets have no Escape answer.
const StyleCase kStyles[] = {
    {vbOKOnly, {vbOK}, vbOK, vbOK},
    {vbOKCancel + vbInformation, {vbOK, vbCancel}, vbOK, vbCancel},
    {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, vbAbort, 0},
    {vbYesNoCancel + vbQuestion, {vbYes, vbNo, vbCancel}, vbYes, vbCancel},
    {vbYesNo + vbQuestion, {vbYes, vbNo}, vbYes, 0},
    {vbYesNoCancel + vbExclamation, {vbYes, vbNo, vbCancel}, vbYes, vbCancel},
    {vbYesNo + vbInformation, {vbYes, vbNo}, vbYes, 0},
    {vbYesNo + vbQuestion + vbDefaultButton2, {vbYes, vbNo}, vbNo, 0},
    {vbYesNo + vbExclamation + vbDefaultButton2, {vbYes, vbNo}, vbNo, 0},
    {vbYesNoCancel + vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel, vbCancel},
    {vbRetryCancel + vbCritical, {vbRetry, vbCancel}, vbRetry, vbCancel},
    {vbOKOnly + vbCritical + vbMsgBoxSetForeground, {vbOK}, vbOK, vbOK},
    {vbYesNo + vbDefaultButton3, {vbYes, vbNo}, vbYes, 0},  // no third button: the first
};

class MessageBoxStyles : public FreshDesktop, public ::testing::WithParamInterface<StyleCase> {};

// Checks what the request works out from its style alone; no box is shown and no driver is needed.
TEST_P(MessageBoxStyles, OfferTheirButtons) {
  const StyleCase& c = GetParam();
  MessageBoxRequest request;
  request.style = c.style;
  EXPECT_EQ(request.Buttons(), c.buttons);
  EXPECT_EQ(request.DefaultAnswer(), c.defaultAnswer);
  EXPECT_EQ(request.EscapeAnswer(), c.escapeAnswer);
}

TEST_P(MessageBoxStyles, ReturnTheButtonTheDriverPressed) {
  const StyleCase& c = GetParam();
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  MessageBoxRequest seen;
  // The handler copies the request so that it can be checked after the box has closed.
  driver->OnMessage("Question", [&](const MessageBoxRequest& r) {
    seen = r;
    // Answering with the last button is valid for every row, and for most it differs from the
    // default, so a box that simply returned its default would be caught.
    return r.Buttons().back();
  });
  EXPECT_EQ(MsgBox("Question?", c.style, "Kesmar", "", 0), c.buttons.back());
  EXPECT_EQ(seen.style, c.style);  // the set-foreground flag and the rest arrive as given
  EXPECT_EQ(seen.title, "Kesmar");
}

INSTANTIATE_TEST_SUITE_P(Toolkit, MessageBoxStyles, ::testing::ValuesIn(kStyles));

TEST_F(FreshDesktop, AnAnswerThatIsNoButtonOfTheBoxIsRefused) {
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  // Yes is a valid answer in general but not a button of an OK-only box, so the script's mistake
  // has to surface as an error.
  driver->OnMessage("Done", vbYes);
  try {
    MsgBox("Done.", vbOKOnly + vbInformation);
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kRefused);
  }
}

TEST_F(FreshDesktop, AStyleWithoutSuchButtonsIsAnInvalidCall) {
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  // The answer stands for all the calls below, so a failure cannot come from the script having run
  // out.
  driver->OnMessage("", vbOK).Always();
  // 6, 7 and 15 lie past vbRetryCancel, 5, the last button set. 80 has a valid button part of 0,
  // but its icon part is 16 + 64, which is not one of the icons.
  for (std::int32_t style : {6, 7, 15, 80}) {
    try {
      MsgBox("x", style);
      // Records the failure and goes on to the next style, where FAIL would leave the test.
      ADD_FAILURE() << style;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kInvalidCall) << style;
    }
  }
}

TEST_F(FreshDesktop, AnUnansweredMessageBoxFailsQuotingItsText) {
  try {
    // No driver is in scope, so nobody can answer; the call must raise an error rather than wait.
    MsgBox("There is no default printer.", vbCritical, "Kesmar");
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kUnanswered);
    EXPECT_NE(e.Description().find("\"There is no default printer.\""), std::string::npos);
    // vbCritical is 16 and the OK-only button set adds 0.
    EXPECT_NE(e.Description().find("style 16"), std::string::npos);
  }
}

TEST_F(FreshDesktop, MessagesAreMatchedByAPartOfTheirTextIgnoringCase) {
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  // Both scripts match every text below, as case is ignored. Each answers once, in the order
  // given: No, then Yes, and the third box finds none left and throws.
  driver->OnMessage("convert", vbNo);
  driver->OnMessage("Convert", vbYes);
  EXPECT_EQ(MsgBox("Do you want to CONVERT the drawing?", vbYesNo), vbNo);
  EXPECT_EQ(MsgBox("Convert now?", vbYesNo), vbYes);
  EXPECT_THROW(MsgBox("Convert again?", vbYesNo), ole::AutomationError);
}

TEST_F(FreshDesktop, OwnedNativeBoxesGoThroughTheSameDriver) {
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  Hwnd owner = 0;
  driver->OnMessage("embedded", [&](const MessageBoxRequest& r) {
    owner = r.owner;
    return vbOK;
  });
  // The owner handle is made up; it only has to reach the driver unchanged.
  EXPECT_EQ(MessageBoxOwned(0x1234, "Cannot run embedded.", "Kesmar", 0), vbOK);
  EXPECT_EQ(owner, 0x1234);
}

TEST_F(FreshDesktop, InputBoxAnswersTextAndCancelAsEmpty) {
  auto driver = std::make_shared<ScriptedDriver>();
  DriverScope scope(driver);
  InputBoxRequest seen;
  // The three scripts are used up in order, one per InputBox call.
  driver->OnInputBox("table name", [&](const InputBoxRequest& r) {
    seen = r;
    return std::optional<std::string>("Pumps");
  });
  // An empty optional stands for Cancel, while the empty string in the next script is a confirmed
  // answer; the caller cannot tell them apart.
  driver->OnInputBox("table name", std::nullopt);
  driver->OnInputBox("table name", std::string());
  EXPECT_EQ(InputBox("New table name:", "Tag Substitution", "Table1"), "Pumps");
  EXPECT_EQ(seen.defaultText, "Table1");
  EXPECT_EQ(InputBox("New table name:"), "");  // Cancel
  EXPECT_EQ(InputBox("New table name:"), "");  // confirmed empty: the same answer
}

}  // namespace
}  // namespace forms::testing
