// Feeds any bytes to the formula parser and evaluator and to the reader of
// value texts: each must answer or raise an automation error, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Tavlo/Formula/Formula.h"
#include "Tavlo/Formula/Units.h"

namespace {

// Gives every cell a value, of a kind that depends on its name, so that both
// number and text paths of the evaluator run.
class AnyCellResolver : public tavlo::FormulaResolver {
 public:
  ole::Variant CellValue(const tavlo::CellRef& ref) override {
    switch (ref.cell.size() % 4) {
      case 0:
        return 1.5;
      case 1:
        return std::string("Tag-1");
      case 2:
        return true;
      default:
        return ole::Variant();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tavlo::Formula formula = tavlo::Formula::Stored(text);
  if (formula.Text() != text) std::abort();
  AnyCellResolver resolver;
  try {
    formula.Evaluate(resolver);
  } catch (const ole::AutomationError&) {
    // Type mismatch, division by zero: the answer for such input.
  }
  (void)tavlo::ReadWithUnit(text);
  return 0;
}
