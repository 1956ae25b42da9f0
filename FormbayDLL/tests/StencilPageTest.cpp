// The wizard's stencil page through the command client, its pages answered
// by the scripted driver: the refusals of an empty or unfit choice, the
// default project's question, read-only documents, a document that cannot
// be found, what WizardDocuments records, Browse, and when the lists are
// filled again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <ostream>

#include "Automation/Dictionary.h"
#include "FormbayDLL/Wizard/frm4Stencil.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloWindow.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using forms::ComboBox;
using forms::CommandButton;
using forms::Form;
using forms::OptionButton;
using forms::TextBox;

// Which wording appears depends on what the page offers: with no stencil open only a file can be
// named, an open stencil adds the drop-down, and a run that reassigns datasheets adds the
// drawings.
constexpr const char* kChooseStencil =
    "Please choose a stencil from the drop-down, enter a filename or choose Browse to pick a stencil file.";
constexpr const char* kEnterFile = "Please enter a filename or choose Browse to pick a stencil file.";
constexpr const char* kChooseDrawing =
    "Please choose a stencil or drawing from the drop-downs, enter a stencil filename or choose Browse to "
    "pick a stencil file.";
constexpr const char* kNotTavlo = "The filename you have chosen is not a valid Tavlo file.";
constexpr const char* kReadOnly = "This file is marked Read-Only. It cannot be modified.";
// A description of the error follows this beginning, so the tests look for this part and not for
// the whole message.
constexpr const char* kPickFailed = "Error in PickStencil: ";
constexpr const char* kDefaultStencil = "You have selected one of Tavlo's original stencils to modify.";

// A test queues handlers for the displays of the pages and then calls RunWizard, which shows them.
// Checks on the state of a shown page stand inside the handlers, since the end of a run empties
// part of it. RunWizard(true) converts a stencil, RunWizard(false) reassigns datasheets.
class StencilPageTest : public WizardFixture {
 protected:
  // Pages 1 and 2 go on to the stencil page each time they are shown.
  void SetUp() override {
    WizardFixture::SetUp();
    NextToStencilPage(true, true);
  }
  // Each display of the stencil page, in turn, handled by one of these;
  // a display left open ends the run as Cancel.
  void OnStencilPage(std::vector<std::function<void(frm4Stencil&)>> displays) {
    // Each handler is copied into its script, because `displays` is gone when this function
    // returns and the pages are shown only later.
    for (auto& display : displays)
      OnPage("frm4Stencil", [display](Form& f) {
        display(dynamic_cast<frm4Stencil&>(f));
        // A page the display left open ends the run as Cancel does.
        if (f.Visible()) f.Get<CommandButton>("cmdCancel").UserClick();
      });
  }
  static void Next(Form& page) { page.Get<CommandButton>("cmdNext").UserClick(); }
  // The page went on: it is hidden and answered the types page.
  static bool WentOn(const frm4Stencil& page) { return page.NextPage == 5; }
  // A stencil file of its own in a folder, not open in the host: a copy
  // of the installed valves.
  std::string StencilFile(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    const fs::path path = folder / name;
    // A copy can be closed, marked read-only or put into the default project without touching the
    // installed stencil.
    fs::copy_file(Solution() / "Stencils" / "Kesmar Valves.kxs", path, fs::copy_options::overwrite_existing);
    return path.string();
  }
  // A drawing of the project, saved and listed as saved, closed again unless kept open.
  std::string ProjectDrawing(const std::string& name, bool keepOpen) {
    ActiveDrawing(name + ".kxd");
    const std::string path = Folder() + name + ".kxd";
    project->Documents().SetSaved(name + ".kxd", true);
    if (!keepOpen) host->Documents()->Item(ole::Variant(path))->Close();
    return path;
  }
  bool IsOpen(const std::string& path) const {
    // Item throws for a document that is not open, so the exception is the answer no.
    try {
      host->Documents()->Item(ole::Variant(path));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  std::vector<std::string> Firsts(std::size_t length) const {
    std::vector<std::string> cut;
    // Messages with a variable ending can then be compared as a list, which also checks how many
    // came and in what order.
    for (const std::string& text : Shown()) cut.push_back(text.substr(0, length));
    return cut;
  }
};

// ---- refusals of an empty choice

struct EmptyCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  bool conversion;
  bool stencilOpen;            // a stencil is open in the host
  std::int16_t option;         // chosen before Next
  const char* message;
};

// gtest finds this through the type's namespace and prints the case by name instead of by its
// bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyChoiceTest : public StencilPageTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyChoiceTest, NextWithNothingChosenSaysWhatToChooseAndStays) {
  const EmptyCase& c = GetParam();
  // Closed first, so that `stencilOpen` alone decides whether the page has a stencil to offer.
  stencil->Close();  // the fixture's own
  if (c.stencilOpen) Installed("Kesmar Valves");
  bool offered = true;
  // Starts at the value the check refuses, so a stencil page that never comes up fails the test.
  bool wentOn = true;
  OnStencilPage({[&](frm4Stencil& page) {
    offered = page.Get<OptionButton>("optStencil", 0).Enabled();
    page.Get<OptionButton>("optStencil", c.option).UserClick();
    Next(page);
    wentOn = WentOn(page);
    EXPECT_EQ(wizard->State().Stencil.SourceDocument, nullptr);
    EXPECT_TRUE(wizard->State().Source.SourceChanged);
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(c.conversion));
  EXPECT_FALSE(wentOn);
  EXPECT_EQ(offered, c.stencilOpen);
  EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
}

// The message follows what is open and not the option alone: option 1 gives kEnterFile without an
// open stencil but kChooseStencil with one. Option 2, the drawings, is tried in a reassigning run,
// since a conversion hides it.
INSTANTIATE_TEST_SUITE_P(
    Choices, EmptyChoiceTest,
    ::testing::Values(EmptyCase{"NoStencilOpen", true, false, 1, kEnterFile},
                      EmptyCase{"StencilsOpenAndTheFileOptionChosen", true, true, 1, kChooseStencil},
                      EmptyCase{"NoStencilChosenFromTheList", true, true, 0, kChooseStencil},
                      EmptyCase{"NoDrawingChosen", false, true, 2, kChooseDrawing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StencilPageTest, WithoutOpenStencilsTheFileOptionIsChosen) {
  stencil->Close();
  OnStencilPage({[&](frm4Stencil& page) {
    EXPECT_FALSE(page.Get<OptionButton>("optStencil", 0).Enabled());
    EXPECT_TRUE(page.Get<OptionButton>("optStencil", 1).Value());
    EXPECT_FALSE(page.Get<OptionButton>("optStencil", 2).Visible());
  }});
  EXPECT_TRUE(RunWizard(true));
}

// ---- the file name's extension

TEST_F(StencilPageTest, OnlyAKxExtensionPassesTheNameTest) {
  struct Case {
    const char* file;
    bool passes;  // then the host is asked to open it
  };
  // None of these files exists, so passing means only that the host is asked to open it. Capitals
  // do not count, so ".KXS" passes, while "xs" has no extension at all and is refused before the
  // host is asked.
  for (const Case& c : {Case{"/nowhere/Pumps.kxd", true}, Case{"/nowhere/Pumps.kxt", true},
                        Case{"/nowhere/Pumps.KXS", true}, Case{"/nowhere/Pumps.txt", false}, Case{"xs", false}}) {
    SCOPED_TRACE(c.file);
    OnStencilPage({[&](frm4Stencil& page) {
      page.Get<TextBox>("txtFileList").UserReplace(c.file);
      Next(page);
    }});
    // Calls and messages of the previous case must go, or its opening would count for this one.
    ForgetCalls();
    ForgetMessages();
    EXPECT_TRUE(RunWizard(true));
    const std::vector<std::string> shown = Shown();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), std::string(kNotTavlo)) == shown.end(), c.passes);
    EXPECT_EQ(CallsOf("TavloDocuments.OpenWithFlags").empty(), !c.passes);
  }
}

TEST_F(StencilPageTest, AFileTheHostCannotReadGivesItsDescription) {
  const fs::path folder = home.Path() / "damaged";
  fs::create_directories(folder);
  const std::string path = (folder / "Broken.kxs").string();
  {
    // The block closes the stream, so that the text is on disk before the host reads the file.
    std::ofstream out(path);
    out << "not a document";
  }
  OnStencilPage({[&](frm4Stencil& page) {
    page.Get<TextBox>("txtFileList").UserReplace(path);
    Next(page);
    EXPECT_FALSE(WentOn(page));
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(true));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find(kPickFailed), std::string::npos);
  EXPECT_NE(Shown()[0].find("is damaged"), std::string::npos) << Shown()[0];
  // A file that could not be opened leaves no entry among the wizard's documents.
  EXPECT_EQ(wizard->State().Stencil.WizardDocuments.Count(), 0);
}

// ---- the default project's stencils

TEST_F(StencilPageTest, AStencilOfTheDefaultProjectIsChangedOnlyAfterYes) {
  const std::string path = StencilFile(project->DefaultProjectPath(), "Shared.kxs");
  struct Case {
    std::int32_t answer;
    bool goesOn;
  };
  // The numbers are message box results: 7 is No, 2 is Cancel and 6 is Yes. Only Yes sets
  // SourceDocument and goes on.
  for (const Case& c : {Case{7, false}, Case{2, false}, Case{6, true}}) {
    SCOPED_TRACE(c.answer);
    driver->OnMessage(kDefaultStencil, c.answer);
    bool wentOn = false;
    OnStencilPage({[&](frm4Stencil& page) {
      page.Get<TextBox>("txtFileList").UserReplace(path);
      Next(page);
      wentOn = WentOn(page);
      EXPECT_EQ(wizard->State().Stencil.SourceDocument != nullptr, c.goesOn);
    }});
    ForgetMessages();
    EXPECT_TRUE(RunWizard(false));
    EXPECT_EQ(wentOn, c.goesOn);
    EXPECT_EQ(Firsts(std::string(kDefaultStencil).size()), std::vector<std::string>{kDefaultStencil});
  }
}

TEST_F(StencilPageTest, TheDefaultProjectQuestionComesAgainOnTheNextNext) {
  const std::string path = StencilFile(project->DefaultProjectPath(), "Shared.kxs");
  host->Documents()->OpenWithFlags(path, 0);  // the user's, so Back leaves it open
  // The question comes once for each Next, so this one answer has to serve more than one message.
  driver->OnMessage(kDefaultStencil, 6).Always();
  OnStencilPage({[&](frm4Stencil& page) {
                   PickOpenStencil(page, "Shared.kxs");
                   Next(page);
                 },
                 [&](frm4Stencil& page) {
                   // The user's stencil has stayed open, so the source counts as unchanged; even
                   // so Next asks again.
                   EXPECT_FALSE(wizard->State().Source.SourceChanged);
                   Next(page);
                   EXPECT_TRUE(WentOn(page));
                 }});
  OnPage("frm5Datasheets", [](Form& f) { f.Get<CommandButton>("cmdBack").UserClick(); });
  ForgetMessages();
  EXPECT_TRUE(RunWizard(false));
  EXPECT_EQ(Firsts(std::string(kDefaultStencil).size()),
            (std::vector<std::string>{kDefaultStencil, kDefaultStencil}));
}

TEST_F(StencilPageTest, TheSameDocumentPickedTwiceIsRecordedOnce) {
  const std::string path = StencilFile(project->DefaultProjectPath(), "Shared.kxs");
  // Used up in turn: the first Next is answered No and the page stays, the second Yes and it goes
  // on.
  driver->OnMessage(kDefaultStencil, 7);
  driver->OnMessage(kDefaultStencil, 6);
  OnStencilPage({[&](frm4Stencil& page) {
    page.Get<TextBox>("txtFileList").UserReplace(path);
    Next(page);
    EXPECT_FALSE(WentOn(page));
    Next(page);
    EXPECT_TRUE(WentOn(page));
    const WizardState& s = wizard->State();
    // Entries go by path, so the second pick must not add another for the file already picked.
    EXPECT_EQ(s.Stencil.WizardDocuments.Count(), 1);
    EXPECT_EQ(s.Stencil.WizardDocuments.Item(ole::Variant(path)).ToInt32(), 4);  // opened by the Assign Datasheets Wizard
    EXPECT_TRUE(s.Stencil.UserDocuments.empty());
  }});
  EXPECT_TRUE(RunWizard(false));
}

// ---- what WizardDocuments records

TEST_F(StencilPageTest, TheDocumentsPickedAreRecordedByWhoOpenedThem) {
  struct Case {
    const char* name;
    bool conversion;
    bool file;  // a stencil file, else the open stencil
    std::int32_t code;  // 0: not recorded
  };
  // The code tells both who opened the document and the kind of run: 1 for the user's stencil
  // being reassigned, 3 and 4 for a file the wizard opened to convert or to reassign. The user's
  // stencil in a conversion gets no entry, which the table marks with 0.
  for (const Case& c : {Case{"an open stencil, converted", true, false, 0},
                        Case{"an open stencil, reassigned", false, false, 1},
                        Case{"a stencil file, converted", true, true, 3},
                        Case{"a stencil file, reassigned", false, true, 4}}) {
    SCOPED_TRACE(c.name);
    // The case name gives each file a path of its own, so a document from an earlier run is not
    // taken for this one's.
    const std::string path = StencilFile(home.Path() / "files", std::string(c.name) + ".kxs");
    if (!c.file) host->Documents()->OpenWithFlags(path, 0);
    OnStencilPage({[&](frm4Stencil& page) {
      if (c.file)
        page.Get<TextBox>("txtFileList").UserReplace(path);
      else
        PickOpenStencil(page, std::string(c.name) + ".kxs");
      Next(page);
      EXPECT_TRUE(WentOn(page));
      const WizardState& s = wizard->State();
      // ASSERT ends this handler only, not the test, but it keeps the next line from using a null
      // document.
      ASSERT_NE(s.Stencil.SourceDocument, nullptr);
      EXPECT_EQ(s.Stencil.SourceDocument->FilePath(), path);
      EXPECT_EQ(s.Source.SourceKind, kCWSourceStencil);
      EXPECT_EQ(s.Stencil.WizardDocuments.Count(), c.code == 0 ? 0 : 1);
      if (c.code != 0) {
        EXPECT_EQ(s.Stencil.WizardDocuments.Item(ole::Variant(path)).ToInt32(), c.code);
      }
      EXPECT_EQ(s.Stencil.UserDocuments.contains(path), !c.file);
    }});
    EXPECT_TRUE(RunWizard(c.conversion));
  }
}

TEST_F(StencilPageTest, AProjectDrawingKeepsTheWindowThePageGotAndWhetherItMadeIt) {
  // The drawing is recorded with 5 either way; what differs is the window. An open drawing's
  // window was there before, so `made` is false; a closed one gets a window from the page and
  // `made` is true.
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open in its own window" : "not open");
    const std::string name = open ? "Unit 1" : "Unit 2";
    const std::string path = ProjectDrawing(name, open);
    OnStencilPage({[&](frm4Stencil& page) {
      page.Get<ComboBox>("cmbDrawingList").UserPick(name + ".kxd");
      Next(page);
      EXPECT_TRUE(WentOn(page));
      const WizardState& s = wizard->State();
      EXPECT_EQ(s.Source.SourceKind, kCWSourceDrawing);
      EXPECT_EQ(page.ChosenDocument, path);
      EXPECT_EQ(s.Stencil.WizardDocuments.Item(ole::Variant(path)).ToInt32(), 5);
      const auto window = s.Stencil.DrawingWindows.find(path);
      ASSERT_NE(window, s.Stencil.DrawingWindows.end());
      EXPECT_EQ(window->second.made, !open);
      EXPECT_EQ(window->second.window->Document()->FilePath(), path);
      EXPECT_EQ(s.Stencil.UserDocuments.contains(path), open);
    }});
    EXPECT_TRUE(RunWizard(false));
  }
}

TEST_F(StencilPageTest, ADrawingThePageCannotFindInTheProjectIsRefused) {
  ProjectDrawing("Unit 1", false);
  OnStencilPage({[&](frm4Stencil& page) {
    page.Get<ComboBox>("cmbDrawingList").UserPick("Unit 1.kxd");
    // Taken out between the pick and Next: the page still has the name, but the project has no
    // path for it any more.
    project->RemoveDocument(Folder() + "Unit 1.kxd");
    Next(page);
    EXPECT_FALSE(WentOn(page));
    EXPECT_EQ(wizard->State().Stencil.SourceDocument, nullptr);
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(false));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Error reading file path for drawing from database."});
}

// ---- read-only documents

TEST_F(StencilPageTest, AReadOnlyDocumentTheProjectListsAsSavedIsRefused) {
  struct Case {
    const char* name;
    bool listed;
    bool userHadItOpen;
    bool refused;
  };
  // Being read-only is not enough for a refusal: the stencil outside the project goes on, while
  // the listed drawings are refused whether or not they were open.
  for (const Case& c : {Case{"a stencil file outside the project", false, false, false},
                        Case{"a drawing of the project", true, false, true},
                        Case{"a drawing of the project the user has open", true, true, true}}) {
    SCOPED_TRACE(c.name);
    // Static, so the number runs on from case to case and no two share a document: Unit 1, Unit 2,
    // Unit 3.
    static int made = 0;
    const std::string name = "Unit " + std::to_string(++made);
    const std::string path = c.listed ? ProjectDrawing(name, c.userHadItOpen)
                                      : StencilFile(home.Path() / "readonly", name + ".kxs");
    // The mark comes after the file has been saved or copied, since writing to a read-only file
    // would fail.
    Part().FileSystem().SetReadOnly(path, true);
    bool wentOn = false;
    OnStencilPage({[&](frm4Stencil& page) {
      if (c.listed)
        page.Get<ComboBox>("cmbDrawingList").UserPick(name + ".kxd");
      else
        page.Get<TextBox>("txtFileList").UserReplace(path);
      Next(page);
      wentOn = WentOn(page);
      EXPECT_EQ(wizard->State().Stencil.SourceDocument == nullptr, c.refused);
      // A refused document goes again, unless the user had it open.
      if (c.refused) {
        EXPECT_EQ(IsOpen(path), c.userHadItOpen);
      }
    }});
    ForgetMessages();
    EXPECT_TRUE(RunWizard(false));
    Part().FileSystem().SetReadOnly(path, false);
    EXPECT_EQ(wentOn, !c.refused);
    EXPECT_EQ(Shown(), c.refused ? std::vector<std::string>{kReadOnly} : std::vector<std::string>{});
  }
}

// ---- a document that can no longer be found

TEST_F(StencilPageTest, AnOpenStencilClosedMeanwhileIsReportedAndLeavesNoSource) {
  const auto gone = host->Documents()->Add("kxs");
  gone->Masters()->Add("Tank");
  const std::string name = gone->Name();
  // A source is set beforehand because an unset one would make the null check below pass even if
  // Next cleared nothing.
  prepare = [this](WizardState& s) { s.Stencil.SourceDocument = stencil; };  // an earlier pick
  OnStencilPage({[&](frm4Stencil& page) {
    PickOpenStencil(page, name);
    // Closed between the pick and Next: the page still has the name, the host no longer has the
    // document.
    gone->Close();
    Next(page);
    EXPECT_FALSE(WentOn(page));
    EXPECT_EQ(wizard->State().Stencil.SourceDocument, nullptr);
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(true));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].substr(0, std::string(kPickFailed).size()), kPickFailed);
}

// ---- Browse

TEST_F(StencilPageTest, BrowseAsksForAnExistingStencilFileAndCancelChangesNothing) {
  const std::string path = StencilFile(home.Path() / "browse", "Pumps.kxs");
  std::vector<forms::FileDialogRequest> asked;
  // The two dialogs are scripted in order: the first gives the file, the second is cancelled. The
  // requests are kept for the checks after the run.
  driver->OnFileDialog("", [&](const forms::FileDialogRequest& r) {
    asked.push_back(r);
    return forms::FileDialogAnswer::Files({path});
  });
  driver->OnFileDialog("", [&](const forms::FileDialogRequest& r) {
    asked.push_back(r);
    return forms::FileDialogAnswer::Cancel();
  });
  OnStencilPage({[&](frm4Stencil& page) {
    page.Get<CommandButton>("cmdBrowse").UserClick();
    EXPECT_TRUE(page.Get<OptionButton>("optStencil", 1).Value());
    EXPECT_EQ(page.Get<TextBox>("txtFileList").Text(), "Pumps.kxs");
    EXPECT_EQ(wizard->State().Files.SourceFile, path);
    // The text box shows only the file name, while SourceFile holds the whole path. The name was
    // not typed, so Next has to open SourceFile and not the bare "Pumps.kxs", which says nothing
    // of the folder.
    EXPECT_FALSE(page.FileListTyped);
    page.Get<CommandButton>("cmdBrowse").UserClick();
    EXPECT_EQ(page.Get<TextBox>("txtFileList").Text(), "Pumps.kxs");
    EXPECT_EQ(wizard->State().Files.SourceFile, path);
    EXPECT_FALSE(page.FileListTyped);
    Next(page);
    EXPECT_TRUE(WentOn(page));
    EXPECT_EQ(wizard->State().Stencil.SourceDocument->FilePath(), path);
  }});
  EXPECT_TRUE(RunWizard(true));
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& request : asked) {
    EXPECT_EQ(request.flags, 0x81004);
    EXPECT_EQ(request.filter, "Stencil Files (*.kxs)|*.kxs");
    EXPECT_EQ(request.title, "Convert Tavlo Stencil");
  }
  EXPECT_EQ(asked[0].initDir, "");
  // The second dialog starts in the folder of the file browsed before; the first has none to start
  // from.
  EXPECT_EQ(asked[1].initDir, Part().FileSystem().GetParentFolderName(path));
}

TEST_F(StencilPageTest, TypingAfterBrowseReplacesTheBrowsedFile) {
  const std::string browsed = StencilFile(home.Path() / "browse", "Pumps.kxs");
  driver->OnFileDialog("", forms::FileDialogAnswer::Files({browsed}));
  OnStencilPage({[&](frm4Stencil& page) {
    page.Get<CommandButton>("cmdBrowse").UserClick();
    // Typing must drop the browsed path: Pumps.kxs exists and would go on without a message,
    // whereas the typed path does not exist and brings the error checked below.
    page.Get<TextBox>("txtFileList").UserReplace("/nowhere/Other.kxs");
    Next(page);
  }});
  ForgetMessages();
  EXPECT_TRUE(RunWizard(true));
  EXPECT_EQ(wizard->State().Files.SourceFile, "");  // the end of the run empties it
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].substr(0, std::string(kPickFailed).size()), kPickFailed);
}

// ---- when the lists are filled

TEST_F(StencilPageTest, TheListsAreFilledAgainAfterPageTwoAndKeptAfterPageFive) {
  Installed("Kesmar Valves");
  PlainMaster("Box");
  const std::string mine = stencil->Name();
  // Three displays in one run: the first goes on to page 5, the second comes from its Back, and
  // the third after another Back and page 2, which the script of SetUp answers by itself.
  OnStencilPage({[&](frm4Stencil& page) {
                   PickOpenStencil(page, mine);
                   Next(page);
                 },
                 [&](frm4Stencil& page) {
                   // Back from page 5: as the user left it.
                   EXPECT_EQ(page.Get<ComboBox>("cmbStencilList").Text(), mine);
                   page.Get<CommandButton>("cmdBack").UserClick();
                 },
                 [&](frm4Stencil& page) {
                   // Through page 2 again: filled anew, nothing chosen.
                   EXPECT_EQ(page.Get<ComboBox>("cmbStencilList").Text(), "");
                   EXPECT_TRUE(page.Get<OptionButton>("optStencil", 0).Value());
                 }});
  OnPage("frm5Datasheets", [](Form& f) { f.Get<CommandButton>("cmdBack").UserClick(); });
  EXPECT_TRUE(RunWizard(true));
  // Page 5 is missing since Back left it, and pages 2 and 4 stand only once though shown again.
  EXPECT_EQ(wizard->VisitedPages(), "124");
}

TEST_F(StencilPageTest, BackFromPageFiveThenNextReadsTheMastersAgain) {
  const std::string path = StencilFile(home.Path() / "again", "Tanks.kxs");
  std::vector<std::vector<std::string>> grids;
  OnStencilPage({[&](frm4Stencil& page) {
                   page.Get<TextBox>("txtFileList").UserReplace(path);
                   Next(page);
                 },
                 [&](frm4Stencil& page) {
                   // Back closed the stencil the wizard opened: the next Next picks it again.
                   EXPECT_FALSE(IsOpen(path));
                   // Unlike a stencil the user had open, this one was closed by Back, so the
                   // source counts as changed and has to be opened and read again.
                   EXPECT_TRUE(wizard->State().Source.SourceChanged);
                   Next(page);
                   EXPECT_TRUE(WentOn(page));
                 }});
  // Two scripts for page 5, used in turn: the first visit goes back, the second ends the run.
  OnPage("frm5Datasheets", [&](Form& f) {
    grids.push_back(GridRows(f));
    f.Get<CommandButton>("cmdBack").UserClick();
  });
  OnPage("frm5Datasheets", [&](Form& f) {
    grids.push_back(GridRows(f));
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_TRUE(RunWizard(true));
  ASSERT_EQ(grids.size(), 2u);
  // Two empty grids would be equal too, so the first must have rows.
  EXPECT_FALSE(grids[0].empty());
  EXPECT_EQ(grids[1], grids[0]);
}

}  // namespace
}  // namespace formbay::test
