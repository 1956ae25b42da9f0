// Feeds any bytes to the shape data string reader: it must read them or log
// a failure, never crash; a current-form string it read whole writes back a
// string that reads and writes again to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LedgeryDLL/Data/CShapeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ledgery::CShapeParser parser;
  parser.SetData3(text);
  (void)parser.DrawingType();
  (void)parser.DatasheetList();
  (void)parser.MappedCustProps();
  (void)parser.MappedFields();
  try {
    (void)parser.Associations();
  } catch (const ole::AutomationError&) {  // a record of fewer than three texts
  }
  const std::string written = parser.Data3();
  const bool readWhole = parser.ShapeType() >= 1 && parser.ShapeType() <= 8 && parser.Version() == 6;
  ledgery::CShapeParser again;
  again.SetData3(written);
  if (readWhole && again.Data3() != written) std::abort();
  return 0;
}
