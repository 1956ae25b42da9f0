/*
 * Opens DXF files for automation clients: Open resolves the path, loads the whole file into memory
 * and hands the bytes to CadReader, then keeps the resulting CadDrawing until Reset. A caller's
 * own pointer keeps a drawing alive past Reset.
 */
#include "Cad/CadConverter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cad/CadDrawing.h"
#include "Cad/CadError.h"
#include "Cad/CadReader.h"

namespace cad {

bool CadConverter::Supports(std::int32_t family) {
  return family == 1;  // DXF, of the DWG family; DWG itself is refused when opened
}

std::shared_ptr<CadDrawing> CadConverter::Open(const std::string& path) {
  std::error_code error;
  const std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  std::ifstream file(full, std::ios::binary);
  // A directory can open as a stream on some systems, hence the second test.
  if (!file || std::filesystem::is_directory(full, error))
    RaiseFileError("CadConverter.Open", "The file cannot be opened.");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  auto drawing = std::make_shared<CadDrawing>(full, CadReader::Read(bytes.str()));
  // Reached only when the read succeeded; a refused file leaves the list as it was.
  drawings_.push_back(drawing);
  return drawing;
}

void CadConverter::BuildDispatchTable(ole::DispatchTable<CadConverter>& t) {
  using V = ole::Variant;
  using A = std::span<V>;
  t.Method("Supports", [](CadConverter&, A a) {
    ole::RequireArgs(a, 1);
    const bool supported = Supports(a[0].ToInt32());
    if (a.size() > 1) a[1] = V(supported);
    return V(supported);
  });
  t.Method("Reset", [](CadConverter& c, A) {
    c.Reset();
    return V();
  });
  t.Method("Open", [](CadConverter& c, A a) {
    ole::RequireArgs(a, 1);
    return V(c.Open(a[0].ToString()));
  });
}

}  // namespace cad
