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
#include "CorvaDLL/ICoreLibrary.h"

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

// Registers the stand-in under the database library's ProgID; the project
// made by the next system object is handed to `created`.
void RegisterFakeDatabase(std::shared_ptr<FakeProject>* created);

// A stand-in for the drawings library's main object: it registers for the
// groups Drawings and Public as CSheetry does and answers every command
// False, so the dispatcher's log names it. The real one needs a project
// database; the core's tests are about what the core does.
class FakeDrawings : public ole::Dispatchable<FakeDrawings>, public ICoreLibrary, public ICommandNotify {
 public:
  void Initialize(const std::shared_ptr<CCommandHandler>& commandHandler,
                  const std::shared_ptr<CProcessGlobals>& globals, const ole::DispatchPtr& database) override;
  std::string ClassName() const override { return "CSheetry"; }
  std::string TypeName() const override { return "CSheetry"; }
  static void BuildDispatchTable(ole::DispatchTable<FakeDrawings>&) {}
};

// Registers the stand-in under the drawings library's ProgID.
void RegisterFakeDrawings();

}  // namespace corva::test
