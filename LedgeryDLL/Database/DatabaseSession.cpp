// DatabaseSession: the life of the open project database: opening it with
// crash recovery, reverting and committing a document's rows, and the close.
// The members are CLedgery's (CLedgery.h tells what each answers).
#include "LedgeryDLL/Database/DatabaseSession.h"

#include "CorvaDLL/CCommandHandler.h"
#include "Dao/DBEngine.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/DatasheetDefinitions.h"
#include "LedgeryDLL/Database/DocumentSnapshots.h"
#include "LedgeryDLL/Database/TagFormats.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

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

}  // namespace

// --- opening -------------------------------------------------------------------

void DatabaseSession::ShowOpenFailure(const ole::AutomationError& e, const std::string& path) const {
  std::string text;
  if (e.Number() == dao::err::kFileNotFound) {
    text = LoadResString(str::kFileNotFound) + std::string(kCrLf) + std::string(kCrLf) + path;
  } else if (e.Number() == dao::err::kLockedOrReadOnly) {
    text = LoadResString(str::kLocked) + std::string(kCrLf) + std::string(kCrLf) + path;
  } else {
    text = LoadResString(str::kCannotOpen) + " (" + std::to_string(e.Number()) + ")" +
           std::string(kCrLf) + std::string(kCrLf) + path + std::string(kCrLf) + e.Description();
  }
  context_.ShowMessage(text, vbCritical);
}

// The settings row: exactly one row of ProjectID 1, else the database is no
// project database this system can work with.
bool DatabaseSession::ReadProjectSettings() {
  dao::RecordsetPtr rows = Query(
      dao::Sql("SELECT IntelligentTagsOn, ReuseTags, ChangeDisplayUnits FROM KSProjectProperties "
               "WHERE ProjectID = 1"));
  if (GetRecordCount(*rows) != 1) return false;
  const bool tagsOn = rows->Fields(0).Value().ToBool();
  const bool reuse = rows->Fields(1).Value().ToBool();
  const bool changeUnits = rows->Fields(2).Value().ToBool();
  context_.Project().WriteProjectSettings(tagsOn, reuse, changeUnits);
  return true;
}

std::vector<std::string> DatabaseSession::ComponentDatasheets() const {
  std::vector<std::string> names;
  if (!datasheetInfos_) return names;
  for (const cDatasheetInfoPtr& info : *datasheetInfos_)
    if (!info->IsProjInfo()) names.push_back(info->DatasheetName());
  return names;
}

bool DatabaseSession::DBOpenProject() {
  std::string path;
  try {
    IProjectModel& project = context_.Project();
    path = project.ProjectPath() + project.ProjectName() + ".mdb";
    connection_.Attach(context_.Engine().Workspaces(0));
    const auto notAProject = [&] {
      context_.ShowMessage(LoadResString(str::kCannotOpen) + std::string(kCrLf) +
                               std::string(kCrLf) + path + std::string(kCrLf) +
                               LoadResString(str::kNotAProject),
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
    if (recovered) context_.ShowMessage(LoadResString(str::kRecovering), vbInformation);

    for (const std::string& name : names) {
      documentSnapshots_.Make(name);
      parts_.definitions.KeepDatasheetInfo(parts_.definitions.NewDatasheetInfo(name, false));
    }
    documentSnapshots_.StampFiles(DrawingNames(), fileOf);
    const std::string projInfo = parts_.definitions.DBGetProjInfoName();
    if (!projInfo.empty()) parts_.definitions.KeepDatasheetInfo(parts_.definitions.NewDatasheetInfo(projInfo, true));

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
void DatabaseSession::CloseAfterFailedOpen() noexcept {
  connection_.Close();
  datasheetInfos_.reset();
  deletedRecords_.reset();
}

bool DatabaseSession::DBGetDatasheetList(std::vector<std::string>& names) {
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

std::string DatabaseSession::DocumentFile(std::string_view document) {
  if (document.empty() || document.front() == '/') return std::string(document);
  return context_.Project().ProjectPath() + std::string(document);
}

std::vector<std::string> DatabaseSession::DrawingNames() {
  dao::RecordsetPtr rows = Query(
      dao::Sql("SELECT FullName FROM KSProjectFiles WHERE DocType = ").Value(corva::pidDocTypeDrawing));
  std::vector<std::string> names;
  for (; !rows->Eof(); rows->MoveNext()) names.push_back(rows->Fields(0).Value().ToString());
  return names;
}

// --- reverting and committing ---------------------------------------------------

bool DatabaseSession::DBUpdateCurrent(std::string_view documentName) {
  context_.LogItem(KSLogTypeWaypoint, "DBUpdateCurrent - " + std::string(documentName), "");
  IProjectModel* project = nullptr;
  try {
    project = &context_.Project();
    Transaction transaction(connection_);
    documentSnapshots_.Revert(project->GetDatasheetList(), documentName);
    transaction.Commit();
  } catch (const ole::AutomationError&) {
    return false;
  }
  // The rows are back as they were saved: what follows is the tags' and the
  // windows' business, each step on its own, and does not undo the revert.
  try {
    if (project->ReuseTags() && project->IntelligentTagsOn() && !parts_.tagFormats.RecalcAllTags())
      context_.LogItem(KSLogTypeError, kNotEveryTagText, "cLedgery::DBUpdateCurrent");
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBUpdateCurrent", e);
  }
  try {
    if (!context_.SolutionTerminating()) PostRefreshNotices();
  } catch (const ole::AutomationError& e) {
    LogAfterCommit("DBUpdateCurrent", e);
  }
  return true;
}

bool DatabaseSession::DBCommitCurrent(std::string_view documentName) {
  try {
    Transaction transaction(connection_);
    documentSnapshots_.Keep(context_.Project().GetDatasheetList(), documentName,
                            DocumentFile(documentName));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool DatabaseSession::DBCommitSaveAs(std::string_view oldName, std::string_view newName) {
  try {
    IProjectModel& project = context_.Project();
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

void DatabaseSession::PostRefreshNotices() {
  corva::CCommandHandler& handler = context_.CommandHandler();
  handler.DoCommand(corva::KSCmd_RefreshExplorer, nullptr, corva::KS_DoLast);
  handler.DoCommand(corva::KSCmd_RefreshDatasheetWindow, nullptr, corva::KS_DoLast);
}

// --- closing --------------------------------------------------------------------

void DatabaseSession::zf_Terminate() {
  context_.LogItem(KSLogTypeWaypoint, "cLedgery.zf_Terminate", "");
  if (connection_.IsOpen()) {
    tags_.WriteCounters();
    try {
      Execute(dao::Sql("DELETE FROM KSProjectFiles WHERE DocType = ").Value(corva::pidDocTypeNotInProject));
    } catch (const ole::AutomationError&) {
      // The rows of documents outside the project are only tidied; the database closes all the
      // same.
    }
    try {
      documentSnapshots_.DropAll(context_.Project().GetDatasheetList());
    } catch (const ole::AutomationError&) {
      // Snapshots left behind are dropped again when the project next opens.
    }
  }
  connection_.Close();
  datasheetInfos_.reset();
  deletedRecords_.reset();
}

}  // namespace ledgery
