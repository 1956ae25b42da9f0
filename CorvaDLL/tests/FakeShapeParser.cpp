/*
 * A shape data string is cut into sections, the second section into fields and the third into
 * mapped properties, each by the delimiters its version uses. Assigning the Data3 property does
 * all this at once, and the other properties then report what the last assignment left. The two
 * string builders at the end produce input that this parser takes apart again, so the field
 * positions in both must stay in step.
 */
#include "FakeShapeParser.h"

#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"

namespace corva::test {
namespace {

// Keeps empty parts: n delimiters give n + 1 parts, so even an empty text yields one and element 0
// can be read without a check.
std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == delimiter) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

class FakeParser : public ole::Dispatchable<FakeParser> {
 public:
  // Starts from a fresh object, so nothing of an earlier string survives when the new one is
  // refused or stops short.
  void Parse(const std::string& text) {
    *this = FakeParser();
    if (text.compare(0, 3, "PID") != 0 || text.size() < 4) return;
    body_ = text.substr(3);
    const bool v6 = body_[0] == '6';
    const char major = v6 ? '\x06' : ':', minor = v6 ? '\x05' : ',', list = v6 ? '\x03' : ';';
    const auto sections = Split(body_, major);
    version_ = v6 ? 6 : 5.0;
    if (sections.size() < 2) return;
    const auto fields = Split(sections[1], minor);
    shapeType_ = static_cast<short>(std::stoi(fields[0]));
    const bool grouped = !v6 && shapeType_ != 4 && shapeType_ != 5 && shapeType_ != 6;
    const std::size_t guidField = shapeType_ == 1 ? 4 : 2;
    if (shapeType_ <= 3 || shapeType_ >= 7) {
      if (fields.size() > 1) behavior_ = static_cast<short>(std::stoi(fields[1]));
      // The GUID sits one field later in version 5: for 1,0,0,Pump,Equipment,{G} the type is 1, so
      // 4 + 1 = 5 picks {G}.
      const std::size_t at = guidField + (grouped ? 1 : 0);
      if (fields.size() > at) guid_ = fields[at];
    }
    if (sections.size() > 2) {
      for (const std::string& pair : Split(sections[2], list)) {
        // A list delimiter after the last pair leaves an empty part, which is skipped; of a pair
        // only the first field is kept.
        if (!pair.empty()) props_.push_back(Split(pair, minor)[0]);
      }
    }
  }
  std::int32_t DrawingType() const {
    switch (shapeType_) {
      case 1: case 2: case 3: case 7: case 8: return 1;
      case 4: return 2;
      case 5: return 3;
      case 6: return 4;
      default: return 0;
    }
  }
  static void BuildDispatchTable(ole::DispatchTable<FakeParser>& t) {
    t.Property(
         "Data3", [](FakeParser& self, auto) { return ole::Variant("PID" + self.body_); },
         [](FakeParser& self, auto, const ole::Variant& v) { self.Parse(v.ToString()); }, ole::kDispIdValue)
        .Property("ShapeType", [](FakeParser& self, auto) { return ole::Variant(self.shapeType_); })
        .Property("DrawingType", [](FakeParser& self, auto) { return ole::Variant(self.DrawingType()); })
        .Property("Behavior", [](FakeParser& self, auto) { return ole::Variant(self.behavior_); })
        .Property("Version", [](FakeParser& self, auto) { return ole::Variant(self.version_); })
        .Property("GUID", [](FakeParser& self, auto) { return ole::Variant(self.guid_); })
        .Property("MappedCustProps", [](FakeParser& self, auto) {
          return self.props_.empty() ? ole::Variant(ole::SafeArray(ole::vtString))
                                     : ole::Variant(ole::SafeArray::OfStrings(self.props_));
        });
  }
  std::string TypeName() const override { return "CShapeParser"; }

 private:
  std::string body_;
  short shapeType_ = 0;
  // Stays -1 when no behavior field was read, as for types 4 to 6.
  short behavior_ = -1;
  double version_ = 0;
  std::string guid_;
  std::vector<std::string> props_;
};

}  // namespace

void RegisterFakeShapeParser() {
  ole::ClassRegistry::Instance().Register({"TavloKS6Database.CShapeParser", "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}",
                                           "CShapeParser", [] { return std::make_shared<FakeParser>(); }});
}

std::string Data3(int shapeType, const std::string& guid, int behavior, const std::string& mappedProperty) {
  // Strings rather than characters, because "PID6" + major with a char would move the literal's
  // pointer instead of joining text.
  const std::string major = "\x06", minor = "\x05", list = "\x03";
  std::string record = std::to_string(shapeType);
  if (shapeType == 1) {
    record += minor + std::to_string(behavior) + minor + "Valve" + minor + "Valves" + minor + guid;
  } else if (shapeType == 2 || shapeType == 3 || shapeType >= 7) {
    record += minor + std::to_string(behavior) + minor + guid;
  } else {
    record += minor + "0" + minor + "Size";
  }
  const std::string props = mappedProperty.empty() ? "" : mappedProperty + minor + mappedProperty + list;
  return "PID6" + major + record + major + props + major + major;
}

std::string Data3Version5(const std::string& guid) { return "PID5:1,0,0,Pump,Equipment," + guid + ":"; }

}  // namespace corva::test
