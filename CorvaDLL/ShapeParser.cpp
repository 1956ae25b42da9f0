/*
 * Wraps a parser object made by name, turning typed calls into property reads and writes on it.
 * Nothing is cached: each getter asks the parser again and converts the answer, so it reflects the
 * Data3 last set.
 */
#include "ShapeParser.h"

#include "Automation/ClassRegistry.h"

namespace corva {

// When CreateObject raises, no ShapeParser comes into being.
ShapeParser::ShapeParser() : parser_(ole::CreateObject(kShapeParserProgId)) {}

ole::Variant ShapeParser::Get(const char* name) const { return ole::GetProperty(parser_, name); }

void ShapeParser::SetData3(const std::string& data3) { ole::PutProperty(parser_, "Data3", ole::Variant(data3)); }
std::string ShapeParser::Data3() const { return Get("Data3").ToString(); }
std::int16_t ShapeParser::ShapeType() const { return Get("ShapeType").ToInt16(); }
std::int32_t ShapeParser::DrawingType() const { return Get("DrawingType").ToInt32(); }
std::int16_t ShapeParser::Behavior() const { return Get("Behavior").ToInt16(); }
double ShapeParser::Version() const { return Get("Version").ToDouble(); }
std::string ShapeParser::GUID() const { return Get("GUID").ToString(); }
ole::Variant ShapeParser::MappedCustProps() const { return Get("MappedCustProps"); }

}  // namespace corva
