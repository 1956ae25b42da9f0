/*
 * The registered factory makes a database whose one project answers the core from plain
 * containers, which a test may fill or change between calls. Initialize puts that project behind
 * the command handler for the project group, after which commands arrive in Execute while type,
 * signature and navigation questions are direct lookups. The test shares the project through the
 * pointer the factory hands out.
 */
#include "FakeDatabase.h"

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/mGlobals.h"
#include "Tavlo/TavloDocument.h"

namespace corva::test {

std::int32_t FakeProject::GetDocType(const std::string& documentName) {
  // The emptiness test keeps the default setting from failing a document whose path is empty.
  if (!failingDocument.empty() && documentName == failingDocument) {
    ole::Raise(ole::ObjectError(2529), "cProject::GetDocType", "Unable to get the type for document. " + documentName);
  }
  const auto found = types.find(documentName);
  return found == types.end() ? pidDocTypeUnknown : found->second;
}

bool FakeProject::IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>& document) {
  return document && signedDocuments.count(document->FilePath()) != 0;
}

ole::DispatchPtr FakeProject::GetNavBarData(const std::string& windowHandle) {
  const auto found = navBars.find(windowHandle);
  return found == navBars.end() ? anyNavBar : found->second;
}

bool FakeProject::Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr&, ICommandDataPtr&) {
  LogItem(KSLogTypeCommand, "cProject::Execute", std::to_string(cmdNum));
  if (cmdNum == KSCmd_NewOrExistingProject) {
    // The answer goes into element 2 of a local variant, which must be set back before onExecute
    // sees the data.
    ole::Variant answer = data->DataVariant();
    answer.Array().Set(2, ole::Variant(openAnswer));
    data->SetDataVariant(answer);
  }
  if (onExecute) onExecute(cmdNum, data);
  return true;
}

void FakeDatabase::Initialize(const std::shared_ptr<CCommandHandler>& commandHandler,
                              const std::shared_ptr<CProcessGlobals>&) {
  commandHandler->AddNotificationClient(project, KSCmdGroup_Project);
}

void RegisterFakeDatabase(std::shared_ptr<FakeProject>* created) {
  ole::ClassRegistry::Instance().Register({kDatabaseProgId, "{BF9D3A01-3FA8-11D3-A288-0060089651A8}", "CLedgery",
                                           [created] {
                                             auto database = std::make_shared<FakeDatabase>();
                                             // Written when an object is made, not at
                                             // registration, so the pointer's target must outlive
                                             // the registration.
                                             if (created) *created = database->project;
                                             return database;
                                           }});
}

}  // namespace corva::test
