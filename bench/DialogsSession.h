// The project "Bench" made from the default project as the solution makes
// one, with the dialogs library initialized on it, for the benchmarks that
// run the dialogs library's commands over many components: datasheets of
// the category "Bench" with fields "Field 01", "Field 02", ... and
// components whose GUIDs are numbered.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "Automation/ClassRegistry.h"
#include "FormbayDLL/CFormbay.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/ProjectFixture.h"

extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);

namespace bench {

inline std::string FieldName(int f) {
  char text[24];
  std::snprintf(text, sizeof text, "Field %02d", f);
  return text;
}

inline std::string Guid(int i) {
  char text[48];
  std::snprintf(text, sizeof text, "{%08d-0000-4000-8000-000000000000}", i);
  return text;
}

class DialogsSession : public testsupport::ProjectFixture {
 public:
  DialogsSession() {
    SetUp();
    LedgeryRegisterClasses(ole::ClassRegistry::Instance());
    AnswerDialog((home.Path() / "Bench" / "Bench.kxd").string());
    if (StartNew() != "True") throw std::runtime_error("the bench project did not start");
    testsupport::AttachSystem(handler, globals, project);
    formbay_ = std::make_shared<formbay::CFormbay>();
    formbay_->Initialize(handler, globals, ledgery);
  }
  ~DialogsSession() override {
    handler->RemoveNotificationClient(formbay_);
    formbay_.reset();
    testsupport::DetachSystem();
    TearDown();
  }
  void TestBody() override {}

 protected:
  // The dialogs library's context, for the library's objects a benchmark makes itself.
  formbay::DialogsContextRef Dialogs() const { return formbay_->ContextRef(); }

  // A datasheet of the category "Bench" with `fields` fields, none of them required.
  void AddDatasheet(const std::string& datasheet, int fields) {
    project->AddDatasheet(datasheet, "Bench");
    for (int f = 1; f <= fields; ++f) {
      auto info = std::make_shared<ledgery::cFieldInfo>();
      info->SetFieldName(FieldName(f));
      info->SetRequiredField(false);
      project->AddField(datasheet, FieldName(f), info);
    }
  }

 private:
  std::shared_ptr<formbay::CFormbay> formbay_;
};

}  // namespace bench
