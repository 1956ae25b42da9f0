/*
 * Passes calls on to the shared connection, going through Open first so that a null pointer left
 * by Close raises 3420. SQL text is turned into an Sql before it runs, and recordsets and table
 * definitions are built here from the connection's column lists.
 */
#include "Database.h"

#include "Connection.h"
#include "Cursor.h"
#include "EngineError.h"

namespace dao {
namespace {
constexpr std::string_view kSource = "Dao.Database";
}

Database::Database(std::string name, std::shared_ptr<Connection> connection)
    : name_(std::move(name)), connection_(std::move(connection)) {}

Connection& Database::Open() const {
  if (!connection_) ole::Raise(err::kObjectClosed, kSource, "The database is closed.");
  return *connection_;
}

void Database::Execute(const Sql& statement, int options) {
  // The mask clears bit 128, so 0 and 128 pass, while 129 leaves 1 and raises 3001.
  if ((options & ~dbFailOnError) != 0) {
    ole::Raise(err::kInvalidArgument, kSource, "Execute takes no option but dbFailOnError.");
  }
  Open().Execute(statement, kSource);
}

std::int32_t Database::RecordsAffected() const { return Open().Changes(); }

void Database::Execute(std::string_view sql, int options) { Execute(Sql::FromText(sql), options); }

RecordsetPtr Database::OpenRecordset(std::string_view tableOrSql) {
  Connection& connection = Open();
  // The table lookup comes first, so text that names a table is not parsed as a statement.
  if (const auto table = connection.TableName(tableOrSql)) {
    return std::make_shared<Recordset>(connection_, *table, connection.Columns(*table));
  }
  return OpenRecordset(Sql::FromText(tableOrSql));
}

RecordsetPtr Database::OpenRecordset(const Sql& query) {
  // Called for its check alone: without it a closed database would hand the Recordset a null
  // connection.
  Open();
  return std::make_shared<Recordset>(connection_, query, kSource);
}

RecordsetPtr Database::OpenRecordset(Sql&& query) {
  Open();
  return std::make_shared<Recordset>(connection_, std::move(query), kSource);
}

TableDefPtr Database::TableDefs(std::string_view name) {
  Connection& connection = Open();
  const auto table = connection.TableName(name);
  if (!table) {
    ole::Raise(err::kItemNotFound, "Dao.TableDefs",
               "Item not found in this collection: no table '" + std::string(name) + "'.");
  }
  return std::make_shared<TableDef>(*table, connection.Columns(*table));
}

void Database::CopyTo(std::string_view path) { Open().CopyTo(std::string(path)); }

// Gives up this object's share only; a second call has no effect.
void Database::Close() { connection_.reset(); }

}  // namespace dao
