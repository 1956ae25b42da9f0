// CDrawingListOutput: the list written into the list drawing, the new
// document made from the list form. Under the headings each component gets a
// row, 0.25 in. high, running down from the top of the list area (9.75 in.
// without one): a tag cell under the tag heading and a value cell per value
// heading, cells dropped from the master "Field shape". The first cell of
// each page's part of a row is positioned at its column; the value cells
// after it are glued one to the next, so the row follows the headings'
// widths, which each cell takes from its heading by a height rule. Rows that
// pass the bottom of the list area open a new set of pages, one per list form
// page, each starting with copies of its headings.
//
// A failing drop, formula, glue or text is handed to the generation's
// failure handler and the next step runs, so the rest of the row is still
// written. Positions are written with "." whatever the locale: the host
// reads formulas so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormbayDLL/Common/DialogsPart.h"
#include "FormbayDLL/Lists/IListOutput.h"
#include "FormbayDLL/Lists/ListHeadings.h"

namespace tavlo {
class TavloDocument;
class TavloMaster;
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class CDrawingListOutput : public IListOutput, private DialogsPart {
 public:
  using FailureHandler = std::function<void(const std::exception&)>;
  // The list area's height and vertical centre, whole inches; a height of 0: no area.
  struct Area {
    double height = 0;
    double pinY = 0;
  };

  CDrawingListOutput(DialogsContextRef context, std::shared_ptr<tavlo::TavloDocument> drawing,
                     std::shared_ptr<tavlo::TavloMaster> master,
                     ListHeadings headings, Area area, std::string projectPath, std::string tagFieldName,
                     std::string listSeparator, FailureHandler failed);
  ~CDrawingListOutput() override;

  std::string Open(const std::string& typedName) override;
  void WriteHeader(const std::vector<std::string>& columnFields,
                   const std::optional<std::string>& documentName) override;
  void WriteRow(const std::string& tag, const std::vector<std::string>& values) override;
  // Saves the list drawing under the output name; with `view` it stays open
  // with nothing selected, otherwise it is closed.
  void Finish(bool view) override;
  // Leaves the list drawing open as it is.
  void Close() override {}

  // Reads and deletes the list area: the shapes of the first page with the
  // cell "User.Area"; the last gives the area, rounded to whole inches with
  // halves to the even number.
  static Area ReadListArea(tavlo::TavloDocument& drawing);

 private:
  enum class Kind { kTag, kValue };
  template <class Step>
  void Try(Step step);
  std::shared_ptr<tavlo::TavloPage> DrawingPage(std::int16_t number);
  std::shared_ptr<tavlo::TavloShape> Drop(tavlo::TavloPage& page);
  void NewPageSet();
  void CopyHeadings(tavlo::TavloPage& page, std::int16_t formPage);
  void PlaceCell(Kind kind, const std::string& tag, tavlo::TavloPage& page, std::int16_t column,
                 const std::string& x);
  void SetCellFormulas(const std::vector<std::string>& formulas, tavlo::TavloShape& shape);
  void GlueRow();
  std::string Position(double value) const;

  std::shared_ptr<tavlo::TavloDocument> drawing_;
  std::shared_ptr<tavlo::TavloMaster> master_;
  ListHeadings headings_;
  Area area_;
  std::string projectPath_;
  std::string tagFieldName_;
  std::string separator_;
  FailureHandler failed_;
  std::string fileName_;
  std::vector<std::string> columnFields_;
  std::int16_t formPages_ = 1;       // pages of the list form: the pages of a set
  std::int16_t row_ = 0;             // row on the current page set
  std::int16_t nPageOffset = 0;      // drawing pages before the current set
  std::int16_t nFormPage = 1;        // page of the set that gets the cells
  std::int16_t nHeadingCounter = 0;  // value headings copied in the current set
  bool fPositionAll = false;         // every cell of the row is positioned
  std::shared_ptr<tavlo::TavloShape> objCell;             // the cell being written
  std::vector<std::shared_ptr<tavlo::TavloShape>> rowCells_;  // value cells of the row on this page
};

}  // namespace formbay
