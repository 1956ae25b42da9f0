/*
 * Completes a typed output name with a folder and the output's extension.
 */
#include "FormbayDLL/Lists/IListOutput.h"

#include "System/FileSystem.h"

namespace formbay {

std::string ListOutputFileName(const std::string& typedName, const std::string& projectPath,
                               const std::string& extension) {
  const winsys::FileSystem files;
  std::string folder = files.GetParentFolderName(typedName);
  if (folder.empty()) folder = projectPath;
  // An empty folder gets no slash, since adding one would turn a bare name into a root path.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + files.GetBaseName(typedName) + extension;
}

}  // namespace formbay
