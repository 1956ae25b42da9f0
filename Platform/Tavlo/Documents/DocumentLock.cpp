#include "Tavlo/Documents/DocumentLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "Automation/SessionName.h"

namespace tavlo {

namespace {

struct Held {
  int fd = -1;
  int count = 0;
  pid_t owner = 0;  // a child made by fork shares the descriptor, not the lock's ownership
};

std::map<std::string, Held>& HeldFiles() {
  static std::map<std::string, Held> held;
  return held;
}

std::string LockPath(const std::string& file) { return file + DocumentLock::kSuffix; }

// Whether the descriptor still names the lock file at the path: a holder
// that closed removed the file it locked, and a lock on that one keeps nobody out.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string ReadHolder(int fd) {
  std::string text;
  char buffer[512];
  ssize_t read = 0;
  off_t offset = 0;
  while ((read = ::pread(fd, buffer, sizeof buffer, offset)) > 0 && text.size() < 4096) {
    text.append(buffer, static_cast<std::size_t>(read));
    offset += read;
  }
  return text.empty() ? "another session" : text;
}

// The session that holds the lock file at `path`; empty when none does.
std::string HolderOfLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string holder;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) holder = ReadHolder(fd);
  } else {
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return holder;
}

// The project database of the file's folder that another process has open.
// A database lock naming this process is this session's own project.
DocumentLock::Holder ProjectHolderOf(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (!path.ends_with(DocumentLock::kProjectLockSuffix)) continue;
    std::string holder = HolderOfLockFile(path);
    if (!holder.empty() && holder != ole::SessionName())
      return {std::move(holder), path.substr(0, path.size() - std::strlen(DocumentLock::kSuffix))};
  }
  return {};
}

}  // namespace

std::unique_ptr<DocumentLock> DocumentLock::Take(const std::string& file, Holder& holder) {
  holder = {};
  auto& held = HeldFiles();
  if (auto it = held.find(file); it != held.end() && it->second.owner == ::getpid()) {
    ++it->second.count;
    return std::unique_ptr<DocumentLock>(new DocumentLock(file));
  }
  holder = ProjectHolderOf(file);
  if (holder.Held()) return nullptr;
  const std::string path = LockPath(file);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) holder.session = ReadHolder(fd);
      ::close(fd);
      return nullptr;
    }
    if (!StillNamed(fd, path)) {
      ::close(fd);
      continue;
    }
    const std::string session = ole::SessionName();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, session.data(), session.size(), 0) < 0) {
      // The lock holds without the name: others are told "another session".
    }
    held[file] = Held{fd, 1, ::getpid()};
    return std::unique_ptr<DocumentLock>(new DocumentLock(file));
  }
  return nullptr;
}

DocumentLock::Holder DocumentLock::HolderOf(const std::string& file) {
  auto& held = HeldFiles();
  if (auto it = held.find(file); it != held.end() && it->second.owner == ::getpid()) return {};
  if (Holder project = ProjectHolderOf(file); project.Held()) return project;
  return {HolderOfLockFile(LockPath(file)), {}};
}

DocumentLock::~DocumentLock() {
  auto& held = HeldFiles();
  auto it = held.find(file_);
  if (it == held.end() || it->second.owner != ::getpid() || --it->second.count > 0) return;
  // Removed while still held: a process that opened the file meanwhile finds
  // it gone once it has the lock, and makes a new one.
  ::unlink(LockPath(file_).c_str());
  ::close(it->second.fd);
  held.erase(it);
}

}  // namespace tavlo
