// TestProject: a stand-in for the project manager (cProject) while the
// database library's tests run without it. It keeps what the database asks
// of a project: its folder and name, the tag settings, names relative to the
// folder, and a definition model loaded from the database itself through the
// database's own procedures, as the project manager loads it at open.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Automation/Text.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreProject.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Database/CLedgery.h"

namespace ledgery::test {

class TestProject : public IProjectModel, public corva::ICoreProject, public corva::ICommandNotify {
 public:
  TestProject(std::string folder, std::string name);

  // The model, from the open database: categories, their datasheets and
  // every datasheet's fields, the project-information datasheet and the
  // documents.
  void Load(CLedgery& ledgery);
  // A document the project lists (relative name, type).
  void ListDocument(const std::string& relativeName, std::int32_t docType);

  std::string ProjectPath() const override { return folder_; }
  std::string ProjectName() const override { return name_; }
  bool IntelligentTagsOn() const override { return tagsOn_; }
  bool ReuseTags() const override { return reuseTags_; }
  void WriteProjectSettings(bool intelligentTagsOn, bool reuseTags, bool changeDisplayUnits) override;
  std::string RelativeName(std::string_view name) const override;
  std::int32_t GetDocType(std::string_view name) override;
  std::int32_t GetDocType(const std::string& name) override { return GetDocType(std::string_view(name)); }
  bool IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>&) override { return false; }
  // The navigation records of datasheet windows, by window handle.
  ole::DispatchPtr GetNavBarData(const std::string& windowHandle) override {
    const auto it = navBars.find(windowHandle);
    return it == navBars.end() ? nullptr : it->second;
  }
  std::map<std::string, ole::DispatchPtr> navBars;
  std::vector<std::string> GetDatasheetList() override;
  std::string GetCategory(std::string_view datasheet) override;
  std::vector<std::string> GetFieldList(std::int32_t filter, std::string_view datasheet) override;
  std::vector<cFieldInfoPtr> GetFieldInfo(std::string_view datasheet,
                                          const std::vector<std::string>& fieldNames) override;

  std::string ClassName() const override { return "cProject"; }
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr&, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override {
    commands.push_back(cmdNum);
    return true;
  }

  // What the database asked and told.
  int fieldListCalls = 0;
  int categoryCalls = 0;
  int settingsWritten = 0;
  std::vector<std::int32_t> commands;  // the commands that reached the project
  bool changeDisplayUnits = false;

 private:
  struct Datasheet {
    std::string category;
    cFieldsPtr fields;
  };
  const Datasheet* Find(std::string_view datasheet) const;

  std::string folder_;
  std::string name_;
  bool tagsOn_ = false;
  bool reuseTags_ = false;
  CLedgery* ledgery_ = nullptr;
  std::vector<std::string> order_;  // datasheets, categories in order
  std::map<std::string, Datasheet, ole::NoCaseLess> datasheets_;
  std::map<std::string, std::int32_t, ole::NoCaseLess> documents_;  // relative name -> type
};

}  // namespace ledgery::test
