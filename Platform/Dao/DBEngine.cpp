/*
 * Workspaces checks the index before it makes anything, and the destructor closes the workspace
 * explicitly because callers may still share its pointer.
 */
#include "DBEngine.h"

#include <string>

#include "EngineError.h"

namespace dao {

DBEngine::~DBEngine() {
  if (workspace_) workspace_->Close();
}

WorkspacePtr DBEngine::Workspaces(int index) {
  if (index != 0) {
    ole::Raise(err::kItemNotFound, "Dao.DBEngine",
               "Item not found in this collection: workspace " + std::to_string(index) + ".");
  }
  if (!workspace_) workspace_ = std::make_shared<Workspace>();
  return workspace_;
}

}  // namespace dao
