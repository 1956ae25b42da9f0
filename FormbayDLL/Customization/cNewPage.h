// cNewPage: a page of a form document given what a pattern page carries.
// NewFirstPage gives the first page of a new document the based-on
// document's first page: its chain of background pages, its page-sheet rows
// and formulas, and a copy of each of its shapes, every copy marked by the
// user cell "User._BassedOn" (the name is spelt as stored files have it).
// NewNextPage gives a page added later to such a document the first page's
// background page, rows and formulas, and copies of the marked shapes only.
//
// Each step stops at the first host error; what was done before it stays.
// The failure is shown (8792 with the error's description) and answered
// with False; the page is then left as far as it got.
#pragma once

#include <memory>
#include <string>

#include "Tavlo/TavloPage.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloShape;
}

namespace formbay {

class cNewPage : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~cNewPage();
  virtual bool NewFirstPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                            const std::shared_ptr<tavlo::TavloPage>& newPage);
  virtual bool NewNextPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                           const std::shared_ptr<tavlo::TavloPage>& newPage);

 private:
  // Both operations: the first page also gets the chain of background pages
  // and copies of every shape, a later page the same background page and the marked shapes.
  bool CopyPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage, bool firstPage);
  // The new sheet gets the layer and action rows of the old one before its
  // own, and the custom-property and user rows it lacks by name.
  bool MatchPageSheetRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet);
  bool CopyPropertyAndUserRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet);
  bool CopyShapesToFirstPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage);
  bool CopyShapesToNextPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage);
  bool CopyBackgroundPages(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage);

  void CopyRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet);
  static void RemoveDuplicateActions(tavlo::TavloShape& sheet);
  void CopyShapes(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage, bool markFirst);
  // Shows the new page in the active window and clears every window's selection.
  static void ShowNewPage(const DialogsPart& part, const tavlo::TavloPage& newPage);
  bool Failed(const std::exception& e, const char* step);
  bool Report();

  std::string failure_;  // the description of the error that stopped the copy
};

}  // namespace formbay
