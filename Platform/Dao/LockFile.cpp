#include "LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Automation/SessionName.h"
#include "EngineError.h"

namespace dao {
namespace {

constexpr std::string_view kSource = "Dao.Workspace";

// Whether the descriptor still names the file at the path: a holder that
// closed removed the file it locked, and a lock on that one keeps nobody out.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The session the lock file names; empty when it names none.
std::string HolderIn(int fd) {
  char buffer[512];
  const ssize_t read = ::pread(fd, buffer, sizeof buffer, 0);
  return read > 0 ? std::string(buffer, static_cast<std::size_t>(read)) : std::string();
}

}  // namespace

LockFile::LockFile(const std::string& databasePath) : path_(databasePath + kSuffix) {
  const std::string database = "'" + databasePath + "'";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      ole::Raise(err::kLockedOrReadOnly, kSource,
                 "The lock file of " + database + " cannot be made: " + std::strerror(errno) + ".");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      const std::string holder = error == EWOULDBLOCK ? HolderIn(fd) : std::string();
      ::close(fd);
      if (error == EWOULDBLOCK) {
        ole::Raise(err::kLockedOrReadOnly, kSource,
                   "The file " + database + " is open in another session" +
                       (holder.empty() ? std::string() : " (" + holder + ")") +
                       "; it opens in one at a time.");
      }
      ole::Raise(err::kLockedOrReadOnly, kSource,
                 "The file " + database + " cannot be locked: " + std::strerror(error) + ".");
    }
    if (StillNamed(fd, path_)) {
      fd_ = fd;
      const std::string session = ole::SessionName();
      if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, session.data(), session.size(), 0) < 0) {
        // The lock holds without the name: others are told "another session".
      }
      return;
    }
    ::close(fd);
  }
  ole::Raise(err::kLockedOrReadOnly, kSource,
             "The file " + database + " is opened and closed by another session without pause.");
}

LockFile::~LockFile() {
  // Removed while still held: a process that opened the file meanwhile finds
  // it gone once it has the lock, and makes a new one.
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace dao
