// cProject: the open project of the solution. One object per system, made
// by CLedgery::Initialize and registered as the first command client, for
// the Project group. It makes or opens the project when the solution starts,
// keeps the project's documents by type and signs them, keeps its
// categories, datasheets and field definitions, its three settings and the
// navigation records of datasheet windows, follows the host's document
// events, and ends the project when the solution ends.
//
// Other libraries reach it early bound through this class, the system core
// through ICoreProject, the database object through IProjectModel, and the
// user-interface library late bound by name or by the fixed dispatch ids of
// ProjectName (0x68030005), ChangeDisplayUnits (0x68030000) and GetFullName
// (0x6003000F). Public operations report a failure by logging it and raising
// 0x80040000 + the message number with the source "cProject::" and the
// operation's name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreProject.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"
#include "LedgeryDLL/Data/cNavBar.h"

namespace tavlo {
class TavloApplication;
class TavloDocument;
}  // namespace tavlo

namespace ledgery {

class LedgeryContext;
class cDocumentEvents;
class cNewProject;
class cOpenProject;
class cProjectDefinitions;
class cProjectDocuments;

class cProject : public ole::Dispatchable<cProject>,
                 public IProjectModel,
                 public corva::ICoreProject,
                 public corva::ICommandNotify {
 public:
  // While a project is open its object is in the running-object table under
  // this name, where late-bound clients (automation scripts) find it; its
  // database object is there as "TavloKS6Database.CLedgery".
  static constexpr std::string_view kRunningName = kProjectRunningName;

  // Loads the titles and folder texts, makes the navigation records and
  // clears the library's termination flag.
  // The project reaches the database object, the shared services and the
  // host through the library's context.
  explicit cProject(std::weak_ptr<LedgeryContext> context);
  ~cProject() override;
  cProject(const cProject&) = delete;
  cProject& operator=(const cProject&) = delete;

  // --- documents (registry) -------------------------------------------------
  // The saved flag of the first document of that relative name; false when none.
  bool IsDocSaved(std::string_view relativeName) const;

  // --- where the project lives, and its settings ----------------------------
  std::string ProjectName() const override { return projectName_; }
  std::string ProjectPath() const override { return projectPath_; }
  const std::string& DefaultProjectPath() const { return defaultProjectPath_; }
  bool IntelligentTagsOn() const override { return intelligentTagsOn_; }
  bool ReuseTags() const override { return reuseTags_; }
  bool ChangeDisplayUnits() const { return changeDisplayUnits_; }
  // Stores the settings and tells every command client. Once the project's
  // database is open they are written to it as well, so they hold across a
  // close and open (the database then calls back to store and announce).
  void WriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                            bool changeDisplayUnits) override;

  // --- signature ---------------------------------------------------------------
  bool IsDocSigned(const std::shared_ptr<tavlo::TavloDocument>& document) override;

  // --- document registry --------------------------------------------------------
  // The path of the document with that bare name: within one type (0 to 9)
  // ignoring case, for any other value among all types exactly (2530).
  std::string GetFullName(std::string_view bareName, std::int32_t docType);
  std::int32_t GetDocType(std::string_view fullName) override;
  std::int32_t GetDocType(const std::string& documentName) override;
  std::int32_t GetDocType(const char* fullName) { return GetDocType(std::string_view(fullName)); }
  std::vector<std::string> GetDocumentList();
  std::vector<std::string> GetDocListByType(std::int32_t docType);
  std::vector<std::string> GetDrawingList();

  // --- definitions ----------------------------------------------------------------
  std::vector<std::string> GetCategoryList();
  std::string GetCategory(std::string_view datasheet) override;
  std::vector<std::string> GetDSByCat(std::string_view category);
  std::vector<std::string> GetDatasheetList() override;
  std::vector<std::string> GetFieldList(std::int32_t filter, std::string_view datasheet) override;
  std::vector<cFieldInfoPtr> GetFieldInfo(std::string_view datasheet,
                                          const std::vector<std::string>& fieldNames) override;

  // Ends the project: the host's folder lists back, the database closed, the
  // model released.
  void Terminate();

  bool AddDatasheet(std::string_view datasheet, std::string_view category);
  bool AddField(std::string_view datasheet, std::string_view fieldName,
                const cFieldInfoPtr& fieldInfo);
  bool CopyBaseDatasheet(std::string_view newDatasheet, std::string_view oldDatasheet,
                         std::string_view category);
  bool RenameField(std::string_view datasheet, std::string_view oldFieldName,
                   std::string_view newFieldName);
  bool DeleteCategories(const ole::Variant& categoryNames);
  bool DeleteField(std::string_view datasheet, std::string_view fieldName);

  bool AddDocument(std::string_view bareName, std::string_view fullName, std::int32_t docType);
  bool RemoveDocument(std::string_view fullName);
  bool SaveAsDoc(std::string_view oldFullName, std::string_view newFullName);
  bool PurgeProject();
  bool UpdateCategory(std::string_view datasheet, std::string_view category);
  bool UpdateDocName(std::string_view oldDocName, std::string_view newDocName);

  bool UpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                       const cFieldInfoPtr& fieldInfo);
  bool ValidateFieldName(std::string_view datasheet, std::string_view fieldName);

  bool ValidateFilename(std::string_view fullName);
  bool VerifyDocName(std::string_view docName, std::int32_t docType);

  bool VerifyFieldName(std::string_view fieldName, std::string_view datasheet);
  bool CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                       std::string_view targetField);

  // --- navigation records of datasheet windows --------------------------------
  // A second record for one window handle is refused (the first stays).
  void AddNavBarData(const cNavBarPtr& navBar);
  void RemoveNavBarData(std::string_view handleWindow);
  // The record of a window handle (decimal text), or none; never raises.
  ole::DispatchPtr GetNavBarData(const std::string& handleWindow) override;
  // Replaces the record of the same window; nothing when it has none.
  void UpdateNavBarData(const cNavBarPtr& navBar);

  // Announces the drawings open at start and, for a new project, opens its
  // first drawing. True when every drawing window was handled.
  bool zp_RecognizeOpenDocs(std::string_view startupMethod);

  // --- inside the library --------------------------------------------------------
  std::string RelativeName(std::string_view name) const override;
  void SignDocument(const std::shared_ptr<tavlo::TavloDocument>& document) const;

  // --- command client -----------------------------------------------------------
  void ContextChanged(std::int32_t areasChanged) override;
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;
  bool ExecuteUndoRedo(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                       std::int32_t doState) override;
  std::string ClassName() const override { return "cProject"; }

  std::string TypeName() const override { return "cProject"; }
  static void BuildDispatchTable(ole::DispatchTable<cProject>& t);

  // --- for the project's own parts ------------------------------------------------
  cProjectDocuments& Documents() { return *documents_; }
  cProjectDefinitions& Definitions() { return *definitions_; }
  cNewProject& NewProjectFlow() { return *newProject_; }
  cDocumentEvents& Events() { return *events_; }
  void SetProject(std::string_view projectPath, std::string_view projectName);
  void SetDefaultProjectPath(std::string_view folder) { defaultProjectPath_ = folder; }
  const std::string& SavedDrawingPaths() const { return savedDrawingPaths_; }
  const std::string& AddDrawingTitle() const { return addDrawingTitle_; }
  const std::string& RemoveDrawingTitle() const { return removeDrawingTitle_; }
  const std::string& DefaultDocumentsFolder() const { return defaultDocumentsFolder_; }
  // Opens the database of the project now set and loads the model from it;
  // a database that does not open fails. While it is open the project and
  // its database are in the running-object table.
  void OpenDatabaseAndModel();
  // Closes the database and releases the model; never raises.
  void CloseDatabase() noexcept;
  bool StartingProject() const { return startingProject_; }
  // The library's context (an empty one once the database object let it go).
  LedgeryContext& Context() const;

 private:
  bool zp_StartProject(std::vector<std::string>& start);
  bool CloseProjectDocuments(bool terminating);
  // The file the user gives a drawing never saved, in the save dialog on the
  // project folder; empty when cancelled.
  std::string AskDrawingFile(const std::string& name);
  bool CloseDatasheet(const std::shared_ptr<tavlo::TavloDocument>& document);
  void LoadResourceTexts();
  void LoadProjectModel();
  bool RunCommand(std::int32_t cmdNum, const corva::ICommandDataPtr& data);
  bool AnswerStart(const corva::ICommandDataPtr& data);
  // The host's two folder lists, set in the order the host needs them.
  static void SetHostPaths(tavlo::TavloApplication& host, const std::string& drawingPaths,
                           const std::string& contentPaths);

  std::weak_ptr<LedgeryContext> context_;
  std::string projectName_;         // base name of the project file
  std::string projectPath_;         // project folder, lower case, ending in "/"
  std::string defaultProjectPath_;  // the default project new projects copy, ending in "/"
  bool intelligentTagsOn_ = false;
  bool reuseTags_ = false;
  bool changeDisplayUnits_ = false;
  bool databaseOpen_ = false;     // the project's database is open (settings are stored there)
  bool openingDatabase_ = false;  // the database is opening and hands over its settings
  bool writingSettings_ = false;  // the settings are on their way into the database
  std::uint32_t settingsAnnounced_ = 0;  // settings changes stored and announced so far
  bool startingProject_ = false;         // a start is running: project commands wait
  std::string savedDrawingPaths_;        // the host's folder lists as found at the start
  std::string savedContentPaths_;
  std::string projectDrawingPaths_;  // the project folder, ";" and the saved list
  std::string projectContentPaths_;
  std::string addDrawingTitle_;         // "Add Drawing"
  std::string removeDrawingTitle_;      // "Remove Drawing"
  std::string defaultDocumentsFolder_;  // where new projects are proposed without a drawing folder
  std::string defaultProjectSubPath_;   // the default project below the host's install folder
  std::shared_ptr<cKeyedCollection<cNavBar>> navBars_;  // by window handle; none after Terminate
  std::unique_ptr<cProjectDocuments> documents_;
  std::unique_ptr<cProjectDefinitions> definitions_;
  std::unique_ptr<cDocumentEvents> events_;
  std::unique_ptr<cNewProject> newProject_;
  std::unique_ptr<cOpenProject> openProject_;
};

using cProjectPtr = std::shared_ptr<cProject>;

// The project object CLedgery makes in Initialize.
IProjectModelPtr MakeProject(std::weak_ptr<LedgeryContext> context);

}  // namespace ledgery
