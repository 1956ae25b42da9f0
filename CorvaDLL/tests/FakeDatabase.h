// A stand-in for the database library's main object and its project, for
// the core's tests: it registers the project as the first command client,
// answers the project commands, and reports document types, signatures and
// navigation records from tables the test fills. The real project needs a
// project folder and database for every question the core asks; the core's
// tests are about what the core does with the answers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreDatabase.h"

namespace corva::test {

class FakeProject : public ICoreProject, public ICommandNotify {
 public:
  std::int32_t GetDocType(const std::string& documentName) override;
  bool IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>& document) override;
  ole::DispatchPtr GetNavBarData(const std::string& windowHandle) override;
  bool Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr&, ICommandDataPtr&) override;
  std::string ClassName() const override { return "cProject"; }

  std::map<std::string, std::int32_t> types;  // document path -> pidDocumentTypes
  std::set<std::string> signedDocuments;      // document paths
  std::map<std::string, ole::DispatchPtr> navBars;  // window handle as decimal text -> cNavBar
  ole::DispatchPtr anyNavBar;                  // answered for a handle navBars does not hold
  std::string openAnswer = "True";            // written back for KSCmd_NewOrExistingProject
  std::string failingDocument;                // GetDocType of this path fails as the project's does
  std::function<void(std::int32_t, const ICommandDataPtr&)> onExecute;  // after the answer
};

class FakeDatabase : public ole::Dispatchable<FakeDatabase>, public ICoreDatabase {
 public:
  void Initialize(const std::shared_ptr<CCommandHandler>& commandHandler,
                  const std::shared_ptr<CProcessGlobals>& globals) override;
  ICoreProjectPtr CoreProject() override { return project; }
  std::string TypeName() const override { return "CLedgery"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeDatabase>&) {}

  std::shared_ptr<FakeProject> project = std::make_shared<FakeProject>();
};

// A datasheet window's navigation record (cNavBar) as the core reads it,
// late bound: the name of its datasheet.
class FakeNavBar : public ole::Dispatchable<FakeNavBar> {
 public:
  explicit FakeNavBar(std::string datasheetName) : datasheetName_(std::move(datasheetName)) {}
  std::string TypeName() const override { return "cNavBar"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeNavBar>& t) {
    t.Property("DSName", [](FakeNavBar& record, auto) { return ole::Variant(record.datasheetName_); });
  }

 private:
  std::string datasheetName_;
};

// Registers the stand-in under the database library's ProgID; the project
// made by the next system object is handed to `created`.
void RegisterFakeDatabase(std::shared_ptr<FakeProject>* created);

}  // namespace corva::test
