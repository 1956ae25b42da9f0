// CShapeParser: the reader and writer of the shape data string, the one line
// of text every engineering shape carries in its host "Data3" property.
//
// The string is "PID" and a body of sections separated by a major delimiter,
// each section a run of fields separated by a minor delimiter, lists inside
// them closed by a list delimiter. Two forms are read: the current one
// (version 6, control characters 6, 5, 3) and the previous version's (":",
// ",", ";"); only the current one is written. Assigning Data3 parses;
// reading it rebuilds the string from the properties.
//
// A parser belongs to one caller; callers reuse it for several shapes by
// assigning Data3 for each. Every library makes its own parsers, with or
// without a database object, so a parser logs its failures straight to the
// system's log (winsys::AppendLogEntry).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"

namespace ledgery {

class CShapeParser : public ole::Dispatchable<CShapeParser> {
 public:
  static constexpr std::string_view kProgId = "TavloKS6Database.CShapeParser";
  static constexpr std::string_view kClassId = "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}";

  // The delimiters of the two forms.
  static constexpr char kMajor6 = '\x06';
  static constexpr char kMinor6 = '\x05';
  static constexpr char kList6 = '\x03';
  static constexpr char kMajor5 = ':';
  static constexpr char kMinor5 = ',';
  static constexpr char kList5 = ';';

  CShapeParser();

  std::string PID6DelimiterMajor() const { return std::string(1, kMajor6); }
  std::string PID6DelimiterMinor() const { return std::string(1, kMinor6); }
  std::string PID6DelimiterList() const { return std::string(1, kList6); }
  std::string PID5DelimiterMajor() const { return std::string(1, kMajor5); }
  std::string PID5DelimiterMinor() const { return std::string(1, kMinor5); }
  std::string PID5DelimiterList() const { return std::string(1, kList5); }

  // Get rebuilds the string from the properties; let parses a string. Text
  // that does not begin with "PID" is a shape without solution data.
  std::string Data3();
  void SetData3(std::string_view text);

  std::int16_t ShapeType() const { return shapeType_; }
  void SetShapeType(std::int16_t type) { shapeType_ = type; }
  pidDrawingTypes DrawingType() const;

  // Child associations as a 2-D text array (association, 0 child GUID /
  // 1 offset flag / 2 begin flag); unallocated when there is none.
  ole::SafeArray Associations() const;
  void SetAssociations(const ole::Variant& list);

  std::int16_t Behavior() const { return behavior_; }
  void SetBehavior(std::int16_t behavior) { behavior_ = behavior; }
  const std::string& CategoryName() const { return categoryName_; }
  void SetCategoryName(std::string_view name) { categoryName_ = name; }
  std::int16_t ControlIndex() const { return controlIndex_; }
  void SetControlIndex(std::int16_t index) { controlIndex_ = index; }
  const std::string& ControlList() const { return controlList_; }
  void SetControlList(std::string_view list) { controlList_ = list; }
  std::int16_t ControlType() const { return controlType_; }
  void SetControlType(std::int16_t type) { controlType_ = type; }
  const std::string& DatasheetName() const { return datasheetName_; }
  void SetDatasheetName(std::string_view name) { datasheetName_ = name; }
  ole::SafeArray DatasheetList() const;
  void SetDatasheetList(const ole::Variant& list);
  const std::string& DisplayUnit() const { return displayUnit_; }
  void SetDisplayUnit(std::string_view unit) { displayUnit_ = unit; }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string_view name) { fieldName_ = name; }
  const std::string& Group() const { return group_; }
  void SetGroup(std::string_view group) { group_ = group; }
  const std::string& GUID() const { return guid_; }
  void SetGUID(std::string_view guid) { guid_ = guid; }
  const std::string& JumpDocument() const { return jumpDocument_; }
  void SetJumpDocument(std::string_view document) { jumpDocument_ = document; }
  const std::string& JumpGUID() const { return jumpGuid_; }
  void SetJumpGUID(std::string_view guid) { jumpGuid_ = guid; }
  const std::string& JumpPage() const { return jumpPage_; }
  void SetJumpPage(std::string_view page) { jumpPage_ = page; }
  ole::SafeArray MappedCustProps() const;
  void SetMappedCustProps(const ole::Variant& list);
  ole::SafeArray MappedFields() const;
  void SetMappedFields(const ole::Variant& list);
  const std::string& ParentGUID() const { return parentGuid_; }
  void SetParentGUID(std::string_view guid) { parentGuid_ = guid; }
  const std::string& UnitList() const { return unitList_; }
  void SetUnitList(std::string_view list) { unitList_ = list; }
  std::int16_t UnitIndex() const { return unitIndex_; }
  void SetUnitIndex(std::int16_t index) { unitIndex_ = index; }
  double Version() const { return version_; }
  void SetVersion(double version) { version_ = version; }

  // Rebuilds the body from the properties, always in the current form.
  void UpdateData();

  std::string TypeName() const override { return "CShapeParser"; }
  static void BuildDispatchTable(ole::DispatchTable<CShapeParser>& t);

 private:
  struct Delimiters {
    char major;
    char minor;
    char list;
  };

  void ResetData();
  void ExtractData();
  void ReadTypeRecord(const std::vector<std::string_view>& sections, const Delimiters& d);
  void ReadMappedProperties(std::string_view section, const Delimiters& d);
  void ReadDatasheetList(std::string_view section, const Delimiters& d);
  void ReadAssociations(std::string_view section, const Delimiters& d);
  std::string BuildTypeRecord() const;
  std::string BuildMappedProperties() const;
  std::string BuildDatasheetList() const;
  std::string BuildAssociations() const;

  std::string data3_;  // the body: the string without "PID"
  // Views into data3_ while it is parsed, kept so that a parser reused for
  // many shapes allocates them once.
  std::vector<std::string_view> sections_;
  std::vector<std::string_view> typeFields_;
  std::int16_t shapeType_ = pidTypeNone;
  double version_ = 0;  // 6 or 5 after a parse, by the form read
  std::int16_t behavior_ = pidBehavNone;
  std::string group_;  // group item of the version-5 form; read, never written
  std::string guid_;
  std::string datasheetName_;
  std::string categoryName_;
  std::string parentGuid_;
  std::string fieldName_;
  std::int16_t controlType_ = -1;
  std::string controlList_;  // items separated by character 3
  std::int16_t controlIndex_ = 0;
  std::string unitList_;  // items separated by character 3
  std::int16_t unitIndex_ = 0;
  std::string jumpDocument_;
  std::string jumpPage_;
  std::string jumpGuid_;
  std::string displayUnit_;  // kept for callers; never part of the string
  std::vector<std::string> mappedCustProps_;
  std::vector<std::string> mappedFields_;  // paired with mappedCustProps_ by position
  std::vector<std::string> datasheetList_;
  std::vector<std::vector<std::string>> associations_;  // child GUID, offset flag, begin flag
  // The first parse after construction keeps what a caller set before it.
  bool firstParse_ = true;
};

}  // namespace ledgery
