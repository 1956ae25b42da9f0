/*
 * Converts the text stored with a shape to typed fields and back. SetData3 strips the signature
 * and ExtractData splits the rest into sections, reading the type record first because the shape
 * type decides what the other sections mean. Data3 goes the other way: UpdateData rebuilds the
 * text from the fields, in version 6 form whatever version was read. Both directions share data3_
 * and shapeType_; a failure in either is logged and sets the type to none, which keeps UpdateData
 * from overwriting the stored text.
 */
#include "LedgeryDLL/Data/CShapeParser.h"

#include <charconv>
#include <limits>

#include "Automation/AutomationError.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "System/LogFile.h"

namespace ledgery {
namespace {

constexpr std::string_view kSignature = "PID";
// 32767, the largest 16-bit signed count.
constexpr std::size_t kMaxListEntries = std::numeric_limits<std::int16_t>::max();

// Numbers of the string are 16-bit integers, read with the standard coercion
// (a text that is no number raises type mismatch, one out of range overflow).
std::int16_t ReadNumber(std::string_view text) {
  // Plain digits, as the string is written, read directly.
  std::int16_t number = 0;
  const char* last = text.data() + text.size();
  // The direct result counts only if the digits fill the whole text and fit 16 bits: "12" is taken
  // here, while "12.5" stops at the point and "40000" is out of range, so both go on to the
  // coercion below.
  if (!text.empty() && text.front() != '-')
    if (const auto [end, ec] = std::from_chars(text.data(), last, number); ec == std::errc() && end == last)
      return number;
  return ole::Variant(text).ToInt16();
}

// List entries are counted in 16 bits: a longer list overflows the count.
void CheckCount(std::size_t count) {
  // Callers that append pass the size the list is about to have, so the 32768th entry raises
  // before it is stored.
  if (count > kMaxListEntries) ole::Raise(ole::rt::kOverflow);
}

// These types carry mapped properties in section 2 and associations in section 3. ReadTypeRecord
// and UpdateData both ask here, so reading and writing agree on the layout.
bool HasMappedSections(std::int16_t type) {
  return type == pidTypeProcess || type == pidTypeProxy || type == pidTypeAnnotation ||
         type == pidTypeJumper || type == pidTypeDivider;
}

// The fields of a type record, read by index: a missing field that must be
// present is a subscript error, an optional one reads as nothing.
class TypeRecord {
 public:
  explicit TypeRecord(const std::vector<std::string_view>& fields) : fields_(fields) {}
  std::string_view At(std::size_t index) const {
    if (index >= fields_.size()) ole::Raise(ole::rt::kSubscript);
    return fields_[index];
  }
  bool Holds(std::size_t index) const { return index < fields_.size(); }

 private:
  // Held by reference: the field vector must outlive the record and stay unchanged while it is
  // read.
  const std::vector<std::string_view>& fields_;  // views into the parsed string
};

// Writes the row's text to the log and then raises it as an object error with the cause attached,
// so a caller's catch block ends here.
[[noreturn]] void RaiseListError(const ole::AutomationError& e, int row, std::string_view source) {
  const std::string text = LoadResString(row);
  winsys::AppendLogEntry(KSLogTypeError, text, ole::CauseDetails(source, e));
  ole::RaiseWithCause(ole::ObjectError(row), source, text, e);
}

// Fills a list from a 1-D array, lower to upper bound. An undimensioned
// array or one of other rank leaves the list empty without error.
void AssignList(const ole::Variant& value, std::vector<std::string>& list, int row,
                std::string_view source) {
  // The old entries go before the new value is looked at, so a value of the wrong shape still
  // empties the list. Any lower bound will do: an array from 1 to 3 gives three entries.
  list.clear();
  try {
    const ole::SafeArray& array = value.Array();
    if (array.Dimensions() != 1) return;
    for (std::int32_t i = array.LBound(); i <= array.UBound(); ++i) {
      CheckCount(list.size() + 1);
      list.push_back(array.At(i).ToString());
    }
  } catch (const ole::AutomationError& e) {
    RaiseListError(e, row, source);
  }
}

ole::SafeArray ListArray(const std::vector<std::string>& list) {
  // An empty list has no valid bounds to give, so the answer is a String array created without
  // them.
  if (list.empty()) return ole::SafeArray(ole::vtString);
  return ole::SafeArray::OfStrings(list);
}

}  // namespace

CShapeParser::CShapeParser() { ResetData(); }

// Puts every field the parser reads into its empty state. A group of "0" and a control type of -1
// stand for nothing read; data3_ is left alone, because ExtractData calls this just before parsing
// it.
void CShapeParser::ResetData() {
  shapeType_ = pidTypeNone;
  version_ = 0;
  behavior_ = pidBehavNone;
  group_ = "0";
  guid_.clear();
  datasheetName_.clear();
  categoryName_.clear();
  parentGuid_.clear();
  fieldName_.clear();
  controlType_ = -1;
  controlList_.clear();
  controlIndex_ = 0;
  unitList_.clear();
  unitIndex_ = 0;
  jumpDocument_.clear();
  jumpPage_.clear();
  jumpGuid_.clear();
  displayUnit_.clear();
  mappedCustProps_.clear();
  mappedFields_.clear();
  datasheetList_.clear();
  associations_.clear();
}

pidDrawingTypes CShapeParser::DrawingType() const {
  switch (shapeType_) {
    case pidTypeProcess:
    case pidTypeProxy:
    case pidTypeAnnotation:
    case pidTypeJumper:
    case pidTypeDivider: return pidDwgTypeDrawing;
    case pidTypeDatasheetField: return pidDwgTypeDatasheet;
    case pidTypeListField: return pidDwgTypeList;
    case pidTypeSheetField: return pidDwgTypeSheetFormat;
    default: return pidDwgTypeNone;
  }
}

std::string CShapeParser::Data3() {
  // Brings the text up to date with the setters first. When the type is none UpdateData does
  // nothing, so a text that could not be parsed comes back as it was given.
  UpdateData();
  return std::string(kSignature) + data3_;
}

void CShapeParser::SetData3(std::string_view text) {
  // Text without the signature is no error: it clears the stored text and the fields, and the type
  // becomes none.
  if (text.substr(0, kSignature.size()) != kSignature) {
    data3_.clear();
    ResetData();
    return;
  }
  data3_ = text.substr(kSignature.size());
  ExtractData();
}

void CShapeParser::ExtractData() {
  // The first parse skips the reset the constructor has already made; later ones need it, so that
  // fields the new type does not carry keep nothing from the previous text.
  if (firstParse_)
    firstParse_ = false;
  else
    ResetData();
  if (data3_.empty()) return;

  // The character after the signature picks the version and with it the three delimiters: "PID6"
  // reads as version 6, anything else as version 5.
  const bool current = data3_[0] == '6';
  version_ = current ? 6 : 5;
  const Delimiters d = current ? Delimiters{kMajor6, kMinor6, kList6}
                               : Delimiters{kMajor5, kMinor5, kList5};
  try {
    // The sections are views into data3_, which must not change until the parse is done. Section 0
    // is the version and section 1 the type record.
    SplitViews(data3_, d.major, sections_);
    if (sections_.size() < 2) ole::Raise(ole::rt::kSubscript);
    // An empty type record is accepted quietly and leaves the type at none.
    if (sections_[1].empty()) return;
    ReadTypeRecord(sections_, d);
  } catch (const ole::AutomationError& e) {
    winsys::AppendLogEntry(KSLogTypeError, "Error extracting data in Shape Parser",
                           "CShapeParser::ExtractData\r\nError: " + e.Description() +
                               "\r\nmnShapeType= " + std::to_string(shapeType_) +
                               "\r\nmsData3= " + data3_);
    // Fields read before the failure keep their values; the type alone marks the parse as failed.
    shapeType_ = pidTypeNone;
  }
}

// Reads the type number, then the fields that type defines by position. At raises for a missing
// required field, while Holds guards a last field that may be absent.
void CShapeParser::ReadTypeRecord(const std::vector<std::string_view>& sections, const Delimiters& d) {
  SplitViews(sections[1], d.minor, typeFields_);
  const TypeRecord f(typeFields_);
  shapeType_ = ReadNumber(f.At(0));
  const bool hasSection2 = sections.size() > 2;
  const bool hasSection3 = sections.size() > 3;

  if (HasMappedSections(shapeType_)) {
    behavior_ = ReadNumber(f.At(1));
    // The previous version kept a group item after the behaviour.
    std::size_t o = 0;
    // The extra item moves the later fields up by one: the datasheet name of a process is field 2
    // in version 6 and field 3 in version 5, where field 2 is the group.
    if (version_ == 5) {
      group_ = f.At(2);
      o = 1;
    }
    switch (shapeType_) {
      case pidTypeProcess:
        datasheetName_ = f.At(2 + o);
        categoryName_ = f.At(3 + o);
        if (f.Holds(4 + o)) guid_ = f.At(4 + o);
        break;
      case pidTypeProxy:
        guid_ = f.At(2 + o);
        datasheetName_ = f.At(3 + o);
        parentGuid_ = f.At(4 + o);
        if (f.Holds(5 + o)) fieldName_ = f.At(5 + o);
        break;
      case pidTypeJumper:
        guid_ = f.At(2 + o);
        jumpDocument_ = f.At(3 + o);
        jumpPage_ = f.At(4 + o);
        if (f.Holds(5 + o)) jumpGuid_ = f.At(5 + o);
        break;
      default:  // annotation, divider
        if (f.Holds(2 + o)) guid_ = f.At(2 + o);
        break;
    }
    if (hasSection2) ReadMappedProperties(sections[2], d);
    if (hasSection3) ReadAssociations(sections[3], d);
    return;
  }

  switch (shapeType_) {
    case pidTypeDatasheetField:
      controlType_ = ReadNumber(f.At(1));
      fieldName_ = f.At(2);
      // Kept as one text with its list delimiters inside; only the minor delimiter separates
      // fields here.
      controlList_ = f.At(3);
      controlIndex_ = ReadNumber(f.At(4));
      unitList_ = f.At(5);
      if (f.Holds(6)) unitIndex_ = ReadNumber(f.At(6));
      if (hasSection2) ReadDatasheetList(sections[2], d);
      // Lists of a field control always use the current list delimiter.
      if (version_ == 5) {
        controlList_ = ReplaceChar(controlList_, kList5, kList6);
        unitList_ = ReplaceChar(unitList_, kList5, kList6);
      }
      break;
    case pidTypeListField:
      fieldName_ = f.At(1);
      if (hasSection2) ReadDatasheetList(sections[2], d);
      break;
    case pidTypeSheetField:
      datasheetName_ = f.At(1);
      if (f.Holds(2)) fieldName_ = f.At(2);
      break;
    default:  // an unknown type keeps its number and nothing more
      break;
  }
}

// Fills two parallel lists: entry i of the properties belongs to entry i of the fields. Empty
// items are skipped because the writer ends each pair with a list delimiter, which leaves an empty
// item after the last one.
void CShapeParser::ReadMappedProperties(std::string_view section, const Delimiters& d) {
  mappedCustProps_.clear();
  mappedFields_.clear();
  for (const std::string& item : Split(section, d.list)) {
    if (item.empty()) continue;
    const std::vector<std::string> parts = Split(item, d.minor);
    CheckCount(mappedCustProps_.size() + 1);
    mappedCustProps_.push_back(parts[0]);
    // A property without its field part fails the whole parse; ExtractData catches the error.
    if (parts.size() < 2) ole::Raise(ole::rt::kSubscript);
    mappedFields_.push_back(parts[1]);
  }
}

void CShapeParser::ReadDatasheetList(std::string_view section, const Delimiters& d) {
  datasheetList_.clear();
  for (const std::string& item : Split(section, d.list)) {
    if (item.empty()) continue;
    CheckCount(datasheetList_.size() + 1);
    datasheetList_.push_back(item);
  }
}

// Records are stored with however many parts they have. BuildAssociations and Associations need
// three and raise a subscript error for fewer.
void CShapeParser::ReadAssociations(std::string_view section, const Delimiters& d) {
  associations_.clear();
  for (const std::string& item : Split(section, d.list)) {
    if (item.empty()) continue;
    CheckCount(associations_.size() + 1);
    associations_.push_back(Split(item, d.minor));
  }
}

// Writes the fields in the order ReadTypeRecord expects for version 6, so a change to one needs
// the same change to the other. The group is not written, as that version has no place for it.
std::string CShapeParser::BuildTypeRecord() const {
  std::string record = std::to_string(shapeType_);
  // The delimiter goes before each field, and empty fields are written too, because the reader
  // finds fields by position.
  const auto add = [&record](std::string_view field) {
    record += kMinor6;
    record += field;
  };
  const auto number = [](std::int16_t n) { return std::to_string(n); };
  switch (shapeType_) {
    case pidTypeProcess:
      add(number(behavior_)), add(datasheetName_), add(categoryName_), add(guid_);
      break;
    case pidTypeProxy:
      add(number(behavior_)), add(guid_), add(datasheetName_), add(parentGuid_), add(fieldName_);
      break;
    case pidTypeAnnotation:
    case pidTypeDivider:
      add(number(behavior_)), add(guid_);
      break;
    case pidTypeDatasheetField:
      add(number(controlType_)), add(fieldName_), add(controlList_), add(number(controlIndex_));
      add(unitList_), add(number(unitIndex_));
      break;
    case pidTypeListField:
      add(fieldName_);
      break;
    case pidTypeSheetField:
      add(datasheetName_), add(fieldName_);
      break;
    case pidTypeJumper:
      add(number(behavior_)), add(guid_), add(jumpDocument_), add(jumpPage_), add(jumpGuid_);
      break;
    default:
      break;
  }
  return record;
}

std::string CShapeParser::BuildMappedProperties() const {
  CheckCount(mappedCustProps_.size());
  std::string text;
  for (std::size_t i = 0; i < mappedCustProps_.size(); ++i) {
    text += mappedCustProps_[i];
    text += kMinor6;
    // The lists are set separately and may differ in length. With three properties and two fields
    // the third pair gets an empty field part; surplus fields are not written.
    if (i < mappedFields_.size()) text += mappedFields_[i];
    text += kList6;
  }
  return text;
}

std::string CShapeParser::BuildDatasheetList() const {
  CheckCount(datasheetList_.size());
  std::string text;
  for (const std::string& name : datasheetList_) {
    text += name;
    text += kList6;
  }
  return text;
}

std::string CShapeParser::BuildAssociations() const {
  CheckCount(associations_.size());
  std::string text;
  for (const std::vector<std::string>& record : associations_) {
    if (record.size() < 3) ole::Raise(ole::rt::kSubscript);
    text += record[0];
    text += kMinor6;
    text += record[1];
    text += kMinor6;
    text += record[2];
    text += kList6;
  }
  return text;
}

void CShapeParser::UpdateData() {
  // A type outside this range has no known layout, so the stored text stays as it is.
  if (shapeType_ < pidTypeProcess || shapeType_ > pidTypeDivider) return;
  try {
    std::string body = "6";
    body += kMajor6;
    body += BuildTypeRecord();
    // Each section ends with a major delimiter even when it is empty, so associations stay section
    // 3 when there are no mapped properties.
    body += kMajor6;
    if (HasMappedSections(shapeType_)) {
      body += BuildMappedProperties();
      body += kMajor6;
      body += BuildAssociations();
      body += kMajor6;
    } else if (shapeType_ == pidTypeDatasheetField || shapeType_ == pidTypeListField) {
      body += BuildDatasheetList();
      body += kMajor6;
    }
    // Replaced only once the whole text is built, so a failure above leaves the previous text
    // intact.
    data3_ = std::move(body);
  } catch (const ole::AutomationError& e) {
    winsys::AppendLogEntry(KSLogTypeError, "Error updating data in Shape Parser",
                           "CShapeParser::UpdateData\r\nError: " + e.Description() +
                               "\r\nmnShapeType= " + std::to_string(shapeType_) +
                               "\r\nmsData3= " + data3_);
    // The error is not passed on. Later calls leave the text alone until a type is set again.
    shapeType_ = pidTypeNone;
  }
}

// Answers a matrix with one row per association and columns 0 to 2: four associations give 0 to 3
// by 0 to 2. Parts past the third are left out.
ole::SafeArray CShapeParser::Associations() const {
  if (associations_.empty()) return ole::SafeArray(ole::vtString);
  const auto last = static_cast<std::int32_t>(associations_.size()) - 1;
  ole::SafeArray array = ole::SafeArray::Matrix(0, last, 0, 2, ole::vtString);
  for (std::int32_t i = 0; i <= last; ++i) {
    const std::vector<std::string>& record = associations_[static_cast<std::size_t>(i)];
    if (record.size() < 3) ole::Raise(ole::rt::kSubscript, "CShapeParser.Associations [Get]");
    for (std::int32_t j = 0; j < 3; ++j) array.Set(i, j, record[static_cast<std::size_t>(j)]);
  }
  return array;
}

void CShapeParser::SetAssociations(const ole::Variant& list) {
  constexpr std::string_view source = "CShapeParser.Associations [Let]";
  associations_.clear();
  try {
    const ole::SafeArray& array = list.Array();
    // The columns must cover 0 to 2, while the rows may start anywhere: 1 to 4 by 0 to 2 gives
    // four records, but 1 to 4 by 1 to 3 leaves the list empty without an error. The rank is
    // tested first because the other tests ask for the second dimension.
    if (array.Dimensions() != 2 || array.LBound(2) > 0 || array.UBound(2) < 2) return;
    for (std::int32_t i = array.LBound(1); i <= array.UBound(1); ++i) {
      CheckCount(associations_.size() + 1);
      associations_.push_back(
          {array.At(i, 0).ToString(), array.At(i, 1).ToString(), array.At(i, 2).ToString()});
    }
  } catch (const ole::AutomationError& e) {
    // Drops the rows already converted, so a failed assignment leaves no partial list.
    associations_.clear();
    RaiseListError(e, str::kAssociationsUpdateError, source);
  }
}

ole::SafeArray CShapeParser::DatasheetList() const { return ListArray(datasheetList_); }
ole::SafeArray CShapeParser::MappedCustProps() const { return ListArray(mappedCustProps_); }
ole::SafeArray CShapeParser::MappedFields() const { return ListArray(mappedFields_); }

void CShapeParser::SetDatasheetList(const ole::Variant& list) {
  AssignList(list, datasheetList_, str::kDatasheetListUpdateError,
             "CShapeParser.DatasheetList [Let]");
}

void CShapeParser::SetMappedCustProps(const ole::Variant& list) {
  AssignList(list, mappedCustProps_, str::kMappedPropertiesUpdateError,
             "CShapeParser.MappedCustProps [Let]");
}

void CShapeParser::SetMappedFields(const ole::Variant& list) {
  AssignList(list, mappedFields_, str::kMappedFieldsUpdateError, "CShapeParser.MappedFields [Let]");
}

// Publishes the properties for late-bound callers under their names. An entry given no setter,
// such as the delimiters and DrawingType, can only be read.
void CShapeParser::BuildDispatchTable(ole::DispatchTable<CShapeParser>& t) {
  using P = CShapeParser;
  namespace d = dispatch;
  using Args = std::span<ole::Variant>;
  // List properties hand the value over whole, since their setters check the array themselves and
  // report failures under their own source.
  const auto list = [&t](std::string name, ole::SafeArray (P::*get)() const,
                         void (P::*set)(const ole::Variant&)) {
    t.Property(
        std::move(name), [get](P& p, Args) { return ole::Variant((p.*get)()); },
        [set](P& p, Args, const ole::Variant& v) { (p.*set)(v); });
  };
  d::Text(t, "PID6DelimiterMajor", &P::PID6DelimiterMajor);
  d::Text(t, "PID6DelimiterMinor", &P::PID6DelimiterMinor);
  d::Text(t, "PID6DelimiterList", &P::PID6DelimiterList);
  d::Text(t, "PID5DelimiterMajor", &P::PID5DelimiterMajor);
  d::Text(t, "PID5DelimiterMinor", &P::PID5DelimiterMinor);
  d::Text(t, "PID5DelimiterList", &P::PID5DelimiterList);
  // The default member of the object. Reading it rebuilds the text and assigning it parses, so
  // neither is a plain field access.
  t.Property(
      "Data3", [](P& p, Args) { return ole::Variant(p.Data3()); },
      [](P& p, Args, const ole::Variant& v) { p.SetData3(v.ToString()); }, ole::kDispIdValue);
  d::Number(t, "ShapeType", &P::ShapeType, &P::SetShapeType);
  d::Number(t, "DrawingType", &P::DrawingType);
  list("Associations", &P::Associations, &P::SetAssociations);
  d::Number(t, "Behavior", &P::Behavior, &P::SetBehavior);
  d::Text(t, "CategoryName", &P::CategoryName, &P::SetCategoryName);
  d::Number(t, "ControlIndex", &P::ControlIndex, &P::SetControlIndex);
  d::Text(t, "ControlList", &P::ControlList, &P::SetControlList);
  d::Number(t, "ControlType", &P::ControlType, &P::SetControlType);
  d::Text(t, "DatasheetName", &P::DatasheetName, &P::SetDatasheetName);
  list("DatasheetList", &P::DatasheetList, &P::SetDatasheetList);
  d::Text(t, "DisplayUnit", &P::DisplayUnit, &P::SetDisplayUnit);
  d::Text(t, "FieldName", &P::FieldName, &P::SetFieldName);
  d::Text(t, "Group", &P::Group, &P::SetGroup);
  d::Text(t, "GUID", &P::GUID, &P::SetGUID);
  d::Text(t, "JumpDocument", &P::JumpDocument, &P::SetJumpDocument);
  d::Text(t, "JumpGUID", &P::JumpGUID, &P::SetJumpGUID);
  d::Text(t, "JumpPage", &P::JumpPage, &P::SetJumpPage);
  list("MappedCustProps", &P::MappedCustProps, &P::SetMappedCustProps);
  list("MappedFields", &P::MappedFields, &P::SetMappedFields);
  d::Text(t, "ParentGUID", &P::ParentGUID, &P::SetParentGUID);
  d::Text(t, "UnitList", &P::UnitList, &P::SetUnitList);
  d::Number(t, "UnitIndex", &P::UnitIndex, &P::SetUnitIndex);
  d::Number(t, "Version", &P::Version, &P::SetVersion);
  t.Method("UpdateData", [](P& p, Args) {
    p.UpdateData();
    return ole::Variant();
  });
}

}  // namespace ledgery
