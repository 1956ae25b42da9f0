// CCreateList: the New List command. DisplayForm shows the New List dialog;
// its OK makes another CCreateList whose AddFieldShape checks the choice,
// makes the list form document from the default project's "New List.kxt"
// (optionally given a sheet format's first page), saves it as
// "Lists/<name>.kxt" and registers it as a list, then places the heading
// field shapes: a tag heading at the left and one value heading per chosen
// field, chained one to the next by glue; headings past 70% of the page
// width go to further pages, each with page 1's setup and its own tag
// heading. The dialog's "show selected only" snapshot also keeps its
// entries as CCreateList records (FieldName, FieldSelected).
//
// Numbers in the heading formulas are written with "." whatever the user's
// locale: the host reads formulas that way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Lists/ICreateListDriver.h"

namespace tavlo {
class TavloApplication;
class TavloDocument;
class TavloMaster;
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class dlgCreateList;

class CCreateList : public DialogsPart, public ICreateListDriver {
 public:
  using DialogsPart::DialogsPart;
  virtual ~CCreateList();
  // Shows the dialog modally.
  virtual void DisplayForm();
  // The dialog's OK: false keeps the dialog open for another choice.
  bool AddFieldShape(dlgCreateList& dialog);
  // The dialog's OK, built by a builder of its own.
  bool AcceptList(dlgCreateList& dialog) override;
  // Makes and registers the list form document; true when it was made.
  bool OpenTemplate();
  // The list stencil docked in the current window, opened and docked there when it is not.
  std::shared_ptr<tavlo::TavloDocument> DockedListStencil(tavlo::TavloApplication& host);

  std::int16_t Index() const { return index_; }
  void Index(std::int16_t value) { index_ = value; }
  const std::string& FieldName() const { return fieldName_; }
  void FieldName(std::string value) { fieldName_ = std::move(value); }
  bool FieldSelected() const { return fieldSelected_; }
  void FieldSelected(bool value) { fieldSelected_ = value; }

  // A value heading's text from the field's label and display unit.
  static std::string HeadingText(const DialogsPart& part, const std::string& label, const std::string& displayUnit,
                                 const std::string& field);
  // The page (from 1) of each value heading of the given widths, in order:
  // a heading starts a new page when it would take the running width of its
  // page past 70% of the page width; the first heading of a page stays
  // however wide it is.
  static std::vector<std::int16_t> PagesOf(const std::vector<double>& widths, double pageWidth);
  // A number and its unit as a formula: the shortest decimal form, with ".".
  static std::string Length(double value, const std::string& unit);

 private:
  struct Choice {
    std::vector<std::string> fields;      // the value headings, in order
    std::vector<std::string> datasheets;  // those that carry at least one of them
  };
  Choice ChosenFields() const;
  void PlaceHeadings(const Choice& choice);
  void ArrangeHeadings();
  bool SetHeadingEnds(const std::vector<std::string>& formulas, tavlo::TavloShape& heading);
  void WriteEnds(tavlo::TavloShape& heading, double x, double length);
  void MoveHeadingsToPage(std::int16_t page);
  void SetHeadingData(std::size_t position, const Choice& choice, tavlo::TavloShape& heading);
  void AddTagHeading();
  std::shared_ptr<tavlo::TavloShape> Drop();

  std::int16_t index_ = 0;
  std::string fieldName_;
  bool fieldSelected_ = false;

  dlgCreateList* dialog_ = nullptr;
  std::shared_ptr<tavlo::TavloDocument> document_;
  std::shared_ptr<tavlo::TavloPage> page_;
  std::shared_ptr<tavlo::TavloMaster> master_;
  std::int16_t unitCode_ = 65;
  std::string unitText_;
  double headingLength_ = 0;
  bool firstPage_ = true;
  std::int16_t pageCount_ = 1;
  // The value headings of page 1 that go to each further page, in order.
  std::vector<std::vector<std::shared_ptr<tavlo::TavloShape>>> headingsToMove_;
};

}  // namespace formbay
