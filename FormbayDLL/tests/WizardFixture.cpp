#include "WizardFixture.h"

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/DialogsContext.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"

namespace formbay::test {
namespace {

// The conversion engine with its wizard entry answering as the test says:
// the engine's driver is built on its own, and these tests are about what
// the wizard does with the answer.
class ScriptedEngine : public CConvertShapes {
 public:
  ScriptedEngine(const bool& succeeds, int& runs, const std::function<void(WizardState&)>& converted)
      : succeeds_(succeeds), runs_(runs), converted_(converted) {}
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
  factory.ConversionWizard = [this] {
    wizard = std::make_shared<CConversionWizard>();
    if (prepare) prepare(wizard->State());
    return wizard;
  };
  factory.ConvertShapes = [this] { return std::make_shared<ScriptedEngine>(engineSucceeds, engineRuns, converted); };
  converted = [this](WizardState& s) { StandInForConversion(s); };
}

void WizardFixture::StandInForConversion(WizardState& s) {
  // A converted selection: one master per wizard shape in a new stencil, as
  // the engine leaves it for the replacement of the selected shapes.
  if (s.SourceKind != kCWSourceSelection || s.ConvertedStencil) return;
  s.ConvertedStencil = host->Documents()->Add("kxs");
  for (std::int32_t i = 1; i <= s.WizardShapes->Count(); ++i) {
    const auto master = s.ConvertedStencil->Masters()->Add("Converted " + std::to_string(i));
    Rectangle(master);
  }
}

void WizardFixture::TearDown() {
  wizard.reset();
  if (converterRegistered_) ole::ClassRegistry::Instance().Unregister(CConversionWizard::kCadConverter);
  ConversionFixture::TearDown();
}

bool WizardFixture::RunWizard(bool conversion) {
  return Execute(conversion ? corva::KSCmd_ShapeConversionWizard : corva::KSCmd_AssignDatasheetsWizard);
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

std::string WizardFixture::Workspace(const std::string& key) const {
  return globals->UserOptions()->GetWorkspaceSetting(key, "");
}

void WizardFixture::StoreWorkspace(const std::string& key, const std::string& value) {
  globals->UserOptions()->StoreWorkspaceSetting(key, value);
}

}  // namespace formbay::test
