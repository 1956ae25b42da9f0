/*
 * Writes a shape's sheet or a whole document as plain text for comparison. The document form
 * starts with the summary fields and the document's own sheet, then takes the masters, each with
 * its drawing page, and after them the pages. Shapes on a page go through one recursive routine
 * that embeds the text of the sheet and indents children two spaces deeper. Only that sheet text
 * evaluates cells, and an Automation error there costs a single value, not the dump.
 */
#include "Tavlo/SheetDump.h"

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/GlueLink.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

void DumpShape(std::string& out, TavloShape& shape, const std::string& indent) {
  out += indent + "shape " + std::to_string(shape.Number()) + " \"" + shape.Name() + "\" type " +
         std::to_string(shape.Type()) + (shape.IsOneDimensional() ? " 1-D" : "") + " guid " + shape.GuidText() +
         " data3 \"" + shape.Data3() + "\" text \"" + shape.Text() + "\"" +
         (shape.Master() ? " master \"" + shape.Master()->Name() + "\"" : "") + "\n";
  std::string sheet = SheetDump::Of(shape);
  std::size_t start = 0;
  // Relies on the sheet text ending each line with a newline, so find always hits; an empty sheet
  // skips the loop. For "ab\ncd\n" start goes 0, 3, 6.
  while (start < sheet.size()) {
    std::size_t end = sheet.find('\n', start);
    out += indent + "  " + sheet.substr(start, end - start) + "\n";
    start = end + 1;
  }
  for (const auto& child : shape.Children()) DumpShape(out, *child, indent + "  ");
}

void DumpPage(std::string& out, TavloPage& page) {
  out += "page \"" + page.Name() + "\"" + (page.IsBackdrop() ? " backdrop" : "") +
         (page.BackdropPage() ? " on \"" + page.BackdropPage()->Name() + "\"" : "") + "\n";
  DumpShape(out, *page.OwnSheet(), "  ");
  for (const auto& shape : page.TopShapes()) DumpShape(out, *shape, "  ");
  for (const GlueLink& link : page.GlueLinks()) {
    // Links hold their shapes weakly; an end that is gone is written as -1 instead of being
    // dropped, so the record still shows.
    auto source = link.source.lock(), target = link.target.lock();
    out += "  glue " + std::to_string(source ? source->Number() : -1) + " part " + std::to_string(link.ownPart) +
           " -> " + std::to_string(target ? target->Number() : -1) + " part " + std::to_string(link.targetPart) + "\n";
  }
}

}  // namespace

std::string SheetDump::Of(TavloShape& shape) {
  std::string out;
  // Rows() hands back its own list, so object rows made while cells are evaluated do not join this
  // dump.
  for (const SheetRowPtr& row : shape.Sheet().Rows()) {
    if (!row->name.empty() || row->tag != 0)
      out += "row (" + std::to_string(row->section) + "," + std::to_string(row->index) + ") \"" + row->name +
             "\" tag " + std::to_string(row->tag) + "\n";
    for (std::size_t c = 0; c < row->cells.size(); ++c) {
      // Declared inside the loop so that a failed cell shows an empty value and not the one of the
      // cell before it.
      ole::Variant value;
      try {
        value = CellEvaluator::Value(shape, *row, static_cast<int>(c));
      } catch (const ole::AutomationError&) {
        // A cell that cannot be worked out is dumped with no value.
      }
      out += "(" + std::to_string(row->section) + "," + std::to_string(row->index) + "," + std::to_string(c) + ") " +
             CellCatalog::NameOf(row->section, row->index, row->name, static_cast<int>(c)) + " = " +
             row->cells[c].formula.Text() + " -> " + CellEvaluator::ToText(value) + "\n";
    }
  }
  return out;
}

std::string SheetDump::Of(TavloDocument& doc) {
  const SummaryInfo& s = doc.Summary();
  // The thumbnail, like a master's icon below, is compared by byte count only: two different
  // pictures of equal size dump alike.
  std::string out = "summary \"" + s.title + "\" \"" + s.subject + "\" \"" + s.author + "\" \"" + s.manager + "\" \"" +
                    s.company + "\" \"" + s.category + "\" \"" + s.keywords + "\" \"" + s.description +
                    "\" thumbnail " + std::to_string(s.thumbnail.size()) + "\n";
  DumpShape(out, *doc.OwnSheet(), "");
  for (const auto& master : doc.MasterList()) {
    out += "master \"" + master->Name() + "\" key \"" + master->KeyName() + "\" attributes " +
           std::to_string(master->Attributes) + " icon " + std::to_string(master->Icon().size()) + "\n";
    DumpPage(out, *master->Drawing());
  }
  for (const auto& page : doc.PageList()) DumpPage(out, *page);
  return out;
}

}  // namespace tavlo
