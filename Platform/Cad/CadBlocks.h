// CadBlocks and CadBlock: the blocks a drawing offers (its named block
// definitions in file order, less anonymous blocks, layout blocks and
// external references), 1 to Count, and one of them made into a master.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace cad {

class CadDrawing;
struct CadBlockModel;

class CadBlock : public ole::Dispatchable<CadBlock> {
 public:
  CadBlock(std::shared_ptr<CadDrawing> drawing, const CadBlockModel& block)
      : drawing_(std::move(drawing)), block_(block) {}
  std::string TypeName() const override { return "CadBlock"; }
  static void BuildDispatchTable(ole::DispatchTable<CadBlock>& table);

  const std::string& Name() const;

 private:
  std::shared_ptr<CadDrawing> drawing_;  // keeps the model the block lives in
  const CadBlockModel& block_;
};

class CadBlocks : public ole::Dispatchable<CadBlocks> {
 public:
  explicit CadBlocks(std::shared_ptr<CadDrawing> drawing) : drawing_(std::move(drawing)) {}
  std::string TypeName() const override { return "CadBlocks"; }
  static void BuildDispatchTable(ole::DispatchTable<CadBlocks>& table);

  std::int32_t Count() const;
  std::shared_ptr<CadBlock> Item(std::int32_t index) const;  // from 1

 private:
  std::shared_ptr<CadDrawing> drawing_;
};

}  // namespace cad
