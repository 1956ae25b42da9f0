// The library's shared procedures: the message box through the shared
// services and its plain fallback, the input box, the array count, the list
// of values of a shape data string, the change notices, and the font rule
// of East Asian locales on the library's forms and on the New Project dialog.
#include <gtest/gtest.h>

#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Image.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Project/dlgNewProject.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;

// The face name is spelled as bytes, so it does not depend on the encoding the compiler assumes
// for the source. Both tests under locale 1041 compare with it.
const char* const kGothic =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

// Only the lcid differs from a default locale, so the tests choose a font rule by that number
// alone.
ole::Locale LocaleOf(std::int32_t lcid) {
  ole::Locale locale;
  locale.lcid = lcid;
  return locale;
}

// Listens as a client of the datasheet command group, so that the notice tests can compare exactly
// what the handler sent out.
class DialogHelpersTest : public FormbayFixture {
 protected:
  // The base SetUp runs first because the handler is used right after it. Clearing the recorder
  // last drops whatever arrived while the fixture was being built.
  void SetUp() override {
    FormbayFixture::SetUp();
    handler->AddNotificationClient(recorder, KSCmdGroup_Datasheet);
    recorder->received.clear();
  }
};

TEST_F(DialogHelpersTest, AMessageGoesThroughTheSharedServicesTitledWithTheSolutionName) {
  // Scripts an answer only for the text "Pump". The "Tank" box has no script and is expected to
  // come back with OK.
  driver->OnMessage("Pump", forms::vbNo);
  EXPECT_EQ(Part().ShowMessage("Pump?", kMbYesNo | kMbQuestion), kIdNo);
  EXPECT_EQ(Part().ShowMessage("Tank", kMbOkOnly, "Tanks"), kIdOk);
  ASSERT_EQ(MessageBoxes().size(), 2u);
  // No title was passed for the first box, so the solution's name stands in. The second box keeps
  // the title it was given.
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  // The shared services add kMbSetForeground to the caller's style, so the whole combination is
  // compared, not only the flags passed in.
  EXPECT_EQ(MessageBoxes()[0].style, kMbYesNo | kMbQuestion | kMbSetForeground);
  EXPECT_EQ(MessageBoxes()[1].title, "Tanks");
}

TEST_F(DialogHelpersTest, WhenTheSharedServicesFailThePlainMessageBoxAsksTheSame) {
  // Two answers are scripted for the same text and are used up in order: the first box raises
  // inside the shared services, the second is the plain one and answers Yes.
  driver->OnMessage("Pump", [](const forms::MessageBoxRequest&) -> std::int32_t {
    ole::Raise(ole::hr::kFail, "test", "The shared box is gone.");
  });
  driver->OnMessage("Pump", forms::vbYes);
  EXPECT_EQ(Part().ShowMessage("Pump?", kMbYesNo, "", "help.chm", 12), kIdYes);
  ASSERT_EQ(MessageBoxes().size(), 2u);
  // The shared services had already brought it to the front.
  EXPECT_EQ(MessageBoxes()[1].style, kMbYesNo | kMbSetForeground);
  EXPECT_EQ(MessageBoxes()[1].title, "Kesmar");
  // The help file and context must survive the change of box, or the fallback would ask the same
  // question without its help.
  EXPECT_EQ(MessageBoxes()[1].helpFile, "help.chm");
  EXPECT_EQ(MessageBoxes()[1].context, 12);
  // Without shared services at all the plain box shows at once, and nothing raises.
  const auto globals = std::exchange(Context().Globals, nullptr);
  EXPECT_EQ(Part().ShowMessage("Valve", kMbOkOnly), kIdOk);
  // The globals go back before the fixture is used further. The check before this is an EXPECT, so
  // a wrong answer there does not leave the test with the context still empty.
  Context().Globals = globals;
  // Here the style is exactly the caller's: the shared services never ran, so no foreground flag
  // was added.
  EXPECT_EQ(MessageBoxes().back().style, kMbOkOnly);
}

TEST_F(DialogHelpersTest, TheInputBoxAnswersTheTextConfirmedAndEmptyTextOtherwise) {
  // The answer function plays the user while the box is open; expected is what ShowInputBox
  // returns afterwards.
  struct Case {
    const char* what;
    std::function<void(forms::Form&)> answer;
    std::string expected;
  };
  const Case cases[] = {
      {"OK with a text",
       [](forms::Form& form) {
         // The title argument is empty in the loop below, so the caption falls back to the
         // solution's name.
         EXPECT_EQ(form.Caption(), "Kesmar");
         EXPECT_EQ(form.Get<forms::Label>("lblPrompt").Caption(), "Name of the table:");
         EXPECT_EQ(form.Get<forms::TextBox>("txtInput").Text(), "Codes");
         form.Get<forms::TextBox>("txtInput").UserReplace("Pump Codes");
         form.Get<forms::CommandButton>("cmdOK").UserClick();
       },
       "Pump Codes"},
      {"OK with the box emptied",
       [](forms::Form& form) {
         // Confirming an emptied box gives the same empty text as Cancel, so a caller cannot tell
         // the two apart from the result.
         form.Get<forms::TextBox>("txtInput").UserReplace("");
         form.Get<forms::CommandButton>("cmdOK").UserClick();
       },
       ""},
      {"Cancel", [](forms::Form& form) { form.Get<forms::CommandButton>("cmdCancel").UserClick(); },
       ""},
      {"the close box", [](forms::Form& form) { form.UserClose(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Registered anew in each round, so each ShowInputBox call meets the script of its own case.
    driver->OnForm("dlgInputBox", c.answer);
    EXPECT_EQ(Part().ShowInputBox("Name of the table:", "", "Codes"), c.expected);
  }
  driver->OnForm("dlgInputBox", [](forms::Form& form) {
    EXPECT_EQ(form.Caption(), "New Table");
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(Part().ShowInputBox("Name:", "New Table", "T1"), "T1");
}

// The count is upper bound minus lower bound plus one: 1 to 3 gives 3, and 0 to -1 gives 0. A
// missing dimension or a value that is no array also counts 0 instead of raising. Matrix takes the
// bounds in pairs, so dimension 2 of (1, 3, 0, 1) runs from 0 to 1 and has 2 elements.
TEST(ArrayCount, CountsTheElementsOfADimensionAndZeroForAnythingElse) {
  struct Case {
    const char* what;
    ole::Variant array;
    std::int16_t dimension;
    std::int32_t count;
  };
  const Case cases[] = {
      {"never dimensioned", ole::Variant(ole::SafeArray()), 1, 0},
      {"0 to 4", ole::Variant(ole::SafeArray::Vector(0, 4)), 1, 5},
      {"1 to 3", ole::Variant(ole::SafeArray::Vector(1, 3)), 1, 3},
      {"without elements", ole::Variant(ole::SafeArray::Vector(0, -1)), 1, 0},
      {"dimension 2 of a one-dimensional array", ole::Variant(ole::SafeArray::Vector(0, 4)), 2, 0},
      {"dimension 2 of a table", ole::Variant(ole::SafeArray::Matrix(1, 3, 0, 1)), 2, 2},
      {"no array", ole::Variant("0 to 4"), 1, 0},
      {"nothing", ole::Variant(), 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(corva::ArrayCount(c.array, c.dimension), c.count) << c.what;
}

TEST_F(DialogHelpersTest, AListOfValuesSplitsAtCharacterThree) {
  // A separator at the end still opens an entry: two separators give three entries, the last one
  // empty.
  EXPECT_EQ(Part().SplitList(std::string("Pump\x03Tank\x03")), (Texts{"Pump", "Tank", ""}));
  EXPECT_EQ(Part().SplitList("Pump,Tank"), Texts{"Pump,Tank"});
  // Empty text gives no entries at all, not a single empty one.
  EXPECT_EQ(Part().SplitList(""), Texts{});
}

// A drop-down field's value list in the older form is split at ";"; one in
// the current form keeps its semicolons.
TEST_F(DialogHelpersTest, AValueListWithoutCharacterThreeSplitsAtSemicolons) {
  struct Case {
    std::string list;
    Texts entries;
  };
  // The literals are broken before "c" because c is a hexadecimal digit and would otherwise be
  // read into the \x03 escape. In "S;;L;" three semicolons give four entries, so empty ones are
  // kept in place and later indexes do not shift.
  const Case cases[] = {
      {"150;300;600", {"150", "300", "600"}},
      {std::string("a;b\x03" "c"), {"a;b", "c"}},
      {"single", {"single"}},
      {"S;;L;", {"S", "", "L", ""}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Part().SplitValueList(c.list), c.entries) << c.list;
}

// The index counts from 0, and -1 means not found. In the list whose entries are "a;b" and "c",
// "b" is not found because the semicolon belongs to the entry. Empty text is found at 0 when the
// first entry is empty, but not in an empty list, which has no entries.
TEST_F(DialogHelpersTest, GetIndexFindsAnEntryOfEitherFormOfTheList) {
  struct Case {
    std::string list, item;
    std::int16_t index;
  };
  const Case cases[] = {
      {std::string("S\x03M\x03L"), "M", 1},
      {std::string("S\x03M\x03L"), "m", -1},  // compared exactly
      {"150;300;600", "600", 2},
      {std::string("a;b\x03" "c"), "c", 1},
      {std::string("a;b\x03" "c"), "b", -1},
      {std::string("\x03" "x"), "", 0},
      {"only", "only", 0},
      {"", "", -1},
  };
  // Character 3 is passed for the older lists too, so "150;300;600" shows that GetIndex itself
  // falls back to semicolons.
  for (const Case& c : cases)
    EXPECT_EQ(cDatasheet::GetIndex(c.list, c.item, "\x03"), c.index) << c.list << " " << c.item;
}

// The name is cut at the first ".kxt", wherever it stands: "Pump.kxt.kxt" gives "Pump" and
// "Tank.kxt copy" gives "Tank". The match is case-sensitive, so "Pump.KXT" stays whole.
TEST_F(DialogHelpersTest, AFormDocumentsNameGivesItsDatasheet) {
  const std::pair<std::string, std::string> cases[] = {
      {"Equipment.kxt", "Equipment"}, {"Equipment", "Equipment"}, {"Pump.kxt.kxt", "Pump"},
      {"Pump.KXT", "Pump.KXT"},       {"Tank.kxt copy", "Tank"},  {"", ""},
  };
  for (const auto& [name, datasheet] : cases) EXPECT_EQ(DatasheetNameOf(name), datasheet) << name;
}

TEST_F(DialogHelpersTest, TheNoticesSendTheirCommandsWithTheirTexts) {
  // An empty sent list means the action must send nothing, as for selecting a component or
  // activating a document. Numbers travel as text. A rename is called with the new name first but
  // sends the old name first.
  struct Case {
    const char* what;
    std::function<void()> send;
    std::vector<std::pair<std::int32_t, Texts>> sent;
  };
  const Case cases[] = {
      {"component added",
       [this] { Part().NotifyComponentChange(pidKXLShapeAdded, "Equipment", "Equipment", "{G}", "P-1", 1); },
       {{KSCmd_KSComponentAdded, {"Equipment", "Equipment", "{G}", "P-1", "1"}}}},
      {"component deleted",
       [this] { Part().NotifyComponentChange(pidKXLShapeDeleted, "Valves", "Valves", "{V}", "", 0); },
       {{KSCmd_KSComponentDeleted, {"Valves", "Valves", "{V}", "", "0"}}}},
      {"tag changed",
       [this] { Part().NotifyComponentChange(pidKXLTagChanged, "Equipment", "Equipment", "{G}", "P-2", 2); },
       {{KSCmd_KSComponentTagChanged, {"Equipment", "Equipment", "{G}", "P-2", "2"}}}},
      {"component selected",
       [this] { Part().NotifyComponentChange(pidKXLShapeSelected, "E", "E", "{G}", "", 1); },
       {}},
      {"document added",
       [this] { Part().NotifyDocumentChange(pidKXLDocAdd, "/p/A.kxd", 1, ""); },
       {{KSCmd_KSDocumentAdded, {"/p/A.kxd", "1"}}}},
      {"document removed",
       [this] { Part().NotifyDocumentChange(pidKXLDocRemove, "/p/A.kxd", 1, ""); },
       {{KSCmd_KSDocumentRemoved, {"/p/A.kxd", "1"}}}},
      {"document opened",
       [this] { Part().NotifyDocumentChange(pidKXLDocOpened, "/p/L.kxt", 3, ""); },
       {{KSCmd_KSDocumentOpened, {"/p/L.kxt", "3"}}}},
      {"document closed",
       [this] { Part().NotifyDocumentChange(pidKXLDocClosed, "/p/L.kxt", 3, ""); },
       {{KSCmd_KSDocumentClosed, {"/p/L.kxt", "3"}}}},
      {"document added and opened",
       [this] { Part().NotifyDocumentChange(pidKXLDocAddOpen, "/p/B.kxd", 1, ""); },
       {{KSCmd_KSDocumentAdded, {"/p/B.kxd", "1"}}, {KSCmd_KSDocumentOpened, {"/p/B.kxd", "1"}}}},
      {"document activated",
       [this] { Part().NotifyDocumentChange(pidKXLDocActivated, "/p/B.kxd", 1, ""); },
       {}},
      {"document renamed",
       [this] { Part().NotifyDocumentChange(pidKXLDocRenamed, "/p/C.kxd", 1, "/p/B.kxd"); },
       {{KSCmd_KSDocumentRenamed, {"/p/B.kxd", "/p/C.kxd", "1"}}}},
      {"no action", [this] { Part().NotifyDocumentChange(0, "/p/C.kxd", 1, ""); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is compared with everything received, so the notices of the case before must go
    // first.
    recorder->received.clear();
    c.send();
    std::vector<std::pair<std::int32_t, Texts>> sent;
    for (const auto& received : recorder->received)
      sent.emplace_back(received.command, received.texts);
    EXPECT_EQ(sent, c.sent);
  }
  // Added and opened: one data object for both notices.
  recorder->received.clear();
  Part().NotifyDocumentChange(pidKXLDocAddOpen, "/p/D.kxd", 1, "");
  ASSERT_EQ(recorder->received.size(), 2u);
  // Compares the data objects themselves, not their contents, so two equal copies would fail here.
  EXPECT_EQ(recorder->received[0].data, recorder->received[1].data);
  EXPECT_EQ(recorder->received[0].comparisonId, "0");
}

TEST_F(DialogHelpersTest, TheNavigatorIsToldAtTheNextIdleMoment) {
  // The call only queues the command: nothing has been received yet and the normal queue holds one
  // entry. RunQueues then stands in for the idle moment and delivers it once.
  Part().NotifyNavBar(pidNavBarUpdate, pidNavRecordLast, "100-P001", 4660);
  EXPECT_EQ(recorder->Of(KSCmd_UpdateNavBar).size(), 0u);
  EXPECT_EQ(handler->NormalQueueCount(), 1);
  RunQueues();
  const auto sent = recorder->Of(KSCmd_UpdateNavBar);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].texts, (Texts{"3", "3", "100-P001", "4660"}));
}

// Mixes controls that carry a font with a line, whose GetFont answers null, so the font rule has
// to pass over controls without one.
class FontForm : public forms::Form {
 public:
  FontForm() : Form("frmFonts") {}

 protected:
  void Build() override {
    Add<forms::Label>("lblName");
    Add<forms::TextBox>("txtName");
    Add<forms::CommandButton>("cmdOK");
    Add<forms::Line>("linSeparator");
    Add<forms::Image>("imgLogo");
  }
};

TEST_F(DialogHelpersTest, TheFontRuleGivesEastAsianFormsTheirFaceAndLeavesOthers) {
  const auto form = forms::Form::New<FontForm>();
  form->Load();
  // A copy, not a reference; otherwise the comparison below would hold the form's font against
  // itself.
  const forms::Font before = form->GetFont();
  {
    // Each locale scope has its own block, so the English one has ended before the Japanese one
    // begins.
    const ole::LocaleScope english(LocaleOf(1033));
    SetProperFont(*form);
  }
  EXPECT_EQ(form->GetFont(), before);
  EXPECT_EQ(form->Get<forms::TextBox>("txtName").GetFont()->name, before.name);
  {
    const ole::LocaleScope japanese(LocaleOf(1041));
    SetProperFont(*form);
  }
  // The form gives its font by reference and the controls by pointer, hence the address taken of
  // the first only.
  for (const forms::Font* font : {&form->GetFont(), form->Get<forms::Label>("lblName").GetFont(),
                                  form->Get<forms::TextBox>("txtName").GetFont(),
                                  form->Get<forms::CommandButton>("cmdOK").GetFont()}) {
    EXPECT_EQ(font->name, kGothic);
    EXPECT_EQ(font->charset, 128);
    EXPECT_EQ(font->size, 9);
  }
  EXPECT_EQ(form->Get<forms::Line>("linSeparator").GetFont(), nullptr);
  // Passing over the controls without a font must not leave an error in the log either.
  EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{});
  form->Unload();
}

TEST_F(DialogHelpersTest, TheInputBoxAppliesTheFontRuleWhenItLoads) {
  // Must live until ShowInputBox returns, because the form loads, and takes its font, inside that
  // call.
  const ole::LocaleScope korean(LocaleOf(1042));
  driver->OnForm("dlgInputBox", [](forms::Form& form) {
    EXPECT_EQ(form.Get<forms::TextBox>("txtInput").GetFont()->name, "\xEA\xB5\xB4\xEB\xA6\xBC");
    EXPECT_EQ(form.GetFont().charset, 129);
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(Part().ShowInputBox("Name:"), "");
}

// Starting a project needs the project fixture with its home folder, not the library's own
// fixture.
class NewProjectFontTest : public testsupport::ProjectFixture {};

TEST_F(NewProjectFontTest, TheNewProjectDialogAppliesTheFontRuleWhenItLoads) {
  const ole::LocaleScope japanese(LocaleOf(1041));
  const std::string file = (home.Path() / "Plant" / "Plant.kxd").string();
  driver->OnForm("dlgNewProject", [file](forms::Form& form) {
    EXPECT_EQ(form.GetFont().name, kGothic);
    EXPECT_EQ(form.Get<forms::TextBox>("txtFile").GetFont()->name, kGothic);
    EXPECT_EQ(form.Get<forms::CommandButton>("cmdOK").GetFont()->size, 9);
    // The file has to be filled in for OK to complete the command, whose result is checked as
    // "True" below.
    form.Get<forms::TextBox>("txtFile").UserReplace(file);
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(StartNew(), "True");
}

}  // namespace
}  // namespace formbay::test
