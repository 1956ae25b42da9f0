// IExplorerTreeOwner: what the Project Explorer's tree panes report to the
// explorer that owns them, by node key (all zero for empty space). The
// explorer's component implements it, so the panes below it need not know
// the component.
#pragma once

#include <cstdint>

#include "Automation/Guid.h"

namespace panely {

class IExplorerTreeOwner {
 public:
  virtual void TreeSelectionChanged(const ole::Guid& key) = 0;
  virtual void TreeShown(const ole::Guid& key) = 0;
  virtual void TreeDoubleClick(const ole::Guid& key) = 0;
  virtual void TreeContextCommand(const ole::Guid& key, std::int32_t command) = 0;

 protected:
  ~IExplorerTreeOwner() = default;
};

}  // namespace panely
