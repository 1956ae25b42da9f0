// The conversion wizard through the real command client: commands 72 and 3
// run the library's own CConversionWizard, whose pages the scripted driver
// answers by their names. The conversion engine is the library's own; a CAD
// converter can be registered under the wizard's ProgID.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Wizard/CConversionWizard.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Core/Form.h"

namespace formbay::test {

class WizardFixture : public ConversionFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the Shape Conversion Wizard (true) or the Assign Datasheets Wizard
  // (false) as the menu does; answers the command client's result.
  bool RunWizard(bool conversion);
  // Answers the next display of the page (every display not answered
  // otherwise when `always`); a display nobody answers is cancelled.
  void OnPage(const std::string& page, std::function<void(forms::Form&)> handler, bool always = false);
  // The way to the stencil page: page 1, and page 2 of the Shape
  // Conversion Wizard choosing the stencil source, answered Next (at every
  // display when `always`).
  void NextToStencilPage(bool conversion, bool always = false);
  // The way on to the types page: the stencil page picks the open stencil.
  void NextToTypesPage(bool conversion, const std::string& stencilName);
  // The CAD converter the wizard finds: answering Supports(2) with `dgn`.
  void RegisterConverter(bool dgn);
  // A master of the fixture's stencil with a plain rectangle.
  std::shared_ptr<tavlo::TavloMaster> PlainMaster(const std::string& name);
  // An installed stencil of the P&ID shapes, opened (docked when flags say 4).
  std::shared_ptr<tavlo::TavloDocument> Installed(const std::string& name, std::int32_t flags = 0);
  // What a person does on the stencil page: picks the open stencil of that
  // name in its list.
  static void PickOpenStencil(forms::Form& page, const std::string& name);
  // What a person does on the types page: clicks the row's type or
  // datasheet cell, opens the list over it and picks the entry.
  static void ChooseType(forms::Form& page, std::int32_t row, const std::string& type);
  static void ChooseDatasheet(forms::Form& page, std::int32_t row, const std::string& datasheet);
  // The types page's grid as the user sees it, one "name|type|datasheet" per row.
  static std::vector<std::string> GridRows(forms::Form& page);
  // A workspace setting of the user options ("" when none).
  std::string Workspace(const std::string& key) const;
  void StoreWorkspace(const std::string& key, const std::string& value);
  // The texts of the message boxes shown since the test began (or ForgetMessages).
  std::vector<std::string> Shown() const { return Messages(); }

  // The wizard the last command made; it lives on after its run.
  std::shared_ptr<CConversionWizard> wizard;
  // Run on the wizard before its run starts.
  std::function<void(WizardState&)> prepare;
  // Answers every display of every page when set.
  std::function<void(forms::Form&)> everyPage;
  // The conversion engine: the library's own unless a test sets
  // `scriptedEngine`, whose entry answers `engineSucceeds` and counts its runs.
  bool scriptedEngine = false;
  bool engineSucceeds = true;
  int engineRuns = 0;
  // What a conversion that succeeds leaves in the wizard state, in place of
  // the engine's work; StandInForConversion unless the test says otherwise.
  std::function<void(WizardState&)> converted;
  void StandInForConversion(WizardState& s);

 private:
  bool converterRegistered_ = false;
  std::map<std::string, std::deque<std::function<void(forms::Form&)>>> displays_;
  std::map<std::string, std::function<void(forms::Form&)>> always_;
};

// One page of the wizard shown on its own through the scripted driver, with
// the state of a wizard object started as the controller starts a Shape
// Conversion run from a stencil; the tests fill the rest of the state as the
// pages before it would.
template <class Page>
class PageFixture : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    wizard = std::make_shared<CConversionWizard>(ContextRef());
    state = std::shared_ptr<WizardState>(wizard, &wizard->State());
    state->StartRun(true);
    state->Source.SourceKind = kCWSourceStencil;
  }
  void TearDown() override {
    DropPage();
    WizardFixture::TearDown();
  }
  // Shows the page (made on first use), lets `act` work on it while it is
  // shown and answers the page's answer.
  std::int16_t Show(std::function<void(Page&)> act) {
    if (!page) page = forms::Form::New<Page>(state);
    OnPage(page->Name(), [act](forms::Form& form) { act(static_cast<Page&>(form)); });
    float bottom = 9000, right = 9000;
    std::int16_t next = -5;
    page->DisplayForm(bottom, right, next);
    return next;
  }
  // Unloads the page; the next Show makes a new one.
  void DropPage() {
    if (page) page->Unload();
    page.reset();
  }

  std::shared_ptr<WizardState> state;
  std::shared_ptr<Page> page;
};

}  // namespace formbay::test
