#include "Panely/Explorer/NodeKindTable.h"

namespace panely {

std::span<const NodeKindRow> NodeKindTable() {
  // The third image of a drawing is the open one; a component's second,
  // third and fourth are incomplete, complete and in tag conflict.
  static const NodeKindRow rows[] = {
      {kNodeGeneric, {101, 101, 101, 101}, 0},      {kNodeProject, {111, 111, 111, 111}, 0},
      {kNodeNotInProject, {114, 114, 114, 114}, 0}, {kNodeDrawing, {109, 109, 124, 109}, 163},
      {kNodeOutside, {109, 109, 124, 109}, 162},    {kNodeCategory, {110, 110, 110, 110}, 164},
      {kNodeDatasheet, {112, 112, 112, 112}, 164},  {kNodeComponent, {113, 113, 122, 123}, 165},
  };
  return rows;
}

}  // namespace panely
