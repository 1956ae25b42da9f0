// The node kinds of the Project Explorer's trees (ExplorerNodeKind), and the
// table of their images and context menus that both tree panes are made
// with: bitmap resources of the library, and the menus 162 to 165.
#pragma once

#include <cstdint>
#include <span>

#include "Panely/Panes/CTreeWindow.h"

namespace panely {

enum ExplorerNodeKind : std::int32_t {
  kNodeGeneric = 0,       // defined by the table, never made
  kNodeProject = 1,       // the project
  kNodeNotInProject = 2,  // "Not In Project"
  kNodeDrawing = 3,       // a project drawing
  kNodeOutside = 4,       // a document that is not in the project
  kNodeCategory = 5,
  kNodeDatasheet = 6,
  kNodeComponent = 7,
};

// Eight rows: kind, normal, selected, third and fourth image, menu.
std::span<const NodeKindRow> NodeKindTable();

}  // namespace panely
