// cNewPage: a new page of a form document made like the document's first page.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <memory>

#include "Tavlo/TavloPage.h"

namespace formbay {

class cNewPage {
 public:
  virtual ~cNewPage();
  // Gives the new page the page setup, page-sheet rows and shapes of the old one.
  virtual bool NewNextPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                           const std::shared_ptr<tavlo::TavloPage>& newPage);
};

}  // namespace formbay
