#include "Panely/Explorer/ThumbnailReader.h"

#include <array>

#include "Tavlo/Documents/StructuredStorage.h"

namespace panely {
namespace {

constexpr std::uint32_t kHeaderBytes = 28;
constexpr std::uint32_t kSectionEntryBytes = 20;
constexpr std::uint32_t kPropertyEntryBytes = 8;
constexpr std::uint32_t kPropThumbnail = 17;
constexpr std::uint32_t kTypeClipboard = 71;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Reads `count` bytes at `offset`; false when the offset lies outside the
// stream or the read comes up short.
bool ReadAt(tavlo::StorageStream& stream, std::uint64_t offset, std::uint8_t* buffer,
            std::size_t count) {
  if (offset > stream.Size() || !stream.Seek(offset)) return false;
  return stream.Read(buffer, count) == count;
}

// The clipboard data of a thumbnail value at `offset`, when it is of type 71
// and its byte count fits in the rest of the stream.
std::optional<std::vector<std::uint8_t>> ReadClipData(tavlo::StorageStream& stream,
                                                      std::uint64_t offset) {
  std::array<std::uint8_t, 8> head{};
  if (!ReadAt(stream, offset, head.data(), head.size())) return std::nullopt;
  if (Le32(head.data()) != kTypeClipboard) return std::nullopt;
  const std::uint64_t count = Le32(head.data() + 4);
  const std::uint64_t left = stream.Size() - stream.Position();
  if (count > left || count < 8) return std::nullopt;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
  if (stream.Read(data.data(), data.size()) != data.size()) return std::nullopt;
  return data;
}

}  // namespace

ThumbnailProperty ReadThumbnailProperty(tavlo::StorageStream& stream) {
  ThumbnailProperty result;
  std::array<std::uint8_t, kHeaderBytes> header{};
  if (!ReadAt(stream, 0, header.data(), header.size())) return result;
  const std::uint32_t sections = Le32(header.data() + 24);
  for (std::uint64_t s = 0; s < sections; ++s) {
    std::array<std::uint8_t, kSectionEntryBytes> entry{};
    if (!ReadAt(stream, kHeaderBytes + s * kSectionEntryBytes, entry.data(), entry.size()))
      return result;
    const std::uint64_t sectionAt = Le32(entry.data() + 16);
    std::array<std::uint8_t, 8> sectionHeader{};
    if (!ReadAt(stream, sectionAt, sectionHeader.data(), sectionHeader.size())) return result;
    const std::uint32_t properties = Le32(sectionHeader.data() + 4);
    for (std::uint64_t p = 0; p < properties; ++p) {
      std::array<std::uint8_t, kPropertyEntryBytes> property{};
      if (!ReadAt(stream, sectionAt + 8 + p * kPropertyEntryBytes, property.data(),
                  property.size()))
        return result;
      const std::uint32_t id = Le32(property.data());
      const std::uint64_t valueAt = sectionAt + Le32(property.data() + 4);
      // The title and every other property are passed over.
      if (id != kPropThumbnail) continue;
      result.found = true;
      result.clipData = ReadClipData(stream, valueAt);
    }
  }
  result.complete = true;
  return result;
}

}  // namespace panely
