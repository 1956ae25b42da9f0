#include "DocumentWriter.h"

#include <charconv>
#include <pugixml.hpp>

#include "AtomicFile.h"
#include "Base64.h"
#include "CellEvaluator.h"
#include "GlueLink.h"
#include "TavloDocument.h"
#include "TavloMaster.h"
#include "TavloPage.h"
#include "TavloShape.h"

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

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
  std::string out;
};

void SetNumber(pugi::xml_attribute attribute, double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  *end = '\0';
  attribute.set_value(ec == std::errc() ? buffer : "0");
}

void WriteSheet(pugi::xml_node parent, TavloShape& shape) {
  pugi::xml_node sheet = parent.append_child("sheet");
  int currentSection = -1;
  pugi::xml_node section;
  for (const SheetRowPtr& row : shape.Sheet().Rows()) {
    if (row->section != currentSection) {
      currentSection = row->section;
      section = sheet.append_child("section");
      section.append_attribute("n") = row->section;
    }
    pugi::xml_node r = section.append_child("row");
    r.append_attribute("i") = row->index;
    if (!row->name.empty()) r.append_attribute("name") = row->name.c_str();
    if (row->tag != 0) r.append_attribute("tag") = row->tag;
    for (std::size_t c = 0; c < row->cells.size(); ++c) {
      SheetCell& cell = row->cells[c];
      pugi::xml_node x = r.append_child("cell");
      x.append_attribute("c") = static_cast<int>(c);
      x.append_attribute("f") = cell.formula.c_str();
      ole::Variant value;
      try {
        value = CellEvaluator::Value(shape, *row, static_cast<int>(c));
      } catch (const ole::AutomationError&) {
      }
      if (value.IsString()) {
        x.append_attribute("t") = "s";
        x.append_attribute("v") = value.StringIf()->c_str();
      } else if (value.IsBoolean()) {
        x.append_attribute("t") = "b";
        x.append_attribute("v") = value.ToBool() ? "1" : "0";
      } else if (!value.IsEmpty()) {
        SetNumber(x.append_attribute("v"), CellEvaluator::ToNumber(value));
      }
      if (cell.rule == CellRule::kGlued) x.append_attribute("rule") = "glued";
      if (cell.rule == CellRule::kOneD) x.append_attribute("rule") = "oned";
    }
  }
}

void WriteShape(pugi::xml_node parent, TavloShape& shape) {
  pugi::xml_node x = parent.append_child("shape");
  x.append_attribute("number") = shape.Number();
  x.append_attribute("type") = static_cast<int>(shape.Type());
  x.append_attribute("name") = shape.Name().c_str();
  if (shape.IsOneDimensional()) x.append_attribute("one-d") = 1;
  x.append_attribute("stack") = shape.StackIndex();
  std::string guid = shape.GuidText();
  if (!guid.empty()) x.append_attribute("guid") = guid.c_str();
  if (auto master = shape.Master()) x.append_attribute("master") = master->Name().c_str();
  if (!shape.Data3().empty()) x.append_attribute("data3") = shape.Data3().c_str();
  if (!shape.Text().empty()) x.append_child("text").text() = shape.Text().c_str();
  WriteSheet(x, shape);
  for (const auto& child : shape.Children()) WriteShape(x, *child);
}

void WritePage(pugi::xml_node parent, TavloPage& page) {
  pugi::xml_node x = parent.append_child("page");
  x.append_attribute("name") = page.Name().c_str();
  x.append_attribute("next-number") = page.NextNumber();
  if (page.IsBackdrop()) x.append_attribute("is-backdrop") = 1;
  if (auto backdrop = page.BackdropPage()) x.append_attribute("backdrop") = backdrop->Name().c_str();
  WriteSheet(x, *page.OwnSheet());
  for (const auto& shape : page.TopShapes()) WriteShape(x, *shape);
  for (const GlueLink& link : page.GlueLinks()) {
    auto source = link.source.lock(), target = link.target.lock();
    if (!source || !target || link.sourceRow->removed || (link.targetRow && link.targetRow->removed)) continue;
    pugi::xml_node g = x.append_child("glue");
    g.append_attribute("source") = source->Number();
    g.append_attribute("section") = link.sourceRow->section;
    g.append_attribute("row") = link.sourceRow->index;
    g.append_attribute("column") = link.sourceColumn;
    g.append_attribute("target") = target->Number();
    g.append_attribute("target-row") = link.targetRow ? link.targetRow->index : -1;
  }
}

}  // namespace

std::string DocumentWriter::ToXml(TavloDocument& doc) {
  pugi::xml_document xml;
  pugi::xml_node root = xml.append_child("tavlo-document");
  root.append_attribute("version") = kVersion;
  root.append_attribute("type") = TypeName(doc.Type());
  if (!doc.PathName().empty()) root.append_attribute("made-from") = doc.PathName().c_str();
  root.append_child("summary-information").text() = Base64::Encode(doc.Summary().ToPropertySet()).c_str();
  WriteSheet(root.append_child("document-sheet"), *doc.OwnSheet());
  pugi::xml_node masters = root.append_child("masters");
  for (const auto& master : doc.MasterList()) {
    pugi::xml_node m = masters.append_child("master");
    m.append_attribute("name") = master->Name().c_str();
    m.append_attribute("key-name") = master->KeyName().c_str();
    if (!master->Prompt().empty()) m.append_attribute("prompt") = master->Prompt().c_str();
    m.append_attribute("attributes") = master->Attributes;
    m.append_attribute("settings") =
        (std::to_string(master->FirstSetting) + " " + std::to_string(master->SecondSetting) + " " +
         std::to_string(master->ThirdSetting)).c_str();
    m.append_attribute("icon") = Base64::Encode(master->Icon()).c_str();
    WritePage(m, *master->Drawing());
  }
  pugi::xml_node pages = root.append_child("pages");
  for (const auto& page : doc.PageList()) WritePage(pages, *page);
  StringWriter writer;
  xml.save(writer, " ", pugi::format_default, pugi::encoding_utf8);
  return std::move(writer.out);
}

void DocumentWriter::Write(TavloDocument& doc, const std::string& path) { AtomicFile::Write(path, ToXml(doc)); }

}  // namespace tavlo
