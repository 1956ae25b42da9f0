// The conversion wizard through the real command client: commands 72 and 3
// run the library's own CConversionWizard, whose pages the scripted driver
// answers by their names. The conversion engine is the library's class with
// its entry answering what the test says (its real driver is built apart),
// and a CAD converter can be registered under the wizard's ProgID.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Wizard/CConversionWizard.h"
#include "Forms/Form.h"

namespace formbay::test {

class WizardFixture : public ConversionFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the Shape Conversion Wizard (true) or the Assign Datasheets Wizard
  // (false) as the menu does; answers the command client's result.
  bool RunWizard(bool conversion);
  // The CAD converter the wizard finds: answering Supports(2) with `dgn`.
  void RegisterConverter(bool dgn);
  // A master of the fixture's stencil with a plain rectangle.
  std::shared_ptr<tavlo::TavloMaster> PlainMaster(const std::string& name);
  // An installed stencil of the P&ID shapes, opened (docked when flags say 4).
  std::shared_ptr<tavlo::TavloDocument> Installed(const std::string& name, std::int32_t flags = 0);
  // A workspace setting of the user options ("" when none).
  std::string Workspace(const std::string& key) const;
  void StoreWorkspace(const std::string& key, const std::string& value);
  // The texts of the message boxes shown since the test began (or ForgetMessages).
  std::vector<std::string> Shown() const { return Messages(); }

  // The wizard the last command made; it lives on after its run.
  std::shared_ptr<CConversionWizard> wizard;
  // Run on the wizard before its run starts.
  std::function<void(WizardState&)> prepare;
  // What the conversion engine's entry answers, and how often it was called.
  bool engineSucceeds = true;
  int engineRuns = 0;
  // What a conversion that succeeds leaves in the wizard state, in place of
  // the engine's work; StandInForConversion unless the test says otherwise.
  std::function<void(WizardState&)> converted;
  void StandInForConversion(WizardState& s);

 private:
  bool converterRegistered_ = false;
};

}  // namespace formbay::test
