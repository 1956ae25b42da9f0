// CLedgery as a whole: its life and parts, the library-wide references,
// opening the database with crash recovery, reverting and committing a
// document's rows, and the close.
#include "LedgeryDLL/Database/CLedgery.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "Dao/DBEngine.h"
#include "Dao/EngineError.h"
#include "System/FileSystem.h"
#include "LedgeryDLL/Database/CLedgeryParts.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/mDialogGlobals.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

constexpr std::int32_t kRecoveringRow = 2569;
constexpr std::int32_t kFileNotFoundRow = 2570;
constexpr std::int32_t kLockedRow = 2571;
constexpr std::int32_t kCannotOpenRow = 2572;
constexpr std::int32_t kNotAProjectRow = 2575;
constexpr std::string_view kCrLf = "\r\n";

// Whether the file is a project database (it has the settings table), found
// out reading it without writing: a file of another program is not touched.
bool IsProjectDatabase(dao::Workspace& workspace, const std::string& path) {
  const dao::DatabasePtr reader = workspace.OpenDatabase(path, true);
  try {
    reader->TableDefs("KSProjectProperties");
    return true;
  } catch (const ole::AutomationError& e) {
    if (e.Number() == dao::err::kItemNotFound) return false;
    throw;
  }
}

// The texts of a list argument, in order; none when it is no array.
std::vector<std::string> ListTexts(const ole::Variant& list) {
  return list.IsArray() && list.Array().Dimensions() == 1 ? list.Array().ToStrings()
                                                          : std::vector<std::string>();
}

}  // namespace

CLedgery::CLedgery(ProjectFactory makeProject)
    : makeProject_(std::move(makeProject)),
      parts_(std::make_unique<Parts>(*this)),
      connection_(parts_->connection),
      units_(parts_->units),
      rowSnapshot_(parts_->rowSnapshot),
      documentSnapshots_(parts_->documentSnapshots),
      tags_(parts_->tags),
      writer_(parts_->writer) {}

CLedgery::~CLedgery() {
  if (gLedgery != this) return;
  if (gGlobals) LogItem(KSLogTypeWaypoint, "cLedgery.Terminate", "");
  // A system released without terminating (killed) leaves no project behind
  // for late-bound clients.
  ole::ClassRegistry::Instance().RevokeActiveObject(cProject::kRunningName);
  ole::ClassRegistry::Instance().RevokeActiveObject(kProgId);
  tags_.Release();
  gProjectModel.reset();
  gCmdHandler.reset();
  gAppContext.reset();
  gGlobals.reset();
  gAppTavlo.reset();
  gFileSystem.reset();
  gLocNames.reset();
  gProgressBar.reset();
  gLedgery = nullptr;
}

void CLedgery::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals) {
  constexpr std::string_view source = "cLedgery::Initialize";
  if (!makeProject_) ole::Raise(ole::rt::kCantCreateObject, source, "No project manager is available.");
  ole::RequireObject(commandHandler);
  ole::RequireObject(globals);
  IProjectModelPtr project = makeProject_();
  auto client = std::dynamic_pointer_cast<corva::ICommandNotify>(project);
  if (!client) ole::Raise(ole::rt::kTypeMismatch, source, "The project object is no command client.");
  gProjectModel = project;
  gCmdHandler = commandHandler;
  commandHandler->AddNotificationClient(client, corva::KSCmdGroup_Project);
  gGlobals = globals;
  gAppTavlo = globals->AppTavlo();
  gAppContext = globals->AppContext();
  gLocNames = globals->LocNames();
  gLedgery = this;
  gFileSystem = std::make_shared<winsys::FileSystem>();
  gProgressBar = globals->ProgressBar();
}

IProjectModelPtr CLedgery::Project() const { return gLedgery == this ? gProjectModel : nullptr; }

corva::ICoreProjectPtr CLedgery::CoreProject() {
  return std::dynamic_pointer_cast<corva::ICoreProject>(Project());
}

// --- the parts, statements and errors --------------------------------------------

const dao::DatabasePtr& CLedgery::Database() const { return connection_.Database(); }
const dao::WorkspacePtr& CLedgery::Workspace() const { return connection_.Workspace(); }
cTagNumbers* CLedgery::TagNumbers() const { return tags_.Registry(); }

UnitFactors CLedgery::UnitFactorsOf(std::string_view unitType, std::string_view unitName) {
  return units_.FactorsOf(unitType, unitName);
}

double CLedgery::ConvertUnits(double value, std::string_view unitType, std::string_view fromUnit,
                              std::string_view toUnit) {
  return units_.Convert(value, unitType, fromUnit, toUnit);
}

std::string CLedgery::ToDisplayUnit(std::string_view value, const cFieldInfo& field) {
  return units_.ToDisplayUnit(value, field);
}

dao::Database& CLedgery::Db() const { return connection_.Db(); }
void CLedgery::Execute(const dao::Sql& statement) { connection_.Execute(statement); }
dao::RecordsetPtr CLedgery::Query(const dao::Sql& statement) { return connection_.Query(statement); }
bool CLedgery::HasTable(std::string_view name) { return connection_.HasTable(name); }

std::int16_t CLedgery::GetRecordCount(dao::Recordset& rows) {
  return DatabaseConnection::RecordCount(rows);
}

ole::CollectionPtr CLedgery::NamesOf(dao::Recordset& rows, std::int16_t count,
                                     ole::CollectionPtr names) {
  for (std::int16_t i = 0; i < count; ++i, rows.MoveNext()) {
    const std::string name = rows.Fields(0).Value().ToString();
    names->Add(ole::Variant(name), name);
  }
  return names;
}

void CLedgery::RaiseMemberError(std::int32_t row, std::string_view member, std::string_view detail,
                                const std::exception& cause, std::string_view separator) const {
  std::string message = LoadResString(row);
  if (!detail.empty()) {
    message += separator;
    message += detail;
  }
  LogAndRaiseWithCause(row, "cLedgery::" + std::string(member), message, cause);
}

void CLedgery::LogAfterCommit(std::string_view member, const std::exception& cause) const {
  LogItem(KSLogTypeError, "The change was stored; a step after it failed.",
          ole::CauseDetails("cLedgery::" + std::string(member), cause));
}

// --- opening -------------------------------------------------------------------

void CLedgery::ShowOpenFailure(const ole::AutomationError& e, const std::string& path) const {
  std::string text;
  if (e.Number() == dao::err::kFileNotFound) {
    text = LoadResString(kFileNotFoundRow) + std::string(kCrLf) + std::string(kCrLf) + path;
  } else if (e.Number() == dao::err::kLockedOrReadOnly) {
    text = LoadResString(kLockedRow) + std::string(kCrLf) + std::string(kCrLf) + path;
  } else {
    text = LoadResString(kCannotOpenRow) + " (" + std::to_string(e.Number()) + ")" +
           std::string(kCrLf) + std::string(kCrLf) + path + std::string(kCrLf) + e.Description();
  }
  ShowMessage(text, vbCritical);
}

// The settings row: exactly one row of ProjectID 1, else the database is no
// project database this system can work with.
bool CLedgery::ReadProjectSettings() {
  dao::RecordsetPtr rows = Query(
      dao::Sql("SELECT IntelligentTagsOn, ReuseTags, ChangeDisplayUnits FROM KSProjectProperties "
               "WHERE ProjectID = 1"));
  if (GetRecordCount(*rows) != 1) return false;
  const bool tagsOn = rows->Fields(0).Value().ToBool();
  const bool reuse = rows->Fields(1).Value().ToBool();
  const bool changeUnits = rows->Fields(2).Value().ToBool();
  ProjectModel().WriteProjectSettings(tagsOn, reuse, changeUnits);
  return true;
}

std::vector<std::string> CLedgery::ComponentDatasheets() const {
  std::vector<std::string> names;
  if (!datasheetInfos_) return names;
  for (const cDatasheetInfoPtr& info : *datasheetInfos_)
    if (!info->IsProjInfo()) names.push_back(info->DatasheetName());
  return names;
}

bool CLedgery::DBOpenProject() {
  std::string path;
  try {
    IProjectModel& project = ProjectModel();
    path = project.ProjectPath() + project.ProjectName() + ".mdb";
    if (!gDbEngine) gDbEngine = std::make_shared<dao::DBEngine>();
    connection_.Attach(gDbEngine->Workspaces(0));
    const auto notAProject = [&] {
      ShowMessage(LoadResString(kCannotOpenRow) + std::string(kCrLf) + std::string(kCrLf) + path +
                      std::string(kCrLf) + LoadResString(kNotAProjectRow),
                  vbCritical);
      CloseAfterFailedOpen();
      return false;
    };
    if (!IsProjectDatabase(connection_.Ws(), path)) return notAProject();
    connection_.OpenDatabase(path);
    datasheetInfos_ = std::make_shared<cKeyedCollection<cDatasheetInfo>>();
    deletedRecords_ = std::make_shared<ole::Collection>();

    // A database without its one settings row is no project to carry on with.
    if (!ReadProjectSettings()) return notAProject();
    Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE DocType = ").Value(corva::pidDocTypeNotInProject));

    std::vector<std::string> names;
    if (!DBGetDatasheetList(names)) ole::Raise(dao::err::kReservedError, "cLedgery::DBOpenProject");
    const DocumentSnapshots::FileOf fileOf = [this](std::string_view d) { return DocumentFile(d); };
    documentSnapshots_.KeepSavedFiles(names, fileOf);
    bool recovered = false;
    for (const std::string& name : names)
      if (documentSnapshots_.Recover(name)) recovered = true;
    if (recovered) ShowMessage(LoadResString(kRecoveringRow), vbInformation);

    for (const std::string& name : names) {
      documentSnapshots_.Make(name);
      KeepDatasheetInfo(NewDatasheetInfo(name, false));
    }
    documentSnapshots_.StampFiles(DrawingNames(), fileOf);
    const std::string projInfo = DBGetProjInfoName();
    if (!projInfo.empty()) KeepDatasheetInfo(NewDatasheetInfo(projInfo, true));

    tags_.Load(ComponentDatasheets());
    return true;
  } catch (const ole::AutomationError& e) {
    ShowOpenFailure(e, path);
    CloseAfterFailedOpen();
    return false;
  }
}

// Whatever was opened is closed again, so a project whose database failed to
// open cannot go on working on it. Snapshot tables are left as they are: the
// ones not yet recovered restore their datasheets at the next open.
void CLedgery::CloseAfterFailedOpen() noexcept {
  connection_.Close();
  datasheetInfos_.reset();
  deletedRecords_.reset();
}

bool CLedgery::DBGetDatasheetList(std::vector<std::string>& names) {
  try {
    dao::RecordsetPtr rows = Query(dao::Sql(
        "SELECT DISTINCT DatasheetName FROM DSInfo WHERE DatasheetName IS NOT NULL "
        "ORDER BY DatasheetName"));
    const std::int16_t count = GetRecordCount(*rows);
    std::vector<std::string> found;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
      found.push_back(rows->Fields(0).Value().ToString());
    names = std::move(found);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

std::string CLedgery::DocumentFile(std::string_view document) {
  if (document.empty() || document.front() == '/') return std::string(document);
  return ProjectModel().ProjectPath() + std::string(document);
}

std::vector<std::string> CLedgery::DrawingNames() {
  dao::RecordsetPtr rows = Query(
      dao::Sql("SELECT FullName FROM KSProjectFiles WHERE DocType = ").Value(corva::pidDocTypeDrawing));
  std::vector<std::string> names;
  for (; !rows->Eof(); rows->MoveNext()) names.push_back(rows->Fields(0).Value().ToString());
  return names;
}

// --- reverting and committing ---------------------------------------------------

bool CLedgery::DBUpdateCurrent(std::string_view documentName) {
  LogItem(KSLogTypeWaypoint, "DBUpdateCurrent - " + std::string(documentName), "");
  IProjectModel* project = nullptr;
  try {
    project = &ProjectModel();
    Transaction transaction(connection_);
    documentSnapshots_.Revert(project->GetDatasheetList(), documentName);
    transaction.Commit();
  } catch (const ole::AutomationError&) {
    return false;
  }
  // The rows are back as they were saved: what follows is the tags' and the
  // windows' business, each step on its own, and does not undo the revert.
  try {
    if (project->ReuseTags() && project->IntelligentTagsOn() && !RecalcAllTags())
      LogItem(KSLogTypeError, kNotEveryTagText, "cLedgery::DBUpdateCurrent");
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBUpdateCurrent", e);
  }
  try {
    if (!gSolutionTerminating) PostRefreshNotices();
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBUpdateCurrent", e);
  }
  return true;
}

bool CLedgery::DBCommitCurrent(std::string_view documentName) {
  try {
    Transaction transaction(connection_);
    documentSnapshots_.Keep(ProjectModel().GetDatasheetList(), documentName, DocumentFile(documentName));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool CLedgery::DBCommitSaveAs(std::string_view oldName, std::string_view newName) {
  try {
    IProjectModel& project = ProjectModel();
    const std::string oldRelative = project.RelativeName(oldName);
    const std::string newRelative = project.RelativeName(newName);
    Transaction transaction(connection_);
    documentSnapshots_.KeepRenamed(project.GetDatasheetList(), oldRelative, newRelative,
                                   DocumentFile(newRelative));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

void CLedgery::PostRefreshNotices() {
  ole::RequireObject(gCmdHandler);
  gCmdHandler->DoCommand(corva::KSCmd_RefreshExplorer, nullptr, corva::KS_DoLast);
  gCmdHandler->DoCommand(corva::KSCmd_RefreshDatasheetWindow, nullptr, corva::KS_DoLast);
}

// --- closing --------------------------------------------------------------------

void CLedgery::zf_Terminate() {
  if (gGlobals) LogItem(KSLogTypeWaypoint, "cLedgery.zf_Terminate", "");
  if (connection_.IsOpen()) {
    tags_.WriteCounters();
    try {
      Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE DocType = ").Value(corva::pidDocTypeNotInProject));
    } catch (const ole::AutomationError&) {
      // The rows of documents outside the project are only tidied; the database closes all the
      // same.
    }
    try {
      documentSnapshots_.DropAll(ProjectModel().GetDatasheetList());
    } catch (const ole::AutomationError&) {
      // Snapshots left behind are dropped again when the project next opens.
    }
  }
  connection_.Close();
  datasheetInfos_.reset();
  deletedRecords_.reset();
}

// --- dispatch ---------------------------------------------------------------------

void CLedgery::BuildDispatchTable(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  t.Property(
      "CascadeMode", [](L& l, Args) { return ole::Variant(l.CascadeMode()); },
      [](L& l, Args, const ole::Variant& v) { l.SetCascadeMode(v.ToBool()); });
  // The user-interface library calls Project as a method by its fixed id; a
  // property read reaches it too.
  t.Method(
      "Project",
      [](L& l, Args) { return ole::Variant(std::dynamic_pointer_cast<ole::IDispatch>(l.Project())); },
      0x60030002);
  t.Method("AddRecord", [](L& l, Args a) {
    ole::RequireArgs(a, 5);
    return ole::Variant(l.AddRecord(a[0].ToString(), a[1].ToString(), a[2].ToString(),
                                    a[3].ToString(), a[4].ToBool()));
  });
  t.Method("DeleteRecord", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    return ole::Variant(l.DeleteRecord(a[0].ToString(), a[1].ToString()));
  });
  t.Method("CopyFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    return ole::Variant(l.CopyFieldValues(a[0].ToString(), a[1].ToString(), a[2].ToString()));
  });
  t.Method("CopyRecords", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(l.CopyRecords(a[0]));
  });
  t.Method("GetTagFormat", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    std::string format = a[1].ToText();
    const bool found = l.GetTagFormat(a[0].ToString(), format);
    a[1] = ole::Variant(format);
    return ole::Variant(found);
  });
  t.Method("GetFieldValue", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    std::string value = a[3].ToText();
    const bool found = l.GetFieldValue(a[0].ToString(), a[1].ToString(), a[2].ToString(), value);
    a[3] = ole::Variant(value);
    return ole::Variant(found);
  });
  t.Method("GetFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    ole::SafeArray values = a[3].IsArray() ? a[3].Array() : ole::SafeArray();
    const bool read = l.GetFieldValues(a[0].ToString(), ListTexts(a[1]), ListTexts(a[2]), values);
    if (values.IsAllocated()) a[3] = ole::Variant(std::move(values));
    return ole::Variant(read);
  });
  t.Method("GetDBValuesList", [](L& l, Args a) {
    ole::RequireArgs(a, 5);
    ole::SafeArray values = a[4].IsArray() ? a[4].Array() : ole::SafeArray();
    const bool read =
        l.GetDBValuesList(a[0].ToString(), a[1].ToString(), a[2].ToString(), ListTexts(a[3]), values);
    if (values.IsAllocated()) a[4] = ole::Variant(std::move(values));
    return ole::Variant(read);
  });
  t.Method("SetFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // A batch that is no array has no entries.
    return ole::Variant(l.SetFieldValues(a[0].ToString(), a[1].IsArray() ? a[1].Array() : ole::SafeArray()));
  });
  t.Method("MoveRecord", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    return ole::Variant(l.MoveRecord(a[0].ToString(), a[1].ToString(), a[2].ToString(), a[3].ToString()));
  });
  t.Method("SetTagFormat", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    return ole::Variant(l.SetTagFormat(a[0].ToString(), a[1].ToText()));
  });
  t.Method("GetTagOverride", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    bool tagOverride = a[2].IsEmpty() ? false : a[2].ToBool();
    const bool found = l.GetTagOverride(a[0].ToString(), a[1].ToString(), tagOverride);
    a[2] = ole::Variant(tagOverride);
    return ole::Variant(found);
  });
  t.Method("SetTagOverride", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    return ole::Variant(l.SetTagOverride(a[0].ToString(), a[1].ToString(), a[2].ToBool()));
  });
  t.Method("CalcTagCounterTemp", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    auto tag = std::dynamic_pointer_cast<CTagExpression>(a[0].ToObject());
    return ole::Variant(tag ? l.CalcTagCounterTemp(*tag) : false);
  });
  AddTabOrderMembers(t);
  AddSubstitutionMembers(t);
  AddUnitMembers(t);
  AddComponentMembers(t);
}

}  // namespace ledgery
