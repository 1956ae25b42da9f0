#include "FormbayDLL/Customization/cNewPage.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cNewPage::~cNewPage() = default;

bool cNewPage::NewNextPage(const std::shared_ptr<tavlo::TavloPage>&,
                           const std::shared_ptr<tavlo::TavloPage>&) {
  RaiseNotBuilt("cNewPage");
}

}  // namespace formbay
