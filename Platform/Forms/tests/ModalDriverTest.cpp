// Modal moments answered by a scripted driver, and the clear failure when
// nobody answers.
#include <gtest/gtest.h>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/ControlRef.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/MenuItem.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// The driver-and-dialog pattern: the caller fills the form, shows it
// modally and reads the outcome back from its members.
class AskForm : public Form {
 public:
  AskForm() : Form("dlgAsk") {}

  // The modal Show returns only once the form has been hidden or unloaded, so the lines after it
  // read the outcome. An empty result stands for cancelling, but also for OK pressed over an empty
  // text box; a caller who must tell them apart reads cancelled.
  std::string Ask(const std::string& prompt, const std::string& start) {
    lblPrompt->Caption(prompt);
    txtInput->Text(start);
    // Set again before each show because one form object can be asked several times. Without it,
    // the false left by an earlier OK would survive a close by the close box, which runs neither
    // button's handler.
    cancelled = true;
    Show(vbModal);
    return cancelled ? std::string() : txtInput->Text();
  }

  // The names given here have to match those passed to Add in Build, since that is what ties each
  // reference to its control.
  ControlRef<Label> lblPrompt{this, "lblPrompt"};
  ControlRef<TextBox> txtInput{this, "txtInput"};
  ControlRef<CommandButton> cmdOK{this, "cmdOK"};
  ControlRef<CommandButton> cmdCancel{this, "cmdCancel"};
  bool cancelled = true;
  int activations = 0;

 protected:
  void Build() override {
    Caption("Ask");
    // StartUpPositionCentresOnTheScreen repeats this width and height in its sums, so the two
    // change together.
    Move(0, 0, 4920, 1440);
    StartUpPosition(vbStartUpScreen);
    Add<Label>("lblPrompt");
    Add<TextBox>("txtInput");
    // Default and Cancel are what let Enter and Escape click these buttons without the focus being
    // on them.
    Add<CommandButton>("cmdOK")->Default(true);
    Add<CommandButton>("cmdCancel")->Cancel(true);
    // The flag is set before Hide, so it is settled by the time the modal show ends and Ask looks
    // at it.
    cmdOK->Click.Connect([this] {
      cancelled = false;
      Hide();
    });
    cmdCancel->Click.Connect([this] {
      cancelled = true;
      Hide();
    });
  }
  void Form_Activate() override { ++activations; }
};

class ModalForms : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    driver = std::make_shared<ScriptedDriver>();
    // The scope makes this driver the one that answers for as long as the scope lives. Tests keep
    // their own hold on the driver to add expectations and read its transcript.
    scope = std::make_unique<DriverScope>(driver);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the driver is withdrawn while the desktop is still
    // there.
    scope.reset();
    FreshDesktop::TearDown();
  }
  std::shared_ptr<ScriptedDriver> driver;
  std::unique_ptr<DriverScope> scope;
};

TEST_F(ModalForms, ScriptedHandlerTypesAndConfirms) {
  auto form = Form::New<AskForm>();
  std::string seenPrompt;
  // The handler runs inside Show(vbModal), while Ask is still waiting. That is why it can see
  // IsModal as true and why the locals it captures by reference are still alive.
  driver->OnForm("dlgAsk", [&](Form& f) {
    seenPrompt = f.Get<Label>("lblPrompt").Caption();
    EXPECT_TRUE(f.IsModal());
    f.Get<TextBox>("txtInput").UserReplace("P-101");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(form->Ask("Tag number:", "old"), "P-101");
  EXPECT_EQ(seenPrompt, "Tag number:");
  EXPECT_FALSE(form->IsModal());
  EXPECT_TRUE(form->IsLoaded());  // hidden, values kept
  EXPECT_FALSE(form->Visible());
  // An expectation counts as used once a form has taken it, so an empty list proves that the
  // handler ran.
  EXPECT_TRUE(driver->Unused().empty());
}

TEST_F(ModalForms, EnterAndEscapeReachTheDefaultAndCancelButtons) {
  auto form = Form::New<AskForm>();
  // Two expectations for one form name are taken in the order they were added: the first Ask gets
  // the typing and Enter, the second gets Escape. The keys go to the desktop, not to a control, so
  // the test also relies on the text box having the focus when the form opens.
  driver->OnForm("dlgAsk", [](Form&) {
    Desktop::Instance().Keys().TypeText("abc");
    Desktop::Instance().Keys().Press(VK_RETURN);
  });
  driver->OnForm("dlgAsk", [](Form&) { Desktop::Instance().Keys().Press(VK_ESCAPE); });
  EXPECT_EQ(form->Ask("?", ""), "abc");
  // The text box still holds "kept", but Escape left cancelled true, so Ask returns an empty
  // string.
  EXPECT_EQ(form->Ask("?", "kept"), "");
}

TEST_F(ModalForms, CloseBoxEndsTheModalShowByUnloading) {
  auto form = Form::New<AskForm>();
  driver->OnForm("dlgAsk", [](Form& f) { f.UserClose(); });
  EXPECT_EQ(form->Ask("?", "x"), "");  // reads the reloaded form: cancelled stays true
  EXPECT_FALSE(form->Visible());
}

TEST_F(ModalForms, NobodyAnsweringFailsNamingTheForm) {
  // A scope with no driver covers the fixture's one until this test returns, which is before
  // TearDown releases the outer scope.
  DriverScope none(nullptr);
  auto form = Form::New<AskForm>();
  try {
    form->Ask("Tag number:", "");
    // FAIL records the failure and returns from the test, so the checks below are not reached when
    // nothing was thrown.
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kUnanswered);
    // The message has to carry both the form's name and its caption in quotes, so that a failed
    // run shows which dialog needs a script.
    EXPECT_NE(e.Description().find("dlgAsk"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("\"Ask\""), std::string::npos) << e.Description();
  }
  EXPECT_FALSE(form->IsModal());
  EXPECT_FALSE(form->Visible());
  // The error leaves through Show, which has to undo its modal state on the way; a depth left at 1
  // would keep other forms blocked.
  EXPECT_EQ(desktop().ModalDepth(), 0u);
}

TEST_F(ModalForms, AFailingHandlerEndsTheModalShowAndHidesTheForm) {
  auto form = Form::New<AskForm>();
  driver->OnForm("dlgAsk", [](Form& f) {
    f.Get<CommandButton>("cmdOK").Enabled(false);
    // The exception thrown here passes out of the handler, through Show and Ask, to the caller.
    f.Get<CommandButton>("cmdOK").UserClick();  // refused: the button is disabled
  });
  EXPECT_THROW(form->Ask("?", ""), ole::AutomationError);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->IsModal());
  // This script goes through cmdCancel because the first one disabled cmdOK on the same form
  // object.
  driver->OnForm("dlgAsk", [](Form& f) { f.Get<CommandButton>("cmdCancel").UserClick(); });
  EXPECT_EQ(form->Ask("?", "again"), "");  // the form can be shown again
}

TEST_F(ModalForms, AScriptWithoutThisFormFailsToo) {
  driver->OnForm("dlgOther", [](Form&) {});
  auto form = Form::New<AskForm>();
  EXPECT_THROW(form->Ask("?", ""), ole::AutomationError);
  // The expectation for dlgOther is not spent on a form of another name; it stays listed as
  // unused.
  EXPECT_EQ(driver->Unused().size(), 1u);
}

TEST_F(ModalForms, AHandlerThatLeavesTheFormShownIsAFault) {
  auto form = Form::New<AskForm>();
  // The handler types but neither hides nor closes the form. Nobody else could end the show, so
  // returning in this state is an error. It shares its number with the unanswered case, and only
  // the words "still shown" tell them apart.
  driver->OnForm("dlgAsk", [](Form& f) { f.Get<TextBox>("txtInput").UserType("x"); });
  try {
    form->Ask("?", "");
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kUnanswered);
    EXPECT_NE(e.Description().find("still shown"), std::string::npos);
  }
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->IsModal());
}

TEST_F(ModalForms, ShowingAModalFormTwiceIsRefused) {
  auto form = Form::New<AskForm>();
  driver->OnForm("dlgAsk", [&](Form& f) {
    try {
      f.Show(vbModal);
      // ADD_FAILURE goes on where FAIL would return, so the Hide below is reached even when the
      // second Show is wrongly accepted.
      ADD_FAILURE() << "no error";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), err::kAlreadyModal);
    }
    // Without this the handler would return with the form still shown, which is an error of its
    // own.
    f.Hide();
  });
  form->Show(vbModal);
}

TEST_F(ModalForms, FormsBehindAModalFormTakeNoInput) {
  auto behind = Form::New<AskForm>();
  // Shown without vbModal, so it returns at once and takes no OnForm expectation; the one added
  // below is left for the modal form of the same name.
  behind->Show();
  auto front = Form::New<AskForm>();
  driver->OnForm("dlgAsk", [&](Form& f) {
    // The button itself is enabled. The click is refused because another form is modal in front of
    // it.
    EXPECT_THROW(behind->cmdOK->UserClick(), ole::AutomationError);
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  front->Ask("?", "front");
  EXPECT_TRUE(behind->Visible());
  // Once the modal form is gone, activation goes back to the form that was behind it.
  EXPECT_EQ(desktop().ActiveForm(), behind.get());
}

TEST_F(ModalForms, NestedModalsAnswerInOrderAndMessagesInside) {
  auto outer = Form::New<AskForm>();
  auto inner = Form::New<AskForm>();
  // Both forms answer to the name dlgAsk. The outer show takes this expectation before its handler
  // runs, so the inner show, opened from within, gets the next one and not this handler again.
  driver->OnForm("dlgAsk", [&](Form& f) {
    EXPECT_EQ(MsgBox("Save changes?", vbYesNo + vbQuestion, "Kesmar"), vbYes);
    EXPECT_EQ(inner->Ask("inner", ""), "deep");
    f.Get<TextBox>("txtInput").UserReplace("outer");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  // Part of the prompt is enough to match: "Save changes" answers "Save changes?".
  driver->OnMessage("Save changes", vbYes);
  driver->OnForm("dlgAsk", [](Form& f) {
    // Two levels are the outer and the inner form; the message box has already been answered by
    // now.
    EXPECT_EQ(Desktop::Instance().ModalDepth(), 2u);
    f.Get<TextBox>("txtInput").UserReplace("deep");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(outer->Ask("outer", ""), "outer");
  // Entries stand in the order things were opened, not finished: the outer form comes first
  // although its handler ends last. Style 36 is vbYesNo (4) plus vbQuestion (32), and the answer 6
  // is vbYes.
  EXPECT_EQ(driver->TranscriptText(),
            "form dlgAsk \"Ask\" -> handled\n"
            "message box \"Save changes?\" title \"Kesmar\" style 36 -> 6\n"
            "form dlgAsk \"Ask\" -> handled\n");  // The message box is kept as it was asked, with its text, title and style apart.
  ASSERT_EQ(driver->MessageBoxes().size(), 1u);
  EXPECT_EQ(driver->MessageBoxes()[0].prompt, "Save changes?");
  EXPECT_EQ(driver->MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(driver->MessageBoxes()[0].style, vbYesNo + vbQuestion);
}

TEST_F(ModalForms, AlwaysExpectationsAnswerEveryTime) {
  // One expectation serves both prompts, since "Delete" is part of each and Always keeps it in
  // place after its first use.
  driver->OnMessage("Delete", vbNo).Always();
  EXPECT_EQ(MsgBox("Delete row 1?", vbYesNo), vbNo);
  EXPECT_EQ(MsgBox("Delete row 2?", vbYesNo), vbNo);
}

TEST_F(ModalForms, RelaxedDriverAnswersDefaultsAndSaysSo) {
  driver->SetRelaxed(true);
  auto form = Form::New<AskForm>();
  // A relaxed driver answers what no script covers. A message box gets its default button, here
  // the second of Yes and No; an input box gives an empty string, not its default text "x"; a form
  // is closed by its close box, so Ask reports a cancel.
  EXPECT_EQ(MsgBox("Proceed?", vbYesNo + vbDefaultButton2), vbNo);
  EXPECT_EQ(InputBox("Name", "Kesmar", "x"), "");
  EXPECT_EQ(form->Ask("?", "x"), "");
  // 7 is vbNo. The mark after it lets a reader of the transcript tell a default answer from a
  // scripted one.
  EXPECT_NE(driver->TranscriptText().find("7 (relaxed)"), std::string::npos);
  EXPECT_NE(driver->TranscriptText().find("close box (relaxed)"), std::string::npos);
}

TEST_F(ModalForms, StartUpPositionCentresOnTheScreen) {
  auto form = Form::New<AskForm>();
  // Hiding keeps the form loaded, so the position it was given can still be read afterwards.
  driver->OnForm("dlgAsk", [](Form& f) { f.Hide(); });
  form->Ask("?", "");
  EXPECT_EQ(form->Left(), (desktop().GetScreen().Width() - 4920) / 2);
  EXPECT_EQ(form->Top(), (desktop().GetScreen().Height() - 1440) / 2);
}

TEST_F(ModalForms, ModelessFormsAreHandedToTheDriverAndStayShown) {
  struct Recorder : ScriptedDriver {
    std::vector<std::string> modeless;
    // A modeless show is only reported to the driver. Show does not wait, and no expectation is
    // needed for it.
    void ModelessShown(Form& f) override { modeless.push_back(f.Name()); }
  };
  auto recorder = std::make_shared<Recorder>();
  DriverScope use(recorder);
  auto form = Form::New<AskForm>();
  form->Show();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(recorder->modeless, std::vector<std::string>{"dlgAsk"});
  // Forms are found by name without regard to case.
  EXPECT_EQ(desktop().FindForm("DLGASK"), form.get());
}

// Popup menus of a form.
class MenuForm : public Form {
 public:
  MenuForm() : Form("frmMenu") {}
  std::vector<std::string> clicked;

 protected:
  void Build() override {
    auto top = Add<MenuItem>("mnuRMouse");
    top->Caption("RMouse");
    // The top item is hidden, yet its children can still be shown through PopupMenu; only a
    // child's own Visible setting drops it from the popup.
    top->Visible(false);
    for (const char* name : {"mnuCopy", "mnuSep", "mnuPaste", "mnuHidden"}) {
      auto item = Add<MenuItem>(name);
      item->ParentMenu(top.get());
      // The name is captured as a pointer, which stays valid after the loop because it points to a
      // string literal. Each click adds the item's name to clicked.
      item->Click.Connect([this, name] { clicked.push_back(name); });
    }
    Get<MenuItem>("mnuCopy").Caption("&Copy");
    Get<MenuItem>("mnuCopy").Shortcut("Ctrl+C");
    // A caption of a single hyphen makes the item a separator.
    Get<MenuItem>("mnuSep").Caption("-");
    Get<MenuItem>("mnuPaste").Caption("&Paste");
    Get<MenuItem>("mnuPaste").Enabled(false);
    Get<MenuItem>("mnuHidden").Caption("Hidden");
    Get<MenuItem>("mnuHidden").Visible(false);
  }
};

TEST_F(ModalForms, PopupMenuRaisesTheChosenItemsClick) {
  auto form = Form::New<MenuForm>();
  form->Show();
  PopupMenuRequest seen;
  driver->OnPopupMenu("frmMenu", [&](const PopupMenuRequest& r) {
    // The request is copied so that its items can be checked after PopupMenu has returned.
    seen = r;
    // The search text leaves out the access-key mark: "Copy" finds the item captioned "&Copy".
    return FindPopupItem(r, "Copy");
  });
  form->PopupMenu(form->Get<MenuItem>("mnuRMouse"));
  EXPECT_EQ(form->clicked, std::vector<std::string>{"mnuCopy"});
  ASSERT_EQ(seen.items.size(), 3u);  // the hidden item is not shown
  EXPECT_EQ(seen.items[0].shortcut, "Ctrl+C");
  EXPECT_TRUE(seen.items[1].separator);
  EXPECT_FALSE(seen.items[2].enabled);
}

TEST_F(ModalForms, ChoosingADisabledMenuItemIsRefused) {
  auto form = Form::New<MenuForm>();
  form->Show();
  driver->OnPopupMenu("frmMenu",
                      [](const PopupMenuRequest& r) { return FindPopupItem(r, "Paste"); });
  // The driver may name a greyed item, but PopupMenu checks the choice and throws before any Click
  // is raised.
  EXPECT_THROW(form->PopupMenu(form->Get<MenuItem>("mnuRMouse")), ole::AutomationError);
  EXPECT_TRUE(form->clicked.empty());
}

TEST_F(ModalForms, UnansweredPopupMenuFailsListingItsItems) {
  DriverScope none(nullptr);
  auto form = Form::New<MenuForm>();
  form->Show();
  try {
    form->PopupMenu(form->Get<MenuItem>("mnuRMouse"));
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    // The message lists captions as they were set, so the ampersand is part of the text looked for
    // here.
    EXPECT_NE(e.Description().find("\"&Copy\""), std::string::npos) << e.Description();
  }
}

}  // namespace
}  // namespace forms::testing
