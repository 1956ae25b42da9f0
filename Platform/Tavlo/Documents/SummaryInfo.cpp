/*
 * Converts summary information to and from the bytes of an OLE property set. For writing, each
 * property becomes a padded value, Section lays the values out behind a table of offsets, and
 * ToPropertySet puts a header before the two sections. FromPropertySet follows the same layout
 * back through Reader, using the same constants. Properties and sections it does not know are
 * skipped, while a size or offset that fails a check rejects the whole set.
 */
#include "Tavlo/Documents/SummaryInfo.h"

#include <array>
#include <cstring>

namespace tavlo {
namespace {

// Property set format identifiers, in their on-disk byte order.
constexpr std::array<std::uint8_t, 16> kSummaryFormat = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                                         0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr std::array<std::uint8_t, 16> kDocumentSummaryFormat = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                                 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

constexpr std::uint32_t kTypeI2 = 2;
constexpr std::uint32_t kTypeText = 30;
constexpr std::uint32_t kTypeClipboard = 71;
constexpr std::int32_t kClipboardFormatTag = -1;  // a standard clipboard format follows
constexpr std::uint32_t kClipboardPicture = 14;   // the platform's enhanced metafile: SVG
constexpr std::uint32_t kCodePageUtf8 = 65001;

enum SummaryProperty : std::uint32_t {
  kPropCodePage = 1,
  kPropTitle = 2,
  kPropSubject = 3,
  kPropAuthor = 4,
  kPropKeywords = 5,
  kPropComments = 6,
  kPropThumbnail = 17,
};
// Ids have meaning only within their section: 2 is the title in the summary section and the
// category here, which is why ReadSection is told which one it reads.
enum DocumentProperty : std::uint32_t { kPropCategory = 2, kPropManager = 14, kPropCompany = 15 };

// Lowest byte first, whatever the machine's own order: 0x00020006 becomes 06 00 02 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Fills up to a multiple of four. Section places values end to end, so each must be padded for the
// next to start on such a boundary.
void Pad(std::vector<std::uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}

struct Property {
  std::uint32_t id;
  std::vector<std::uint8_t> value;  // type and data
};

// The count covers the closing zero but not the padding. "Plan" gives 4 bytes of type, 4 of count
// holding 5, and 5 of text; these 13 are padded to 16.
Property Text(std::uint32_t id, const std::string& text) {
  Property p{id, {}};
  Put32(p.value, kTypeText);
  Put32(p.value, static_cast<std::uint32_t>(text.size() + 1));
  p.value.insert(p.value.end(), text.begin(), text.end());
  p.value.push_back(0);
  Pad(p.value);
  return p;
}

std::vector<std::uint8_t> Section(const std::vector<Property>& properties) {
  std::vector<std::uint8_t> body;
  // Offsets count from the start of the section, past its 8-byte head and 8 bytes per property.
  // With six properties the first value sits at 56; the code page takes 8 bytes, so the title
  // follows at 64.
  std::uint32_t offset = 8 + 8 * static_cast<std::uint32_t>(properties.size());
  std::vector<std::uint8_t> entries;
  for (const Property& p : properties) {
    Put32(entries, p.id);
    Put32(entries, offset + static_cast<std::uint32_t>(body.size()));
    body.insert(body.end(), p.value.begin(), p.value.end());
  }
  std::vector<std::uint8_t> section;
  Put32(section, offset + static_cast<std::uint32_t>(body.size()));
  Put32(section, static_cast<std::uint32_t>(properties.size()));
  section.insert(section.end(), entries.begin(), entries.end());
  section.insert(section.end(), body.begin(), body.end());
  return section;
}

Property CodePage() {
  Property p{kPropCodePage, {}};
  Put32(p.value, kTypeI2);
  // 65001 fits the 16 bits, though a reader that takes the field as signed sees -535.
  Put16(p.value, static_cast<std::uint16_t>(kCodePageUtf8));
  Pad(p.value);
  return p;
}

// Keeps a reference, so the bytes must outlive it. U32 and Data check nothing themselves; callers
// ask Has or compare with the section's size first.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Subtracts instead of adding `at` and `n`, because a sum of large values could wrap around and
  // seem to fit.
  bool Has(std::size_t at, std::size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at + static_cast<std::size_t>(i)];
    return v;
  }
  const std::uint8_t* Data(std::size_t at) const { return bytes_.data() + at; }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

// Reads the section at `start` into `info`; false when a size or offset lies outside.
bool ReadSection(const Reader& r, std::size_t start, bool summary, SummaryInfo& info) {
  if (!r.Has(start, 8)) return false;
  std::uint32_t size = r.U32(start);
  std::uint32_t count = r.U32(start + 4);
  if (!r.Has(start, size) || count > (size - 8) / 8) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t entry = start + 8 + 8 * std::size_t(i);
    std::uint32_t id = r.U32(entry);
    std::uint32_t offset = r.U32(entry + 4);
    // A value needs at least 8 bytes, for its type and count. The code page has no count, but its
    // padding brings it to exactly 8, so it passes even as the last value.
    if (offset > size || size - offset < 8) return false;
    std::size_t at = start + offset;
    std::uint32_t type = r.U32(at);
    if (type != kTypeText && type != kTypeClipboard) continue;  // only texts and pictures carry a byte count
    std::uint32_t length = r.U32(at + 4);
    // The 8 bytes of type and count are already taken from what is left of the section.
    if (length > size - offset - 8) return false;
    const char* data = reinterpret_cast<const char*>(r.Data(at + 8));
    if (type == kTypeText) {
      std::string text(data, length);
      // Drops just one closing zero; a text stored without one is kept whole.
      if (!text.empty() && text.back() == '\0') text.pop_back();
      std::string* field = nullptr;
      if (summary) {
        if (id == kPropTitle) field = &info.title;
        if (id == kPropSubject) field = &info.subject;
        if (id == kPropAuthor) field = &info.author;
        if (id == kPropKeywords) field = &info.keywords;
        if (id == kPropComments) field = &info.description;
      } else {
        if (id == kPropCategory) field = &info.category;
        if (id == kPropManager) field = &info.manager;
        if (id == kPropCompany) field = &info.company;
      }
      // The field stays null for an id not listed above, and that text is dropped. When an id is
      // repeated the last text wins.
      if (field) *field = std::move(text);
    } else if (type == kTypeClipboard && summary && id == kPropThumbnail && length >= 8) {
      // The tag and format are the first 8 bytes of the counted data, so the picture itself is
      // `length` - 8 bytes. A picture in another format is passed over and leaves the thumbnail as
      // it was.
      std::int32_t tag = static_cast<std::int32_t>(r.U32(at + 8));
      std::uint32_t format = r.U32(at + 12);
      if (tag == kClipboardFormatTag && format == kClipboardPicture) info.thumbnail.assign(data + 8, length - 8);
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> SummaryInfo::ToPropertySet() const {
  // Texts are written even when empty, whereas the thumbnail gets a property only if there is one.
  std::vector<Property> summary = {CodePage(), Text(kPropTitle, title), Text(kPropSubject, subject),
                                   Text(kPropAuthor, author), Text(kPropKeywords, keywords),
                                   Text(kPropComments, description)};
  if (!thumbnail.empty()) {
    Property p{kPropThumbnail, {}};
    Put32(p.value, kTypeClipboard);
    // Counts the tag and format along with the picture, but not the padding: a picture of 100
    // bytes is stored with 108.
    Put32(p.value, static_cast<std::uint32_t>(thumbnail.size() + 8));
    Put32(p.value, static_cast<std::uint32_t>(kClipboardFormatTag));
    Put32(p.value, kClipboardPicture);
    p.value.insert(p.value.end(), thumbnail.begin(), thumbnail.end());
    Pad(p.value);
    summary.push_back(std::move(p));
  }
  std::vector<Property> document = {CodePage(), Text(kPropCategory, category), Text(kPropManager, manager),
                                    Text(kPropCompany, company)};
  std::vector<std::uint8_t> first = Section(summary), second = Section(document);

  std::vector<std::uint8_t> out;
  // Comes out as the bytes FE FF, which FromPropertySet checks first.
  Put16(out, 0xFFFE);  // byte order
  Put16(out, 0);       // format version
  Put32(out, 0x00020006);  // system: the platform's own
  out.insert(out.end(), 16, 0);  // class id
  Put32(out, 2);                 // sections
  // The head is 2 + 2 + 4 + 16 + 4 = 28 bytes, and each of the two section entries is a 16-byte
  // format id with a 4-byte offset, so the first section starts at 68.
  std::uint32_t firstAt = 28 + 2 * 20;
  out.insert(out.end(), kSummaryFormat.begin(), kSummaryFormat.end());
  Put32(out, firstAt);
  out.insert(out.end(), kDocumentSummaryFormat.begin(), kDocumentSummaryFormat.end());
  Put32(out, firstAt + static_cast<std::uint32_t>(first.size()));
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

// A set that has neither known section still succeeds and gives a SummaryInfo with nothing filled
// in.
std::optional<SummaryInfo> SummaryInfo::FromPropertySet(const std::vector<std::uint8_t>& bytes) {
  Reader r(bytes);
  if (!r.Has(0, 28) || bytes[0] != 0xFE || bytes[1] != 0xFF) return std::nullopt;
  std::uint32_t sections = r.U32(24);
  // The cap on sections also keeps the table size small before it is checked against the bytes.
  if (sections > 16 || !r.Has(28, 20 * std::size_t(sections))) return std::nullopt;
  SummaryInfo info;
  for (std::uint32_t i = 0; i < sections; ++i) {
    std::size_t entry = 28 + 20 * std::size_t(i);
    bool summary = std::memcmp(r.Data(entry), kSummaryFormat.data(), 16) == 0;
    bool document = std::memcmp(r.Data(entry), kDocumentSummaryFormat.data(), 16) == 0;
    if (!summary && !document) continue;
    // Section offsets count from the start of the whole set, unlike the property offsets inside a
    // section.
    if (!ReadSection(r, r.U32(entry + 16), summary, info)) return std::nullopt;
  }
  return info;
}

}  // namespace tavlo
