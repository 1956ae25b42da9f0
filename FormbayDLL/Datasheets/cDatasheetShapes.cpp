// cDatasheet's field shapes, the builder half: the master a field's shape
// is placed from, and how a check box's default value reads.
#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/cFieldInfo.h"

namespace formbay {
namespace {

// String table rows of the masters of "Datasheet.kxs".
constexpr std::int32_t kRowFieldShape = 8531;
constexpr std::int32_t kRowSimple = 8672;
constexpr std::int32_t kRowNoUnit = 8673;
constexpr std::int32_t kRowNoLabel = 8674;
constexpr std::int32_t kRowCheckBox = 8675;
constexpr std::int32_t kRowNone = 8502;

}  // namespace

std::string cDatasheet::MasterName(const ledgery::cFieldInfo& record) {
  const std::int32_t type = record.ControlType();
  if (type == ledgery::dsCheckWU || type == ledgery::dsCheck) return LoadResString(kRowCheckBox);
  const bool unit = record.DisplayUnit() != LoadResString(kRowNone);
  const bool label = !record.Label().empty();
  if (unit) return LoadResString(label ? kRowFieldShape : kRowNoLabel);
  return LoadResString(label ? kRowNoUnit : kRowSimple);
}

bool cDatasheet::ReadsAsTrue(std::string_view defaultValue) {
  if (ole::EqualsNoCase(defaultValue, "True")) return true;
  if (ole::EqualsNoCase(defaultValue, "False")) return false;
  const std::string_view number = ole::Trim(defaultValue);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size())
    ole::Raise(ole::rt::kTypeMismatch, "cDatasheet::ReadsAsTrue",
               "The default value \"" + std::string(defaultValue) + "\" of a check box is neither true nor false.");
  return value != 0;
}

}  // namespace formbay
