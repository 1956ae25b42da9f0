/*
 * Sorts group codes by the way their values are written and picks the tokenizer for a file's
 * bytes. One table of inclusive code ranges answers the first question. The sentinel at the start
 * of the bytes answers the second, and the factory relies on that same test, so the two cannot
 * disagree about a file.
 */
#include "Cad/DxfTokenizer.h"

#include <array>

#include "Cad/AsciiDxfTokenizer.h"
#include "Cad/BinaryDxfTokenizer.h"

namespace cad {
namespace {

struct CodeRange {
  int first, last;
  ValueKind kind;
};

// The group codes a DXF file may hold, by how their values are written.
constexpr std::array<CodeRange, 30> kRanges = {{
    {0, 9, ValueKind::kText},         {10, 59, ValueKind::kDouble},     {60, 79, ValueKind::kInt16},
    {90, 99, ValueKind::kInt32},      {100, 109, ValueKind::kText},     {110, 149, ValueKind::kDouble},
    {160, 169, ValueKind::kInt64},    {170, 179, ValueKind::kInt16},    {210, 239, ValueKind::kDouble},
    {270, 289, ValueKind::kInt16},    {290, 299, ValueKind::kBool},     {300, 309, ValueKind::kText},
    {310, 319, ValueKind::kBinary},   {320, 369, ValueKind::kText},     {370, 389, ValueKind::kInt16},
    {390, 399, ValueKind::kText},     {400, 409, ValueKind::kInt16},    {410, 419, ValueKind::kText},
    {420, 429, ValueKind::kInt32},    {430, 439, ValueKind::kText},     {440, 459, ValueKind::kInt32},
    {460, 469, ValueKind::kDouble},   {470, 481, ValueKind::kText},     {999, 1003, ValueKind::kText},
    {1004, 1004, ValueKind::kBinary}, {1005, 1009, ValueKind::kText},   {1010, 1059, ValueKind::kDouble},
    {1060, 1070, ValueKind::kInt16},  {1071, 1071, ValueKind::kInt32},  {-1, -1, ValueKind::kInvalid},
}};

}  // namespace

// The first range holding the code wins, both ends included: 65 falls in 60 to 79 and gives
// kInt16, while 85 lies in the gap before 90 and gives kInvalid.
ValueKind KindOfCode(int code) {
  for (const CodeRange& range : kRanges)
    if (code >= range.first && code <= range.last) return range.kind;
  return ValueKind::kInvalid;
}

bool DxfTokenizer::IsBinary(std::string_view bytes) { return bytes.starts_with(BinaryDxfTokenizer::Sentinel()); }

std::unique_ptr<DxfTokenizer> DxfTokenizer::For(std::string_view bytes) {
  if (IsBinary(bytes)) return std::make_unique<BinaryDxfTokenizer>(bytes);
  return std::make_unique<AsciiDxfTokenizer>(bytes);
}

}  // namespace cad
