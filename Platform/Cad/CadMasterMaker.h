// CadMasterMaker: a host master made of a block's pieces. Its one top shape
// is a group holding one sub-shape per piece (an outline with its geometry
// rows, or a text), named after the block; each attribute definition of the
// block becomes a custom property of the group, in file order. No text of
// the file becomes a cell name or a formula: row names are reduced to
// letters, digits and "_" and made unique, and the label, prompt and value
// are quoted text constants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cad/CadModel.h"

namespace tavlo {
class TavloDocument;
class TavloMaster;
}  // namespace tavlo

namespace cad {

class CadMasterMaker {
 public:
  static std::shared_ptr<tavlo::TavloMaster> Make(const std::shared_ptr<tavlo::TavloDocument>& document,
                                                  const std::string& name, const CadModel& model,
                                                  const CadBlockModel& block, double factor);
  // The custom-property row names of attribute tags, in their order.
  static std::vector<std::string> RowNames(const std::vector<std::string>& tags);
};

}  // namespace cad
