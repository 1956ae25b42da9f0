// cUnit: one unit of measure of a unit type, as the unit tables give it:
// its name and how it converts from the type's base unit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"

namespace ledgery {

class cUnit : public ole::Dispatchable<cUnit> {
 public:
  static constexpr std::string_view kClassId = "{AAA447AB-0DC3-11D3-B2DC-00C04F621FA9}";

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  double Offset() const { return offset_; }
  void SetOffset(double offset) { offset_ = offset; }
  double Multiplier() const { return multiplier_; }
  void SetMultiplier(double multiplier) { multiplier_ = multiplier; }

  std::string TypeName() const override { return "cUnit"; }
  static void BuildDispatchTable(ole::DispatchTable<cUnit>& t);

 private:
  std::string name_;
  double offset_ = 0;
  double multiplier_ = 0;
};

using cUnitPtr = std::shared_ptr<cUnit>;

}  // namespace ledgery
