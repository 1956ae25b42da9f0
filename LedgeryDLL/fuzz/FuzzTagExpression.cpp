// Feeds any bytes to a tag format's storage text, at design time and at run
// time: it must be read or refused with an automation error, never crash,
// and a format that was read must give its texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CorvaDLL/CLocNames.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Data/CTagExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ledgery::LedgeryContextPtr context = [] {
    auto made = std::make_shared<ledgery::LedgeryContext>();
    made->SetLocNames(std::make_shared<corva::CLocNames>());
    return made;
  }();
  if (size == 0) return 0;
  const bool runTime = (data[0] & 1) != 0;
  const std::string_view storage(reinterpret_cast<const char*>(data) + 1, size - 1);
  ledgery::CTagExpression tag(context);
  tag.SetRunTimeMode(runTime);
  try {
    tag.SetStorageText(storage);
    (void)tag.StorageText();
    const std::size_t fields = tag.UniqueFieldNames().size();
    if (runTime && fields > 0) {
      ole::SafeArray row = ole::SafeArray::Matrix(0, 0, 0, static_cast<std::int32_t>(fields) - 1);
      for (std::size_t i = 0; i < fields; ++i) row.Set(0, static_cast<std::int32_t>(i), "v");
      tag.SetFieldValues(ole::Variant(row));
    }
    tag.SetCounterValue(static_cast<std::int32_t>(size % 100) - 50);
    tag.CalculateTagNumber();
    for (std::int16_t p = 0; p <= static_cast<std::int16_t>(tag.ExpressionText().size()); ++p) {
      (void)tag.BeforeSelection(p);
      (void)tag.AfterSelection(p);
    }
  } catch (const ole::AutomationError&) {
    // A refused expression is an answer, not a fault the fuzzer looks for.
  }
  return 0;
}
