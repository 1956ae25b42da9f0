// CadImport: the CAD import of the conversion wizard: every block of every
// CAD file that the files page listed becomes a master of a new converted
// stencil, made by the CAD converter (called late bound, by member name),
// and one wizard shape per master; a file without blocks becomes one master
// named after the file.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

struct WizardState;

class CadImport : public DialogsPart {
 public:
  // The wizard run it works on.
  explicit CadImport(std::shared_ptr<WizardState> state);

  // The CAD files named by SourceFile become the wizard shapes, each block a
  // master of a new converted stencil; False when the import failed.
  // converterError: why the CAD converter could not be made, if it could not.
  bool ImportCadFiles(const std::string& converterError);
  // The full names of a file list: one path as it is, or the folder and
  // each further name joined by "/" (once).
  static std::vector<std::string> SplitFileList(const std::string& fileList);

 private:
  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay
