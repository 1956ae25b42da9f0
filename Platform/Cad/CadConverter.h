// CadConverter: the CAD converter the conversion wizard creates by its
// ProgID. Members by name: Supports(family, out answer) (no reader of the DGN
// family, 2, is here), Reset(0), which forgets the drawings of an earlier
// import, and Open(path), which reads a DXF file, ASCII or binary as its
// content says, and answers its CadDrawing; a file it cannot read is refused
// with an automation error that says why.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"

namespace cad {

inline constexpr std::string_view kProgId = "TavloCad.CadConverter";

class CadDrawing;

class CadConverter : public ole::Dispatchable<CadConverter> {
 public:
  std::string TypeName() const override { return "CadConverter"; }
  static void BuildDispatchTable(ole::DispatchTable<CadConverter>& table);

  static bool Supports(std::int32_t family);
  void Reset() { drawings_.clear(); }
  std::shared_ptr<CadDrawing> Open(const std::string& path);
  std::size_t OpenCount() const { return drawings_.size(); }

 private:
  std::vector<std::shared_ptr<CadDrawing>> drawings_;  // opened since the last Reset
};

}  // namespace cad
