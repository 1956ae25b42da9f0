/*
 * Drives the conversion wizard in tests with page handlers in place of a user. SetUp swaps the
 * dialog factory's wizard and engine makers for its own and puts one handler on each of the seven
 * page names, which looks up the test's answer when the page is displayed. A test queues answers
 * through OnPage or the NextTo helpers and then calls RunWizard, so the answers must be in place
 * before the command starts. The wizard made by the command stays in the fixture, where its state
 * can be read until TearDown.
 */
#include "WizardFixture.h"

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"

namespace formbay::test {
namespace {

// The conversion engine with its wizard entry answering as the test says,
// for tests about what the wizard does with a conversion's result.
class ScriptedEngine : public CConvertShapes {
 public:
  // Success flag, run counter and callback are held by reference to the fixture's members, so a
  // change made after the engine exists still counts, and the fixture must outlive the engine.
  ScriptedEngine(const DialogsContextRef& context, const bool& succeeds, int& runs,
                 const std::function<void(WizardState&)>& converted)
      : CConvertShapes(context),
        succeeds_(succeeds), runs_(runs), converted_(converted) {}
  // The run is counted before the outcome is decided, so failed runs count too. The callback needs
  // success, a wizard state and a non-empty function; without them the result is still returned.
  bool ConvertShapes() override {
    ++runs_;
    if (succeeds_ && State() && converted_) converted_(*State());
    return succeeds_;
  }

 private:
  const bool& succeeds_;
  int& runs_;
  const std::function<void(WizardState&)>& converted_;
};

// A CAD converter as the wizard calls it, late bound: Supports(format, out answer).
class ScriptedConverter : public ole::Dispatchable<ScriptedConverter> {
 public:
  explicit ScriptedConverter(bool dgn) : dgn_(dgn) {}
  std::string TypeName() const override { return "CadConverter"; }
  static void BuildDispatchTable(ole::DispatchTable<ScriptedConverter>& t) {
    t.Method("Supports", [](ScriptedConverter& self, std::span<ole::Variant> a) {
      ole::RequireArgs(a, 2);
      // The answer goes back through the second argument, while the call itself returns an empty
      // Variant. With dgn_ true, format 2 answers true and format 3 false; with dgn_ false every
      // format answers false.
      a[1] = ole::Variant(a[0].ToInt32() == 2 && self.dgn_);
      return ole::Variant();
    });
  }

 private:
  bool dgn_;
};

}  // namespace

void WizardFixture::SetUp() {
  ConversionFixture::SetUp();
  DialogFactory& factory = Context().Factory;
  // Each call replaces the wizard kept by the fixture, and prepare changes its state before the
  // caller receives it.
  factory.ConversionWizard = [this] {
    wizard = std::make_shared<CConversionWizard>(ContextRef());
    if (prepare) prepare(wizard->State());
    return wizard;
  };
  for (const char* name : {"frm1Start", "frm2Source", "frm3Files", "frm4Stencil", "frm5Datasheets", "frm6Fields",
                           "frm7Finish"}) {
    const std::string page = name;
    driver->OnForm(page, [this, page](forms::Form& form) {
      // Order of precedence: everyPage, then the oldest queued answer, then the page's standing
      // answer, and Cancel when there is none.
      if (everyPage) return everyPage(form);
      auto& queued = displays_[page];
      if (!queued.empty()) {
        // Moved out and popped before it runs, so a handler can queue another answer for the same
        // page without disturbing itself.
        const auto handler = std::move(queued.front());
        queued.pop_front();
        return handler(form);
      }
      if (const auto always = always_.find(page); always != always_.end()) return always->second(form);
      form.Get<forms::CommandButton>("cmdCancel").UserClick();
    }).Always();
  }
  // Copied before the factory entry is overwritten; looking it up inside the new lambda would make
  // the lambda call itself.
  const auto realEngine = factory.ConvertShapes;
  factory.ConvertShapes = [this, realEngine]() -> std::shared_ptr<CConvertShapes> {
    if (!scriptedEngine) return realEngine();
    return std::make_shared<ScriptedEngine>(ContextRef(), engineSucceeds, engineRuns, converted);
  };
  // Set here, so a test's own callback has to be assigned after SetUp or it is overwritten.
  converted = [this](WizardState& s) { StandInForConversion(s); };
}

// Does nothing for other sources, or when a converted stencil is already there, so a second call
// adds no duplicate masters.
void WizardFixture::StandInForConversion(WizardState& s) {
  // A converted selection: one master per wizard shape in a new stencil, as
  // the engine leaves it for the replacement of the selected shapes.
  if (s.Source.SourceKind != kCWSourceSelection || s.Conversion.ConvertedStencil) return;
  s.Conversion.ConvertedStencil = host->Documents()->Add("kxs");
  // Counts from 1 through Count(): three wizard shapes give Converted 1, Converted 2 and Converted
  // 3, and no shapes leave an empty stencil.
  for (std::int32_t i = 1; i <= s.Model.WizardShapes->Count(); ++i) {
    const auto master = s.Conversion.ConvertedStencil->Masters()->Add("Converted " + std::to_string(i));
    Rectangle(master);
  }
}

void WizardFixture::TearDown() {
  wizard.reset();
  // The registry is shared beyond this fixture, so a converter left registered would be found by
  // later tests.
  if (converterRegistered_) ole::ClassRegistry::Instance().Unregister(CConversionWizard::kCadConverter);
  ConversionFixture::TearDown();
}

bool WizardFixture::RunWizard(bool conversion) {
  const bool r = Execute(conversion ? corva::KSCmd_ShapeConversionWizard : corva::KSCmd_AssignDatasheetsWizard);
  return r;
}

// Queued answers serve one display each, in the order added; a standing answer is replaced by a
// later one for the same page. With one of each, the first display takes the queued answer and
// later ones the standing answer.
void WizardFixture::OnPage(const std::string& page, std::function<void(forms::Form&)> handler, bool always) {
  if (always)
    always_[page] = std::move(handler);
  else
    displays_[page].push_back(std::move(handler));
}

void WizardFixture::NextToStencilPage(bool conversion, bool always) {
  OnPage("frm1Start", [](forms::Form& f) { f.Get<forms::CommandButton>("cmdNext").UserClick(); }, always);
  // The datasheets run gets no queued answer for the source page; with always set the answer is
  // registered for both wizards.
  if (!conversion && !always) return;
  OnPage("frm2Source", [](forms::Form& f) {
    f.Get<forms::OptionButton>("optSource", 1).UserClick();
    f.Get<forms::CommandButton>("cmdNext").UserClick();
  }, always);
}

// These answers are queued for a single display each, so a test that returns to one of these pages
// must add another.
void WizardFixture::NextToTypesPage(bool conversion, const std::string& stencilName) {
  NextToStencilPage(conversion);
  OnPage("frm4Stencil", [stencilName](forms::Form& f) {
    PickOpenStencil(f, stencilName);
    f.Get<forms::CommandButton>("cmdNext").UserClick();
  });
}

void WizardFixture::RegisterConverter(bool dgn) {
  ole::ClassRegistry::Instance().Register(
      {CConversionWizard::kCadConverter, {}, "scripted CAD converter",
       [dgn] { return std::make_shared<ScriptedConverter>(dgn); }});
  converterRegistered_ = true;
}

std::shared_ptr<tavlo::TavloMaster> WizardFixture::PlainMaster(const std::string& name) {
  const auto master = NewMaster(name);
  Rectangle(master);
  return master;
}

std::shared_ptr<tavlo::TavloDocument> WizardFixture::Installed(const std::string& name, std::int32_t flags) {
  return host->Documents()->OpenWithFlags((Solution() / "Stencils" / (name + ".kxs")).string(), flags);
}

void WizardFixture::PickOpenStencil(forms::Form& page, const std::string& name) {
  page.Get<forms::ComboBox>("cmbStencilList").UserPick(name);
}

namespace {
// The order matters: the cell click selects the row and column that the list opened by the button
// then belongs to.
void ChooseInCell(forms::Form& page, std::int32_t row, std::int32_t col, const char* list, const char* button,
                  const std::string& entry) {
  page.Get<forms::FlexGrid>("MSFlexGrid1").UserClickCell(row, col);
  page.Get<forms::CommandButton>(button).UserClick();
  page.Get<forms::ComboBox>(list).UserPick(entry);
}
}  // namespace

void WizardFixture::ChooseType(forms::Form& page, std::int32_t row, const std::string& type) {
  ChooseInCell(page, row, 1, "cmbType", "cmdDropType", type);
}

void WizardFixture::ChooseDatasheet(forms::Form& page, std::int32_t row, const std::string& datasheet) {
  ChooseInCell(page, row, 2, "cmbDS", "cmdDropDS", datasheet);
}

std::vector<std::string> WizardFixture::GridRows(forms::Form& page) {
  const auto& grid = page.Get<forms::FlexGrid>("MSFlexGrid1");
  std::vector<std::string> rows;
  // Row 0 is left out, though Rows() counts it: Rows() of 4 yields three strings, and element 0 of
  // the result is grid row 1, the numbering ChooseType and ChooseDatasheet take.
  for (std::int32_t row = 1; row < grid.Rows(); ++row)
    rows.push_back(grid.TextMatrix(row, 0) + "|" + grid.TextMatrix(row, 1) + "|" + grid.TextMatrix(row, 2));
  return rows;
}

std::string WizardFixture::Workspace(const std::string& key) const {
  // A setting stored as empty text reads the same as one that was never stored.
  return globals->UserOptions()->GetWorkspaceSetting(key, "");
}

void WizardFixture::StoreWorkspace(const std::string& key, const std::string& value) {
  globals->UserOptions()->StoreWorkspaceSetting(key, value);
}

}  // namespace formbay::test
