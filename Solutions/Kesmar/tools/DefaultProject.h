// DefaultProject: the description of the default project, read from
// DefaultProject.xml: unit types, substitution tables, datasheets with their
// fields and tag formats, the project-information datasheet, and the list
// and sheet-format forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace solution {

struct Unit {
  std::string name;
  double multiplier = 1;  // value in this unit = value in the base unit x multiplier + offset
  double offset = 0;
};

struct UnitType {
  std::string name;
  std::vector<Unit> units;
};

struct Substitution {
  std::string value;  // "_Default" for the table's fallback
  std::string by;
};

struct SubstitutionTable {
  std::string name;
  std::vector<Substitution> rows;
};

struct Field {
  std::string name;
  std::string label;
  std::int32_t controlType = 100;  // dsFieldTypes
  std::string choices;             // separated by ";"
  std::string unitType = "Unitless";
  std::string storedUnit = "None";
  std::string displayUnit = "None";
  std::int16_t precision = 0;
  bool tagMember = false;
  bool required = false;
  bool quickData = true;
  bool tabStop = true;
  std::string defaultValue;
};

struct TagFormat {
  std::string expression;  // empty: the datasheet has no tag format
  std::string counterStart = "1";
  std::int16_t counterDigits = 0;
  std::string counterFields;  // separated by ","
  std::string substitutions;  // one table per field token, separated by ","
  // The stored form: the five parts separated by tabs.
  std::string StorageText() const;
};

struct Datasheet {
  std::string name;
  std::string category;  // empty for the project-information datasheet
  TagFormat tagFormat;
  std::vector<Field> fields;  // the tag field is not among them
};

// A list or sheet-format form: the fields it shows.
struct FieldForm {
  std::string name;
  std::string datasheet;
  std::vector<std::string> fields;
};

struct DefaultProject {
  std::string solution;
  std::vector<UnitType> unitTypes;
  std::vector<SubstitutionTable> substitutionTables;
  std::vector<Datasheet> datasheets;
  Datasheet projectInformation;
  std::vector<FieldForm> lists;
  std::vector<FieldForm> sheetFormats;

  // Raises std::runtime_error naming the file when it cannot be read.
  static DefaultProject Read(const std::string& path);
};

// The name of every datasheet's tag field.
inline constexpr const char* kTagField = "Tag";

}  // namespace solution
