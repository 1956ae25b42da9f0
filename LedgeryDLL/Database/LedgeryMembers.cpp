/*
 * Gives the groups of database members their common ground: statements pass straight to the
 * connection, definitions come from the cached collection, and failures become log entries or
 * raised errors. The groups hold references, not copies, so a change one group makes to the open
 * project's state is seen by the others. A failure before a change is stored goes through
 * RaiseMemberError, one after the commit through LogAfterCommit, which returns.
 */
#include "LedgeryDLL/Database/LedgeryMembers.h"

#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {

// datasheetInfos_ and deletedRecords_ are bound to the pointers themselves, so a collection put in
// place later is seen here too. Everything referred to must outlive this object.
LedgeryMembers::LedgeryMembers(const MemberParts& parts)
    : parts_(parts),
      context_(parts.context),
      connection_(parts.connection),
      units_(parts.units),
      rowSnapshot_(parts.rowSnapshot),
      documentSnapshots_(parts.documentSnapshots),
      tags_(parts.tags),
      writer_(parts.writer),
      datasheetInfos_(parts.datasheetInfos),
      deletedRecords_(parts.deletedRecords) {}

cDatasheetInfoPtr LedgeryMembers::DatasheetInfo(std::string_view datasheet) const {
  // A null collection means no open project, and has to be ruled out before Find is called through
  // it.
  if (!datasheetInfos_)
    ole::Raise(dao::err::kObjectClosed, "cLedgery", "The project database is not open.");
  cDatasheetInfoPtr info = datasheetInfos_->Find(datasheet);
  if (!info)
    ole::Raise(ole::rt::kInvalidCall, "cLedgery",
               "The datasheet " + std::string(datasheet) + " has no definition.");
  return info;
}

dao::Database& LedgeryMembers::Db() const { return connection_.Db(); }
void LedgeryMembers::Execute(const dao::Sql& statement) { connection_.Execute(statement); }
dao::RecordsetPtr LedgeryMembers::Query(const dao::Sql& statement) {
  return connection_.Query(statement);
}
bool LedgeryMembers::HasTable(std::string_view name) { return connection_.HasTable(name); }

IProjectModelPtr LedgeryMembers::Project() const { return context_.SharedProject(); }
// Null when there is no project or when it does not implement ICoreProject, so test the result
// before use.
corva::ICoreProjectPtr LedgeryMembers::CoreProject() const {
  return std::dynamic_pointer_cast<corva::ICoreProject>(context_.SharedProject());
}

std::int16_t LedgeryMembers::GetRecordCount(dao::Recordset& rows) {
  return DatabaseConnection::RecordCount(rows);
}

ole::CollectionPtr LedgeryMembers::NamesOf(dao::Recordset& rows, std::int16_t count,
                                           ole::CollectionPtr names) {
  // Reads on from the current row, so `rows` must stand on the first one wanted; a count of 0
  // returns `names` unchanged.
  for (std::int16_t i = 0; i < count; ++i, rows.MoveNext()) {
    const std::string name = rows.Fields(0).Value().ToString();
    names->Add(ole::Variant(name), name);
  }
  return names;
}

void LedgeryMembers::RaiseMemberError(std::int32_t row, std::string_view member,
                                      std::string_view detail, const std::exception& cause,
                                      std::string_view separator) const {
  std::string message = LoadResString(row);
  // The separator goes in only with a detail: text "T" and detail "D" give "T D", while an empty
  // detail gives "T" with no trailing blank.
  if (!detail.empty()) {
    message += separator;
    message += detail;
  }
  context_.LogAndRaiseWithCause(row, "cLedgery::" + std::string(member), message, cause);
}

void LedgeryMembers::LogAfterCommit(std::string_view member, const std::exception& cause) const {
  context_.LogItem(KSLogTypeError, "The change was stored; a step after it failed.",
                   ole::CauseDetails("cLedgery::" + std::string(member), cause));
}

}  // namespace ledgery
