// Feeds arbitrary bytes to the DXF reader as the content of a file, and lays
// out each block it offers. A file is either read whole or refused with the
// converter's file error; nothing else may escape, and nothing may crash or
// allocate by a count from the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Automation/AutomationError.h"
#include "Cad/CadError.h"
#include "Cad/CadGeometry.h"
#include "Cad/CadReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const cad::CadModel model = cad::CadReader::Read({reinterpret_cast<const char*>(data), size});
    // Every block the converter offers can be laid out as pieces, inserts expanded.
    for (std::size_t index : model.offered) {
      if (index >= model.definitions.size()) __builtin_trap();
      if (cad::CadGeometry::PiecesOf(model, model.definitions[index], 0.5).size() > cad::CadGeometry::kMaxPieces)
        __builtin_trap();
    }
  } catch (const ole::AutomationError& error) {
    if (error.Number() != cad::kCadFileError || error.Description().empty()) __builtin_trap();
  }
  return 0;
}
