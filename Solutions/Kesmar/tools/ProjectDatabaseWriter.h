// ProjectDatabaseWriter: fills a copy of the template database (the fixed
// tables) with the default project's definitions: a table and a definition
// row per datasheet, a definition row per field, the project-information
// datasheet, the units and the substitution tables. Statements go through
// the data access layer, so the tables are made as the database library
// makes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DefaultProject.h"

namespace solution {

// The number of the shape that shows each field on its form, by datasheet
// and field name.
using FieldShapes = std::map<std::string, std::map<std::string, std::int32_t>>;

class ProjectDatabaseWriter {
 public:
  // Writes into the database file at `path`, which holds the fixed tables.
  static void Write(const DefaultProject& project, const FieldShapes& shapes,
                    const std::string& path);
};

}  // namespace solution
