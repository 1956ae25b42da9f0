#include "Tavlo/DocumentWriter.h"

#include <vector>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/Documents/Base64.h"
#include "Tavlo/Documents/XmlOut.h"
#include "Tavlo/GlueLink.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

const char* TypeName(DocumentType type) {
  switch (type) {
    case DocumentType::kStencil: return "stencil";
    case DocumentType::kTemplate: return "template";
    case DocumentType::kDrawing: break;
  }
  return "drawing";
}

// A cell's value: its type ("s" text, "b" Boolean, none for a number) and
// text; nothing for Empty.
void WriteValue(XmlOut& xml, const ole::Variant& value) {
  if (const std::string* text = value.StringIf()) {
    xml.Attribute("t", "s");
    xml.Attribute("v", *text);
  } else if (value.IsBoolean()) {
    xml.Attribute("t", "b");
    xml.Attribute("v", value.ToBool() ? "1" : "0");
  } else if (!value.IsEmpty()) {
    xml.Number("v", CellEvaluator::ToNumber(value));
  }
}

// Writes the sheet of a shape; nothing when it has no rows in use. The rows
// are those the sheet has when the writing starts (working out a value may
// make an object row the next save writes); `rows` is a list kept for every
// sheet of the document.
void WriteSheet(XmlOut& xml, TavloShape& shape, std::vector<SheetRow*>& rows) {
  shape.Sheet().CollectRows(rows);
  if (rows.empty()) {
    xml.Open("sheet");
    xml.EndEmpty();
    return;
  }
  xml.Open("sheet");
  xml.EndStart();
  int currentSection = -1;
  for (SheetRow* row : rows) {
    if (row->section != currentSection) {
      if (currentSection != -1) xml.Close("section");
      currentSection = row->section;
      xml.Open("section");
      xml.Attribute("n", row->section);
      xml.EndStart();
    }
    xml.Open("row");
    xml.Attribute("i", row->index);
    if (!row->name.empty()) xml.Attribute("name", row->name);
    if (row->tag != 0) xml.Attribute("tag", row->tag);
    xml.EndStart();
    for (std::size_t c = 0; c < row->cells.size(); ++c) {
      SheetCell& cell = row->cells[c];
      xml.Open("cell");
      xml.Attribute("c", static_cast<long long>(c));
      xml.Attribute("f", cell.formula.Text());
      // A glued cell's value is the one the host gave it; any other is worked out now.
      if (cell.rule == CellRule::kGlued) {
        WriteValue(xml, cell.Glued());
      } else {
        ole::Variant worked;
        try {
          worked = CellEvaluator::Value(shape, *row, static_cast<int>(c));
        } catch (const ole::AutomationError&) {
          // A cell that cannot be worked out now is written with no value; its formula is kept.
        }
        WriteValue(xml, worked);
      }
      if (cell.rule == CellRule::kGlued) xml.Attribute("rule", "glued");
      if (cell.rule == CellRule::kOneD) xml.Attribute("rule", "oned");
      xml.EndEmpty();
    }
    xml.Close("row");
  }
  xml.Close("section");
  xml.Close("sheet");
}

void WriteShape(XmlOut& xml, TavloShape& shape, std::vector<SheetRow*>& rows) {
  xml.Open("shape");
  xml.Attribute("number", shape.Number());
  xml.Attribute("type", static_cast<int>(shape.Type()));
  xml.Attribute("name", shape.Name());
  if (shape.IsOneDimensional()) xml.Attribute("one-d", 1);
  xml.Attribute("stack", shape.StackIndex());
  if (!shape.GuidText().empty()) xml.Attribute("guid", shape.GuidText());
  if (auto master = shape.Master()) xml.Attribute("master", master->Name());
  if (!shape.Data3().empty()) xml.Attribute("data3", shape.Data3());
  xml.EndStart();
  if (!shape.Text().empty()) xml.Text("text", shape.Text());
  WriteSheet(xml, shape, rows);
  for (const auto& child : shape.Children()) WriteShape(xml, *child, rows);
  xml.Close("shape");
}

void WritePage(XmlOut& xml, TavloPage& page, std::vector<SheetRow*>& rows) {
  xml.Open("page");
  xml.Attribute("name", page.Name());
  xml.Attribute("next-number", page.NextNumber());
  if (page.IsBackdrop()) xml.Attribute("is-backdrop", 1);
  if (auto backdrop = page.BackdropPage()) xml.Attribute("backdrop", backdrop->Name());
  xml.EndStart();
  WriteSheet(xml, *page.OwnSheet(), rows);
  for (const auto& shape : page.TopShapes()) WriteShape(xml, *shape, rows);
  for (const GlueLink& link : page.GlueLinks()) {
    auto source = link.source.lock(), target = link.target.lock();
    if (!source || !target || link.sourceRow->removed || (link.targetRow && link.targetRow->removed)) continue;
    xml.Open("glue");
    xml.Attribute("source", source->Number());
    xml.Attribute("section", link.sourceRow->section);
    xml.Attribute("row", link.sourceRow->index);
    xml.Attribute("column", link.sourceColumn);
    xml.Attribute("target", target->Number());
    xml.Attribute("target-row", link.targetRow ? link.targetRow->index : -1);
    xml.EndEmpty();
  }
  xml.Close("page");
}

// The whole document into `xml`.
void WriteDocument(XmlOut& xml, TavloDocument& doc) {
  xml.Open("tavlo-document");
  xml.Attribute("version", DocumentWriter::kVersion);
  xml.Attribute("type", TypeName(doc.Type()));
  if (!doc.PathName().empty()) xml.Attribute("made-from", doc.PathName());
  xml.EndStart();
  // The thumbnail is the first page as it is now.
  doc.Summary().thumbnail = doc.Thumbnail().Of(doc);
  xml.Text("summary-information", Base64::Encode(doc.Summary().ToPropertySet()));
  xml.Open("document-sheet");
  xml.EndStart();
  std::vector<SheetRow*> rows;
  WriteSheet(xml, *doc.OwnSheet(), rows);
  xml.Close("document-sheet");
  xml.Open("masters");
  xml.EndStart();
  for (const auto& master : doc.MasterList()) {
    xml.Open("master");
    xml.Attribute("name", master->Name());
    xml.Attribute("key-name", master->KeyName());
    if (!master->Prompt().empty()) xml.Attribute("prompt", master->Prompt());
    xml.Attribute("attributes", master->Attributes);
    xml.Attribute("settings", std::to_string(master->FirstSetting) + " " + std::to_string(master->SecondSetting) + " " +
                                  std::to_string(master->ThirdSetting));
    xml.Attribute("icon", Base64::Encode(master->Icon()));
    xml.EndStart();
    WritePage(xml, *master->Drawing(), rows);
    xml.Close("master");
  }
  xml.Close("masters");
  xml.Open("pages");
  xml.EndStart();
  for (const auto& page : doc.PageList()) WritePage(xml, *page, rows);
  xml.Close("pages");
  // Only a document with docked stencils has the record, so the files of
  // the others stay as they were.
  if (const std::vector<std::string> docked = doc.DockedStencils(); !docked.empty()) {
    xml.Open("docked-stencils");
    xml.EndStart();
    for (const std::string& path : docked) {
      xml.Open("stencil");
      xml.Attribute("path", path);
      xml.EndEmpty();
    }
    xml.Close("docked-stencils");
  }
  xml.Close("tavlo-document");
}

}  // namespace

std::string DocumentWriter::ToXml(TavloDocument& doc) {
  XmlOut xml;
  WriteDocument(xml, doc);
  return xml.Take();
}

void DocumentWriter::Write(TavloDocument& doc, const std::string& path) {
  XmlOut xml;
  WriteDocument(xml, doc);
  AtomicFile::Write(path, xml.Pieces());
}

}  // namespace tavlo
