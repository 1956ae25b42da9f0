// StructuredStorage: the storage reader the explorer's preview uses on
// document files. Documents are XML files of this host, not compound files;
// the reader serves the summary-information property set each file carries
// as the stream "\x05SummaryInformation". While the host has a document open,
// its file is held: an exclusive open of it fails, as the preview expects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class StorageStream;

class StructuredStorage {
 public:
  static constexpr std::string_view kSummaryStream = "\x05SummaryInformation";

  // Whether the file is a document file with a summary stream.
  static bool IsStorageFile(const std::string& path);
  // Raises kErrorFileNotFound for a missing file, kErrorHeldOpen for an
  // exclusive open of a file the host holds, kErrorBadFile for another file.
  static std::unique_ptr<StructuredStorage> Open(const std::string& path, bool exclusive);
  // Writes `to` as a storage file that serves the summary stream of `from`
  // and nothing else, replacing what `to` held: the copy a reader of the
  // summary takes of a file the host holds, without the file's shapes.
  // Raises kErrorFileNotFound for a missing `from`, kErrorBadFile for a
  // file without summary information, kErrorWriteFailed when `to` cannot
  // be written.
  static void CopySummary(const std::string& from, const std::string& to);
  // Raises kErrorFileNotFound for a stream the storage does not have.
  std::unique_ptr<StorageStream> OpenStream(std::string_view name, bool exclusive) const;
  void Close() { summary_.clear(); }

  // The host's hold on the files of open documents (counted).
  static void Hold(const std::string& path);
  static void Release(const std::string& path);
  static bool IsHeld(const std::string& path);

 private:
  explicit StructuredStorage(std::vector<std::uint8_t> summary) : summary_(std::move(summary)) {}
  std::vector<std::uint8_t> summary_;
};

class StorageStream {
 public:
  explicit StorageStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Reads up to `count` bytes; fewer at the end of the stream (a short read).
  std::size_t Read(void* buffer, std::size_t count);
  // Moves to `offset` from the start; false (position unchanged) past the end.
  bool Seek(std::uint64_t offset);
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return bytes_.size(); }
  void Close() { bytes_.clear(), position_ = 0; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace tavlo
