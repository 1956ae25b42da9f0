// Reads the thumbnail property out of a document's summary-information
// property set: the stream header, the section list, each section's
// property entries, and the clipboard data of property 17. Every count and
// offset read from the stream is checked against what the stream holds
// before anything is read or allocated on its strength.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo {
class StorageStream;
}

namespace panely {

struct ThumbnailProperty {
  // The stream was read to its end without a short read of an entry or header.
  bool complete = false;
  // Property 17 was met.
  bool found = false;
  // Its clipboard data (format tag, clipboard format, payload), when the
  // value is of type 71 and could be read completely.
  std::optional<std::vector<std::uint8_t>> clipData;
};

ThumbnailProperty ReadThumbnailProperty(tavlo::StorageStream& stream);

}  // namespace panely
