// cOpenProject: an existing project opened when the solution starts with
// "OPEN" (the host has opened its project file), a project of the previous
// version converted on the way, and the drawings already open in host
// windows taken into the project's view once the start has succeeded.
#pragma once

#include <string>
#include <string_view>

namespace ledgery {

class cProject;

class cOpenProject {
 public:
  explicit cOpenProject(cProject& project) : project_(project) {}

  // Opens the project or raises 1007 without text: the default project
  // itself, a database that does not open, or a project of the previous
  // version the user does not convert.
  void OpenProject(std::string_view projectFile);
  // Converts every document of a project of the previous version, after a
  // backup of its folder; raises 2564.
  void zp_ConvertProject(std::string_view projectFile);
  // True when every drawing window was handled.
  bool zp_RecognizeOpenDocs(std::string_view startupMethod);

 private:
  cProject& project_;
};

}  // namespace ledgery
