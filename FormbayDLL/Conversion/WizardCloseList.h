// WizardCloseList: the full paths of the documents the conversion wizard
// left open for the end of the library (a source the user keeps), which the
// library object closes when it ends; none before the wizard's first run.
// The start of a run drops the list of an earlier run: its documents stay
// open for the user.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavlo {
class TavloApplication;
}

namespace formbay {

class WizardCloseList {
 public:
  void StartRun() { paths_ = std::vector<std::string>{}; }
  void Add(std::string path);
  // The paths listed, or none before the wizard's first run.
  const std::optional<std::vector<std::string>>& Paths() const { return paths_; }
  // Closes the documents of the list the host still has open (the user may
  // have closed some meanwhile) and empties it.
  void CloseAll(tavlo::TavloApplication* host);

 private:
  std::optional<std::vector<std::string>> paths_;
};

}  // namespace formbay
