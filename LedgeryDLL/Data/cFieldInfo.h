// cFieldInfo: the definition of one datasheet field: its name (also the
// column of the datasheet's table), the control that shows it, its units,
// its tag and tab-order roles, its default value and label, and the shape
// that shows it on the datasheet form. A record checks nothing; it stores
// what it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"

namespace ledgery {

class cFieldInfo : public ole::Dispatchable<cFieldInfo> {
 public:
  static constexpr std::string_view kClassId = "{AAA447A9-0DC3-11D3-B2DC-00C04F621FA9}";

  // A new field: labels, units and links "None", unit type "Unitless" (both
  // from the string table), an edit control, required, in the tab order and
  // in quick data, no shape.
  cFieldInfo();

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string_view name) { fieldName_ = name; }
  std::int32_t ShapeID() const { return shapeId_; }
  void SetShapeID(std::int32_t id) { shapeId_ = id; }
  std::int32_t TabNumber() const { return tabNumber_; }
  void SetTabNumber(std::int32_t number) { tabNumber_ = number; }
  const std::string& Label() const { return label_; }
  void SetLabel(std::string_view label) { label_ = label; }
  bool TagMember() const { return tagMember_; }
  void SetTagMember(bool member) { tagMember_ = member; }
  bool RequiredField() const { return requiredField_; }
  void SetRequiredField(bool required) { requiredField_ = required; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }
  const std::string& BasedOn() const { return basedOn_; }
  void SetBasedOn(std::string_view field) { basedOn_ = field; }
  const std::string& DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(std::string_view value) { defaultValue_ = value; }
  const std::string& InheritedFrom() const { return inheritedFrom_; }
  void SetInheritedFrom(std::string_view field) { inheritedFrom_ = field; }
  std::int16_t Precision() const { return precision_; }
  void SetPrecision(std::int16_t precision) { precision_ = precision; }
  // The first display unit given to a field whose stored unit is still
  // "None" becomes its stored unit too; a stored unit is never changed here.
  const std::string& DisplayUnit() const { return displayUnit_; }
  void SetDisplayUnit(std::string_view unit);
  const std::string& StoredUnit() const { return storedUnit_; }
  void SetStoredUnit(std::string_view unit) { storedUnit_ = unit; }
  const std::string& UnitType() const { return unitType_; }
  void SetUnitType(std::string_view type) { unitType_ = type; }
  // Items of a drop-down field, separated by character 3.
  const std::string& ControlList() const { return controlList_; }
  void SetControlList(std::string_view list) { controlList_ = list; }
  bool QuickData() const { return quickData_; }
  void SetQuickData(bool quick) { quickData_ = quick; }
  dsFieldTypes ControlType() const { return controlType_; }
  void SetControlType(dsFieldTypes type) { controlType_ = type; }

  // A new record equal to this one in every property.
  std::shared_ptr<cFieldInfo> Duplicate() const;

  std::string TypeName() const override { return "cFieldInfo"; }
  static void BuildDispatchTable(ole::DispatchTable<cFieldInfo>& t);

 private:
  std::string fieldName_;
  std::int32_t shapeId_ = -1;  // -1: no shape shows the field
  std::int32_t tabNumber_ = 0;
  std::string label_;
  bool tagMember_ = false;
  bool requiredField_ = true;
  bool tabStop_ = true;
  std::string basedOn_;
  std::string defaultValue_;
  std::string inheritedFrom_;
  std::int16_t precision_ = 0;  // decimals shown
  std::string displayUnit_;
  std::string storedUnit_;
  std::string unitType_;
  std::string controlList_;
  bool quickData_ = true;
  dsFieldTypes controlType_ = dsEdit;
};

using cFieldInfoPtr = std::shared_ptr<cFieldInfo>;

}  // namespace ledgery
