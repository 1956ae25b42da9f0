/*
 * Exercises what happens to database files on disk when they are opened, closed, copied, shared or
 * abandoned. MakeProject supplies a closed file with one row, and each test then opens it through
 * the layer and compares rows, raw bytes or companion files. A second DBEngine, a forked child or
 * a raw SQLite connection plays the other party where two users of a file must meet. Write
 * sessions hold a lock file and use a write-ahead journal, so a database must be closed, or its
 * engine ended, before the file stands alone again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Dao/Database.h"
#include "Dao/EngineError.h"
#include "Dao/LockFile.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;
using daotest::fs::exists;

// Holds the helpers for making a project file and for checking what lies beside it.
class DaoFiles : public DaoTest {
 protected:
  // Closes before returning, so callers start from one complete file that no session holds. Tests
  // that compare bytes or fork rely on this.
  std::string MakeProject() {
    const std::string path = NewFile();
    auto db = Open(path);
    db->Execute("CREATE TABLE KSProjectFiles (FullName TEXT(255), DocType LONG)");
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Drawing.kxd', 1)");
    db->Close();
    return path;
  }
  static std::string LockFileOf(const std::string& path) { return path + dao::LockFile::kSuffix; }
  // SQLite uses -wal and -shm in write-ahead mode and -journal for its rollback journal; the
  // fourth name is the layer's own lock file.
  bool NoCompanionFiles(const std::string& path) {
    return !exists(path + "-wal") && !exists(path + "-shm") && !exists(path + "-journal") &&
           !exists(LockFileOf(path));
  }
};

// SQLite's default open creates a file that is not there, so the test also checks that nothing
// appeared at the path.
TEST_F(DaoFiles, AMissingFileRaises3024AndIsNotMade) {
  const std::string path = File("Missing.mdb").string();
  const auto e = ErrorOf([&] { Open(path); });
  EXPECT_EQ(e.Number(), dao::err::kFileNotFound);
  EXPECT_NE(e.Description().find(path), std::string::npos);
  EXPECT_FALSE(exists(path));
}

// Refusal must come before anything is written, since the file may belong to another program.
TEST_F(DaoFiles, AFileThatIsNoDatabaseRaises3343AndIsLeftAsItIs) {
  // A valid header is "SQLite format 3" followed by a zero byte, 16 bytes in all. The last sample
  // has the right 15 characters but lacks that byte, and the 4096 x's have a plausible size with
  // no header.
  for (const std::string& bytes : {std::string("Standard Jet DB"), std::string("SQLite format 2"),
                                   std::string(4096, 'x'), std::string("SQLite format 3")}) {
    const std::string path = File("Foreign.mdb").string();
    daotest::WriteFile(path, bytes);
    const auto e = ErrorOf([&] { Open(path); });
    EXPECT_EQ(e.Number(), dao::err::kNotADatabase) << bytes;
    EXPECT_NE(e.Description().find("not a database"), std::string::npos);
    EXPECT_EQ(daotest::ReadFile(path), bytes);
    EXPECT_TRUE(NoCompanionFiles(path));
  }
}

// Opening for writing needs write permission, so it fails up front instead of at the first
// statement.
TEST_F(DaoFiles, AReadOnlyFileRaises3051AndIsLeftAsItIs) {
  const std::string path = MakeProject();
  const std::string before = daotest::ReadFile(path);
  daotest::fs::permissions(path, daotest::fs::perms::owner_read | daotest::fs::perms::group_read |
                                     daotest::fs::perms::others_read);
  EXPECT_EQ(ErrorOf([&] { Open(path); }).Number(), dao::err::kLockedOrReadOnly);
  EXPECT_EQ(daotest::ReadFile(path), before);
  EXPECT_TRUE(NoCompanionFiles(path));
}

TEST_F(DaoFiles, AFileHeldExclusivelyElsewhereRaises3051) {
  const std::string path = MakeProject();
  daotest::RawDatabase other(path);
  // BEGIN EXCLUSIVE takes SQLite's lock at once, whereas a plain BEGIN would wait for the first
  // access. The assertion makes sure the lock is really held before the open is tried.
  ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(ErrorOf([&] { Open(path); }).Number(), dao::err::kLockedOrReadOnly);
  other.Exec("COMMIT");
}

// Follows one write from the journal into the main file.
TEST_F(DaoFiles, OpenRunsAWriteAheadJournalAndCloseFoldsItBack) {
  const std::string path = MakeProject();
  auto db = Open(path);
  db->Execute("INSERT INTO KSProjectFiles VALUES ('Second.kxd', 2)");
  EXPECT_EQ(db->OpenRecordset("PRAGMA journal_mode")->Fields(0).Value().ToText(), "wal");
  EXPECT_EQ(db->OpenRecordset("PRAGMA synchronous")->Fields(0).Value().ToInt32(), 1);  // NORMAL
  // The insert has gone to the journal, and the open connection keeps that file in place.
  EXPECT_TRUE(exists(path + "-wal"));
  db->Close();
  EXPECT_TRUE(NoCompanionFiles(path));
  // Write-ahead mode is recorded in the database file, so "delete" seen by a new connection proves
  // that Close switched the file back and did not merely empty the journal.
  daotest::RawDatabase raw(path);
  EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(raw.Column("SELECT FullName FROM KSProjectFiles ORDER BY 1"),
            (std::vector<std::string>{"Drawing.kxd", "Second.kxd"}));
}

// The child does the writing and dies by a signal, so no destructor or Close can tidy up for it.
TEST_F(DaoFiles, ADatabaseLeftByAKilledProcessIsFreeAndOpensWithEveryCommittedTransaction) {
  const std::string path = MakeProject();
  // The pipe lets the child report that its statements are done, which avoids guessing with a
  // delay.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // MakeProject has closed its database by now; an SQLite connection must not be carried across a
  // fork.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The killed process: commits, leaves a transaction pending, and is
    // killed holding the file, without closing anything.
    dao::DBEngine engine;
    auto db = engine.Workspaces(0)->OpenDatabase(path);
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Committed.kxd', 1)");
    engine.Workspaces(0)->BeginTrans();
    db->Execute("INSERT INTO KSProjectFiles VALUES ('InTransaction.kxd', 1)");
    engine.Workspaces(0)->CommitTrans();
    // This second transaction is never committed, so Pending.kxd must be absent after recovery.
    engine.Workspaces(0)->BeginTrans();
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Pending.kxd', 1)");
    (void)!write(ready[1], "x", 1);
    pause();
    // If pause ever returns, _exit keeps the child from running on into the parent's part of the
    // test.
    _exit(1);
  }
  char byte = 0;
  // Blocks until the child has written its byte, by which time it holds the file with the
  // transaction pending.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // While it lives, the file is its own.
  dao::DBEngine other;
  EXPECT_EQ(ErrorOf([&] { other.Workspaces(0)->OpenDatabase(path); }).Number(),
            dao::err::kLockedOrReadOnly);
  // SIGKILL cannot be caught, so the child gets no chance to release anything itself.
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child's end matters: the system drops its file locks when it exits, and the
  // reopening below depends on that.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
  // The journal still exists, so the next open has to recover the committed rows from it.
  ASSERT_TRUE(exists(path + "-wal"));
  EXPECT_TRUE(exists(LockFileOf(path)));  // left behind, but no longer locked
  auto db = Open(path);
  // Both the single insert and the committed transaction survive, next to the original row.
  EXPECT_EQ(Column(*db, Sql("SELECT FullName FROM KSProjectFiles ORDER BY 1")),
            (std::vector<std::string>{"Committed.kxd", "Drawing.kxd", "InTransaction.kxd"}));
  db->Close();
  EXPECT_TRUE(NoCompanionFiles(path));
}

// Copying the main file alone would miss rows that are still in the journal, so CopyTo has to
// gather both into one file.
TEST_F(DaoFiles, CopyOfAnOpenDatabaseIsOneCompleteFile) {
  const std::string path = MakeProject();
  auto db = Open(path);
  db->Execute("INSERT INTO KSProjectFiles VALUES ('Unchecked.kxd', 1)");  // still in the journal
  const std::string copy = File("Copy.mdb").string();
  db->CopyTo(copy);
  EXPECT_TRUE(NoCompanionFiles(copy));
  {
    // The inner block ends this raw connection before the layer opens the copy.
    daotest::RawDatabase raw(copy);
    EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(raw.Value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.Column("SELECT FullName FROM KSProjectFiles ORDER BY 1"),
              (std::vector<std::string>{"Drawing.kxd", "Unchecked.kxd"}));
  }
  // The copy stands on its own: changing its source leaves it alone.
  db->Execute("DELETE FROM KSProjectFiles");
  // The source is now empty, while the copy still counts its two rows.
  EXPECT_EQ(Column(*Open(copy), Sql("SELECT COUNT(*) FROM KSProjectFiles")),
            std::vector<std::string>{"2"});
}

// Each refusal must leave the target path as it was: the old file intact, or no file at all.
TEST_F(DaoFiles, CopyNeverOverwritesAndNeverCopiesAPendingTransaction) {
  const std::string path = MakeProject();
  auto db = Open(path);
  const std::string existing = File("Existing.txt").string();
  daotest::WriteFile(existing, "keep me");
  EXPECT_EQ(ErrorOf([&] { db->CopyTo(existing); }).Number(), dao::err::kDatabaseExists);
  EXPECT_EQ(daotest::ReadFile(existing), "keep me");
  Workspace()->BeginTrans();
  db->Execute("DELETE FROM KSProjectFiles");
  const std::string copy = File("Copy.mdb").string();
  EXPECT_EQ(ErrorOf([&] { db->CopyTo(copy); }).Number(), dao::err::kNotInTransaction);
  EXPECT_FALSE(exists(copy));
  // The transaction has to end first, or the next copy would be refused for it and not for the
  // missing folder.
  Workspace()->Rollback();
  const std::string inMissingFolder = File("no/such/folder/Copy.mdb").string();
  EXPECT_EQ(ErrorOf([&] { db->CopyTo(inMissingFolder); }).Number(), dao::err::kInvalidPath);
  EXPECT_FALSE(exists(inMissingFolder));
}

// One session per database file: a second process (a second engine, or a
// child process) is refused while the first has the file open, a killed
// holder frees it, and a read-only open looks at any file without changing it.

TEST_F(DaoFiles, ASecondSessionIsRefusedUntilTheFirstClosesAndChangesNothing) {
  const std::string path = MakeProject();
  auto first = Open(path);
  first->Execute("INSERT INTO KSProjectFiles VALUES ('Unsaved.kxd', 1)");
  EXPECT_TRUE(exists(LockFileOf(path)));
  // The same workspace shares its connection: no second lock is asked for.
  EXPECT_EQ(Column(*Open(path), Sql("SELECT COUNT(*) FROM KSProjectFiles")),
            std::vector<std::string>{"2"});

  // Both files are captured before the second attempt, because a refused open must neither write
  // to the database nor fold the first session's journal into it.
  const std::string file = daotest::ReadFile(path);
  const std::string journal = daotest::ReadFile(path + "-wal");
  // A separate engine has its own workspace and connection, so it competes for the lock instead of
  // sharing it.
  dao::DBEngine second;
  const auto e = ErrorOf([&] { second.Workspaces(0)->OpenDatabase(path); });
  EXPECT_EQ(e.Number(), dao::err::kLockedOrReadOnly);
  EXPECT_NE(e.Description().find("open in another session"), std::string::npos) << e.Description();
  EXPECT_EQ(daotest::ReadFile(path), file);
  EXPECT_EQ(daotest::ReadFile(path + "-wal"), journal);

  // The first session goes on as if nothing happened.
  first->Execute("INSERT INTO KSProjectFiles VALUES ('Later.kxd', 1)");
  // Ends the fixture's engine and with it the first session, which releases the lock; only then
  // can the second engine open the file.
  EndEngine();
  EXPECT_FALSE(exists(LockFileOf(path)));
  auto reopened = second.Workspaces(0)->OpenDatabase(path);
  EXPECT_EQ(Column(*reopened, Sql("SELECT FullName FROM KSProjectFiles ORDER BY 1")),
            (std::vector<std::string>{"Drawing.kxd", "Later.kxd", "Unsaved.kxd"}));
}

// Covers an empty file, a foreign one, one in write-ahead mode and one held by a session.
TEST_F(DaoFiles, AReadOnlyOpenLooksAtAnyFileAndLeavesItByteForByte) {
  const std::string empty = NewFile("Empty.mdb");
  const std::string foreign = NewFile("Foreign.db");
  {
    daotest::RawDatabase raw(foreign);
    raw.Exec("CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('kept')");
  }
  // Another program's file in WAL mode, under a name a URI would misread.
  const std::string journaled = NewFile("Foreign 100% #1?.db");
  {
    // The name is chosen for its characters: in an SQLite URI, ? starts the parameters, # a
    // fragment and % an escape.
    daotest::RawDatabase raw(journaled);
    raw.Exec("PRAGMA journal_mode=WAL; CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('kept')");
  }
  // Closing the last connection removed the journal files, so any found later were made by the
  // read-only open.
  ASSERT_TRUE(NoCompanionFiles(journaled));
  const std::string held = MakeProject();
  auto holder = Open(held);  // a session has it open: a reader still looks
  struct Case {
    std::string path;
    std::string table;  // a table it holds, "" for none
  };
  for (const Case& c : {Case{empty, ""}, Case{foreign, "Notes"}, Case{journaled, "Notes"},
                        Case{held, "KSProjectFiles"}}) {
    const std::string before = daotest::ReadFile(c.path);
    // A new engine for each case, so that nothing is shared with the fixture's session that holds
    // the last file.
    dao::DBEngine reader;
    auto db = reader.Workspaces(0)->OpenDatabase(c.path, true);
    // None of the files has this table, so the look-up must read the schema and report the item
    // absent, even in a file without tables.
    EXPECT_EQ(ErrorOf([&] { db->TableDefs("KSProjectProperties"); }).Number(),
              dao::err::kItemNotFound)
        << c.path;
    if (!c.table.empty()) {
      EXPECT_EQ(db->TableDefs(c.table)->Name(), c.table) << c.path;
    }
    EXPECT_EQ(ErrorOf([&] { db->Execute("CREATE TABLE Added (x LONG)"); }).Number(),
              dao::err::kLockedOrReadOnly)
        << c.path;
    db->Close();
    reader.Workspaces(0)->Close();
    EXPECT_EQ(daotest::ReadFile(c.path), before) << c.path;
  }
  // The held file is left out here, since its session is still open and keeps companions beside
  // it.
  EXPECT_TRUE(NoCompanionFiles(empty));
  EXPECT_TRUE(NoCompanionFiles(foreign));
  EXPECT_TRUE(NoCompanionFiles(journaled));
}

// Tests both sides of the limit: exactly MaxPathLength is accepted and one byte more is refused.
TEST_F(DaoFiles, APathLongerThanTheLayerTakesIsRefusedBeforeAnythingIsMade) {
  // Folders of 100 bytes down to the length wanted, then the file's name.
  const auto fileOfLength = [&](std::size_t length) {
    std::string folder = File("").string();
    // Each pass adds 101 bytes and leaves 11 or more for the name. From a folder of 50 bytes to a
    // length of 300, the folder grows to 151 and then 252, and the name becomes 44 n's plus
    // ".mdb", 48 bytes.
    while (folder.size() + 101 + 10 < length) {
      folder += std::string(100, 'f') + "/";
      daotest::fs::create_directories(folder);
    }
    return NewFile(folder.substr(File("").string().size()) +
                   std::string(length - folder.size() - 4, 'n') + ".mdb");
  };
  const std::string longest = fileOfLength(dao::MaxPathLength());
  // Confirms the helper's arithmetic, without which the limit would not really be tested.
  ASSERT_EQ(longest.size(), dao::MaxPathLength());
  Open(longest)->Execute("CREATE TABLE Fits (x LONG)");
  EndEngine();

  // The file exists, so the refusal can only be about its length and not about a missing file.
  const std::string tooLong = fileOfLength(dao::MaxPathLength() + 1);
  const auto e = ErrorOf([&] { Open(tooLong); });
  EXPECT_EQ(e.Number(), dao::err::kInvalidPath);
  EXPECT_NE(e.Description().find("longer than the"), std::string::npos) << e.Description();
  EXPECT_EQ(daotest::ReadFile(tooLong), "");
  EXPECT_TRUE(NoCompanionFiles(tooLong));
}

}  // namespace
