/*
 * Moves whole files between memory and disk. The single-buffer Write passes its bytes on as a
 * one-part list, so one routine does the work. Every failed step there ends in the same lambda,
 * which removes the temporary file and raises.
 */
#include "Tavlo/Documents/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "Tavlo/Common/TavloErrors.h"

namespace tavlo {

void AtomicFile::Write(const std::string& path, std::string_view bytes) {
  Write(path, std::vector<std::string_view>{bytes});
}

void AtomicFile::Write(const std::string& path, const std::vector<std::string_view>& parts) {
  std::string temp = path + ".~writing";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  auto fail = [&](const char* what) {
    // The reason is taken first because close and unlink can overwrite errno.
    std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    ole::Raise(kErrorWriteFailed, "AtomicFile.Write",
               "The file \"" + path + "\" could not be written (" + what + ": " + reason + ").");
  };
  if (fd < 0) fail("create");
  for (const std::string_view bytes : parts) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      // A write may take only part of what is offered: if 4 of 10 bytes go, data moves on 4 and
      // left becomes 6.
      ssize_t written = ::write(fd, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        fail("write");
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  if (::fsync(fd) != 0) fail("flush");
  if (::close(fd) != 0) {
    // Keeps fail from closing the descriptor a second time.
    fd = -1;
    fail("close");
  }
  fd = -1;
  if (std::rename(temp.c_str(), path.c_str()) != 0) fail("rename");
}

std::string AtomicFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) ole::Raise(kErrorFileNotFound, "AtomicFile.Read", "The file \"" + path + "\" was not found.");
  std::streamoff size = in.tellg();
  std::string bytes;
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    // Cuts the string to the bytes really read, should the file have shrunk since it was measured.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

}  // namespace tavlo
