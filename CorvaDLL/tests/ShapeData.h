// Shape data strings for the core's tests, written by the database library's
// own parser, which the tests also register under its ProgID so that the
// core reads them as it does in a session.
#pragma once

#include <string>

namespace corva::test {

// Registers the database library's shape data parser ("TavloKS6Database.CShapeParser").
void RegisterShapeParser();

// A current shape data string of a shape type (pidShapeType) with its GUID,
// behaviour and, when given, one custom property mapped to a field of the
// same name.
std::string Data3(int shapeType, const std::string& guid, int behavior = 0,
                  const std::string& mappedProperty = "");
// A process shape as the previous version of the solution wrote it.
std::string Data3Version5(const std::string& guid);

}  // namespace corva::test
