// One session per database file: a second process (here a second engine, or
// a child process) is refused while the first has the file open, a killed
// holder frees it, and a read-only open looks at any file without changing it.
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
using daotest::ReadFile;
using daotest::fs::exists;

class SessionLock : public DaoTest {
 protected:
  // Closes the database before returning the path, so the file holds one row and no session when a
  // test takes it over. Each test then decides who opens it first, including the forked child,
  // which would be refused if a session were still open here.
  std::string MakeDatabase() {
    const std::string path = NewFile();
    auto db = Open(path);
    db->Execute("CREATE TABLE KSProjectFiles (FullName TEXT(255), DocType LONG)");
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Drawing.kxd', 1)");
    db->Close();
    return path;
  }
  static std::string LockOf(const std::string& path) { return path + dao::LockFile::kSuffix; }
};

TEST_F(SessionLock, ASecondSessionIsRefusedUntilTheFirstClosesAndChangesNothing) {
  const std::string path = MakeDatabase();
  auto first = Open(path);
  // Committed at once, as no transaction is pending, so the count through the shared connection
  // below is 2: this row and 'Drawing.kxd'.
  first->Execute("INSERT INTO KSProjectFiles VALUES ('Unsaved.kxd', 1)");
  EXPECT_TRUE(exists(LockOf(path)));
  // The same workspace shares its connection: no second lock is asked for.
  EXPECT_EQ(Column(*Open(path), Sql("SELECT COUNT(*) FROM KSProjectFiles")),
            std::vector<std::string>{"2"});

  // Both files are recorded because a write by the refused open could land in the database or in
  // its journal. Nothing may run on the first session between these reads and the comparison, or
  // its own writes would show up as differences.
  const std::string file = ReadFile(path);
  const std::string journal = ReadFile(path + "-wal");
  // Its workspace is not the fixture's, so it cannot share the open connection and has to ask for
  // the lock itself.
  dao::DBEngine second;
  const auto e = ErrorOf([&] { second.Workspaces(0)->OpenDatabase(path); });
  EXPECT_EQ(e.Number(), dao::err::kLockedOrReadOnly);
  EXPECT_NE(e.Description().find("open in another session"), std::string::npos) << e.Description();
  EXPECT_EQ(ReadFile(path), file);
  EXPECT_EQ(ReadFile(path + "-wal"), journal);

  // The first session goes on as if nothing happened.
  first->Execute("INSERT INTO KSProjectFiles VALUES ('Later.kxd', 1)");
  // Ending the fixture's engine closes the first session and removes its lock file. The engine
  // that was refused then opens the same path, so a refusal must leave it usable.
  EndEngine();
  EXPECT_FALSE(exists(LockOf(path)));
  auto reopened = second.Workspaces(0)->OpenDatabase(path);
  EXPECT_EQ(Column(*reopened, Sql("SELECT FullName FROM KSProjectFiles ORDER BY 1")),
            (std::vector<std::string>{"Drawing.kxd", "Later.kxd", "Unsaved.kxd"}));
}

TEST_F(SessionLock, AKilledHolderLeavesTheFileFreeForTheNextSession) {
  const std::string path = MakeDatabase();
  // The child writes one byte once it has opened the file and stored its row. The parent blocks on
  // reading it, so the refusal checked below cannot run before the lock is held.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    dao::DBEngine engine;
    auto db = engine.Workspaces(0)->OpenDatabase(path);
    // Runs outside a transaction, so the row is committed before the kill and must be found by the
    // next session.
    db->Execute("INSERT INTO KSProjectFiles VALUES ('Committed.kxd', 1)");
    (void)!write(ready[1], "x", 1);
    pause();  // killed here, holding the file
    // Ends the child without running destructors or the test runner's code, which the fork
    // duplicated.
    _exit(1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  dao::DBEngine other;
  EXPECT_EQ(ErrorOf([&] { other.Workspaces(0)->OpenDatabase(path); }).Number(),
            dao::err::kLockedOrReadOnly);
  // SIGKILL cannot be caught, so no destructor in the child gets to remove the lock file.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone; only then has the system surely closed its files and
  // dropped its locks.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(exists(LockOf(path)));  // left behind, but no longer locked
  // The leftover lock file must not count as a session: this open takes the file over, and closing
  // it removes the lock file as usual.
  auto db = Open(path);
  EXPECT_EQ(Column(*db, Sql("SELECT FullName FROM KSProjectFiles ORDER BY 1")),
            (std::vector<std::string>{"Committed.kxd", "Drawing.kxd"}));
  db->Close();
  EXPECT_FALSE(exists(LockOf(path)));
}

TEST_F(SessionLock, AReadOnlyOpenLooksAtAnyFileAndLeavesItByteForByte) {
  const std::string empty = NewFile("Empty.mdb");
  const std::string foreign = NewFile("Foreign.db");
  {
    // The scope closes this raw connection before the file's bytes are recorded, so the reader
    // meets a finished file made without the layer.
    daotest::RawDatabase raw(foreign);
    raw.Exec("CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('kept')");
  }
  const std::string held = MakeDatabase();
  auto holder = Open(held);  // a session has it open: a reader still looks
  struct Case {
    std::string path;
    std::string table;  // a table it holds, "" for none
  };
  for (const Case& c : {Case{empty, ""}, Case{foreign, "Notes"}, Case{held, "KSProjectFiles"}}) {
    const std::string before = ReadFile(c.path);
    dao::DBEngine reader;
    auto db = reader.Workspaces(0)->OpenDatabase(c.path, true);
    // None of the three files has this table, so the lookup must end in "not found", even for the
    // empty file and the one held by a session.
    EXPECT_EQ(ErrorOf([&] { db->TableDefs("KSProjectProperties"); }).Number(),
              dao::err::kItemNotFound) << c.path;
    if (!c.table.empty()) {
      EXPECT_EQ(db->TableDefs(c.table)->Name(), c.table) << c.path;
    }
    EXPECT_EQ(ErrorOf([&] { db->Execute("CREATE TABLE Added (x LONG)"); }).Number(),
              dao::err::kLockedOrReadOnly) << c.path;
    db->Close();
    reader.Workspaces(0)->Close();
    // Compared after both the database and its workspace are closed, so a write made while closing
    // would show too.
    EXPECT_EQ(ReadFile(c.path), before) << c.path;
  }
  // The held file is left out, as its holder is still open and keeps a lock file of its own.
  EXPECT_FALSE(exists(empty + "-wal") || exists(LockOf(empty)));
  EXPECT_FALSE(exists(foreign + "-wal") || exists(foreign + "-journal") || exists(LockOf(foreign)));
}

TEST_F(SessionLock, APathLongerThanTheLayerTakesIsRefusedBeforeAnythingIsMade) {
  // Folders of 100 bytes down to the length wanted, then the file's name.
  const auto fileOfLength = [&](std::size_t length) {
    std::string folder = File("").string();
    // Adds a folder only while more than 10 bytes stay free for the name. With a base of 20 bytes
    // and a length of 250, the folder grows to 121, then 222; 222 + 111 is past 250, so it stops.
    // The name gets 250 - 222 - 4 = 24 letters plus ".mdb", which makes 250.
    while (folder.size() + 101 + 10 < length) {
      folder += std::string(100, 'f') + "/";
      daotest::fs::create_directories(folder);
    }
    return NewFile(folder.substr(File("").string().size()) +
                   std::string(length - folder.size() - 4, 'n') + ".mdb");
  };
  const std::string longest = fileOfLength(dao::MaxPathLength());
  ASSERT_EQ(longest.size(), dao::MaxPathLength());
  Open(longest)->Execute("CREATE TABLE Fits (x LONG)");
  EndEngine();

  // The file itself exists, so the refusal can only come from the one byte over the limit.
  const std::string tooLong = fileOfLength(dao::MaxPathLength() + 1);
  const auto e = ErrorOf([&] { Open(tooLong); });
  EXPECT_EQ(e.Number(), dao::err::kInvalidPath);
  EXPECT_NE(e.Description().find("longer than the"), std::string::npos) << e.Description();
  EXPECT_EQ(ReadFile(tooLong), "");
  EXPECT_FALSE(exists(LockOf(tooLong)) || exists(tooLong + "-wal"));
}

}  // namespace
