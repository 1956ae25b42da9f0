/*
 * Answers automation calls about the blocks of a drawing by reading the drawing's model. Item
 * turns a caller's index into a CadBlock, whose AsMaster goes back to the drawing to make the
 * master, so units and scale are those in force at that call. Both classes share ownership of the
 * drawing.
 */
#include "Cad/CadBlocks.h"

#include "Cad/CadDrawing.h"
#include "Tavlo/TavloMaster.h"

namespace cad {

const std::string& CadBlock::Name() const { return block_.name; }

void CadBlock::BuildDispatchTable(ole::DispatchTable<CadBlock>& t) {
  using V = ole::Variant;
  using A = std::span<V>;
  t.Property("Name", [](CadBlock& b, A) { return V(b.Name()); });
  t.Method("AsMaster", [](CadBlock& b, A a) {
    V master(b.drawing_->MasterOf(b.block_, b.block_.name));
    if (!a.empty()) a[0] = master;
    return master;
  });
}

std::int32_t CadBlocks::Count() const { return static_cast<std::int32_t>(drawing_->Model().offered.size()); }

std::shared_ptr<CadBlock> CadBlocks::Item(std::int32_t index) const {
  if (index < 1 || index > Count())
    ole::Raise(ole::rt::kSubscript, "CadBlocks.Item", "There is no block " + std::to_string(index) + ".");
  const CadModel& model = drawing_->Model();
  // Two steps: offered holds positions in definitions, so index 2 reads offered[1] and takes the
  // definition at that position.
  return std::make_shared<CadBlock>(drawing_, model.definitions[model.offered[static_cast<std::size_t>(index - 1)]]);
}

void CadBlocks::BuildDispatchTable(ole::DispatchTable<CadBlocks>& t) {
  using V = ole::Variant;
  using A = std::span<V>;
  t.Property("Count", [](CadBlocks& b, A) { return V(b.Count()); });
  t.Property(
      "Item", ole::ArgCount{1},
      [](CadBlocks& b, A a) {
        ole::RequireArgs(a, 1);
        return V(b.Item(a[0].ToInt32()));
      },
      {}, ole::kDispIdValue);
}

}  // namespace cad
