/*
 * Turns the parts of a zip archive into a WorkbookData. Read checks the file and opens the
 * archive, then ReadArchive takes the workbook part, its relations and the shared strings, and
 * only then the sheets, whose cells point into those strings. Helpers throw Unreadable with the
 * reason alone, and Read adds the file name to it. One bad part therefore refuses the whole file,
 * and no half-read workbook is returned.
 */
#include "Spreadsheet/XlsxReader.h"

#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Spreadsheet/SpreadsheetError.h"

namespace spreadsheet {
namespace {

constexpr std::string_view kSource = "Workbooks.Open";
// A part larger than this is refused rather than read into memory.
constexpr unsigned long long kMaxPartSize = 512ull * 1024 * 1024;

// Why a file is no readable workbook; turned into the error naming the file.
struct Unreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Owns the zip handle and closes it once, which is why copies are forbidden. IsOpen must be true
// before Part is called.
class Archive {
 public:
  explicit Archive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
  ~Archive() {
    if (zip_ != nullptr) unzClose(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  bool IsOpen() const { return zip_ != nullptr; }

  // The part's bytes, or nullopt when the archive has no such part.
  std::optional<std::string> Part(const std::string& name) {
    // This moves the archive's current file, on which the calls below work, so one part is read to
    // its end before the next is looked up.
    if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw Unreadable("its part " + name + " cannot be read");
    // Tested before the reserve below, which would otherwise ask for as much memory as the
    // archive's directory claims.
    if (info.uncompressed_size > kMaxPartSize) throw Unreadable("its part " + name + " is too large");
    if (unzOpenCurrentFile(zip_) != UNZ_OK) throw Unreadable("its part " + name + " cannot be read");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      // The size in the directory need not match what unpacks, so the bytes are counted as well.
      // The text can pass the limit by at most one buffer.
      if (bytes.size() > kMaxPartSize) break;
    }
    // Closing reports a checksum mismatch once the part was read to its end, so its result counts
    // as much as that of the reads. After the early break there is no such check, hence the
    // separate size test.
    const int closed = unzCloseCurrentFile(zip_);
    if (got < 0 || closed != UNZ_OK || bytes.size() > kMaxPartSize)
      throw Unreadable("its part " + name + " is damaged");
    return bytes;
  }

 private:
  unzFile zip_;
};

pugi::xml_document ParseXml(const std::string& bytes, const std::string& part) {
  pugi::xml_document document;
  // An empty part fails here too, as it has no root element. The document keeps its own copy of
  // the bytes, so it may outlive them.
  if (!document.load_buffer(bytes.data(), bytes.size()))
    throw Unreadable("its part " + part + " is not well-formed XML");
  return document;
}

// Child elements are matched by local name, so a prefixed namespace reads the same.
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  // "x:row" and "row" both give "row". The view points into the document and is valid only as long
  // as that is.
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives the first match or a null node. A null node has no children and an empty text, so calls
// can be nested without a test at each level.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node child : node.children())
    if (LocalName(child) == name) return child;
  return {};
}

// Text of the file format's escapes "_xHHHH_" (characters XML cannot hold) decoded.
std::string DecodeEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "_x000D_" the "x" is at 1, the digits at 2 to 5 and the closing "_" at 6, so seven
    // characters must be left.
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      const std::string hex(text.substr(i + 2, 4));
      char* end = nullptr;
      const long code = std::strtol(hex.c_str(), &end, 16);
      // All four characters must be hex digits, and the code must fit one UTF-8 byte. "_x000D_"
      // gives character 13, while "_x00E9_" is copied as it stands.
      if (end == hex.c_str() + 4 && code >= 0 && code < 0x80) {
        out += static_cast<char>(code);
        // Together with the loop's own step this passes over all seven characters.
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A string item: its own text, or the text of its runs (phonetic runs passed over).
std::string StringItem(const pugi::xml_node& item) {
  // A null item, as from an inlineStr cell without an "is" element, ends as an empty text.
  if (pugi::xml_node t = Child(item, "t")) return DecodeEscapes(t.text().get());
  std::string text;
  for (pugi::xml_node run : item.children())
    if (LocalName(run) == "r") text += DecodeEscapes(Child(run, "t").text().get());
  return text;
}

std::vector<std::string> SharedStrings(Archive& archive) {
  std::vector<std::string> strings;
  const std::string part = "xl/sharedStrings.xml";
  const std::optional<std::string> bytes = archive.Part(part);
  // A workbook without this part is accepted. A cell that then refers to a shared string is
  // refused in ReadCell.
  if (!bytes) return strings;
  const pugi::xml_document document = ParseXml(*bytes, part);
  // The place in the vector is the index that cells use, so an item with no text must still be
  // added.
  for (pugi::xml_node item : Child(document, "sst").children())
    if (LocalName(item) == "si") strings.push_back(StringItem(item));
  return strings;
}

// The relationship targets of the workbook, by id, as archive part names.
std::map<std::string, std::string> WorkbookRelations(Archive& archive) {
  const std::string part = "xl/_rels/workbook.xml.rels";
  const std::optional<std::string> bytes = archive.Part(part);
  if (!bytes) throw Unreadable("it has no " + part);
  const pugi::xml_document document = ParseXml(*bytes, part);
  std::map<std::string, std::string> targets;
  for (pugi::xml_node relation : Child(document, "Relationships").children()) {
    std::string target = relation.attribute("Target").value();
    // Targets are relative to the workbook's folder unless they start with a slash:
    // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give
    // "xl/worksheets/sheet1.xml".
    target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
    targets[relation.attribute("Id").value()] = target;
  }
  return targets;
}

CellValue NumberValue(const char* text, const std::string& part) {
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // The number must fill the whole text: "12.5" passes, "12x" stops at the "x" and is refused.
  if (end == text || *end != '\0') throw Unreadable("its part " + part + " holds a number that is none");
  return number;
}

Cell ReadCell(const pugi::xml_node& c, const std::vector<std::string>& shared, const std::string& part) {
  Cell cell;
  const std::string_view type = c.attribute("t").value();
  const pugi::xml_node v = Child(c, "v");
  if (type == "s") {
    const char* text = v.text().get();
    char* end = nullptr;
    const unsigned long index = std::strtoul(text, &end, 10);
    // The index counts from 0, so with three strings 2 is the last valid one. A missing "v" has an
    // empty text and is refused as well.
    if (end == text || index >= shared.size())
      throw Unreadable("its part " + part + " names a shared string it does not have");
    cell.value = shared[index];
  } else if (type == "inlineStr") {
    cell.value = StringItem(Child(c, "is"));
  } else if (type == "str" || type == "e") {
    // The result of a text formula, or an error such as "#DIV/0!", which is kept as plain text.
    cell.value = DecodeEscapes(v.text().get());
  } else if (type == "b") {
    cell.value = std::string_view(v.text().get()) == "1";
  } else if (v && *v.text().get() != '\0') {
    // Reached for numbers and for cells without a type. Without a text in "v" the value stays
    // unset, which ReadSheet tests for.
    cell.value = NumberValue(v.text().get(), part);
  }
  // The file stores formulas without the leading "=", just as Cell::formula keeps them.
  if (pugi::xml_node f = Child(c, "f")) cell.formula = f.text().get();
  return cell;
}

SheetData ReadSheet(Archive& archive, std::string name, const std::string& part,
                    const std::vector<std::string>& shared) {
  SheetData sheet;
  sheet.name = std::move(name);
  const std::optional<std::string> bytes = archive.Part(part);
  if (!bytes) throw Unreadable("it has no " + part);
  const pugi::xml_document document = ParseXml(*bytes, part);
  // A sheet without this element reads as an empty sheet.
  const pugi::xml_node data = Child(Child(document, "worksheet"), "sheetData");
  for (pugi::xml_node row : data.children()) {
    if (LocalName(row) != "row") continue;
    for (pugi::xml_node c : row.children()) {
      if (LocalName(c) != "c") continue;
      // The position comes from the cell's own reference alone; the row element's number is not
      // used.
      const std::optional<CellKey> key = ParseCellReference(c.attribute("r").value());
      if (!key) throw Unreadable("its part " + part + " holds a cell without a valid reference");
      Cell cell = ReadCell(c, shared, part);
      // Cells that carry only formatting are dropped, which keeps the rule that the map has only
      // cells that hold something.
      if (std::holds_alternative<std::monostate>(cell.value) && cell.formula.empty()) continue;
      // If a reference occurs twice, the later cell replaces the earlier one.
      sheet.cells[*key] = std::move(cell);
    }
  }
  return sheet;
}

WorkbookData ReadArchive(Archive& archive) {
  const std::string part = "xl/workbook.xml";
  const std::optional<std::string> bytes = archive.Part(part);
  if (!bytes) throw Unreadable("it has no " + part);
  const pugi::xml_document document = ParseXml(*bytes, part);
  const pugi::xml_node workbook = Child(document, "workbook");
  const std::map<std::string, std::string> targets = WorkbookRelations(archive);
  const std::vector<std::string> shared = SharedStrings(archive);

  WorkbookData data;
  for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
    if (LocalName(sheet) != "sheet") continue;
    std::string id;
    for (pugi::xml_attribute attribute : sheet.attributes()) {
      const std::string_view name = attribute.name();
      // The relation id is found under any namespace prefix, as in "r:id". The plain "sheetId"
      // attribute has no colon and does not match.
      if (name.ends_with(":id")) id = attribute.value();
    }
    const auto target = targets.find(id);
    if (target == targets.end()) throw Unreadable("a sheet of it has no part");
    data.sheets.push_back(ReadSheet(archive, sheet.attribute("name").value(), target->second, shared));
  }
  // Keeps the promise of WorkbookData that there is at least one sheet, which an active sheet of 0
  // relies on.
  if (data.sheets.empty()) throw Unreadable("it has no sheet");
  const int active = Child(Child(workbook, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
  // An index outside the list falls back to the first sheet: 5 in a workbook of three sheets
  // becomes 0.
  data.activeSheet = active >= 0 && active < static_cast<int>(data.sheets.size()) ? active : 0;
  return data;
}

}  // namespace

WorkbookData XlsxReader::Read(const std::string& path) {
  std::error_code error;
  // A folder is no regular file, so it is reported as not found too.
  if (!std::filesystem::is_regular_file(path, error))
    RaiseSpreadsheetError(kSource, "The file '" + path + "' could not be found.");
  // Asked separately because a failed open of the archive gives only a null handle, without the
  // system's reason.
  if (::access(path.c_str(), R_OK) != 0)
    RaiseSpreadsheetError(kSource, "The file '" + path + "' cannot be read: " + std::strerror(errno) + ".");
  Archive archive(path);
  if (!archive.IsOpen())
    RaiseSpreadsheetError(kSource, "The file '" + path + "' is not a workbook: it cannot be read as one.");
  try {
    return ReadArchive(archive);
  } catch (const Unreadable& why) {
    RaiseSpreadsheetError(kSource, "The file '" + path + "' is not a workbook: " + why.what() + ".");
  }
}

}  // namespace spreadsheet
