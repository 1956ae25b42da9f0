#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Dao/Database.h"
#include "Dao/EngineError.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;
using daotest::fs::exists;

class DaoFiles : public DaoTest {
 protected:
  std::string MakeProject() {
    const std::string path = NewFile();
    auto db = Open(path);
    db->Execute("CREATE TABLE KSProjectFiles (FullName TEXT(255), DocType LONG)");
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Drawing.kxd', 1)");
    db->Close();
    return path;
  }
  bool NoCompanionFiles(const std::string& path) {
    return !exists(path + "-wal") && !exists(path + "-shm") && !exists(path + "-journal") &&
           !exists(path + "-lock");
  }
};

TEST_F(DaoFiles, AMissingFileRaises3024AndIsNotMade) {
  const std::string path = File("Missing.mdb").string();
  const auto e = ErrorOf([&] { Open(path); });
  EXPECT_EQ(e.Number(), dao::err::kFileNotFound);
  EXPECT_NE(e.Description().find(path), std::string::npos);
  EXPECT_FALSE(exists(path));
}

TEST_F(DaoFiles, AFileThatIsNoDatabaseRaises3343AndIsLeftAsItIs) {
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
  ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(ErrorOf([&] { Open(path); }).Number(), dao::err::kLockedOrReadOnly);
  other.Exec("COMMIT");
}

TEST_F(DaoFiles, OpenRunsAWriteAheadJournalAndCloseFoldsItBack) {
  const std::string path = MakeProject();
  auto db = Open(path);
  db->Execute("INSERT INTO KSProjectFiles VALUES ('Second.kxd', 2)");
  EXPECT_EQ(db->OpenRecordset("PRAGMA journal_mode")->Fields(0).Value().ToText(), "wal");
  EXPECT_EQ(db->OpenRecordset("PRAGMA synchronous")->Fields(0).Value().ToInt32(), 1);  // NORMAL
  EXPECT_TRUE(exists(path + "-wal"));
  db->Close();
  EXPECT_TRUE(NoCompanionFiles(path));
  daotest::RawDatabase raw(path);
  EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(raw.Column("SELECT FullName FROM KSProjectFiles ORDER BY 1"),
            (std::vector<std::string>{"Drawing.kxd", "Second.kxd"}));
}

TEST_F(DaoFiles, ADatabaseLeftByACrashOpensWithEveryCommittedTransaction) {
  const std::string path = MakeProject();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The crashing process: commits, leaves a transaction pending, and dies
    // without closing anything.
    dao::DBEngine engine;
    auto db = engine.Workspaces(0)->OpenDatabase(path);
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Committed.kxd', 1)");
    engine.Workspaces(0)->BeginTrans();
    db->Execute("INSERT INTO KSProjectFiles VALUES ('InTransaction.kxd', 1)");
    engine.Workspaces(0)->CommitTrans();
    engine.Workspaces(0)->BeginTrans();
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Pending.kxd', 1)");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_TRUE(exists(path + "-wal"));
  auto db = Open(path);
  EXPECT_EQ(Column(*db, Sql("SELECT FullName FROM KSProjectFiles ORDER BY 1")),
            (std::vector<std::string>{"Committed.kxd", "Drawing.kxd", "InTransaction.kxd"}));
  db->Close();
  EXPECT_TRUE(NoCompanionFiles(path));
}

TEST_F(DaoFiles, CopyOfAnOpenDatabaseIsOneCompleteFile) {
  const std::string path = MakeProject();
  auto db = Open(path);
  db->Execute("INSERT INTO KSProjectFiles VALUES ('Unchecked.kxd', 1)");  // still in the journal
  const std::string copy = File("Copy.mdb").string();
  db->CopyTo(copy);
  EXPECT_TRUE(NoCompanionFiles(copy));
  {
    daotest::RawDatabase raw(copy);
    EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(raw.Value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.Column("SELECT FullName FROM KSProjectFiles ORDER BY 1"),
              (std::vector<std::string>{"Drawing.kxd", "Unchecked.kxd"}));
  }
  // The copy stands on its own: changing the original leaves it alone.
  db->Execute("DELETE FROM KSProjectFiles");
  EXPECT_EQ(Column(*Open(copy), Sql("SELECT COUNT(*) FROM KSProjectFiles")),
            std::vector<std::string>{"2"});
}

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
  Workspace()->Rollback();
  const std::string inMissingFolder = File("no/such/folder/Copy.mdb").string();
  EXPECT_EQ(ErrorOf([&] { db->CopyTo(inMissingFolder); }).Number(), dao::err::kInvalidPath);
  EXPECT_FALSE(exists(inMissingFolder));
}

}  // namespace
