/*
 * Copies rows between each datasheet table and its "_Saved" twin, one document at a time, and
 * records a stamp of each document's file in the _FileStamps table. Revert copies from snapshot to
 * datasheet and Keep the other way, both through ReplaceDocumentRows, which deletes the document's
 * rows in the target before CopyDocumentRows inserts the new ones. At an open after an unclosed
 * session, KeepSavedFiles has to run before Recover: it writes into the snapshots that Recover
 * then reads and drops.
 */
#include "LedgeryDLL/Database/DocumentSnapshots.h"

#include "LedgeryDLL/Database/DatabaseConnection.h"
#include <sys/stat.h>

#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery {

namespace {

// The stamps of the documents' files as their rows were last kept.
constexpr std::string_view kStamps = "_FileStamps";

}  // namespace

std::string DocumentSnapshots::NameOf(std::string_view datasheet) {
  return "_Saved" + std::string(datasheet);
}

// Takes the whole table, rows with a null _DocumentName included, though Recover and the
// per-document copies never bring those back.
void DocumentSnapshots::Make(std::string_view datasheet) {
  connection_.Execute(
      dao::Sql("SELECT * INTO ").Name(NameOf(datasheet)).Add(" FROM ").Name(datasheet));
}

// The text is inode:size:seconds.nanoseconds, and a file that stat cannot read for whatever reason
// gives an empty one. The nanoseconds are not zero-padded, so 5 ns reads ".5": compare stamps only
// as whole text, never as numbers. The inode tells apart a file put in place of another even when
// size and time agree.
std::string DocumentSnapshots::StampOf(const std::string& file) {
  struct stat status {};
  if (file.empty() || ::stat(file.c_str(), &status) != 0) return {};
  return std::to_string(status.st_ino) + ":" + std::to_string(status.st_size) + ":" +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

void DocumentSnapshots::KeepSavedFiles(const std::vector<std::string>& datasheets,
                                       const FileOf& fileOf) {
  if (!connection_.HasTable(kStamps)) return;
  std::vector<std::string> saved;
  dao::RecordsetPtr rows =
      connection_.Query(dao::Sql("SELECT DocumentName, Stamp FROM ").Name(kStamps));
  // Lists the documents whose file differs from its noted stamp. One noted while its file was
  // missing has an empty stamp, so a file found there now counts as saved.
  for (; !rows->Eof(); rows->MoveNext()) {
    const std::string document = rows->Fields(0).Value().ToString();
    const std::string now = StampOf(fileOf(document));
    // A file that is gone says nothing about its rows: they are restored.
    if (!now.empty() && now != rows->Fields(1).Value().ToString()) saved.push_back(document);
  }
  // The recordset reads the stamps table, which is dropped below, so it is released first.
  rows.reset();
  Transaction transaction(connection_);
  for (const std::string& document : saved)
    for (const std::string& name : datasheets)
      if (connection_.HasTable(NameOf(name))) ReplaceDocumentRows(name, NameOf(name), document);
  // Dropped in the same transaction as the copied rows, so stamps that still exist mean the rows
  // were not yet kept and the step can run again.
  connection_.Execute(dao::Sql("DROP TABLE ").Name(kStamps));
  transaction.Commit();
}

void DocumentSnapshots::StampFiles(const std::vector<std::string>& documents,
                                   const FileOf& fileOf) {
  for (const std::string& document : documents) Stamp(document, fileOf(document));
}

void DocumentSnapshots::Stamp(std::string_view document, const std::string& file) {
  if (!connection_.HasTable(kStamps))
    connection_.Execute(dao::Sql("CREATE TABLE ")
                            .Name(kStamps)
                            .Add(" (DocumentName TEXT PRIMARY KEY, Stamp TEXT)"));
  // DocumentName is the primary key, so a second stamp of a document replaces its first instead of
  // adding a row.
  connection_.Execute(dao::Sql("INSERT OR REPLACE INTO ")
                          .Name(kStamps)
                          .Add(" (DocumentName, Stamp) VALUES (")
                          .Value(std::string(document))
                          .Add(", ")
                          .Value(StampOf(file))
                          .Add(")"));
}

bool DocumentSnapshots::Recover(const std::string& datasheet) {
  const std::string snapshot = NameOf(datasheet);
  if (!connection_.HasTable(snapshot)) return false;
  // The same column list serves the INSERT and the SELECT, so values pair by name even where the
  // two tables order their columns differently.
  const std::vector<std::string> columns = connection_.SharedColumns(datasheet, snapshot);
  Transaction transaction(connection_);
  // Rows without a document belong to no drawing: they stay as they are here, and the copy below
  // skips their snapshot versions, which would otherwise duplicate them.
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

// Every datasheet named must have its snapshot, as nothing here checks for it. With 3 current rows
// and 2 saved ones, the document ends with the 2; with none saved, it ends with none.
void DocumentSnapshots::Revert(const std::vector<std::string>& datasheets,
                               std::string_view document) {
  for (const std::string& name : datasheets) ReplaceDocumentRows(NameOf(name), name, document);
}

void DocumentSnapshots::Keep(const std::vector<std::string>& datasheets,
                             std::string_view document, const std::string& file) {
  for (const std::string& name : datasheets) ReplaceDocumentRows(name, NameOf(name), document);
  Stamp(document, file);
}

void DocumentSnapshots::KeepRenamed(const std::vector<std::string>& datasheets,
                                    std::string_view oldDocument, std::string_view newDocument,
                                    const std::string& newFile) {
  for (const std::string& name : datasheets) {
    const std::string snapshot = NameOf(name);
    connection_.Execute(
        dao::Sql("DELETE FROM ").Name(snapshot).Add(" WHERE _DocumentName = ").Value(oldDocument));
    CopyDocumentRows(name, snapshot, newDocument);
  }
  // Without this the next KeepSavedFiles would still compare a file for the old name.
  if (connection_.HasTable(kStamps))
    connection_.Execute(
        dao::Sql("DELETE FROM ").Name(kStamps).Add(" WHERE DocumentName = ").Value(oldDocument));
  Stamp(newDocument, newFile);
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

// A snapshot is found by its datasheet's name alone, so it has to follow a rename or Recover would
// find none under the new name.
void DocumentSnapshots::Rename(std::string_view oldDatasheet, std::string_view newDatasheet) {
  if (connection_.HasTable(NameOf(oldDatasheet)))
    connection_.RenameTable(NameOf(oldDatasheet), NameOf(newDatasheet));
}

void DocumentSnapshots::Drop(std::string_view datasheet) {
  if (connection_.HasTable(NameOf(datasheet)))
    connection_.Execute(dao::Sql("DROP TABLE ").Name(NameOf(datasheet)));
}

// Empties the table but leaves it standing, because Revert and Keep need one to exist.
void DocumentSnapshots::Clear(std::string_view datasheet) {
  if (connection_.HasTable(NameOf(datasheet)))
    connection_.Execute(dao::Sql("DELETE FROM ").Name(NameOf(datasheet)));
}

void DocumentSnapshots::DropAll(const std::vector<std::string>& datasheets) noexcept {
  for (const std::string& name : datasheets) {
    // Each drop has its own try, so one failure does not end the loop. Only AutomationError is
    // caught; another exception leaving this noexcept method would end the program.
    try {
      connection_.Execute(dao::Sql("DROP TABLE ").Name(NameOf(name)));
    } catch (const ole::AutomationError&) {  // a missing snapshot: on to the next
    }
  }
  try {
    if (connection_.HasTable(kStamps)) connection_.Execute(dao::Sql("DROP TABLE ").Name(kStamps));
  } catch (const ole::AutomationError&) {
    // A stamps table that cannot be dropped is made again over the old one.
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
  // Deleting first keeps the copy from adding to the rows already there. When the source has no
  // rows of the document, the target is left with none.
  connection_.Execute(dao::Sql("DELETE FROM ")
                          .Name(to)
                          .Add(" WHERE _DocumentName = ")
                          .Value(std::string(document)));
  CopyDocumentRows(from, to, document);
}

}  // namespace ledgery
