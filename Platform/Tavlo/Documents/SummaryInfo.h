// SummaryInfo: a document's summary information (title, subject, author...)
// and the thumbnail of its first page, and their bytes as a summary
// information property set: a 28-byte header, one 20-byte section entry, the
// section's size and property count, 8-byte property entries, then the
// values (texts of type 30, the thumbnail as clipboard data of type 71 with
// format tag -1 and clipboard format 14, whose picture is an SVG document).
// Reading checks every size and offset against the bytes it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

struct SummaryInfo {
  std::string title;
  std::string subject;
  std::string author;
  std::string keywords;
  std::string description;  // the comments
  std::string manager;
  std::string company;
  std::string category;
  std::string thumbnail;    // SVG of the first page; empty when none was drawn

  bool operator==(const SummaryInfo&) const = default;

  std::vector<std::uint8_t> ToPropertySet() const;
  // Nothing when the bytes are not a property set this host writes.
  static std::optional<SummaryInfo> FromPropertySet(const std::vector<std::uint8_t>& bytes);
};

}  // namespace tavlo
