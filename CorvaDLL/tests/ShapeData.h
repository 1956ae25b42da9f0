// Shape data strings for the core's tests, and a stand-in for the database
// library's shape data parser ("TavloKS6Database.CShapeParser") that the core
// makes by ProgID and reads by property name. The core only passes the
// strings through the parser; the stand-in reads and writes the part of the
// string the core asks about (the type record's shape type, behaviour and
// GUID, and the mapped custom properties), in the current form and, for
// reading, in the previous version's form.
#pragma once

#include <string>

namespace corva::test {

// Registers the stand-in under the parser's ProgID.
void RegisterShapeParser();

// A current shape data string of a shape type (pidShapeType) with its GUID,
// behaviour and, when given, one custom property mapped to a field of the
// same name.
std::string Data3(int shapeType, const std::string& guid, int behavior = 0,
                  const std::string& mappedProperty = "");
// A process shape as the previous version of the solution wrote it.
std::string Data3Version5(const std::string& guid);

}  // namespace corva::test
