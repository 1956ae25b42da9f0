// A stand-in for the database library's shape data parser, registered under
// its ProgID for the core's tests. It reads the parts of a shape data string
// the core asks for: the version, the shape type and its record (behaviour
// and GUID), and the mapped custom properties. Version 6 strings only use
// the characters 6, 5 and 3 as delimiters; version 5 strings ":", "," and ";".
#pragma once

#include <string>

namespace corva::test {

// Registers the parser under "TavloKS6Database.CShapeParser".
void RegisterFakeShapeParser();

// A version-6 shape data string: "PID6" MAJ type MIN fields... MAJ
// custom properties (name MIN field LIST)... MAJ MAJ.
std::string Data3(int shapeType, const std::string& guid, int behavior = 0, const std::string& mappedProperty = "");
// A version-5 process shape.
std::string Data3Version5(const std::string& guid);

}  // namespace corva::test
