// LockFile: keeps a database file to one process while it is open there.
//
// The lock is an advisory lock (flock) on a file of its own beside the
// database, "<database>-lock", made when the database opens and removed when
// it closes; it names the session holding it (user, machine and process).
// Another process that opens the database while the lock is held fails as it
// would on a locked file (3051), told who holds it, before it reads or writes
// anything; a second open of the same file in one process goes through the
// workspace's shared connection and takes no second lock. The operating
// system frees the lock of a process that dies, so a database left by a
// killed program opens again at once, with its journal replayed.
//
// SQLite's own locks cover single statements and transactions only; between
// them two processes could both work on one file, each taking the other's
// rows for leftovers of a crash.
#pragma once

#include <string>

namespace dao {

class LockFile {
 public:
  // The suffix of the lock file's name after the database's.
  static constexpr const char* kSuffix = "-lock";

  // Takes the lock of the database at `databasePath`; raises 3051 when
  // another open holds it or the lock file cannot be made.
  explicit LockFile(const std::string& databasePath);
  // Removes the lock file and frees the lock.
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

 private:
  std::string path_;  // the lock file
  int fd_ = -1;       // its descriptor, holding the lock
};

}  // namespace dao
