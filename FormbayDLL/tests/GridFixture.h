// A form with a flexible grid, for the tests of the grid classes: the
// surroundings of every test (the host, the scripted driver, the log) and
// the shared services in the library context, so the grids log as they do
// in the system. The form is shown modeless, so that its controls take the
// keys and clicks a person gives them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "OwnContext.h"
#include "TestSupport/SystemFixture.h"

namespace formbay::test {

class GridForm : public forms::Form {
 public:
  GridForm() : Form("frmGrid") {}
  forms::FlexGrid& Grid() { return Get<forms::FlexGrid>("grdData"); }
  forms::CommandButton& DropButton() { return Get<forms::CommandButton>("cmdDrop"); }
  forms::ComboBox& DropDown() { return Get<forms::ComboBox>("cboDrop"); }

 protected:
  void Build() override;
};

class GridFixture : public testsupport::SystemFixture, protected OwnContext {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh form, shown; the one before is unloaded.
  virtual void NewForm();
  // The log entries written since the last call.
  std::vector<testsupport::LogEntry> NewLog();

  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<GridForm> form;
};

}  // namespace formbay::test
