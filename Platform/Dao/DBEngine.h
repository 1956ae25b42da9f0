// DBEngine: the root of the data access objects. It holds the default
// workspace, Workspaces(0), made on first use and kept until the engine goes;
// destroying the engine closes it.
#pragma once

#include "Workspace.h"

namespace dao {

class DBEngine {
 public:
  DBEngine() = default;
  ~DBEngine();
  DBEngine(const DBEngine&) = delete;
  DBEngine& operator=(const DBEngine&) = delete;

  // Workspace 0; any other index raises 3265.
  WorkspacePtr Workspaces(int index);

 private:
  WorkspacePtr workspace_;  // the default workspace, once asked for
};

}  // namespace dao
