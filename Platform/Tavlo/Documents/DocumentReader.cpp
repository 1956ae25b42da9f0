/*
 * Builds a document in memory from the XML text of a document file. Control runs from Read through
 * FromXml to ReadDocument, which goes down through sheets, masters and pages to shapes, rows and
 * cells. Order matters: masters come before pages because shapes look them up by name, and a
 * page's glue comes after its shapes because it refers to them by number. A breach of the format
 * throws BadFile, which FromXml turns into one error that names the file. The document is filled
 * in place, so whatever was read before an error stays in it.
 */
#include "Tavlo/Documents/DocumentReader.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <pugixml.hpp>

#include "Automation/Guid.h"

#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/Documents/Base64.h"
#include "Tavlo/CellCatalog.h"
#include "Tavlo/Documents/DocumentWriter.h"
#include "Tavlo/GlueLink.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloErrors.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

// Thrown only while reading, and caught in FromXml, which adds the path; the text here is just the
// reason, worded to follow "is damaged: ".
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) { throw BadFile(what); }

// The fallback stands in for an absent attribute only. One that is present must be a number to its
// last character, so "12px" and an empty value fail instead of turning into 12 or the fallback.
int IntOf(pugi::xml_node node, const char* name, int fallback) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  const char* text = a.value();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would look like a range error.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < -2147483647L || value > 2147483647L)
    Fail(std::string("the attribute \"") + name + "\" of <" + node.name() + "> is not a whole number");
  return static_cast<int>(value);
}

// The 0 handed to IntOf is never used, since the attribute is known to be there by then.
int RequiredInt(pugi::xml_node node, const char* name) {
  if (!node.attribute(name)) Fail(std::string("<") + node.name() + "> has no \"" + name + "\"");
  return IntOf(node, name, 0);
}

// A cell without "v" gets an empty value. Of the types, "s" is text and "b" is true for exactly
// "1"; whatever else, a missing type included, has to parse as a number.
ole::Variant ValueOf(pugi::xml_node cell) {
  pugi::xml_attribute v = cell.attribute("v");
  if (!v) return ole::Variant();
  std::string_view type = cell.attribute("t").value();
  if (type == "s") return ole::Variant(std::string(v.value()));
  if (type == "b") return ole::Variant(std::string_view(v.value()) == "1");
  char* end = nullptr;
  double number = std::strtod(v.value(), &end);
  if (end == v.value() || *end != '\0') Fail("a cell value is not a number");
  return ole::Variant(number);
}

// Fills cells the row already has; it adds none. The number of cells in the row therefore sets the
// valid columns, and a column the file leaves out keeps what it held.
void ReadCells(pugi::xml_node row, SheetRow& into, bool oneD) {
  std::vector<bool> seen(into.cells.size());
  for (pugi::xml_node cell : row.children("cell")) {
    int column = RequiredInt(cell, "c");
    if (column < 0 || column >= static_cast<int>(into.cells.size()) || seen[static_cast<std::size_t>(column)])
      Fail("row " + std::to_string(into.index) + " of section " + std::to_string(into.section) + " has no cell " +
           std::to_string(column));
    seen[static_cast<std::size_t>(column)] = true;
    SheetCell& c = into.cells[static_cast<std::size_t>(column)];
    c.formula = cell.attribute("f").value();
    // The parsed form belonged to the former formula, so it is dropped and the cell marked not
    // valid as soon as the text changes.
    c.parsed.reset();
    c.valid = false;
    std::string_view rule = cell.attribute("rule").value();
    // An absent rule means kFormula. An unknown one also lands there for a moment, and the next
    // line refuses it.
    c.rule = rule == "glued" ? CellRule::kGlued : rule == "oned" ? CellRule::kOneD : CellRule::kFormula;
    if (!rule.empty() && rule != "glued" && rule != "oned") Fail("a cell has the unknown rule \"" + std::string(rule) + "\"");
    // Only columns 0, 1, 2 and 6 of the transform row may carry the "oned" rule, and only on a
    // one-dimensional shape.
    bool transform = into.section == kSectionObject && into.index == kRowTransform &&
                     (column == 0 || column == 1 || column == 2 || column == 6);
    if (c.rule == CellRule::kOneD && (!oneD || !transform))
      Fail("a cell outside the frame of a one-dimensional shape is worked out from its ends");
    c.value = ValueOf(cell);
  }
}

// The sheet comes with its object section, whose rows are only filled in here. Other sections are
// appended in file order, each at most once.
void ReadSheet(pugi::xml_node parent, TavloShape& shape) {
  pugi::xml_node sheet = parent.child("sheet");
  if (!sheet) Fail(std::string("<") + parent.name() + "> has no sheet");
  ShapeSheet& into = shape.Sheet();
  std::set<int> sections;
  for (pugi::xml_node section : sheet.children("section")) {
    int number = RequiredInt(section, "n");
    if (!CellCatalog::IsKnownSection(number) || !sections.insert(number).second)
      Fail("the section " + std::to_string(number) + " is unknown or repeated");
    if (number != kSectionObject) into.AppendSection(number);
    std::set<int> objectRows;
    for (pugi::xml_node row : section.children("row")) {
      int index = RequiredInt(row, "i");
      SheetRowPtr made;
      // Rows are placed in one of three ways. An object row must already exist and may appear
      // once. Row 0 of a section that holds just its unnamed default row fills that row, since
      // inserting it would fail the count check below. Other rows are inserted at the end.
      if (number == kSectionObject) {
        if (!into.HasRow(kSectionObject, index) || !objectRows.insert(index).second)
          Fail("the object row " + std::to_string(index) + " does not belong on this sheet");
        made = into.Row(kSectionObject, index);
      } else if (index == 0 && CellCatalog::DefaultRow(number, into.Kind()) && into.RowCount(number) == 1 &&
                 into.Row(number, 0)->name.empty()) {
        made = into.Row(number, 0);  // the row every shape starts with
        made->name = row.attribute("name").value();
        made->tag = IntOf(row, "tag", 0);
        if (!made->name.empty()) into.RenameRow(*made, made->name);
      } else {
        // Rows have to arrive without gaps: with rows 0 and 1 present the next index must be 2,
        // and 3 is refused. Glue records later find rows by these indexes.
        if (index != into.RowCount(number))
          Fail("the rows of section " + std::to_string(number) + " are out of order at row " + std::to_string(index));
        made = into.InsertRow(number, index, row.attribute("name").value(), IntOf(row, "tag", 0));
      }
      ReadCells(row, *made, (into.Kind() & kSheetOneD) != 0);
    }
  }
}

// Reads a shape and, by recursion, the shapes inside it. The whole tree shares one set of numbers
// with the rest of its page, so a shape in a group cannot repeat the number of one outside it.
std::shared_ptr<TavloShape> ReadShape(pugi::xml_node node, TavloDocument& doc, std::set<int>& numbers, int depth) {
  // Bounds the recursion, so that deep nesting in a file ends in an error and not in an exhausted
  // stack. Top-level shapes have depth 0.
  if (depth > DocumentReader::kMaxShapeDepth) Fail("groups are nested too deeply");
  int type = RequiredInt(node, "type");
  if (type != TavloShape::kTypeGroup && type != TavloShape::kTypeShape)
    Fail("a shape has the type " + std::to_string(type));
  int number = RequiredInt(node, "number");
  if (number < 1 || !numbers.insert(number).second) Fail("the shape number " + std::to_string(number) + " is used twice or invalid");
  // The kind has to be settled before the sheet is read: ReadSheet takes it from the sheet to find
  // default rows and to decide whether "oned" cells are allowed.
  unsigned kind = kSheetShape | (IntOf(node, "one-d", 0) ? kSheetOneD : 0u);
  auto shape = std::make_shared<TavloShape>(static_cast<TavloShape::ShapeType>(type), kind);
  shape->SetNumber(number);
  shape->SetStackIndex(std::max(0, IntOf(node, "stack", 0)));
  shape->SetNameQuietly(node.attribute("name").value());
  // Without the attribute the shape keeps the GUID it has; a malformed one fails the whole read.
  if (pugi::xml_attribute guid = node.attribute("guid")) {
    if (!ole::Guid::Parse(guid.value())) Fail("a shape has the malformed GUID \"" + std::string(guid.value()) + "\"");
    shape->SetGuidQuietly(guid.value());
  }
  if (pugi::xml_attribute master = node.attribute("master")) shape->SetMaster(doc.MasterNamed(master.value()));
  shape->SetData3Quietly(node.attribute("data3").value());
  shape->SetTextQuietly(node.child("text").text().get());
  ReadSheet(node, *shape);
  for (pugi::xml_node child : node.children("shape"))
    shape->MutableChildren().push_back(ReadShape(child, doc, numbers, depth + 1));
  return shape;
}

// Ties a cell pair of one shape to another shape on the page. Both are looked up by number, so
// every shape of the page must be in place first.
void ReadGlue(pugi::xml_node glue, TavloPage& page) {
  auto source = page.FindByNumber(RequiredInt(glue, "source"));
  auto target = page.FindByNumber(RequiredInt(glue, "target"));
  if (!source || !target || source == target) Fail("a glue record names a shape that is not on its page");
  int section = RequiredInt(glue, "section"), row = RequiredInt(glue, "row"), column = RequiredInt(glue, "column");
  // Glue starts either at an end of a one-dimensional shape, column 0 or 2 of its kRowOneD row, or
  // at column 0 of an existing controls row.
  bool end = section == kSectionObject && row == kRowOneD && (column == 0 || column == 2) && source->IsOneDimensional();
  bool control = section == kSectionControls && column == 0 && source->HasRow(section, row);
  if (!end && !control) Fail("a glue record starts at a cell that cannot be glued");
  // -1, also the default, glues to the shape as a whole; other values must be an existing
  // connection row.
  int targetRow = IntOf(glue, "target-row", -1);
  if (targetRow != -1 && !target->HasRow(kSectionConnections, targetRow))
    Fail("a glue record ends at a connection point that does not exist");
  GlueLink link;
  link.source = source;
  link.sourceRow = source->Sheet().Row(section, row);
  link.sourceColumn = column;
  link.target = target;
  link.targetRow = targetRow >= 0 ? target->Sheet().Row(kSectionConnections, targetRow) : nullptr;
  // Column 0 of the object row gives kPartBegin and column 2 gives kPartEnd, while controls row 3
  // gives kPartRowBase + 3.
  link.ownPart = section == kSectionObject ? (column == 0 ? kPartBegin : kPartEnd) : kPartRowBase + row;
  link.targetPart = link.targetRow ? kPartRowBase + targetRow : kPartWholeShape;
  // Glue governs two neighbouring cells: a record at column 2 marks columns 2 and 3.
  for (int c : {column, column + 1}) link.sourceRow->cells[static_cast<std::size_t>(c)].rule = CellRule::kGlued;
  page.AddGlueLink(std::move(link));
}

// Serves both the pages of the document and the drawings of masters. Shape numbers start afresh
// for each, so they are unique within one page only.
void ReadPage(pugi::xml_node node, TavloPage& page, TavloDocument& doc) {
  ReadSheet(node, *page.OwnSheet());
  std::set<int> numbers;
  for (pugi::xml_node shape : node.children("shape")) page.Insert(ReadShape(shape, doc, numbers, 0), nullptr);
  int next = IntOf(node, "next-number", 1);
  // The stored number can raise the page's counter but not lower it: a counter at 8 stays at 8
  // when the file says 5.
  page.SetNextNumber(std::max(page.NextNumber(), next));
  for (pugi::xml_node glue : node.children("glue")) ReadGlue(glue, page);
  page.SetIsBackdrop(IntOf(node, "is-backdrop", 0) != 0);
}

void ReadDocument(pugi::xml_node root, TavloDocument& doc) {
  if (std::string_view(root.name()) != "tavlo-document") Fail("it is not a document of this host");
  int version = RequiredInt(root, "version");
  if (version < 1 || version > DocumentWriter::kVersion)
    Fail("it was written in format version " + std::to_string(version) + ", which this host does not read");
  std::string_view type = root.attribute("type").value();
  if (type == "drawing") doc.SetType(DocumentType::kDrawing);
  else if (type == "stencil") doc.SetType(DocumentType::kStencil);
  else if (type == "template") doc.SetType(DocumentType::kTemplate);
  else Fail("it has the unknown document type \"" + std::string(type) + "\"");

  pugi::xml_node summary = root.child("summary-information");
  if (!summary) Fail("it has no summary information");
  auto bytes = Base64::Decode(summary.text().get());
  // Text that is not Base64 and bytes that are not a property set end in the same error.
  std::optional<SummaryInfo> info = bytes ? SummaryInfo::FromPropertySet(*bytes) : std::nullopt;
  if (!info) Fail("its summary information is damaged");
  doc.Summary() = *info;

  pugi::xml_node docSheet = root.child("document-sheet");
  if (!docSheet) Fail("it has no document sheet");
  ReadSheet(docSheet, *doc.OwnSheet());

  for (pugi::xml_node m : root.child("masters").children("master")) {
    auto master = TavloMaster::Create(doc.Self(), m.attribute("name").value());
    master->SetKeyName(m.attribute("key-name").value());
    master->SetPrompt(m.attribute("prompt").value());
    master->Attributes = IntOf(m, "attributes", 0);
    int first = 0, second = 0, third = 0;
    // Settings are taken only when all three numbers parse; otherwise the master keeps the ones it
    // was created with.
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
    ReadPage(drawing, *master->Drawing(), doc);
    doc.AddMaster(master);
  }
  // A page may name a backdrop that comes later in the file, so the names are collected and set
  // once all pages exist.
  std::vector<std::pair<std::shared_ptr<TavloPage>, std::string>> backdrops;
  for (pugi::xml_node p : root.child("pages").children("page")) {
    auto page = TavloPage::Create(doc.Self(), p.attribute("name").value());
    // The current page count as the index puts the page last, which keeps the file's order.
    doc.InsertPage(page, static_cast<int>(doc.PageList().size()));
    ReadPage(p, *page, doc);
    if (pugi::xml_attribute backdrop = p.attribute("backdrop")) backdrops.emplace_back(page, backdrop.value());
  }
  for (const auto& [page, name] : backdrops) page->SetBackdropPage(name);
  // This is the "made-from" attribute, empty when absent, and not the path the document is being
  // read from.
  doc.SetPathName(root.attribute("made-from").value());
}

}  // namespace

// The file is read before FromXml is entered, so a failure to read it is not reported as a damaged
// document.
void DocumentReader::Read(TavloDocument& into, const std::string& path) {
  FromXml(into, AtomicFile::Read(path), path);
}

// The path serves only the error text. Reading goes on after a call of `damaged` unless Raise
// throws, which the check of the parse result relies on.
void DocumentReader::FromXml(TavloDocument& into, std::string_view xml, const std::string& path) {
  auto damaged = [&](const std::string& why) {
    ole::Raise(kErrorBadFile, "TavloDocuments.OpenWithFlags", "The document file \"" + path + "\" is damaged: " + why + ".");
  };
  pugi::xml_document parsed;
  pugi::xml_parse_result result = parsed.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) damaged(std::string(result.description()) + " at byte " + std::to_string(result.offset));
  into.Dependencies().MarkStale();
  try {
    ReadDocument(parsed.document_element(), into);
  } catch (const BadFile& bad) {
    damaged(bad.what());
  } catch (const ole::AutomationError& error) {
    // Errors raised by the document's own objects while it is being filled count as damage too;
    // their description becomes the reason.
    damaged(error.Description());
  }
}

}  // namespace tavlo
