// FormDocumentWriter: the documents of the default project, made with the
// host's object model and saved as its files: the solution's start
// template, the drawing templates, and the datasheet, list, sheet-format and
// project-information forms with their field shapes (shapes whose shape data
// string names the field they show).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "DefaultProject.h"

namespace tavlo {
class TavloApplication;
class TavloDocument;
class TavloPage;
}  // namespace tavlo

namespace solution {

class FormDocumentWriter {
 public:
  // The field shapes of datasheet forms are placed from the masters of the
  // stencil `fieldStencil`, the list forms' headings from `listStencil`; the
  // templates of new sheet formats and lists dock theirs.
  FormDocumentWriter(const DefaultProject& project, std::string fieldStencil, std::string listStencil,
                     std::string sheetFormatStencil);
  ~FormDocumentWriter();
  FormDocumentWriter(const FormDocumentWriter&) = delete;
  FormDocumentWriter& operator=(const FormDocumentWriter&) = delete;

  // A template whose new documents run the add-on with the arguments.
  void WriteStartTemplate(const std::string& addOn, const std::string& arguments,
                          const std::string& path);
  // A drawing template with one empty page, which carries "User._HideTag".
  void WriteDrawingTemplate(const std::string& path);
  // The template of new datasheet forms: one empty page, which the
  // Datasheet Builder fills with field shapes.
  void WriteDatasheetTemplate(const std::string& path);
  // The template of new sheet formats: one empty page, the sheet-format stencil docked.
  void WriteSheetFormatTemplate(const std::string& path);
  // The template of New List: one empty page, on which the headings are
  // placed, and the list stencil docked, so that it opens with every list form.
  void WriteListTemplate(const std::string& path);
  // A datasheet form: a field shape per field, the tag field first,
  // placed from the master its type, unit and label choose, its label,
  // value and unit parts filled. Answers the number of each field's shape.
  std::map<std::string, std::int32_t> WriteDatasheetForm(const Datasheet& datasheet,
                                                         const std::string& path);
  // A list form: a column heading shape per field.
  void WriteListForm(const FieldForm& list, const std::string& path);
  // A sheet format: a field shape per project-information field.
  void WriteSheetFormat(const FieldForm& format, const std::string& path);

 private:
  // A new template with one page of that name.
  std::shared_ptr<tavlo::TavloDocument> NewTemplate(const std::string& pageName);
  static void Save(const std::shared_ptr<tavlo::TavloDocument>& document, const std::string& path);
  // An empty template of one page with the stencil docked in its window.
  void WriteDockingTemplate(const std::string& stencil, const std::string& path);
  // The units of a unit type, separated by the list delimiter, and the place of one of them.
  std::string UnitList(const std::string& unitType) const;
  std::int16_t UnitIndex(const std::string& unitType, const std::string& unit) const;

  const DefaultProject& project_;
  std::string fieldStencil_;
  std::string listStencil_;  // "List.kxs", whose "Field shape" the list forms' headings are
  std::string sheetFormatStencil_;  // "Sheet Format.kxs"
  std::shared_ptr<tavlo::TavloApplication> app_;
};

}  // namespace solution
