/*
 * Loads the default project's XML into plain structs that the form writer then draws from. Read
 * checks that the document parses and has its root element, then walks the root's children kind by
 * kind, handing datasheets to ReadDatasheet and ReadField and forms to ReadForm. Missing
 * attributes fall back to defaults instead of failing; an unknown control name does raise an
 * error. Names that refer to other elements, such as a list's datasheet, are stored as text and
 * not looked up here. Project information has to be read before the sheet formats, which take
 * their datasheet name from it.
 */
#include "DefaultProject.h"

#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>

namespace solution {

namespace {

// Keeps empty items: "a;;b" gives "a", "" and "b", and "a;" gives "a" and "", because the loop
// still runs when start equals the size. Empty text gives no items at all.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t end = text.find(';', start);
    items.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
}

// The fallback applies only when the attribute is absent. One that is present but not a true-like
// value, such as "no", reads as false even if the fallback is true.
bool Flag(const pugi::xml_node& node, const char* name, bool otherwise) {
  const pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? attribute.as_bool() : otherwise;
}

Field ReadField(const pugi::xml_node& node) {
  Field field;
  field.name = node.attribute("name").value();
  // An absent label takes the field's name, while label="" stays empty, which later selects a
  // master without a label.
  field.label = node.attribute("label") ? node.attribute("label").value() : field.name;
  field.choices = node.attribute("choices").value();
  // The three unit attributes go together: once unit-type is present, an omitted stored-unit or
  // display-unit becomes empty and no longer "None".
  if (node.attribute("unit-type")) {
    field.unitType = node.attribute("unit-type").value();
    field.storedUnit = node.attribute("stored-unit").value();
    field.displayUnit = node.attribute("display-unit").value();
  }
  // The presence of unit-type, not its value, picks the control number: a dropdown is 1 with a
  // unit and 101 without. A missing control counts as "edit".
  const bool withUnit = node.attribute("unit-type");
  const std::string_view control = node.attribute("control").value();
  if (control == "dropdown")
    field.controlType = withUnit ? 1 : 101;
  else if (control == "check")
    field.controlType = withUnit ? 2 : 102;
  else if (control.empty() || control == "edit")
    field.controlType = withUnit ? 0 : 100;
  else
    throw std::runtime_error("field " + field.name + " has the unknown control " +
                             std::string(control));
  field.precision = static_cast<std::int16_t>(node.attribute("precision").as_int(0));
  field.tagMember = Flag(node, "tag-member", false);
  field.required = Flag(node, "required", false);
  field.quickData = Flag(node, "quick-data", true);
  field.tabStop = Flag(node, "tab-stop", true);
  field.defaultValue = node.attribute("default").value();
  return field;
}

// A null node is accepted and gives a datasheet with empty names and no fields, so a project
// without a project-information element still loads.
Datasheet ReadDatasheet(const pugi::xml_node& node) {
  Datasheet datasheet;
  datasheet.name = node.attribute("name").value();
  datasheet.category = node.attribute("category").value();
  // Without this element the defaults stay, and the empty expression marks the datasheet as having
  // no tag format.
  if (const pugi::xml_node tag = node.child("tag-format")) {
    datasheet.tagFormat.expression = tag.attribute("expression").value();
    datasheet.tagFormat.counterStart = tag.attribute("counter-start").as_string("1");
    datasheet.tagFormat.counterDigits =
        static_cast<std::int16_t>(tag.attribute("counter-digits").as_int(0));
    datasheet.tagFormat.counterFields = tag.attribute("counter-fields").value();
    datasheet.tagFormat.substitutions = tag.attribute("substitutions").value();
  }
  for (const pugi::xml_node field : node.children("field"))
    datasheet.fields.push_back(ReadField(field));
  return datasheet;
}

FieldForm ReadForm(const pugi::xml_node& node, const std::string& datasheet) {
  return FieldForm{node.attribute("name").value(), datasheet,
                   SplitList(node.attribute("fields").value())};
}

}  // namespace

std::string TagFormat::StorageText() const {
  // No expression means no stored text, not four bare tabs. Otherwise the four tabs are written
  // even around empty parts: expression "X", start "1" and 3 digits give X, 1 and 3 followed by
  // two empty parts. A part must not contain a tab itself.
  if (expression.empty()) return {};
  return expression + '\t' + counterStart + '\t' + std::to_string(counterDigits) + '\t' +
         counterFields + '\t' + substitutions;
}

DefaultProject DefaultProject::Read(const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  // Covers a file that cannot be opened as well as malformed XML; the description tells which.
  if (!parsed) throw std::runtime_error(path + ": " + parsed.description());
  const pugi::xml_node root = document.child("default-project");
  if (!root) throw std::runtime_error(path + ": no default-project element");

  DefaultProject project;
  project.solution = root.attribute("solution").value();
  // Units keep their order in the file, since their position is later stored as the unit index. A
  // unit without multiplier and offset gets 1 and 0, which makes it equal to the base unit.
  for (const pugi::xml_node node : root.children("unit-type")) {
    UnitType type{node.attribute("name").value(), {}};
    for (const pugi::xml_node unit : node.children("unit"))
      type.units.push_back(Unit{unit.attribute("name").value(),
                                unit.attribute("multiplier").as_double(1),
                                unit.attribute("offset").as_double(0)});
    project.unitTypes.push_back(std::move(type));
  }
  for (const pugi::xml_node node : root.children("substitution-table")) {
    SubstitutionTable table{node.attribute("name").value(), {}};
    for (const pugi::xml_node row : node.children("substitution"))
      table.rows.push_back(
          Substitution{row.attribute("value").value(), row.attribute("by").value()});
    project.substitutionTables.push_back(std::move(table));
  }
  for (const pugi::xml_node node : root.children("datasheet"))
    project.datasheets.push_back(ReadDatasheet(node));
  project.projectInformation = ReadDatasheet(root.child("project-information"));
  for (const pugi::xml_node node : root.children("list"))
    project.lists.push_back(ReadForm(node, node.attribute("datasheet").value()));
  for (const pugi::xml_node node : root.children("sheet-format"))
    project.sheetFormats.push_back(ReadForm(node, project.projectInformation.name));
  return project;
}

}  // namespace solution
