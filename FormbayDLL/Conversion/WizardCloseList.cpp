#include "FormbayDLL/Conversion/WizardCloseList.h"

#include <utility>

#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace formbay {

void WizardCloseList::Add(std::string path) {
  if (!paths_) paths_.emplace();
  paths_->push_back(std::move(path));
}

void WizardCloseList::CloseAll(tavlo::TavloApplication* host) {
  if (!paths_) return;
  const std::vector<std::string> paths = std::move(*paths_);
  paths_.reset();
  if (!host) return;
  for (const std::string& path : paths) {
    // Documents the user closed meanwhile are not in the list any more.
    const auto documents = host->DocumentList();
    for (const auto& document : documents)
      if (!document->IsClosed() && document->FilePath() == path) document->Close();
  }
}

}  // namespace formbay
