/*
 * Registers a parser for the shape data string under the class the core creates by name, and
 * builds such strings for tests. Parsing splits the text into fields, and reading the text back
 * joins them again in the current form, so older input comes out converted. The string builders
 * rely on the same layout, one of them by filling a parser directly. Register the parser before
 * code under test asks the class registry for it.
 */
#include "ShapeData.h"

#include <cstdint>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"

namespace corva::test {
namespace {

constexpr const char* kProgId = "TavloKS6Database.CShapeParser";
constexpr const char* kClassId = "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}";

// The shape types the core tells apart, and the drawing each belongs to.
constexpr int kProcess = 1;
constexpr int kProxy = 2;
constexpr int kAnnotation = 3;
constexpr int kDatasheetField = 4;
constexpr int kListField = 5;
constexpr int kSheetField = 6;
constexpr int kJumper = 7;
constexpr int kDivider = 8;

// Starts with one empty part, so the result is never empty and index 0 always exists. Empty parts
// are kept: "a,,b" gives three, and a closing delimiter adds an empty last one.
std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == delimiter)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// "PID", the form ('6' current, '5' previous), then sections split by the
// major delimiter: the type record (fields split by the minor delimiter) and
// the mapped custom properties ("property<minor>field" items, each closed by
// the list delimiter).
class StandInParser : public ole::Dispatchable<StandInParser> {
 public:
  // Every field is reset first, because a parser can be reused and the early returns below would
  // otherwise leave values of the previous string behind.
  void Parse(const std::string& text) {
    shapeType_ = 0;
    behavior_ = -1;
    version_ = 0;
    guid_.clear();
    datasheet_.clear();
    category_.clear();
    mapped_.clear();
    unknown_.clear();
    // Text without the prefix leaves unknown_ empty, so it reads back as plain "PID".
    if (text.rfind("PID", 0) != 0) return;
    unknown_ = text.substr(3);
    if (text.size() < 4) return;
    const bool current = text[3] == '6';
    version_ = current ? 6 : 5;
    const char major = current ? '\x06' : ':';
    const char minor = current ? '\x05' : ',';
    const char list = current ? '\x03' : ';';
    // Cutting only "PID" leaves the form digit as section 0, which puts the type record in section
    // 1 and the mapped properties in section 2.
    const std::vector<std::string> sections = Split(text.substr(3), major);
    if (sections.size() < 2 || sections[1].empty()) return;
    const std::vector<std::string> fields = Split(sections[1], minor);
    const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    // std::stoi throws when the field does not start with a number, so the type, and below it the
    // behaviour, must be numeric.
    shapeType_ = static_cast<std::int16_t>(std::stoi(fields[0]));
    if (DrawingType() != 1) return;
    behavior_ = static_cast<std::int16_t>(std::stoi(field(1)));
    // For "1,0,0,Pump,Equipment,<guid>" the offset is 1, so the datasheet is field 3, the category
    // field 4 and the GUID field 5; in the current form each sits one lower.
    const std::size_t o = current ? 0 : 1;  // the previous form kept a group item after the behaviour
    if (shapeType_ == kProcess) {
      datasheet_ = field(2 + o);
      category_ = field(3 + o);
      guid_ = field(4 + o);
    } else {
      guid_ = field(2 + o);
    }
    if (sections.size() > 2) {
      // The delimiter closing the last item yields an empty part, skipped here. Of each item only
      // the property name is kept, not its field.
      for (const std::string& item : Split(sections[2], list))
        if (!item.empty()) mapped_.push_back(Split(item, minor)[0]);
    }
  }

  // The string again, in the current form; a shape type the parser does not
  // know keeps the text it was given.
  std::string Text() const {
    if (shapeType_ < kProcess || shapeType_ > kDivider) return "PID" + unknown_;
    std::string text = "PID6\x06" + std::to_string(shapeType_);
    if (DrawingType() != 1) return text;
    text += "\x05" + std::to_string(behavior_);
    if (shapeType_ == kProcess) text += "\x05" + datasheet_ + "\x05" + category_;
    text += "\x05" + guid_ + "\x06";
    // The field name was not kept, so the property name stands on both sides: "Size" is written as
    // Size, minor delimiter, Size, list delimiter.
    for (const std::string& property : mapped_) text += property + "\x05" + property + "\x03";
    return text;
  }

  // Parse and Text read or write behaviour, GUID and mapped properties only when this is 1; other
  // known types are reduced to their number.
  std::int32_t DrawingType() const {
    switch (shapeType_) {
      case kProcess:
      case kProxy:
      case kAnnotation:
      case kJumper:
      case kDivider: return 1;
      case kDatasheetField: return 2;
      case kListField: return 3;
      case kSheetField: return 4;
      default: return 0;
    }
  }

  static void BuildDispatchTable(ole::DispatchTable<StandInParser>& t) {
    using P = StandInParser;
    using Args = std::span<ole::Variant>;
    t.Property(
        "Data3", [](P& p, Args) { return ole::Variant(p.Text()); },
        [](P& p, Args, const ole::Variant& v) { p.Parse(v.ToString()); });
    t.Property("ShapeType", [](P& p, Args) { return ole::Variant(p.shapeType_); });
    t.Property("DrawingType", [](P& p, Args) { return ole::Variant(p.DrawingType()); });
    t.Property("Behavior", [](P& p, Args) { return ole::Variant(p.behavior_); });
    t.Property("Version", [](P& p, Args) { return ole::Variant(p.version_); });
    t.Property("GUID", [](P& p, Args) { return ole::Variant(p.guid_); });
    t.Property("MappedCustProps", [](P& p, Args) {
      return ole::Variant(p.mapped_.empty() ? ole::SafeArray(ole::vtString) : ole::SafeArray::OfStrings(p.mapped_));
    });
  }
  std::string TypeName() const override { return "CShapeParser"; }

  std::int16_t shapeType_ = 0;
  std::int16_t behavior_ = -1;
  double version_ = 0;
  std::string guid_;
  std::string datasheet_;
  std::string category_;
  std::vector<std::string> mapped_;
  std::string unknown_;  // the text after "PID" as it was given
};

}  // namespace

void RegisterShapeParser() {
  ole::ClassRegistry::Instance().Register(
      {kProgId, kClassId, "CShapeParser", [] { return std::make_shared<StandInParser>(); }});
}

// Fills the fields directly and lets Text write them, so the string keeps the layout Parse
// expects. The GUID, behaviour and mapped property are dropped for types 4 to 6.
std::string Data3(int shapeType, const std::string& guid, int behavior, const std::string& mappedProperty) {
  StandInParser parser;
  parser.shapeType_ = static_cast<std::int16_t>(shapeType);
  parser.behavior_ = static_cast<std::int16_t>(behavior);
  parser.guid_ = guid;
  if (shapeType == kProcess) {
    parser.datasheet_ = "Valve";
    parser.category_ = "Valves";
  }
  if (!mappedProperty.empty()) parser.mapped_.push_back(mappedProperty);
  return parser.Text();
}

std::string Data3Version5(const std::string& guid) { return "PID5:1,0,0,Pump,Equipment," + guid + ":"; }

}  // namespace corva::test
