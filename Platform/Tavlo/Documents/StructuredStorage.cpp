#include "Tavlo/Documents/StructuredStorage.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <pugixml.hpp>

#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/Documents/Base64.h"

namespace tavlo {
namespace {

// Files of open documents, by canonical path, with how often each is held.
std::map<std::string, int>& Holds() {
  static std::map<std::string, int> holds;
  return holds;
}

std::string Key(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// The head of a document file: its text up to the end of the summary
// information, which the writer puts first in the root, with the root closed
// after it. Only that much of the file is read, so a drawing of many shapes
// costs no more than its thumbnail. None when the file has no such head.
std::optional<std::string> HeadOf(const std::string& path) {
  static constexpr std::string_view kEnd = "</summary-information>";
  std::ifstream in(path, std::ios::binary);
  if (!in) ole::Raise(kErrorFileNotFound, "StructuredStorage", "The file \"" + path + "\" was not found.");
  std::string xml;
  std::size_t end = std::string::npos;
  char chunk[64 * 1024];
  while (end == std::string::npos && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
    const std::size_t from = xml.size() >= kEnd.size() ? xml.size() - kEnd.size() + 1 : 0;
    xml.append(chunk, static_cast<std::size_t>(in.gcount()));
    end = xml.find(kEnd, from);
  }
  if (end == std::string::npos) return std::nullopt;
  xml.resize(end + kEnd.size());
  xml += "</tavlo-document>";
  return xml;
}

// The summary information of a document file, from its head.
std::optional<std::vector<std::uint8_t>> SummaryOf(const std::string& path) {
  std::optional<std::string> xml = HeadOf(path);
  if (!xml) return std::nullopt;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml->data(), xml->size())) return std::nullopt;
  pugi::xml_node root = doc.child("tavlo-document");
  pugi::xml_node summary = root.child("summary-information");
  if (!summary) return std::nullopt;
  return Base64::Decode(summary.text().get());
}

}  // namespace

void StructuredStorage::Hold(const std::string& path) { ++Holds()[Key(path)]; }

void StructuredStorage::Release(const std::string& path) {
  auto it = Holds().find(Key(path));
  if (it != Holds().end() && --it->second <= 0) Holds().erase(it);
}

bool StructuredStorage::IsHeld(const std::string& path) { return Holds().count(Key(path)) != 0; }

bool StructuredStorage::IsStorageFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  try {
    return SummaryOf(path).has_value();
  } catch (const ole::AutomationError&) {
    return false;
  }
}

std::unique_ptr<StructuredStorage> StructuredStorage::Open(const std::string& path, bool exclusive) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    ole::Raise(kErrorFileNotFound, "StructuredStorage.Open", "The file \"" + path + "\" was not found.");
  if (exclusive && IsHeld(path))
    ole::Raise(kErrorHeldOpen, "StructuredStorage.Open", "The file \"" + path + "\" is open in another program.");
  auto summary = SummaryOf(path);
  if (!summary) ole::Raise(kErrorBadFile, "StructuredStorage.Open", "The file \"" + path + "\" is not a storage file.");
  return std::unique_ptr<StructuredStorage>(new StructuredStorage(std::move(*summary)));
}

void StructuredStorage::CopySummary(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(from, error))
    ole::Raise(kErrorFileNotFound, "StructuredStorage.CopySummary", "The file \"" + from + "\" was not found.");
  const std::optional<std::string> head = HeadOf(from);
  if (!head)
    ole::Raise(kErrorBadFile, "StructuredStorage.CopySummary", "The file \"" + from + "\" is not a storage file.");
  // A temporary copy for one reading: written plainly, not kept safe.
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out.write(head->data(), static_cast<std::streamsize>(head->size())) || !out.flush())
    ole::Raise(kErrorWriteFailed, "StructuredStorage.CopySummary", "The file \"" + to + "\" could not be written.");
}

std::unique_ptr<StorageStream> StructuredStorage::OpenStream(std::string_view name, bool exclusive) const {
  (void)exclusive;  // the streams of an open storage are the caller's alone
  if (name != kSummaryStream)
    ole::Raise(kErrorFileNotFound, "StructuredStorage.OpenStream", "The storage has no stream of that name.");
  return std::make_unique<StorageStream>(summary_);
}

std::size_t StorageStream::Read(void* buffer, std::size_t count) {
  std::size_t available = position_ < bytes_.size() ? bytes_.size() - static_cast<std::size_t>(position_) : 0;
  std::size_t n = std::min(count, available);
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

bool StorageStream::Seek(std::uint64_t offset) {
  if (offset > bytes_.size()) return false;
  position_ = offset;
  return true;
}

}  // namespace tavlo
