// DocumentSnapshots: the snapshot tables of the project database. While the
// database is open every datasheet table has one, "_Saved" + its name, a
// copy of the table holding each document's rows as of that document's last
// save: closing a drawing unsaved puts its rows back from there, a save makes
// its current rows the saved ones, and a snapshot found when the database
// opens means the last session ended without closing it, so the datasheet is
// restored from it. The snapshots follow every change of their datasheets'
// columns and names.
//
// A drawing's file is put in place before its rows are kept, so a session
// can end between the two. Each keep therefore notes, in the same
// transaction, the drawing file as it was then (its stamp: inode, size and
// modification time); a file found at the next open that is no longer the
// one noted was saved after its last keep, and its rows, which did not
// change between that save and the end, are kept before the datasheets are
// restored: the drawing and its records come back as they were saved.
//
// Only Recover opens a transaction of its own; the callers run the others
// inside theirs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ledgery {

class DatabaseConnection;

class DocumentSnapshots {
 public:
  explicit DocumentSnapshots(DatabaseConnection& connection) : connection_(connection) {}
  DocumentSnapshots(const DocumentSnapshots&) = delete;
  DocumentSnapshots& operator=(const DocumentSnapshots&) = delete;

  static std::string NameOf(std::string_view datasheet);
  // The file of a document, by its name in the project.
  using FileOf = std::function<std::string(std::string_view document)>;
  // The stamp of a file: empty when it does not exist.
  static std::string StampOf(const std::string& file);

  // A snapshot of the datasheet's table: its definition (key, types, letter
  // case rules) and rows.
  void Make(std::string_view datasheet);
  // Restores the datasheet from a snapshot left by a session that did not
  // close: every document gets its snapshot rows back, documents whose rows
  // are all gone too, and the snapshot goes; all in one transaction, so a
  // failure leaves the table and its snapshot for the next open. False when
  // the datasheet has no snapshot.
  [[nodiscard]] bool Recover(const std::string& datasheet);
  // Before Recover: the rows of every document whose file was saved after
  // its rows were last kept become its saved rows, in the datasheets that
  // have a snapshot; the stamps go. One transaction.
  void KeepSavedFiles(const std::vector<std::string>& datasheets, const FileOf& fileOf);
  // Notes the files of the documents as they are now (at the open, when the
  // snapshots are made).
  void StampFiles(const std::vector<std::string>& documents, const FileOf& fileOf);

  // A document's rows in the datasheets put back as of its last save.
  void Revert(const std::vector<std::string>& datasheets, std::string_view document);
  // A document's current rows made its saved rows, its file as saved noted.
  void Keep(const std::vector<std::string>& datasheets, std::string_view document,
            const std::string& file);
  // After a save under a new name, the rows already renamed: the saved rows
  // of the old name give way to the current rows of the new one.
  void KeepRenamed(const std::vector<std::string>& datasheets, std::string_view oldDocument,
                   std::string_view newDocument, const std::string& newFile);

  // A field added to or dropped from a datasheet, for a datasheet that has a
  // snapshot (the project-information datasheet has none).
  void AddColumn(std::string_view datasheet, std::string_view column);
  void DropColumn(std::string_view datasheet, std::string_view column);
  // The datasheet renamed, dropped or emptied: its snapshot, when it has one, too.
  void Rename(std::string_view oldDatasheet, std::string_view newDatasheet);
  void Drop(std::string_view datasheet);
  void Clear(std::string_view datasheet);
  // Drops the snapshots of the datasheets and the stamps at the close; one
  // that is missing or fails leaves the others to go.
  void DropAll(const std::vector<std::string>& datasheets) noexcept;

 private:
  // Copies the rows of `from` whose _DocumentName is `document` into `to`.
  void CopyDocumentRows(std::string_view from, std::string_view to, std::string_view document);
  // Replaces a document's rows in `to` by its rows in `from`.
  void ReplaceDocumentRows(std::string_view from, std::string_view to, std::string_view document);
  // Notes a document's file as it is now, making the stamps' table if needed.
  void Stamp(std::string_view document, const std::string& file);

  DatabaseConnection& connection_;
};

}  // namespace ledgery
