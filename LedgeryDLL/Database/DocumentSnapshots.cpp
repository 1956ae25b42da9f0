#include "LedgeryDLL/Database/DocumentSnapshots.h"

#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery {

std::string DocumentSnapshots::NameOf(std::string_view datasheet) {
  return "_Saved" + std::string(datasheet);
}

void DocumentSnapshots::Make(std::string_view datasheet) {
  connection_.Execute(
      dao::Sql("SELECT * INTO ").Name(NameOf(datasheet)).Add(" FROM ").Name(datasheet));
}

bool DocumentSnapshots::Recover(const std::string& datasheet) {
  const std::string snapshot = NameOf(datasheet);
  if (!connection_.HasTable(snapshot)) return false;
  const std::vector<std::string> columns = connection_.SharedColumns(datasheet, snapshot);
  Transaction transaction(connection_);
  connection_.Execute(
      dao::Sql("DELETE FROM ").Name(datasheet).Add(" WHERE _DocumentName IS NOT NULL"));
  connection_.Execute(dao::Sql("INSERT INTO ")
                          .Name(datasheet)
                          .Add(" (")
                          .Names(columns)
                          .Add(") SELECT ")
                          .Names(columns)
                          .Add(" FROM ")
                          .Name(snapshot)
                          .Add(" WHERE _DocumentName IS NOT NULL"));
  connection_.Execute(dao::Sql("DROP TABLE ").Name(snapshot));
  transaction.Commit();
  return true;
}

void DocumentSnapshots::Revert(const std::vector<std::string>& datasheets,
                               std::string_view document) {
  for (const std::string& name : datasheets) ReplaceDocumentRows(NameOf(name), name, document);
}

void DocumentSnapshots::Keep(const std::vector<std::string>& datasheets,
                             std::string_view document) {
  for (const std::string& name : datasheets) ReplaceDocumentRows(name, NameOf(name), document);
}

void DocumentSnapshots::KeepRenamed(const std::vector<std::string>& datasheets,
                                    std::string_view oldDocument, std::string_view newDocument) {
  for (const std::string& name : datasheets) {
    const std::string snapshot = NameOf(name);
    connection_.Execute(
        dao::Sql("DELETE FROM ").Name(snapshot).Add(" WHERE _DocumentName = ").Value(oldDocument));
    CopyDocumentRows(name, snapshot, newDocument);
  }
}

void DocumentSnapshots::AddColumn(std::string_view datasheet, std::string_view column) {
  const std::string snapshot = NameOf(datasheet);
  if (connection_.HasTable(snapshot)) connection_.AddTextColumn(snapshot, column);
}

void DocumentSnapshots::DropColumn(std::string_view datasheet, std::string_view column) {
  // The snapshot loses the same column, so reverts and commits still match
  // it column for column.
  const std::string snapshot = NameOf(datasheet);
  if (connection_.HasTable(snapshot) && connection_.HasColumn(snapshot, column))
    connection_.Execute(dao::Sql("ALTER TABLE ").Name(snapshot).Add(" DROP COLUMN ").Name(column));
}

void DocumentSnapshots::Rename(std::string_view oldDatasheet, std::string_view newDatasheet) {
  if (connection_.HasTable(NameOf(oldDatasheet)))
    connection_.RenameTable(NameOf(oldDatasheet), NameOf(newDatasheet));
}

void DocumentSnapshots::Drop(std::string_view datasheet) {
  if (connection_.HasTable(NameOf(datasheet)))
    connection_.Execute(dao::Sql("DROP TABLE ").Name(NameOf(datasheet)));
}

void DocumentSnapshots::Clear(std::string_view datasheet) {
  if (connection_.HasTable(NameOf(datasheet)))
    connection_.Execute(dao::Sql("DELETE FROM ").Name(NameOf(datasheet)));
}

void DocumentSnapshots::DropAll(const std::vector<std::string>& datasheets) noexcept {
  for (const std::string& name : datasheets) {
    try {
      connection_.Execute(dao::Sql("DROP TABLE ").Name(NameOf(name)));
    } catch (const ole::AutomationError&) {  // a missing snapshot: on to the next
    }
  }
}

void DocumentSnapshots::CopyDocumentRows(std::string_view from, std::string_view to,
                                         std::string_view document) {
  const std::vector<std::string> columns = connection_.SharedColumns(to, from);
  connection_.Execute(dao::Sql("INSERT INTO ")
                          .Name(to)
                          .Add(" (")
                          .Names(columns)
                          .Add(") SELECT ")
                          .Names(columns)
                          .Add(" FROM ")
                          .Name(from)
                          .Add(" WHERE _DocumentName = ")
                          .Value(std::string(document)));
}

void DocumentSnapshots::ReplaceDocumentRows(std::string_view from, std::string_view to,
                                            std::string_view document) {
  connection_.Execute(dao::Sql("DELETE FROM ")
                          .Name(to)
                          .Add(" WHERE _DocumentName = ")
                          .Value(std::string(document)));
  CopyDocumentRows(from, to, document);
}

}  // namespace ledgery
