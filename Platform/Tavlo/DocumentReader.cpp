#include "Tavlo/DocumentReader.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <stdexcept>

#include "Automation/Guid.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/Documents/Base64.h"
#include "Tavlo/Documents/ByteEscape.h"
#include "Tavlo/Documents/CellRenumbering.h"
#include "Tavlo/GlueLink.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) { throw BadFile(what); }

// The texts of a file as they were before it was written: a file of a format
// that escapes bytes (DocumentWriter::kFirstEscapingVersion and later) has
// its escapes undone; an older one holds every byte as it is.
class FileText {
 public:
  explicit FileText(bool escaped) : escaped_(escaped) {}
  // The text of an attribute or element, "" for none.
  std::string Of(const char* text) const {
    const std::string_view raw = text != nullptr ? text : "";
    return escaped_ ? ByteEscape::Decode(raw) : std::string(raw);
  }
  // The same text as a view, good until the next call: of the parsed file
  // itself when it holds no escape, else of a buffer that keeps its storage
  // from one text to the next, so that a text taken in as it is (a formula
  // the cell shares with others) is not copied first.
  std::string_view View(const char* text) const {
    const std::string_view raw = text != nullptr ? text : "";
    if (!escaped_ || std::memchr(raw.data(), kEscapeLead, raw.size()) == nullptr) return raw;
    ByteEscape::Decode(raw, decoded_);
    return decoded_;
  }

 private:
  // The first byte of every escape (a character of U+E000 .. U+EFFF in UTF-8).
  static constexpr char kEscapeLead = '\xEE';

  bool escaped_;
  mutable std::string decoded_;
};

// A whole number of 32 bits (-2147483647 and up). The files hold plain
// digits, read here at once when there are at most nine of them, else with
// from_chars; anything else goes the C library's way (leading blanks, a plus
// sign), so files written by hand read as before.
bool WholeNumber(const char* text, int& out) {
  const char* digit = *text == '-' ? text + 1 : text;
  int read = 0;
  for (int count = 0; count < 9 && *digit >= '0' && *digit <= '9'; ++count, ++digit) read = read * 10 + (*digit - '0');
  if (*digit == '\0' && digit != text && digit[-1] != '-') {
    out = *text == '-' ? -read : read;
    return true;
  }
  const char* end = text + std::strlen(text);
  long long value = 0;
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) {
    char* rest = nullptr;
    errno = 0;
    long read = std::strtol(text, &rest, 10);
    if (rest == text || *rest != '\0' || errno == ERANGE) return false;
    value = read;
  }
  if (value < -2147483647LL || value > 2147483647LL) return false;
  out = static_cast<int>(value);
  return true;
}

[[noreturn]] void NotWhole(pugi::xml_node node, const char* name) {
  Fail(std::string("the attribute \"") + name + "\" of <" + node.name() +
       "> is not a whole number");
}

// The value of an attribute read in the pass over its element: `text` is
// null when the element does not have it.
int IntOf(pugi::xml_node node, const char* name, const char* text, int fallback) {
  if (text == nullptr) return fallback;
  int value = 0;
  if (!WholeNumber(text, value)) NotWhole(node, name);
  return value;
}

int RequiredInt(pugi::xml_node node, const char* name, const char* text) {
  if (text == nullptr) Fail(std::string("<") + node.name() + "> has no \"" + name + "\"");
  return IntOf(node, name, text, 0);
}

int IntOf(pugi::xml_node node, const char* name, int fallback) {
  pugi::xml_attribute a = node.attribute(name);
  return IntOf(node, name, a ? a.value() : nullptr, fallback);
}

int RequiredInt(pugi::xml_node node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  return RequiredInt(node, name, a ? a.value() : nullptr);
}

// Whether a name as pugixml holds it (ending in a null byte) is `wanted`.
constexpr bool SameName(const char* name, std::string_view wanted) {
  for (const char c : wanted)
    if (*name++ != c) return false;
  return *name == '\0';
}

// Whether an element's name is `name`.
bool Named(pugi::xml_node node, std::string_view name) { return SameName(node.name(), name); }

// Calls `visit` with each child element named `name`, in order: what
// children(name) gives, each name compared without measuring it first.
template <class Visit>
void ForEachChild(pugi::xml_node parent, std::string_view name, Visit&& visit) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (Named(child, name)) visit(child);
}

// An attribute name known where it is looked for, so that comparing a name
// with it compiles to a comparison of its few characters.
template <std::size_t Size>
struct AttributeName {
  // Not explicit: the names are written as literals where they are looked for.
  constexpr AttributeName(const char (&text)[Size]) { std::copy_n(text, Size, chars); }
  constexpr std::string_view View() const { return {chars, Size - 1}; }
  char chars[Size];
};

// The values of an element's attributes named in `Names`, in their order,
// found in one walk over the attributes; null for one the element does not
// have. Where a name comes twice the first counts, as a look-up by name
// finds it.
template <AttributeName... Names>
std::array<const char*, sizeof...(Names)> AttributesOf(pugi::xml_node node) {
  std::array<const char*, sizeof...(Names)> values{};
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    std::size_t i = 0;
    // The first name it is, if its value is not taken yet.
    (void)((SameName(name, Names.View()) ? (values[i] == nullptr ? values[i] = a.value() : nullptr, true)
                                         : (++i, false)) ||
           ...);
  }
  return values;
}

// A number as the files hold it (the shortest form that reads back the
// same); anything else the C library reads goes its way, as before. A plain
// decimal of at most 15 digits is worked out at once: its digits as a whole
// number and the power of ten it is divided by are both exact doubles, so
// the one rounding of the division gives what from_chars gives.
bool NumberOf(const char* text, double& out) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* digit = *text == '-' ? text + 1 : text;
  std::int64_t whole = 0;
  int digits = 0, decimals = 0;
  for (; *digit >= '0' && *digit <= '9' && digits < 16; ++digit, ++digits) whole = whole * 10 + (*digit - '0');
  if (*digit == '.' && digits > 0) {
    for (++digit; *digit >= '0' && *digit <= '9' && digits < 16; ++digit, ++digits, ++decimals)
      whole = whole * 10 + (*digit - '0');
  }
  if (*digit == '\0' && digits > 0 && digits <= 15 && digit[-1] != '.') {
    const double value = static_cast<double>(whole) / kPowers[decimals];
    out = *text == '-' ? -value : value;
    return true;
  }
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, out);
  if (error == std::errc() && stop == end) return true;
  char* rest = nullptr;
  out = std::strtod(text, &rest);
  return rest != text && *rest == '\0';
}

// The value a cell's element gives, Empty for none. A number that does not
// read fails the file, whether the value is kept or not.
ole::Variant CellValueOf(const char* type, const char* value, const FileText& text) {
  if (value == nullptr) return ole::Variant();
  const std::string_view kind = type != nullptr ? type : "";
  if (kind == "s") return ole::Variant(text.Of(value));
  if (kind == "b") return ole::Variant(std::string_view(value) == "1");
  double number = 0;
  if (!NumberOf(value, number)) Fail("a cell value is not a number");
  return ole::Variant(number);
}

// Checks a value the file gives for a cell whose value is worked out from
// its formula: only a number can be malformed.
void CheckCellValue(const char* type, const char* value) {
  if (value == nullptr || (type != nullptr && (std::string_view(type) == "s" || std::string_view(type) == "b"))) return;
  double number = 0;
  if (!NumberOf(value, number)) Fail("a cell value is not a number");
}

// Marks which cells of a row the file has written.
class SeenCells {
 public:
  explicit SeenCells(std::size_t count) : count_(count) {
    if (count > kInline) many_.resize(count);
  }
  // False when the cell was seen before.
  bool See(std::size_t c) {
    if (count_ > kInline) {
      if (many_[c]) return false;
      many_[c] = true;
      return true;
    }
    if (few_.test(c)) return false;
    few_.set(c);
    return true;
  }
  bool Seen(std::size_t c) const {
    return count_ > kInline ? static_cast<bool>(many_[c]) : few_.test(c);
  }

 private:
  static constexpr std::size_t kInline = 64;
  std::size_t count_;
  std::bitset<kInline> few_;
  std::vector<bool> many_;  // rows of more cells than fit inline
};

void ReadCells(pugi::xml_node row, SheetRow& into, bool oneD, bool freshObjectRow, const FileText& text) {
  SeenCells seen(into.cells.size());
  ForEachChild(row, "cell", [&](pugi::xml_node cell) {
    const auto [columnText, formula, type, value, ruleText] = AttributesOf<"c", "f", "t", "v", "rule">(cell);
    int column = RequiredInt(cell, "c", columnText);
    if (column < 0 || column >= static_cast<int>(into.cells.size()) ||
        !seen.See(static_cast<std::size_t>(column)))
      Fail("row " + std::to_string(into.index) + " of section " + std::to_string(into.section) +
           " has no cell " + std::to_string(column));
    SheetCell& c = into.cells[static_cast<std::size_t>(column)];
    c.formula = text.View(formula);
    std::string_view rule = ruleText != nullptr ? ruleText : "";
    c.rule = rule == "glued" ? CellRule::kGlued : rule == "oned" ? CellRule::kOneD : CellRule::kFormula;
    if (!rule.empty() && rule != "glued" && rule != "oned")
      Fail("a cell has the unknown rule \"" + std::string(rule) + "\"");
    bool transform = into.section == kSectionObject && into.index == kRowTransform &&
                     (column == 0 || column == 1 || column == 2 || column == 6);
    if (c.rule == CellRule::kOneD && (!oneD || !transform))
      Fail("a cell outside the frame of a one-dimensional shape is worked out from its ends");
    // Only a glued cell keeps the value the file gives: every other cell's
    // value is worked out from its formula.
    if (c.rule == CellRule::kGlued) c.SetGlued(CellValueOf(type, value, text));
    else CheckCellValue(type, value);
  });
  if (!freshObjectRow) return;
  // An object row made for the file: the cells it does not write keep their defaults.
  const std::vector<ObjectCellInfo>& defaults = *CellCatalog::ObjectRowCells(into.index);
  for (std::size_t c = 0; c < into.cells.size(); ++c)
    if (!seen.Seen(c)) into.cells[c].formula = defaults[c].defaultFormula;
}

void ReadSheet(pugi::xml_node parent, TavloShape& shape, const FileText& text) {
  pugi::xml_node sheet = parent.child("sheet");
  if (!sheet) Fail(std::string("<") + parent.name() + "> has no sheet");
  ShapeSheet& into = shape.Sheet();
  std::bitset<256> sections;  // every section number the host knows is below 256
  ForEachChild(sheet, "section", [&](pugi::xml_node section) {
    int number = RequiredInt(section, "n");
    if (!CellCatalog::IsKnownSection(number) || number < 0 || number >= 256 ||
        sections.test(static_cast<std::size_t>(number)))
      Fail("the section " + std::to_string(number) + " is unknown or repeated");
    sections.set(static_cast<std::size_t>(number));
    if (number != kSectionObject) {
      into.AppendSection(number);
      std::size_t rows = 0;
      ForEachChild(section, "row", [&](pugi::xml_node) { ++rows; });
      into.ReserveRows(number, rows);
    }
    std::bitset<64> objectRows;  // the object section has fewer rows than that
    ForEachChild(section, "row", [&](pugi::xml_node row) {
      const auto [indexText, nameText, tagText] = AttributesOf<"i", "name", "tag">(row);
      int index = RequiredInt(row, "i", indexText);
      std::string rowName = text.Of(nameText);
      SheetRowPtr made;
      bool fresh = false;
      if (number == kSectionObject) {
        if (!into.HasRow(kSectionObject, index) || index < 0 || index >= 64 ||
            objectRows.test(static_cast<std::size_t>(index)))
          Fail("the object row " + std::to_string(index) + " does not belong on this sheet");
        objectRows.set(static_cast<std::size_t>(index));
        made = into.ObjectRowToFill(index, fresh);
      } else if (index == 0 && CellCatalog::DefaultRow(number, into.Kind()) && into.RowCount(number) == 1 &&
                 into.Row(number, 0)->name.empty()) {
        made = into.Row(number, 0);  // the row every shape starts with
        made->name = std::move(rowName);
        made->tag = IntOf(row, "tag", tagText, 0);
        if (!made->name.empty()) into.RenameRow(*made, made->name);
      } else {
        if (index != into.RowCount(number))
          Fail("the rows of section " + std::to_string(number) + " are out of order at row " + std::to_string(index));
        made = into.InsertRow(number, index, std::move(rowName), IntOf(row, "tag", tagText, 0));
      }
      ReadCells(row, *made, (into.Kind() & kSheetOneD) != 0, fresh, text);
    });
  });
}

std::shared_ptr<TavloShape> ReadShape(pugi::xml_node node, TavloDocument& doc, std::set<int>& numbers, int depth,
                                      const FileText& text) {
  if (depth > DocumentReader::kMaxShapeDepth) Fail("groups are nested too deeply");
  const auto [typeText, numberText, oneDText, stackText, name, guid, master, data3] =
      AttributesOf<"type", "number", "one-d", "stack", "name", "guid", "master", "data3">(node);
  int type = RequiredInt(node, "type", typeText);
  if (type != TavloShape::kTypeGroup && type != TavloShape::kTypeShape)
    Fail("a shape has the type " + std::to_string(type));
  int number = RequiredInt(node, "number", numberText);
  if (number < 1 || !numbers.insert(number).second) Fail("the shape number " + std::to_string(number) + " is used twice or invalid");
  unsigned kind = kSheetShape | (IntOf(node, "one-d", oneDText, 0) ? kSheetOneD : 0u);
  auto shape = std::make_shared<TavloShape>(static_cast<TavloShape::ShapeType>(type), kind);
  shape->SetNumber(number);
  shape->SetStackIndex(std::max(0, IntOf(node, "stack", stackText, 0)));
  shape->SetNameQuietly(text.Of(name));
  if (guid != nullptr) {
    if (!ole::Guid::Parse(guid))
      Fail("a shape has the malformed GUID \"" + std::string(guid) + "\"");
    shape->SetGuidQuietly(guid);
  }
  if (master != nullptr) shape->SetMaster(doc.MasterNamed(text.Of(master)));
  shape->SetData3Quietly(text.Of(data3));
  shape->SetTextQuietly(text.Of(node.child("text").text().get()));
  ReadSheet(node, *shape, text);
  ForEachChild(node, "shape", [&](pugi::xml_node child) {
    shape->MutableChildren().push_back(ReadShape(child, doc, numbers, depth + 1, text));
  });
  return shape;
}

void ReadGlue(pugi::xml_node glue, TavloPage& page) {
  auto source = page.FindByNumber(RequiredInt(glue, "source"));
  auto target = page.FindByNumber(RequiredInt(glue, "target"));
  if (!source || !target || source == target) Fail("a glue record names a shape that is not on its page");
  int section = RequiredInt(glue, "section"), row = RequiredInt(glue, "row"), column = RequiredInt(glue, "column");
  bool end = section == kSectionObject && row == kRowOneD && (column == 0 || column == 2) && source->IsOneDimensional();
  bool control = section == kSectionControls && column == 0 && source->HasRow(section, row);
  if (!end && !control) Fail("a glue record starts at a cell that cannot be glued");
  int targetRow = IntOf(glue, "target-row", -1);
  if (targetRow != -1 && !target->HasRow(kSectionConnections, targetRow))
    Fail("a glue record ends at a connection point that does not exist");
  GlueLink link;
  link.source = source;
  link.sourceRow = source->Sheet().Row(section, row);
  link.sourceColumn = column;
  link.target = target;
  link.targetRow = targetRow >= 0 ? target->Sheet().Row(kSectionConnections, targetRow) : nullptr;
  link.ownPart = section == kSectionObject ? (column == 0 ? kPartBegin : kPartEnd) : kPartRowBase + row;
  link.targetPart = link.targetRow ? kPartRowBase + targetRow : kPartWholeShape;
  for (int c : {column, column + 1}) link.sourceRow->cells[static_cast<std::size_t>(c)].rule = CellRule::kGlued;
  page.AddGlueLink(std::move(link));
}

void ReadPage(pugi::xml_node node, TavloPage& page, TavloDocument& doc, const FileText& text) {
  ReadSheet(node, *page.OwnSheet(), text);
  std::set<int> numbers;
  ForEachChild(node, "shape", [&](pugi::xml_node shape) {
    page.Insert(ReadShape(shape, doc, numbers, 0, text), nullptr);
  });
  int next = IntOf(node, "next-number", 1);
  page.SetNextNumber(std::max(page.NextNumber(), next));
  for (pugi::xml_node glue : node.children("glue")) ReadGlue(glue, page);
  page.SetIsBackdrop(IntOf(node, "is-backdrop", 0) != 0);
}

void ReadDocument(pugi::xml_node root, TavloDocument& doc) {
  if (std::string_view(root.name()) != "tavlo-document") Fail("it is not a document of this host");
  int version = RequiredInt(root, "version");
  if (version < 1 || version > DocumentWriter::kVersion)
    Fail("it was written in format version " + std::to_string(version) + ", which this host does not read");
  if (version < DocumentWriter::kFirstCellNumbersVersion) CellRenumbering::FromEarlierFormats(root);
  const FileText text(version >= DocumentWriter::kFirstEscapingVersion);
  std::string_view type = root.attribute("type").value();
  if (type == "drawing") doc.SetType(DocumentType::kDrawing);
  else if (type == "stencil") doc.SetType(DocumentType::kStencil);
  else if (type == "template") doc.SetType(DocumentType::kTemplate);
  else Fail("it has the unknown document type \"" + std::string(type) + "\"");

  pugi::xml_node summary = root.child("summary-information");
  if (!summary) Fail("it has no summary information");
  auto bytes = Base64::Decode(summary.text().get());
  std::optional<SummaryInfo> info = bytes ? SummaryInfo::FromPropertySet(*bytes) : std::nullopt;
  if (!info) Fail("its summary information is damaged");
  doc.Summary() = *info;

  pugi::xml_node docSheet = root.child("document-sheet");
  if (!docSheet) Fail("it has no document sheet");
  ReadSheet(docSheet, *doc.OwnSheet(), text);

  for (pugi::xml_node m : root.child("masters").children("master")) {
    auto master = TavloMaster::Create(doc.Self(), text.Of(m.attribute("name").value()));
    master->SetKeyName(text.Of(m.attribute("key-name").value()));
    master->SetPrompt(text.Of(m.attribute("prompt").value()));
    master->Attributes = IntOf(m, "attributes", 0);
    int first = 0, second = 0, third = 0;
    if (std::sscanf(m.attribute("settings").value(), "%d %d %d", &first, &second, &third) == 3) {
      master->FirstSetting = static_cast<std::int16_t>(first);
      master->SecondSetting = static_cast<std::int16_t>(second);
      master->ThirdSetting = static_cast<std::int16_t>(third);
    }
    auto icon = Base64::Decode(m.attribute("icon").value());
    if (!icon) Fail("the icon of master \"" + master->Name() + "\" is damaged");
    master->Icon() = std::move(*icon);
    pugi::xml_node drawing = m.child("page");
    if (!drawing) Fail("the master \"" + master->Name() + "\" has no drawing");
    ReadPage(drawing, *master->Drawing(), doc, text);
    doc.AddMaster(master);
  }
  std::vector<std::pair<std::shared_ptr<TavloPage>, std::string>> backdrops;
  for (pugi::xml_node p : root.child("pages").children("page")) {
    auto page = TavloPage::Create(doc.Self(), text.Of(p.attribute("name").value()));
    doc.InsertPage(page, static_cast<int>(doc.PageList().size()));
    ReadPage(p, *page, doc, text);
    if (pugi::xml_attribute backdrop = p.attribute("backdrop")) backdrops.emplace_back(page, text.Of(backdrop.value()));
  }
  for (const auto& [page, name] : backdrops) page->SetBackdropPage(name);
  // A file saved before docked stencils were recorded has none.
  for (pugi::xml_node stencil : root.child("docked-stencils").children("stencil")) {
    std::string path = text.Of(stencil.attribute("path").value());
    if (path.empty()) Fail("a docked stencil is recorded without its path");
    doc.SavedDockedStencils().push_back(std::move(path));
  }
  doc.SetPathName(text.Of(root.attribute("made-from").value()));
}

// Fills the document from a parsed file; raises kErrorBadFile when the
// parse failed or the file fails a check.
void FromParsed(TavloDocument& into, const pugi::xml_document& parsed, const pugi::xml_parse_result& result,
                const std::string& path) {
  auto damaged = [&](const std::string& why) {
    ole::Raise(kErrorBadFile, "TavloDocuments.OpenWithFlags", "The document file \"" + path + "\" is damaged: " + why + ".");
  };
  if (!result) damaged(std::string(result.description()) + " at byte " + std::to_string(result.offset));
  into.Dependencies().MarkStale();
  into.Thumbnail().Forget();
  try {
    ReadDocument(parsed.document_element(), into);
  } catch (const BadFile& bad) {
    damaged(bad.what());
  } catch (const ole::AutomationError& error) {
    damaged(error.Description());
  }
}

}  // namespace

void DocumentReader::Read(TavloDocument& into, const std::string& path) {
  // The bytes read are the reader's own, so they are parsed where they are
  // instead of being copied for the parser first.
  std::string bytes = AtomicFile::Read(path);
  pugi::xml_document parsed;
  const pugi::xml_parse_result result =
      parsed.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  FromParsed(into, parsed, result, path);
}

void DocumentReader::FromXml(TavloDocument& into, std::string_view xml, const std::string& path) {
  pugi::xml_document parsed;
  const pugi::xml_parse_result result =
      parsed.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  FromParsed(into, parsed, result, path);
}

}  // namespace tavlo
