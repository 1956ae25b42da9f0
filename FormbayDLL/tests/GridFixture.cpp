/*
 * Puts the shared services into the library context before a form is built and shown, and unloads
 * the form before taking them out again.
 */
#include "GridFixture.h"

#include "FormbayDLL/Common/DialogsContext.h"

namespace formbay::test {

void GridForm::Build() {
  Caption("Grid");
  Move(0, 0, 6000, 4000);
  Add<forms::FlexGrid>("grdData")->Move(120, 240, 4800, 2400);
  Add<forms::CommandButton>("cmdDrop");
  Add<forms::ComboBox>("cboDrop")->Style(forms::vbComboDropdownList);
}

void GridFixture::SetUp() {
  SystemFixture::SetUp();
  globals = std::make_shared<corva::CProcessGlobals>(core);
  Context().Globals = globals;
  NewForm();
}

// On the call from SetUp there is no form yet, hence the check.
void GridFixture::NewForm() {
  if (form) form->Unload();
  form = forms::Form::New<GridForm>();
  form->Show();
}

void GridFixture::TearDown() {
  if (form) form->Unload();
  form.reset();
  Context().Globals.reset();
  globals.reset();
  SystemFixture::TearDown();
}

// The entries are read before Mark, which starts the next span.
std::vector<testsupport::LogEntry> GridFixture::NewLog() {
  auto entries = log.Entries();
  log.Mark();
  return entries;
}

}  // namespace formbay::test
