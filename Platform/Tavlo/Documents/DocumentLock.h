// DocumentLock: keeps a drawing's file to the session that has it open, so
// that two hosts cannot save over each other's work.
//
// The lock is an advisory lock (flock) on a file of its own beside the
// drawing, "<drawing>-lock", which names the session holding it (user,
// machine and process). A second process that opens the drawing finds the
// lock held and opens it read-only, told who holds it; it cannot save it, nor
// save another document onto that file. The operating system frees the lock
// of a process that dies. Within one process a file is locked once, however
// many documents live in it.
//
// A project's drawings sit in the folder of its database, and the data layer
// holds "<database>-lock" while a session has the project open: a drawing in
// a folder whose project database another process holds is that session's
// too, whether it has the drawing open or not. It opens read-only here, and
// its own lock is left untaken, so that the project's session can still open
// it to work on.
#pragma once

#include <memory>
#include <string>

namespace tavlo {

class DocumentLock {
 public:
  static constexpr const char* kSuffix = "-lock";
  // The end of the name of a project database's lock file.
  static constexpr const char* kProjectLockSuffix = ".mdb-lock";

  // Who keeps a file from this session.
  struct Holder {
    std::string session;   // the holding session; empty when no other process holds the file
    std::string database;  // the project database whose open holds it, when that is what does
    bool Held() const { return !session.empty(); }
  };

  // Takes the lock of the file; none (and `holder` names the session that
  // has it) when another process holds it or the project of its folder. A
  // lock file that cannot be made (a read-only folder) keeps nobody out: the
  // file opens as it is.
  static std::unique_ptr<DocumentLock> Take(const std::string& file, Holder& holder);
  // Another process that holds the file's lock or the project of its folder;
  // none when no other does.
  static Holder HolderOf(const std::string& file);

  ~DocumentLock();
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

 private:
  // The process's table of held files keeps the lock file's descriptor and
  // counts the documents that share it; this object is one of them.
  explicit DocumentLock(std::string file) : file_(std::move(file)) {}

  std::string file_;  // the locked drawing
};

}  // namespace tavlo
