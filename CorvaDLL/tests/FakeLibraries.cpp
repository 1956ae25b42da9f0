/*
 * Five table rows become five class factories, each making a fake library that carries its row's
 * name and command groups. When the core initializes one, directly or through its dispatch table,
 * it notes the start in the shared journal and then registers a recording client for its groups.
 * From then on the client writes to that same journal, so a test reads start-up and commands of
 * all libraries in one sequence.
 */
#include "FakeLibraries.h"

#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICoreLibrary.h"

namespace corva::test {
namespace {

class FakeLibrary : public ole::Dispatchable<FakeLibrary>, public ICoreLibrary {
 public:
  FakeLibrary(std::string name, std::vector<std::int32_t> groups, std::shared_ptr<Journal> journal)
      : name_(std::move(name)), groups_(std::move(groups)), journal_(std::move(journal)) {}

  void Initialize(const std::shared_ptr<CCommandHandler>& commandHandler, const std::shared_ptr<CProcessGlobals>&,
                  const ole::DispatchPtr&) override {
    journal_->entries.push_back(name_ + " initialize");
    // The client is given the journal itself rather than the shared pointer; journal_ keeps it
    // alive as long as this object lives.
    client_ = std::make_shared<RecordingClient>(name_, *journal_);
    for (const std::int32_t group : groups_) commandHandler->AddNotificationClient(client_, group);
  }

  std::string TypeName() const override { return name_; }
  // The user-interface library's components are initialized by dispatch id.
  static void BuildDispatchTable(ole::DispatchTable<FakeLibrary>& t) {
    t.Method(
        "Initialize",
        [](FakeLibrary& self, std::span<ole::Variant> a) {
          // The count is checked before a[0] and a[2] are read; a[1] is not passed on, and
          // Initialize ignores the null given in its place.
          ole::RequireArgs(a, 3);
          self.Initialize(std::dynamic_pointer_cast<CCommandHandler>(a[0].ToObject()), nullptr, a[2].ToObject());
          return ole::Variant();
        },
        kPanelyInitializeDispId);
  }

 private:
  std::string name_;
  std::vector<std::int32_t> groups_;
  std::shared_ptr<Journal> journal_;
  std::shared_ptr<RecordingClient> client_;
};

}  // namespace

void RegisterFakeLibraries(const std::shared_ptr<Journal>& journal) {
  struct Library {
    const char* name;
    const char* progId;   // the main objects are made by ProgID
    const char* classId;  // the components by class id
    std::vector<std::int32_t> groups;  // as the library registers its client
  };
  const Library libraries[] = {
      {"CSheetry", kDrawingsProgId, "", {KSCmdGroup_Drawings, KSCmdGroup_Public}},
      {"CFormbay", kDialogsProgId, "",
       {KSCmdGroup_Dialogs, KSCmdGroup_Datasheet, KSCmdGroup_System, KSCmdGroup_Window, KSCmdGroup_Public}},
      {"CProcessMenu", "", kProcessMenuClassId, {KSCmdGroup_Window, KSCmdGroup_Global}},
      {"CProcessExplorer", "", kProcessExplorerClassId, {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global}},
      {"CProcessDSNav", "", kProcessDSNavClassId, {KSCmdGroup_Datasheet, KSCmdGroup_Global}},
  };
  for (const Library& library : libraries) {
    // The factory runs after this function has returned and the table is gone, so it captures
    // copies of the name and the groups.
    ole::ClassRegistry::Instance().Register(
        {library.progId, library.classId, library.name,
         [name = std::string(library.name), groups = library.groups, journal] {
           return std::make_shared<FakeLibrary>(name, groups, journal);
         }});
  }
}

}  // namespace corva::test
