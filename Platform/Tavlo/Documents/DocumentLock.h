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
#pragma once

#include <memory>
#include <string>

namespace tavlo {

class DocumentLock {
 public:
  static constexpr const char* kSuffix = "-lock";

  // Takes the lock of the file; none (and `holder` names the session that
  // has it) when another process holds it. A lock file that cannot be made
  // (a read-only folder) keeps nobody out: the file opens as it is.
  static std::unique_ptr<DocumentLock> Take(const std::string& file, std::string& holder);
  // The session of another process that holds the file's lock; empty when none does.
  static std::string HolderOf(const std::string& file);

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
