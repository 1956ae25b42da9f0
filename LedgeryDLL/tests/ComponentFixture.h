// A project database with datasheets built for the tests of whole
// components: fields with their attributes, tag formats, units, component
// rows written from outside the library, and the error a member raises.
#pragma once

#include <string>
#include <vector>

#include "LedgeryFixture.h"

namespace ledgery::test {

// A field: its name, then as many of its attributes as a test needs.
struct FieldSpec {
  FieldSpec(std::string fieldName, bool isRequired = false, std::string fieldDefault = {},
            std::string type = "Unitless", std::string stored = "None",
            std::string display = "None", std::int16_t decimals = 0, std::string source = "None")
      : name(std::move(fieldName)),
        required(isRequired),
        defaultValue(std::move(fieldDefault)),
        unitType(std::move(type)),
        storedUnit(std::move(stored)),
        displayUnit(std::move(display)),
        precision(decimals),
        inheritedFrom(std::move(source)) {}
  std::string name;
  bool required;
  std::string defaultValue;
  std::string unitType;
  std::string storedUnit;
  std::string displayUnit;
  std::int16_t precision;
  std::string inheritedFrom;
};

class ComponentFixture : public DatabaseFixture {
 protected:
  void SetUp() override;

  // A datasheet with these fields besides its tag (and the model reloaded).
  void MakeDatasheet(const std::string& datasheet, const std::string& category,
                     const std::vector<FieldSpec>& fields);
  // Stores a tag format "<expression>" counting from 1.
  void SetFormat(const std::string& datasheet, const std::string& expression);
  void SetTagsOn(bool on) { project->WriteProjectSettings(on, false, false); }
  void AddUnit(const std::string& type, const std::string& unit, double multiplier, double offset);
  // A row of a datasheet: the fixed columns of AddRow, then the fields given.
  void AddComponent(const std::string& datasheet, const std::string& guid, const std::string& tag,
                    const std::vector<std::pair<std::string, std::string>>& values = {});
  // One column of a row as text ("<null>", "<none>" without the row).
  std::string Value(const std::string& datasheet, const std::string& guid,
                    const std::string& column);

  // Runs a call that must raise the member error of that row and text.
  template <class Call>
  void ExpectMemberError(Call call, std::int32_t row, const std::string& description,
                         const std::string& source) {
    ExpectError(call, row, description, source);
  }
};

}  // namespace ledgery::test
