// The toolkit's event rules: which property change fires which event, in
// which order, and how focus, validation, keys and the form's lifecycle go.
#include <gtest/gtest.h>

#include <functional>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/ControlArrayRef.h"
#include "Forms/ControlRef.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// A form with one control of each kind whose events all go to one log.
class SampleForm : public Form {
 public:
  explicit SampleForm(EventLog& log) : Form("frmSample"), log_(log) {}

  ControlRef<TextBox> txtName{this, "txtName"};
  ControlRef<TextBox> txtOther{this, "txtOther"};
  ControlRef<ComboBox> cmbList{this, "cmbList"};
  ControlRef<ComboBox> cmbEdit{this, "cmbEdit"};
  ControlRef<ListBox> lstPlain{this, "lstPlain"};
  ControlRef<ListBox> lstChecks{this, "lstChecks"};
  ControlRef<CheckBox> chkFlag{this, "chkFlag"};
  ControlArrayRef<OptionButton> optMode{this, "optMode"};
  ControlRef<Frame> fraBox{this, "fraBox"};
  ControlRef<CommandButton> cmdOK{this, "cmdOK"};
  ControlRef<CommandButton> cmdCancel{this, "cmdCancel"};
  std::function<void(bool&)> onValidateName;
  std::function<void()> onLostFocusName;
  std::function<void(bool&, std::int16_t)> onQueryUnload;
  std::function<void(std::int32_t&)> onKeyPressName;

 protected:
  void Build() override {
    Caption("Sample");
    Move(0, 0, 6000, 4000);
    Watch(*Add<TextBox>("txtName"));
    Watch(*Add<TextBox>("txtOther"));
    Watch(*Add<ComboBox>("cmbList"));
    cmbList->Style(vbComboDropdownList);
    Watch(*Add<ComboBox>("cmbEdit"));
    for (auto* combo : {&cmbList.Get(), &cmbEdit.Get()})
      for (const char* item : {"Alpha", "Beta", "Gamma"}) combo->AddItem(item);
    Watch(*Add<ListBox>("lstPlain"));
    Watch(*Add<ListBox>("lstChecks"));
    lstChecks->Style(vbListBoxCheckbox);
    for (auto* list : {&lstPlain.Get(), &lstChecks.Get()})
      for (const char* item : {"One", "Two", "Three"}) list->AddItem(item);
    Watch(*Add<CheckBox>("chkFlag"));
    Add<Frame>("fraBox");
    for (std::int16_t i = 0; i < 3; ++i) Watch(*Add<OptionButton>("optMode", i));
    Watch(*Add<CommandButton>("cmdOK"));
    cmdOK->Default(true);
    Watch(*Add<CommandButton>("cmdCancel"));
    cmdCancel->Cancel(true);
    txtName->Validate.Connect([this](bool& cancel) {
      if (onValidateName) onValidateName(cancel);
    });
    txtName->LostFocus.Connect([this] {
      if (onLostFocusName) onLostFocusName();
    });
    txtName->KeyPress.Connect([this](std::int32_t& key) {
      if (onKeyPressName) onKeyPressName(key);
    });
    txtName->Change.Connect([this] { log_.Add("txtName.Change"); });
    txtOther->Change.Connect([this] { log_.Add("txtOther.Change"); });
    cmbEdit->Change.Connect([this] { log_.Add("cmbEdit.Change"); });
    lstChecks->ItemCheck.Connect(
        [this](std::int16_t i) { log_.Add("lstChecks.ItemCheck(" + std::to_string(i) + ")"); });
  }
  void Form_Initialize() override { log_.Add("Initialize"); }
  void Form_Load() override { log_.Add("Load"); }
  void Form_Activate() override { log_.Add("Activate"); }
  void Form_Deactivate() override { log_.Add("Deactivate"); }
  void Form_Resize() override { log_.Add("Resize"); }
  void Form_Paint() override { log_.Add("Paint"); }
  void Form_QueryUnload(bool& cancel, std::int16_t mode) override {
    log_.Add("QueryUnload(" + std::to_string(mode) + ")");
    if (onQueryUnload) onQueryUnload(cancel, mode);
  }
  void Form_Unload(bool&) override { log_.Add("Unload"); }
  void Form_Terminate() override { log_.Add("Terminate"); }

 private:
  void Watch(Control& c) {
    const std::string name = c.QualifiedName();
    c.Click.Connect([this, name] { log_.Add(name + ".Click"); });
    c.GotFocus.Connect([this, name] { log_.Add(name + ".GotFocus"); });
    c.LostFocus.Connect([this, name] { log_.Add(name + ".LostFocus"); });
    c.Validate.Connect([this, name](bool&) { log_.Add(name + ".Validate"); });
  }
  EventLog& log_;
};

class EventRules : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    form = Form::New<SampleForm>(log);
    form->Show();
    log.Clear();
  }
  void TearDown() override {
    form.reset();
    FreshDesktop::TearDown();
  }
  EventLog log;
  std::shared_ptr<SampleForm> form;
};

// Property puts by code, and the events they raise before the put returns.
struct PutCase {
  const char* name;
  std::function<void(SampleForm&)> prepare;  // done before the log is cleared
  std::function<void(SampleForm&)> put;
  const char* expected;
};

class PropertyPuts : public EventRules, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PropertyPuts, RaiseTheirEvents) {
  const PutCase& c = GetParam();
  if (c.prepare) c.prepare(*form);
  log.Clear();
  c.put(*form);
  EXPECT_EQ(log.Joined(), c.expected);
}

const PutCase kPutCases[] = {
    {"TextChanged", nullptr, [](SampleForm& f) { f.txtName->Text("Pump"); }, "txtName.Change"},
    {"TextSameAgain", [](SampleForm& f) { f.txtName->Text("Pump"); },
     [](SampleForm& f) { f.txtName->Text("Pump"); }, ""},
    {"TextCaseOnly", [](SampleForm& f) { f.txtName->Text("Pump"); },
     [](SampleForm& f) { f.txtName->Text("PUMP"); }, "txtName.Change"},
    {"SelTextReplacesSelection", [](SampleForm& f) { f.txtName->Text("P-101"); },
     [](SampleForm& f) {
       f.txtName->SelStart(1);
       f.txtName->SelLength(1);
       f.txtName->SelText("[Tag]");
     },
     "txtName.Change"},
    {"ListIndexChanged", nullptr, [](SampleForm& f) { f.cmbList->ListIndex(1); }, "cmbList.Click"},
    {"ListIndexSameAgain", [](SampleForm& f) { f.cmbList->ListIndex(1); },
     [](SampleForm& f) { f.cmbList->ListIndex(1); }, ""},
    {"ListIndexNone", [](SampleForm& f) { f.cmbList->ListIndex(1); },
     [](SampleForm& f) { f.cmbList->ListIndex(-1); }, "cmbList.Click"},
    {"ListTextNamesEntry", nullptr, [](SampleForm& f) { f.cmbList->Text("gamma"); },
     "cmbList.Click"},
    {"EditComboText", nullptr, [](SampleForm& f) { f.cmbEdit->Text("Delta"); }, "cmbEdit.Change"},
    {"EditComboListIndex", nullptr, [](SampleForm& f) { f.cmbEdit->ListIndex(0); },
     "cmbEdit.Click"},
    {"ListBoxListIndex", nullptr, [](SampleForm& f) { f.lstPlain->ListIndex(2); },
     "lstPlain.Click"},
    {"CheckListSelected", nullptr, [](SampleForm& f) { f.lstChecks->Selected(1, true); },
     "lstChecks.ItemCheck(1)"},
    {"CheckListSelectedSame", [](SampleForm& f) { f.lstChecks->Selected(1, true); },
     [](SampleForm& f) { f.lstChecks->Selected(1, true); }, ""},
    {"CheckBoxValue", nullptr, [](SampleForm& f) { f.chkFlag->Value(vbChecked); }, "chkFlag.Click"},
    {"CheckBoxSameValue", [](SampleForm& f) { f.chkFlag->Value(vbChecked); },
     [](SampleForm& f) { f.chkFlag->Value(vbChecked); }, ""},
    {"OptionChosen", nullptr, [](SampleForm& f) { f.optMode[1].Value(true); }, "optMode(1).Click"},
    {"OptionChosenAgain", [](SampleForm& f) { f.optMode[1].Value(true); },
     [](SampleForm& f) { f.optMode[1].Value(true); }, ""},
    {"OptionCleared", [](SampleForm& f) { f.optMode[1].Value(true); },
     [](SampleForm& f) { f.optMode[1].Value(false); }, ""},
    {"OtherOptionClearsFirst", [](SampleForm& f) { f.optMode[1].Value(true); },
     [](SampleForm& f) {
       f.optMode[2].Value(true);
       if (!f.optMode[1].Value()) f.optMode[0].Caption("cleared");
     },
     "optMode(2).Click"},
    {"ButtonValue", nullptr, [](SampleForm& f) { f.cmdOK->Value(true); }, "cmdOK.Click"},
};

INSTANTIATE_TEST_SUITE_P(Toolkit, PropertyPuts, ::testing::ValuesIn(kPutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRules, ChoosingAnotherOptionClearsTheGroupWithoutEvents) {
  form->optMode[0].Value(true);
  log.Clear();
  form->optMode[2].Value(true);
  EXPECT_FALSE(form->optMode[0].Value());
  EXPECT_TRUE(form->optMode[2].Value());
  EXPECT_EQ(log.Joined(), "optMode(2).Click");
}

TEST_F(EventRules, OptionGroupsAreSeparatedByTheirContainer) {
  form->optMode[0].Value(true);
  form->optMode[2].Container(&form->fraBox.Get());
  form->optMode[2].Value(true);
  EXPECT_TRUE(form->optMode[0].Value());
}

TEST_F(EventRules, ListTextThatNamesNoEntryIsRefused) {
  try {
    form->cmbList->Text("Omega");
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kReadOnlyProperty);
  }
  EXPECT_EQ(form->cmbList->ListIndex(), -1);
}

TEST_F(EventRules, ListIndexOutOfRangeIsInvalid) {
  EXPECT_THROW(form->cmbList->ListIndex(3), ole::AutomationError);
  EXPECT_THROW(form->lstPlain->ListIndex(-2), ole::AutomationError);
  EXPECT_EQ(log.Joined(), "");
}

// Handlers of one event: called in order, sharing by-reference arguments,
// free to disconnect others while the event runs, and gone with their
// scoped connection.
TEST(Events, HandlersMayChangeTheListWhileTheEventRuns) {
  Event<int&> event;
  std::vector<std::string> calls;
  Connection second;
  event.Connect([&](int& v) {
    calls.push_back("first " + std::to_string(v));
    v = 7;
    second.Disconnect();  // a handler disconnected while the event runs is not called
  });
  second = event.Connect([&](int& v) { calls.push_back("second " + std::to_string(v)); });
  {
    ScopedConnection scoped = event.Connect([&](int&) { calls.push_back("scoped"); });
    int value = 1;
    event.Raise(value);
    EXPECT_EQ(value, 7);
  }
  int value = 2;
  event.Raise(value);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "scoped", "first 2"}));
  EXPECT_FALSE(second.Connected());
}

// A handler may destroy the object whose event it handles (a form unloaded
// from its own button's Click): the event stops there, and the handles of
// its handlers outlive it.
TEST(Events, AHandlerMayDestroyTheObjectWhoseEventRuns) {
  struct Owner {
    Event<> Click;
  };
  auto owner = std::make_unique<Owner>();
  std::vector<std::string> calls;
  owner->Click.Connect([&] {
    owner.reset();
    calls.push_back("first, after its event is gone");
  });
  Connection later = owner->Click.Connect([&] { calls.push_back("second"); });
  Event<>& click = owner->Click;
  click.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first, after its event is gone"}));
  EXPECT_FALSE(later.Connected());
  later.Disconnect();
}

// Lifecycle of a form, from New to Terminate.
TEST_F(FreshDesktop, LifecycleEventsComeInTheToolkitsOrder) {
  EventLog log;
  auto f = Form::New<SampleForm>(log);
  EXPECT_EQ(log.Joined(), "Initialize");
  log.Clear();
  f->Show();
  EXPECT_EQ(log.Joined(), "Load Resize Activate txtName.GotFocus Paint");
  log.Clear();
  f->Unload();
  EXPECT_EQ(log.Joined(), "QueryUnload(1) Unload");
  EXPECT_FALSE(f->IsLoaded());
  log.Clear();
  f.reset();
  EXPECT_EQ(log.Joined(), "Terminate");
}

TEST_F(FreshDesktop, UsingAControlOfAnUnloadedFormLoadsItAgainWithDesignValues) {
  EventLog log;
  auto f = Form::New<SampleForm>(log);
  f->txtName->Text("typed");
  EXPECT_EQ(log.Joined(), "Initialize Load txtName.Change");
  f->Unload();
  log.Clear();
  EXPECT_EQ(f->txtName->Text(), "");
  EXPECT_EQ(log.Joined(), "Load");
}

TEST_F(EventRules, QueryUnloadCancelKeepsTheFormLoaded) {
  form->onQueryUnload = [](bool& cancel, std::int16_t) { cancel = true; };
  form->Unload();
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(log.Joined(), "QueryUnload(1)");
}

TEST_F(EventRules, CloseBoxUnloadsWithControlMenuMode) {
  form->UserClose();
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(log.Joined(), "QueryUnload(0) Unload");
}

// Focus and validation.
TEST_F(EventRules, FocusMoveValidatesThenLosesThenGains) {
  form->txtOther->SetFocus();
  EXPECT_EQ(log.Joined(), "txtName.Validate txtName.LostFocus txtOther.GotFocus");
}

TEST_F(EventRules, ValidateCancelKeepsTheFocusAndSuppressesFocusEvents) {
  form->onValidateName = [](bool& cancel) { cancel = true; };
  form->txtOther->SetFocus();
  EXPECT_EQ(form->ActiveControl(), &form->txtName.Get());
  EXPECT_EQ(log.Joined(), "txtName.Validate");
}

TEST_F(EventRules, NoValidationTowardsAControlThatDoesNotCauseIt) {
  form->onValidateName = [](bool& cancel) { cancel = true; };
  form->txtOther->CausesValidation(false);
  form->txtOther->SetFocus();
  EXPECT_EQ(form->ActiveControl(), &form->txtOther.Get());
  EXPECT_EQ(log.Joined(), "txtName.LostFocus txtOther.GotFocus");
}

TEST_F(EventRules, LostFocusCanPutTheFocusBack) {
  form->onLostFocusName = [this] {
    form->onLostFocusName = nullptr;
    form->txtName->SetFocus();
  };
  form->txtOther->SetFocus();
  EXPECT_EQ(form->ActiveControl(), &form->txtName.Get());
  EXPECT_EQ(log.Joined(), "txtName.Validate txtName.LostFocus txtName.GotFocus");
}

TEST_F(EventRules, SelectionSetInGotFocusSticks) {
  form->txtOther->Text("abcdef");
  form->txtOther->GotFocus.Connect([this] {
    form->txtOther->SelStart(0);
    form->txtOther->SelLength(6);
  });
  form->txtOther->SetFocus();
  EXPECT_EQ(form->txtOther->SelText(), "abcdef");
}

TEST_F(EventRules, HiddenOrDisabledControlsCannotTakeTheFocus) {
  form->txtOther->Visible(false);
  EXPECT_THROW(form->txtOther->SetFocus(), ole::AutomationError);
  form->txtOther->Visible(true);
  form->fraBox->Enabled(false);
  form->txtOther->Container(&form->fraBox.Get());
  EXPECT_FALSE(form->txtOther->CanFocus());
}

TEST_F(EventRules, HidingTheFocusedControlMovesTheFocusOn) {
  form->txtName->Visible(false);
  EXPECT_EQ(form->ActiveControl(), &form->txtOther.Get());
  EXPECT_EQ(log.Joined(), "txtName.LostFocus txtOther.GotFocus");
}

// Keys.
TEST_F(EventRules, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  form->txtName->UserType("x");
  log.Clear();
  desktop().Keys().Press(VK_RETURN);
  desktop().Keys().Press(VK_ESCAPE);
  EXPECT_EQ(log.Joined(), "cmdOK.Click cmdCancel.Click");
  EXPECT_EQ(form->txtName->Text(), "x");
}

TEST_F(EventRules, WithoutDefaultButtonEnterDoesNothing) {
  form->cmdOK->Default(false);
  form->cmdCancel->Cancel(false);
  desktop().Keys().Press(VK_RETURN);
  desktop().Keys().Press(VK_ESCAPE);
  EXPECT_EQ(log.Joined(), "");
  EXPECT_TRUE(form->Visible());
}

TEST_F(EventRules, MakingAButtonDefaultTakesItFromTheOther) {
  form->cmdCancel->Default(true);
  EXPECT_FALSE(form->cmdOK->Default());
  desktop().Keys().Press(VK_RETURN);
  EXPECT_EQ(log.Joined(), "cmdCancel.Click");
}

TEST_F(EventRules, KeyPressZeroCancelsTheCharacter) {
  form->onKeyPressName = [](std::int32_t& key) {
    if (key == '[' || key == ']') key = 0;
  };
  form->txtName->UserType("a[b]c");
  EXPECT_EQ(form->txtName->Text(), "abc");
}

TEST_F(EventRules, KeyDownZeroCancelsTheKeysOwnWork) {
  form->txtName->Text("abc");
  form->txtName->SelStart(0);
  form->txtName->KeyDown.Connect([](std::int16_t& key, std::int16_t) {
    if (key == VK_DELETE) key = 0;
  });
  form->txtName->SetFocus();
  desktop().Keys().Press(VK_DELETE);
  EXPECT_EQ(form->txtName->Text(), "abc");
}

TEST_F(EventRules, TabMovesInTabOrderAndShiftTabBack) {
  form->txtOther->TabIndex(0);
  EXPECT_EQ(form->txtOther->TabIndex(), 0);
  EXPECT_EQ(form->txtName->TabIndex(), 1);
  form->txtOther->SetFocus();
  log.Clear();
  desktop().Keys().Press(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), &form->txtName.Get());
  desktop().Keys().Press(VK_TAB, vbShiftMask);
  EXPECT_EQ(form->ActiveControl(), &form->txtOther.Get());
}

TEST_F(EventRules, TypingHonoursMaxLengthAndLocked) {
  form->txtName->MaxLength(3);
  form->txtName->UserType("abcdef");
  EXPECT_EQ(form->txtName->Text(), "abc");
  form->txtOther->Locked(true);
  form->txtOther->UserType("xyz");
  EXPECT_EQ(form->txtOther->Text(), "");
}

TEST_F(EventRules, TypingCountsCharactersNotBytes) {
  form->txtName->UserType("Größe");
  EXPECT_EQ(form->txtName->Text(), "Größe");
  desktop().Keys().Press(VK_BACK);
  EXPECT_EQ(form->txtName->Text(), "Größ");
  form->txtName->SelStart(2);
  form->txtName->SelLength(2);
  EXPECT_EQ(form->txtName->SelText(), "öß");
}

// User actions.
TEST_F(EventRules, ClickingACheckBoxTogglesItAndClicksOnce) {
  form->chkFlag->UserClick();
  EXPECT_EQ(form->chkFlag->Value(), vbChecked);
  EXPECT_EQ(log.Joined(), "txtName.Validate txtName.LostFocus chkFlag.GotFocus chkFlag.Click");
}

TEST_F(EventRules, ClickingADisabledControlIsRefused) {
  form->cmdOK->Enabled(false);
  try {
    form->cmdOK->UserClick();
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kRefused);
    EXPECT_NE(e.Description().find("cmdOK"), std::string::npos);
    EXPECT_NE(e.Description().find("disabled"), std::string::npos);
  }
}

TEST_F(EventRules, ValidationRefusalSwallowsTheClick) {
  form->onValidateName = [](bool& cancel) { cancel = true; };
  form->cmdOK->UserClick();
  EXPECT_EQ(log.Joined(), "txtName.Validate");
}

TEST_F(EventRules, PickingFromAListClicksAndNames) {
  form->cmbList->UserPick("Beta");
  EXPECT_EQ(form->cmbList->ListIndex(), 1);
  EXPECT_EQ(form->cmbList->Text(), "Beta");
  EXPECT_THROW(form->cmbList->UserPick("Omega"), ole::AutomationError);
}

TEST_F(EventRules, CheckingAnEntryOfACheckListRaisesItemCheckAndClick) {
  form->lstChecks->UserCheckItem(2);
  EXPECT_TRUE(form->lstChecks->Selected(2));
  EXPECT_EQ(log.Joined(),
            "txtName.Validate txtName.LostFocus lstChecks.GotFocus lstChecks.ItemCheck(2) "
            "lstChecks.Click");
}

TEST_F(EventRules, ControlNamesMustBeFree) {
  try {
    form->Add<TextBox>("TXTNAME");
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kControlNameTaken);
  }
  auto box = form->ControlsAdd<TextBox>("mEditBox");
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(form->Controls().back(), box);
}

TEST_F(EventRules, ControlsAnswerLateBoundCallsWithTheSameRules) {
  const ole::DispatchPtr text = form->txtOther->AsDispatch();
  ole::PutProperty(text, "Text", "late");
  EXPECT_EQ(log.Joined(), "txtOther.Change");
  const ole::DispatchPtr combo = form->cmbList->AsDispatch();
  ole::CallMethod(combo, "UserPick", {ole::Variant("Gamma")});
  EXPECT_EQ(ole::GetProperty(combo, "ListIndex").ToInt32(), 2);
  EXPECT_EQ(ole::GetProperty(combo, "ListCount").ToInt32(), 3);
  ole::CallMethod(form->chkFlag->AsDispatch(), "UserClick");
  EXPECT_EQ(form->chkFlag->Value(), vbChecked);
  EXPECT_THROW(ole::GetProperty(text, "NoSuchMember"), ole::AutomationError);
}

TEST_F(EventRules, DescriptionShowsControlsValuesAndStates) {
  form->txtName->Text("P-101");
  form->cmbList->ListIndex(0);
  form->cmdCancel->Enabled(false);
  const std::string text = form->Describe();
  EXPECT_NE(text.find("Form frmSample \"Sample\" 6000x4000 visible"), std::string::npos) << text;
  EXPECT_NE(text.find("TextBox txtName text=\"P-101\" focus"), std::string::npos) << text;
  EXPECT_NE(
      text.find("ComboBox cmbList text=\"Alpha\" index=0 items=[\"Alpha\", \"Beta\", \"Gamma\"]"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("CommandButton cmdCancel caption=\"\" cancel disabled"), std::string::npos)
      << text;
  EXPECT_NE(text.find("OptionButton optMode(2)"), std::string::npos) << text;
}

}  // namespace
}  // namespace forms::testing
