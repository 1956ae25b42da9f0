// The CAD files page and the CAD import through the command client: the
// file list typed or browsed, the type and scale checks, the units, and the
// import of the files ezdxf wrote at build time by the platform's own CAD
// converter (loaded as the system loads it); a scripted converter stands in
// for a reader of the other CAD family, which the platform does not have.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "Automation/AutomationError.h"
#include "Automation/ClassRegistry.h"
#include "Automation/Locale.h"
#include "FormbayDLL/Wizard/frm3Files.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::Form;
using forms::TextBox;
using Texts = std::vector<std::string>;

// The library's path comes from the build; the second text names the entry point through which it
// registers its classes.
const ole::LibraryEntry kCadLibrary{KESMAR_CAD_LIBRARY, "CadRegisterClasses"};

std::string Fixture(const std::string& name) { return std::string(KESMAR_DXF_FIXTURES) + "/" + name; }

// What a person does on a page before the page ends.
using Act = std::function<void(Form&)>;

// The button is looked up when the act runs, not here. Only the pointer is captured, so the name
// must outlive the act, as a string literal does.
Act Click(const char* button) {
  return [button](Form& f) { f.Get<CommandButton>(button).UserClick(); };
}
// Page 2: the CAD option, then Next.
Act ChooseCad() {
  return [](Form& f) {
    f.Get<forms::OptionButton>("optSource", 0).UserClick();
    f.Get<CommandButton>("cmdNext").UserClick();
  };
}
// Page 3: the file list typed over the box (unless none), the scale typed
// (unless none), a unit chosen (unless -1), then Next.
using Typed = std::optional<std::string>;
// An empty text and no text differ: "" clears the box, while nullopt leaves it as the page filled
// it. The unit is the index in the drop-down list, counted from 0. Everything is captured by copy
// because the act runs long after this call returns.
Act Enter(Typed files, Typed scale = {}, std::int16_t unit = -1) {
  return [=](Form& f) {
    if (files) f.Get<TextBox>("txtFileList").UserReplace(*files);
    if (scale) f.Get<TextBox>("txtScale").UserReplace(*scale);
    if (unit >= 0) f.Get<forms::ComboBox>("cboUnits").UserPick(unit);
    f.Get<CommandButton>("cmdNext").UserClick();
  };
}
// One act after the other in one display: a page that shows a message on
// Next stays on screen for the next act.
Act Then(Act first, Act second) {
  return [=](Form& f) {
    first(f);
    second(f);
  };
}
// The icon of a message box asked.
std::int32_t IconOf(const forms::MessageBoxRequest& request) { return request.style & 0xF0; }

// A CAD converter of the other family (DGN and CEL files), which answers
// every role the import calls by name: converter, drawing, its blocks and
// each block. Its blocks "Cell 1" and "Cell 2" become masters of the active
// window's document; after the first it leaves two blank masters one after
// the other and one whose key name merely contains the blank name. It notes
// the host's import setting and the solution's scope depth while a file is
// open.
class OtherFamilyConverter : public ole::Dispatchable<OtherFamilyConverter> {
 public:
  OtherFamilyConverter(std::shared_ptr<tavlo::TavloApplication> host, std::shared_ptr<corva::CCommandHandler> handler)
      : host_(std::move(host)), handler_(std::move(handler)) {}
  std::string TypeName() const override { return "OtherFamilyConverter"; }

  // Static because the class registry makes the converter and the test never holds the object.
  // Empty means that Open has not run, so a comparison with a value also proves that a file was
  // opened.
  static std::optional<std::int32_t> importSetting;
  static std::optional<std::int16_t> scopeDepth;

  // One object plays all four roles: Open, Blocks and Item each return this same converter, and
  // the import's next call by name lands here again.
  static void BuildDispatchTable(ole::DispatchTable<OtherFamilyConverter>& t) {
    using V = ole::Variant;
    using A = std::span<V>;
    using C = OtherFamilyConverter;
    // The answer goes back through the second argument, not the return value: true for 2, false
    // for any other number.
    t.Method("Supports", [](C&, A a) {
      a[1] = V(a[0].ToInt32() == 2);
      return V();
    });
    t.Method("Reset", [](C&, A) { return V(); });
    // Reads nothing from disk, so a path need not exist. The host's setting and the scope depth
    // are noted here because this is the moment at which the import must have changed both.
    t.Method("Open", [](C& c, A a) {
      c.file_ = a[0].ToString();
      importSetting = c.host_->ImportSetting;
      scopeDepth = c.handler_->ScopeDepth();
      return V(c.shared_from_this());
    });
    // The import may set these three; the values are accepted and dropped.
    for (const char* name : {"Mode", "Units", "Scale"})
      t.Property(name, [](C&, A) { return V(); }, [](C&, A, const V&) {});
    t.Property("Blocks", [](C& c, A) { return V(c.shared_from_this()); });
    t.Property("Count", [](C&, A) { return V(std::int32_t{2}); });
    // Remembers the number for AsMaster. Since each block is the same object, a block has to be
    // turned into a master before the next one is asked for.
    t.Property("Item", ole::ArgCount{1}, [](C& c, A a) {
      c.block_ = a[0].ToInt32();
      return V(c.shared_from_this());
    });
    // Draws into the document of the active window, so the import must have its new stencil's
    // window active by now. The master is handed back through the first argument.
    t.Method("AsMaster", [](C& c, A a) {
      const auto document = c.host_->ActiveWindow()->Document();
      const auto make = [&](const std::string& name) {
        const auto master = document->Masters()->Add(name);
        master->Drawing()->DrawRectangle(0, 0, 1, 1);
        return master;
      };
      const auto master = make("Cell " + std::to_string(c.block_));
      // Two blank masters in a row catch a deletion loop that skips the neighbour of a master it
      // has just removed. The third name catches a comparison that looks for the blank name
      // anywhere in the text instead of at its start.
      if (c.block_ == 1)
        for (const char* leftover : {"DGNConvertBlankMaster", "DGNConvertBlankMaster.2", "Old DGNConvertBlankMaster"})
          make(leftover);
      a[0] = V(master);
      return V();
    });
    // Gives 2 both as the result and in the first argument when there is one, so either way of
    // asking gets the same answer.
    t.Property("Format", [](C&, A a) {
      if (!a.empty()) a[0] = V(std::int32_t{2});
      return V(std::int32_t{2});
    });
    t.Property("FileName", [](C& c, A) { return V(c.file_); });
  }

 private:
  std::shared_ptr<tavlo::TavloApplication> host_;
  std::shared_ptr<corva::CCommandHandler> handler_;
  std::string file_;
  std::int32_t block_ = 0;
};
std::optional<std::int32_t> OtherFamilyConverter::importSetting;
std::optional<std::int16_t> OtherFamilyConverter::scopeDepth;

// Runs the whole wizard against a scripted user. A test registers a converter, queues one act per
// page display with Script or ScriptFromPageThree, and then calls Run; checks on live pages sit
// inside the acts, and checks on the outcome follow Run.
class CadImportTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // The converter finds the session's host where the core finds it.
    ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", host);
    // Set to 7, not 0, because the import turns the setting to 0 while it reads: only a different
    // starting value lets Run see that it was put back.
    host->ImportSetting = kImportSetting;
    depth_ = handler->ScopeDepth();
  }
  // The registry is one instance for the whole process, so a converter or host left in it would
  // reach the next test. The entries go before the base fixture is torn down, since they refer to
  // its host and handler.
  void TearDown() override {
    ole::ClassRegistry::Instance().Unregister(CConversionWizard::kCadConverter);
    ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application");
    WizardFixture::TearDown();
  }

  // The platform's CAD converter under the wizard's ProgID, from its library.
  void UsePlatformConverter() {
    // Taken by value because each entry is moved into the registry, which then creates the
    // converter under the ProgID the wizard asks for.
    for (ole::ClassInfo info : ole::ClassRegistry::Instance().LibraryClasses(kCadLibrary))
      ole::ClassRegistry::Instance().Register(std::move(info));
  }
  void UseOtherFamilyConverter() {
    // The factory captures the fixture itself, so the entry must not outlive it; TearDown removes
    // it.
    ole::ClassRegistry::Instance().Register(
        {CConversionWizard::kCadConverter, {}, "other-family CAD converter",
         [this] { return std::make_shared<OtherFamilyConverter>(host, handler); }});
  }

  // Answers each page display with the next act; each display is noted with
  // the pages visited then ("frm3Files 123"). Past the last act, Cancel.
  void Script(std::vector<std::pair<const char*, Act>> acts) {
    acts_.assign(acts.begin(), acts.end());
    seen.clear();
    everyPage = [this](Form& form) {
      seen.push_back(form.Name() + " " + wizard->VisitedPages());
      if (acts_.empty()) {
        // A display nobody expected is reported and then cancelled, so that the run comes to an
        // end instead of waiting for an answer.
        ADD_FAILURE() << "no act left for " << form.Name();
        form.Get<CommandButton>("cmdCancel").UserClick();
        return;
      }
      // The act is copied out and removed from the queue before it runs, so a page displayed
      // meanwhile would take the following act and not the same one again.
      auto [page, act] = acts_.front();
      acts_.pop_front();
      EXPECT_EQ(form.Name(), page);
      act(form);
    };
  }
  // Pages 1 and 2 on the way to page 3, then the acts given.
  void ScriptFromPageThree(std::vector<std::pair<const char*, Act>> acts) {
    acts.insert(acts.begin(), {{"frm1Start", Click("cmdNext")}, {"frm2Source", ChooseCad()}});
    Script(std::move(acts));
  }
  // Runs the Shape Conversion Wizard; the host's import setting and the
  // solution's scope depth are as before, whatever the run did.
  void Run() {
    // Messages of earlier runs are dropped first, so Shown() afterwards lists this run's only;
    // several tests call Run in a loop. RunWizard is expected to return true even though these
    // scripts end with Cancel.
    ForgetMessages();
    EXPECT_TRUE(RunWizard(true));
    EXPECT_EQ(host->ImportSetting, kImportSetting);
    EXPECT_EQ(handler->ScopeDepth(), depth_);
  }
  WizardState& State() const { return wizard->State(); }
  Texts ShapeNames() const {
    Texts names;
    for (const auto& cw : *State().Model.WizardShapes) names.push_back(cw->Name);
    return names;
  }
  // The end-action code the run gave a document.
  std::optional<std::int16_t> EndCode(const tavlo::TavloDocument& document) const {
    // Codes are stored under the document's file path. No entry gives nullopt, which keeps "never
    // registered" apart from a code of 0.
    const ole::Variant* code = State().Stencil.WizardDocuments.Find(document.FilePath());
    if (!code) return std::nullopt;
    return code->ToInt16();
  }
  std::size_t Documents() const { return host->DocumentList().size(); }

  static constexpr std::int32_t kImportSetting = 7;
  std::vector<std::string> seen;

 private:
  std::deque<std::pair<const char*, Act>> acts_;
  std::int16_t depth_ = 0;
};

// ---- the file list

struct ParseCase {
  const char* name;
  std::string text;
  bool fromDialog;
  std::string sourceFile;
  Texts fileNames;
  std::string shown;  // from the dialog and for one item
  Texts paths;        // what the import opens
};

TEST_F(CadImportTest, TheFileListIsParsedIntoTheFormTheImportSplits) {
  // The dialog's texts hold NUL characters, so their length is passed explicitly; built from the
  // bare literal, the string would stop at the first NUL. "/blocks" and three names of five
  // characters, with three separators, make 7 + 3 * 5 + 3 = 25.
  const ParseCase cases[] = {
      {"typed", "/blocks/valve.dwg,pump.dxf", false, "/blocks?valve.dwg?pump.dxf", {"valve.dwg", "pump.dxf"}, "",
       {"/blocks/valve.dwg", "/blocks/pump.dxf"}},
      {"a blank after the comma stays", "/blocks/valve.dwg, pump.dxf", false, "/blocks?valve.dwg? pump.dxf",
       {"valve.dwg", " pump.dxf"}, "", {"/blocks/valve.dwg", "/blocks/ pump.dxf"}},
      {"an empty item stays", "/b/a.dxf,,c.dxf", false, "/b?a.dxf??c.dxf", {"a.dxf", "", "c.dxf"}, "",
       {"/b/a.dxf", "/b/", "/b/c.dxf"}},
      {"one path", "/blocks/valve.dwg", false, "/blocks/valve.dwg", {"/blocks/valve.dwg"}, "/blocks/valve.dwg",
       {"/blocks/valve.dwg"}},
      {"in the root folder", "/valve.dwg,pump.dxf", false, "/?valve.dwg?pump.dxf", {"valve.dwg", "pump.dxf"}, "",
       {"/valve.dwg", "/pump.dxf"}},
      {"bare names stay bare", "valve.dwg,pump.dxf", false, "?valve.dwg?pump.dxf", {"valve.dwg", "pump.dxf"}, "",
       {"valve.dwg", "pump.dxf"}},
      {"nothing typed", "", false, "", {}, "", {""}},
      {"three from the dialog", std::string("/blocks\0a.dxf\0b.dwg\0c.dxf", 25), true, "/blocks?a.dxf?b.dwg?c.dxf",
       {"a.dxf", "b.dwg", "c.dxf"}, "/blocks/a.dxf,b.dwg,c.dxf", {"/blocks/a.dxf", "/blocks/b.dwg", "/blocks/c.dxf"}},
      {"two from the root folder", std::string("/\0a.dxf\0b.dxf", 13), true, "/?a.dxf?b.dxf", {"a.dxf", "b.dxf"},
       "/a.dxf,b.dxf", {"/a.dxf", "/b.dxf"}},
      {"one from the dialog", "/blocks/a,b.dxf", true, "/blocks/a,b.dxf", {"/blocks/a,b.dxf"}, "/blocks/a,b.dxf",
       {"/blocks/a,b.dxf"}},
  };
  // Each text is parsed and then split again, so the two halves are held to one format: the
  // folder, then each name after a "?". A single path has no "?" and keeps its commas when it came
  // from the dialog. Empty text parses to no names, yet splits into one empty path.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const frm3Files::FileList list = frm3Files::ParseFileList(Part(), c.text, c.fromDialog);
    EXPECT_EQ(list.sourceFile, c.sourceFile);
    EXPECT_EQ(list.fileNames, c.fileNames);
    if (!c.shown.empty()) {
      EXPECT_EQ(list.shown, c.shown);
    }
    EXPECT_EQ(CadImport::SplitFileList(list.sourceFile), c.paths);
  }
}

// A folder that already ends in a slash gets no second one, and a list without "?" is a single
// path, returned as it is.
TEST_F(CadImportTest, TheSplitAddsOneSlashBetweenTheFolderAndEachName) {
  const std::pair<const char*, Texts> cases[] = {
      {"/blocks?a.dxf?b.dxf", {"/blocks/a.dxf", "/blocks/b.dxf"}},
      {"/blocks/?a.dxf", {"/blocks/a.dxf"}},
      {"/blocks/a.dxf", {"/blocks/a.dxf"}},
  };
  for (const auto& [list, paths] : cases) EXPECT_EQ(CadImport::SplitFileList(list), paths) << list;
}

// The "?" is refused because it separates the names in SourceFile: "/b/valve.dxf,what?.dxf" would
// be stored as "/b?valve.dxf?what?.dxf" and split into three files. One bad name refuses the whole
// list. Case does not matter, and a bare ".dxf" passes because only the ending is tested.
TEST_F(CadImportTest, OnlyNamesOfTheOfferedCadTypesWithoutAQuestionMarkPass) {
  struct Case {
    const char* typed;
    bool dgn;
    bool passes;
  };
  const Case cases[] = {
      {"/b/valve.DWG", false, true},       {"/b/valve.dxf,Pump.Dxf", false, true},
      {"/b/valve.dw", false, false},       {"a.d", false, false},
      {".dxf", false, true},               {"/b/valve.dxf,a", false, false},
      {"/b/valve.dgn", false, false},      {"/b/valve.dgn", true, true},
      {"/b/cells.CEL", false, false},      {"/b/cells.CEL", true, true},
      {"/b/what?.dxf", false, false},      {"/b/valve.dxf,what?.dxf", false, false},
      {"/b?c/valve.dxf,pump.dxf", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + std::string(c.dgn ? " (DGN read)" : ""));
    EXPECT_EQ(frm3Files::CheckFileTypes(frm3Files::ParseFileList(Part(), c.typed, false), c.dgn), c.passes);
  }
}

// ---- the page

TEST_F(CadImportTest, NextKeepsThePageForAListThatCannotBeImported) {
  struct Case {
    const char* name;
    const char* typed;  // null: the box is left untouched
    const char* message;
  };
  const Case cases[] = {
      {"an empty box", "", "Please enter a filename or select a file using Browse."},
      // A stencil path the stencil page left in SourceFile is not imported.
      {"an untouched box", nullptr, "Please enter a filename or select a file using Browse."},
      {"a wrong extension", "/b/valve.dw", "The filename you have chosen is not a valid CAD file."},
      {"a question mark in a name", "/b/what?.dxf", "The filename you have chosen is not a valid CAD file."},
  };
  // With a working converter in place, a refusal can only come from the page's own checks.
  UsePlatformConverter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare = [](WizardState& s) { s.Files.SourceFile = "/project/Stencils/Symbols.kxs"; };
    // The message leaves the page on screen, so Cancel belongs to the same display as Next. That
    // is why frm3Files appears only once in the pages seen.
    ScriptFromPageThree({{"frm3Files", Then(Enter(c.typed ? Typed(c.typed) : std::nullopt), Click("cmdCancel"))}});
    const std::size_t documents = Documents();
    Run();
    EXPECT_EQ(seen, (Texts{"frm1Start 1", "frm2Source 12", "frm3Files 123"}));
    EXPECT_EQ(Shown(), Texts{c.message});
    EXPECT_EQ(IconOf(MessageBoxes().at(0)), corva::kMbInformation);
    EXPECT_EQ(Documents(), documents);  // nothing was imported
  }
}

// Covers text that is no number, an empty box, zero and a negative value, and then 0.5 written
// with either decimal separator.
TEST_F(CadImportTest, TheScaleMustBeAPositiveNumberInTheUsersFormat) {
  struct Case {
    const char* scale;
    bool comma;  // the user's decimal separator is ","
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"abc", false, "The scale must be numeric."}, {"", false, "The scale must be numeric."},
      {"0", false, "The scale must be positive."},  {"-2", false, "The scale must be positive."},
      {"0.5", false, nullptr},                      {"0,5", true, nullptr},
  };
  UsePlatformConverter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ole::Locale locale;
    if (c.comma) {
      locale.decimalSeparator = ",";
      // The thousands separator has to change as well, or "." would remain in that role's place
      // beside a decimal comma with no distinct meaning tested.
      locale.thousandSeparator = ".";
    }
    // Holds until the end of this pass of the loop, so the run and the page's reading of the scale
    // both happen under the user's format.
    ole::LocaleScope scope(locale);
    const Act enter = Enter(Fixture("pump station.dxf"), std::string(c.scale));
    if (c.message) {
      ScriptFromPageThree({{"frm3Files", Then(enter, [](Form& f) {
                              // The box was given the focus with its whole text selected.
                              const auto& box = f.Get<TextBox>("txtScale");
                              EXPECT_EQ(f.ActiveControl(), &box);
                              EXPECT_EQ(box.SelStart(), 0);
                              EXPECT_EQ(box.SelLength(), static_cast<std::int32_t>(box.Text().size()));
                              f.Get<CommandButton>("cmdCancel").UserClick();
                            })}});
    } else {
      // An accepted scale shows itself by the wizard reaching page 5; the stored number is
      // compared after the run.
      ScriptFromPageThree({{"frm3Files", enter}, {"frm5Datasheets", Click("cmdCancel")}});
    }
    Run();
    if (c.message) {
      EXPECT_EQ(Shown(), Texts{c.message});
      EXPECT_EQ(IconOf(MessageBoxes().at(0)), corva::kMbExclamation);
    } else {
      EXPECT_EQ(Shown(), Texts{});
      EXPECT_EQ(State().Files.CadScale, 0.5);
    }
  }
}

// Shows that the page goes back to the language's own unit at each display and does not keep the
// unit chosen before, while the import still gets the chosen one.
TEST_F(CadImportTest, TheUnitsFollowTheHostsLanguageAtEveryDisplay) {
  UsePlatformConverter();
  for (const auto& [language, unitShown, unitIndex] :
       {std::tuple{1033, "Inches", 2}, std::tuple{1031, "Millimeters", 7}}) {
    // Named copies: a lambda may not capture a structured binding in every compiler we build with.
    const char* const unit = unitShown;
    const int units = unitIndex;
    SCOPED_TRACE(language);
    host->SetLanguage(language);
    const auto shows = [unit](Form& f) {
      const auto& box = f.Get<forms::ComboBox>("cboUnits");
      EXPECT_EQ(box.Text(), unit);
      EXPECT_EQ(box.Items(), (Texts{"Inches", "Feet", "Miles", "Meters", "Centimeters", "Millimeters", "Kilometers"}));
    };
    std::optional<std::int32_t> imported;
    ScriptFromPageThree({{"frm3Files",
                          [&](Form& f) {
                            shows(f);
                            // CadUnits counts from 1 and the list from 0, hence the minus 1. For
                            // 1033 the page shows Inches, index 1 picks Feet and the import gets
                            // 2; for 1031 it shows Millimeters, index 6 picks Kilometers and the
                            // import gets 7. Each pick differs from the unit shown, so a kept
                            // choice would be noticed on the way back.
                            Enter(Fixture("pump station.dxf"), std::nullopt, static_cast<std::int16_t>(units - 1))(f);
                          }},
                         {"frm5Datasheets",
                          [&](Form& f) {
                            // Read on page 5, after the import has taken its units and before Back
                            // displays page 3 again.
                            imported = State().Files.CadUnits;
                            f.Get<CommandButton>("cmdBack").UserClick();
                          }},
                         {"frm3Files",
                          [&](Form& f) {
                            shows(f);
                            f.Get<CommandButton>("cmdCancel").UserClick();
                          }}});
    Run();
    EXPECT_EQ(imported, units);
  }
}

TEST_F(CadImportTest, BrowseFillsTheBoxAndTheListAndCancelChangesNothing) {
  UsePlatformConverter();
  const std::string folder = KESMAR_DXF_FIXTURES;
  std::vector<forms::FileDialogRequest> requests;
  int answered = 0;
  // One handler answers all three dialogs and tells them apart by count: a single file, a cancel,
  // then three files.
  driver->OnFileDialog("Convert CAD Library", [&](const forms::FileDialogRequest& request) {
    requests.push_back(request);
    switch (answered++) {
      case 0: return forms::FileDialogAnswer::Files({Fixture("pump station.dxf")});
      case 1: return forms::FileDialogAnswer::Cancel();
      default:
        return forms::FileDialogAnswer::Files(
            {Fixture("symbols-r2018.dxf"), Fixture("pump station.dxf"), Fixture("symbols-r12.dxf")});
    }
  }).Always();
  const auto browse = [](Form& f) { f.Get<CommandButton>("cmdBrowse").UserClick(); };
  ScriptFromPageThree({{"frm3Files",
                        [&](Form& f) {
                          browse(f);
                          EXPECT_EQ(f.Get<TextBox>("txtFileList").Text(), Fixture("pump station.dxf"));
                          EXPECT_EQ(State().Files.SourceFile, Fixture("pump station.dxf"));
                          // Cleared by hand so that the next two dialogs can be told apart: the
                          // cancelled one must leave it false and the third must set it again.
                          State().Source.SourceChanged = false;
                          browse(f);  // cancelled
                          EXPECT_EQ(f.Get<TextBox>("txtFileList").Text(), Fixture("pump station.dxf"));
                          EXPECT_FALSE(State().Source.SourceChanged);
                          browse(f);
                          EXPECT_TRUE(State().Source.SourceChanged);
                          // The box shows the folder once, before the first name, with commas
                          // between the names; SourceFile holds the same list with "?" after the
                          // folder and between the names.
                          EXPECT_EQ(f.Get<TextBox>("txtFileList").Text(),
                                    folder + "/symbols-r2018.dxf,pump station.dxf,symbols-r12.dxf");
                          EXPECT_EQ(State().Files.SourceFile, folder + "?symbols-r2018.dxf?pump station.dxf?symbols-r12.dxf");
                          // Next takes the list the dialog gave, not the box's text.
                          f.Get<CommandButton>("cmdNext").UserClick();
                        }},
                       {"frm5Datasheets", Click("cmdCancel")}});
  Run();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].flags, 0x81204);
  EXPECT_EQ(requests[0].filter, "AutoCAD Compatible (*.dwg,*.dxf)|*.dwg;*.dxf");
  EXPECT_EQ(requests[0].initDir, "");
  // Later dialogs start in the folder of the first listed file.
  EXPECT_EQ(requests[1].initDir, folder);
  // The shapes follow the order of the files, 3 + 1 + 3 = 7, and equal names from different files
  // stay separate entries.
  EXPECT_EQ(ShapeNames(), (Texts{"Pump", "Valve", "Tank", "Pump Station", "Pump", "Valve", "Tank"}));
}

// ---- the import

TEST_F(CadImportTest, EachBlockBecomesAWizardShapeOfANewStencilClosedUnsavedAtTheEnd) {
  struct Case {
    const char* file;
    Texts names;
  };
  UsePlatformConverter();
  for (const Case& c : {Case{"symbols-r2018.dxf", {"Pump", "Valve", "Tank"}},
                        Case{"pump station.dxf", {"Pump Station"}}}) {
    SCOPED_TRACE(c.file);
    // The result is dropped on purpose: reading the log here clears earlier entries, so the first
    // and last entries read after the run belong to this case.
    NewLog();
    ScriptFromPageThree({{"frm3Files", Enter(Fixture(c.file))},
                         {"frm5Datasheets", [&](Form& f) {
                            const auto stencil = State().Conversion.ConvertedStencil;
                            ASSERT_TRUE(stencil);
                            EXPECT_EQ(ShapeNames(), c.names);
                            ASSERT_EQ(stencil->MasterList().size(), c.names.size());
                            for (std::size_t i = 0; i < c.names.size(); ++i) {
                              // Item counts from 1 and MasterList from 0, so index i + 1 here
                              // stands beside index i below.
                              const auto& cw = State().Model.WizardShapes->Item(static_cast<std::int32_t>(i + 1));
                              EXPECT_EQ(cw->TavloMaster, stencil->MasterList()[i]);
                              EXPECT_EQ(cw->TavloMaster->KeyName(), c.names[i]);
                              EXPECT_EQ(cw->NameU, c.names[i]);
                              EXPECT_EQ(cw->TavloShape, cw->TavloMaster->Shapes()->Item(ole::Variant(1)));
                              EXPECT_EQ(cw->FileType, kCWFromDwgFamily);
                              EXPECT_FALSE(cw->ReadProps);
                            }
                            EXPECT_EQ(EndCode(*stencil), 3);
                            // The stencil's window was closed after the import.
                            for (const auto& window : host->WindowList()) EXPECT_NE(window->Document(), stencil);
                            f.Get<CommandButton>("cmdCancel").UserClick();
                          }}});
    Run();
    EXPECT_EQ(Shown(), Texts{});
    const auto log = NewLog();
    // At least two entries are needed, or first and last could be the same one. Together they show
    // that events are ignored from the start of the logged work to its end.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().text, "SCW calles ICommand::StartIgnoreEvents");
    EXPECT_EQ(log.back().text, "SCW calles ICommand::StopIgnoreEvents");
  }
}

TEST_F(CadImportTest, AFileThatCannotBeReadEndsTheImportAndKeepsPageThree) {
  UsePlatformConverter();
  // Only the first file carries a folder; the other two are bare names that the import looks for
  // in that same folder.
  const std::string list = Fixture("symbols-r2018.dxf") + ",truncated.dxf,pump station.dxf";
  std::string description;
  // The expected description is taken from the converter by opening the same file directly, so the
  // test does not fix its wording. The check for empty text below makes sure that the file really
  // fails.
  try {
    ole::CallMethod(ole::CreateObject(CConversionWizard::kCadConverter), "Open", {ole::Variant(Fixture("truncated.dxf"))});
  } catch (const std::exception& e) {
    description = DescriptionOf(e);
  }
  ASSERT_FALSE(description.empty());
  std::shared_ptr<tavlo::TavloDocument> stencil;
  // Unlike a refused list, this failure comes after the page has ended, so page 3 is displayed a
  // second time and needs an act of its own.
  ScriptFromPageThree({{"frm3Files", Enter(list)},
                       {"frm3Files",
                        [&](Form& f) {
                          stencil = State().Conversion.ConvertedStencil;
                          EXPECT_EQ(ShapeNames(), (Texts{"Pump", "Valve", "Tank"}));
                          // The stencil made so far waits to be closed unsaved at the end of the run.
                          ASSERT_TRUE(stencil);
                          EXPECT_EQ(EndCode(*stencil), 3);
                          f.Get<CommandButton>("cmdBack").UserClick();
                        }},
                       {"frm2Source", Click("cmdCancel")}});
  Run();
  EXPECT_EQ(seen, (Texts{"frm1Start 1", "frm2Source 12", "frm3Files 123", "frm3Files 123", "frm2Source 12"}));
  EXPECT_EQ(Shown(), Texts{"The following file can not be converted: " + Fixture("truncated.dxf") + "\r\n" +
                           description});
  EXPECT_EQ(IconOf(MessageBoxes().at(0)), corva::kMbExclamation);
  ASSERT_TRUE(stencil);
  // The first file gives three masters and the broken one none. Had the import gone on, "Pump
  // Station" would have been the fourth.
  EXPECT_EQ(stencil->MasterList().size(), 3u);  // the third file was not read
}

TEST_F(CadImportTest, BackFromPageFiveAndNextImportsAgainIntoANewStencil) {
  UsePlatformConverter();
  std::vector<std::shared_ptr<tavlo::TavloDocument>> stencils;
  std::vector<std::string> keys;
  // The button is captured by copy because the inner act runs after this lambda has returned; the
  // two lists are captured by reference and live until the end of the test.
  const auto onFive = [&](const char* button) {
    return [&, button](Form& f) {
      stencils.push_back(State().Conversion.ConvertedStencil);
      for (const auto& cw : *State().Model.WizardShapes) keys.push_back(cw->ID());
      f.Get<CommandButton>(button).UserClick();
    };
  };
  ScriptFromPageThree({{"frm3Files", Enter(Fixture("symbols-r12.dxf"))},
                       {"frm5Datasheets", onFive("cmdBack")},
                       {"frm3Files", Click("cmdNext")},
                       {"frm5Datasheets", [&](Form& f) {
                          onFive("cmdCancel")(f);
                          ASSERT_EQ(stencils.size(), 2u);
                          EXPECT_NE(stencils[0], stencils[1]);
                          // Back on the types page closed the first import's stencil.
                          EXPECT_TRUE(stencils[0]->IsClosed());
                          EXPECT_EQ(EndCode(*stencils[1]), 3);
                        }}});
  Run();
  // Collected on both visits to page 5. The second import goes on counting at SH0004 and does not
  // reuse the numbers of the shapes it replaced.
  EXPECT_EQ(keys, (Texts{"SH0001", "SH0002", "SH0003", "SH0004", "SH0005", "SH0006"}));
  EXPECT_EQ(ShapeNames(), (Texts{"Pump", "Valve", "Tank"}));
}

TEST_F(CadImportTest, AConverterOfTheOtherFamilyGivesItsTypesAndItsBlankMastersAreDeleted) {
  UseOtherFamilyConverter();
  // The statics keep their values between tests, so they are emptied first; otherwise an earlier
  // run could satisfy the checks at the end.
  OtherFamilyConverter::importSetting.reset();
  const std::int16_t depth = handler->ScopeDepth();
  std::optional<forms::FileDialogRequest> request;
  driver->OnFileDialog("Convert CAD Library", [&](const forms::FileDialogRequest& r) {
    request = r;
    return forms::FileDialogAnswer::Cancel();
  });
  // Scripted from page 1, not with ScriptFromPageThree, because the benefit text there also has to
  // be checked with this converter registered.
  Script({{"frm1Start",
           [](Form& f) {
             EXPECT_EQ(f.Get<forms::Label>("lblBenefit1").Caption(),
                       "Import symbols from a CAD program such as Autodesk AutoCAD or Bentley MicroStation");
             f.Get<CommandButton>("cmdNext").UserClick();
           }},
          {"frm2Source", ChooseCad()},
          {"frm3Files",
           [](Form& f) {
             // The dialog is opened only to record its filter and is answered with Cancel; the
             // list is then typed.
             f.Get<CommandButton>("cmdBrowse").UserClick();
             Enter("/cells/library.cel")(f);
           }},
          {"frm5Datasheets", [&](Form& f) {
             const auto stencil = State().Conversion.ConvertedStencil;
             Texts keys;
             for (const auto& master : stencil->MasterList()) keys.push_back(master->KeyName());
             // The converter leaves five masters: Cell 1, two blank ones, the one with "Old" in
             // front, and Cell 2. Only the two whose names begin with the blank name are deleted,
             // and the "Old" one stays in the stencil without becoming a wizard shape.
             EXPECT_EQ(keys, (Texts{"Cell 1", "Old DGNConvertBlankMaster", "Cell 2"}));
             EXPECT_EQ(ShapeNames(), (Texts{"Cell 1", "Cell 2"}));
             for (const auto& cw : *State().Model.WizardShapes) EXPECT_EQ(cw->FileType, kCWFromOtherCad);
             f.Get<CommandButton>("cmdCancel").UserClick();
           }}});
  Run();
  ASSERT_TRUE(request);
  // A converter that supports kind 2 adds the *.dgn and *.cel entries and a first entry for all
  // types; with the platform's converter the filter has the AutoCAD entry alone.
  EXPECT_EQ(request->filter,
            "All Files (*.dwg,*.dxf,*.dgn,*.cel)|*.dwg;*.dxf;*.dgn;*.cel |AutoCAD Compatible (*.dwg,*.dxf)|*.dwg;*.dxf "
            "|MicroStation Files (*.dgn,*.cel)|*.dgn;*.cel");
  // While a file was read the import setting was off and the solution's scope open.
  EXPECT_EQ(OtherFamilyConverter::importSetting, 0);
  // Exactly one more scope than before the run. Run itself checks that the depth has come back
  // down afterwards.
  EXPECT_EQ(OtherFamilyConverter::scopeDepth, depth + 1);
}

TEST_F(CadImportTest, WithoutAConverterTheImportTellsWhyAndKeepsPageThree) {
  // Removed explicitly, so that the test does not depend on what is registered when it starts.
  ole::ClassRegistry::Instance().Unregister(CConversionWizard::kCadConverter);
  std::string description;
  try {
    ole::CreateObject(CConversionWizard::kCadConverter);
  } catch (const std::exception& e) {
    description = DescriptionOf(e);
  }
  ASSERT_FALSE(description.empty());
  // The attempt fails after page 3 has ended, so the page comes up again and Cancel answers its
  // second display.
  ScriptFromPageThree({{"frm3Files", Enter(Fixture("symbols-r2018.dxf"))},
                       {"frm3Files", Click("cmdCancel")}});
  const std::size_t documents = Documents();
  Run();
  EXPECT_EQ(Shown(), Texts{"There was an unexpected error while converting shapes.\r\n" + description});
  // With no converter to read the files, no stencil may be left behind, neither as an open
  // document nor in the wizard state.
  EXPECT_EQ(Documents(), documents);
  EXPECT_FALSE(State().Conversion.ConvertedStencil);
}

}  // namespace
}  // namespace formbay::test
