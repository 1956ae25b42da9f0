/*
 * Writes a component list as rows of cells into a drawing that already holds the headings. Open
 * stores the file name and WriteHeader the column order, so both come before the first WriteRow;
 * Finish saves the drawing. For each value WriteRow has PlaceCell drop a cell into objCell, fills
 * that cell, gathers it in rowCells_ and lets GlueRow chain the cells once a page has its share.
 * nPageOffset, nFormPage and row_ say where the next cell goes, and NewPageSet restarts the rows
 * on added pages.
 */
#include "FormbayDLL/Lists/CDrawingListOutput.h"

#include <algorithm>
#include <cmath>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/SCWGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

constexpr std::int16_t kInchesCode = 65;
// The host's own name of the unit in a formula; not a text of the user
// interface, so not translated with the string table.
constexpr const char* kInches = " in.";
constexpr const char* kValueShapes = "ValueShapes";  // the field name that marks a value cell
constexpr double kPlaceAt = 3;
constexpr double kRowPitch = 0.25;
constexpr double kTopWithoutArea = 9.75;
constexpr const char* kHeadingBottom = "9.9 in.";
constexpr const char* kHeadingTop = "10.4 in.";
constexpr std::int32_t kWriteFlags = 4;

std::string Bare(double value) { return ole::FormatNumber(value, ole::Locale::Invariant()); }

// Cells and headings are lines standing upright: both ends share one x, and the ends' y values
// span the row. A shape's "Height" is therefore its column width on the page, not its row height.
double Inches(tavlo::TavloShape& shape, const char* cell) {
  return shape.CellByName(cell)->ValueIn(ole::Variant(kInchesCode));
}

bool IsListField(const tavlo::TavloShape& shape, std::string* field = nullptr) {
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  if (field) *field = parser.FieldName();
  return parser.ShapeType() == ledgery::pidTypeListField;
}

// Hangs `next` on `previous`: its end on the first connection point, its begin on the second.
void Glue(tavlo::TavloShape& next, tavlo::TavloShape& previous) {
  next.CellByName("EndX")->AttachTo(previous.CellByName("Connections.X1"));
  next.CellByName("BeginX")->AttachTo(previous.CellByName("Connections.X2"));
}

}  // namespace

CDrawingListOutput::CDrawingListOutput(DialogsContextRef context,
                                       std::shared_ptr<tavlo::TavloDocument> drawing,
                                       std::shared_ptr<tavlo::TavloMaster> master, ListHeadings headings,
                                       Area area, std::string projectPath, std::string tagFieldName,
                                       std::string listSeparator, FailureHandler failed)
    : DialogsPart(std::move(context)),
      drawing_(std::move(drawing)),
      master_(std::move(master)),
      headings_(std::move(headings)),
      area_(area),
      projectPath_(std::move(projectPath)),
      tagFieldName_(std::move(tagFieldName)),
      separator_(std::move(listSeparator)),
      failed_(std::move(failed)) {
  // Counted before any set is added, so this is the page count of the form alone. NewPageSet adds
  // this many pages each time.
  formPages_ = static_cast<std::int16_t>(drawing_->Pages()->Count());
}

CDrawingListOutput::~CDrawingListOutput() = default;

template <class Step>
void CDrawingListOutput::Try(Step step) {
  // An exception thrown by failed_ itself is not caught here and leaves Try, so the handler can
  // break off the work.
  try {
    step();
  } catch (const std::exception& e) {
    failed_(e);
  }
}

CDrawingListOutput::Area CDrawingListOutput::ReadListArea(tavlo::TavloDocument& drawing) {
  Area area;
  const auto shapes = drawing.Pages()->Item(ole::Variant(std::int32_t{1}))->Shapes();
  std::vector<std::shared_ptr<tavlo::TavloShape>> found;
  for (std::int32_t n = 1; n <= shapes->Count(); ++n) {
    const auto shape = shapes->Item(ole::Variant(n));
    if (!shape->HasCell("User.Area")) continue;
    // A height of 0.5 in. or less rounds to 0 and then counts as no area.
    area.height = std::nearbyint(Inches(*shape, "Height"));  // halves to the even number
    area.pinY = std::nearbyint(Inches(*shape, "PinY"));
    found.push_back(shape);
  }
  // Deleted only after the loop, because removing a shape while counting through the collection
  // would shift the numbers of those behind it.
  for (const auto& shape : found) shape->Delete();
  return area;
}

std::string CDrawingListOutput::Open(const std::string& typedName) {
  fileName_ = ListOutputFileName(typedName, projectPath_, LoadResString(str::kDrawingExtension));
  return fileName_;
}

void CDrawingListOutput::WriteHeader(const std::vector<std::string>& columnFields,
                                     const std::optional<std::string>&) {
  columnFields_ = columnFields;
}

std::string CDrawingListOutput::Position(double value) const { return Bare(value) + kInches; }

std::shared_ptr<tavlo::TavloPage> CDrawingListOutput::DrawingPage(std::int16_t number) {
  return drawing_->Pages()->Item(ole::Variant(std::int32_t{number}));
}

std::shared_ptr<tavlo::TavloShape> CDrawingListOutput::Drop(tavlo::TavloPage& page) {
  // Callers run Drop inside Try, so a missing master is reported for each cell or heading and does
  // not end the list at the first one.
  if (!master_)
    ole::Raise(tavlo::kErrorMasterMissing, "CList::PlaceCell",
               "The master of the list cells is not in an open List.kxs.");
  return page.Place(master_, kPlaceAt, kPlaceAt);
}

// Addresses and formulas pair by position: PlaceCell must pass the begin x, begin y, end x and end
// y first and the height rule fifth.
void CDrawingListOutput::SetCellFormulas(const std::vector<std::string>& formulas, tavlo::TavloShape& shape) {
  shape.WriteFormulas(AddressList({{1, 4, 0}, {1, 4, 1}, {1, 4, 2}, {1, 4, 3}, {242, 2, 0}}),
                      ole::SafeArray::OfStrings(formulas, 1), kWriteFlags);
}

void CDrawingListOutput::PlaceCell(Kind kind, const std::string& tag, tavlo::TavloPage& page,
                                   std::int16_t column, const std::string& x) {
  // Cleared before the drop so that, when Drop throws, the later steps of WriteRow find no cell
  // instead of overwriting the previous one.
  objCell = nullptr;
  objCell = Drop(page);
  std::vector<std::string> formulas(4);
  // Other cells pass four empty end formulas, since GlueRow attaches their ends to the cell before
  // them.
  if (column <= 1 || fPositionAll) {
    // The area's top is its centre plus half its height. With height 8, centre 5 and row_ 2, the
    // cell runs from 8.5 down to 8.25; without an area, row 0 runs from 9.75 to 9.5.
    const double top = area_.height != 0 ? area_.height / 2 + area_.pinY - kRowPitch * row_
                                         : kTopWithoutArea - kRowPitch * row_;
    formulas = {x + kInches, Position(top - kRowPitch), x + kInches, Position(top)};
  }
  const std::string& heading =
      kind == Kind::kTag ? headings_.tagHeading : headings_.columns.at(static_cast<std::size_t>(column) - 1).shape;
  formulas.push_back("=SETF(\"HEIGHT\"" + separator_ + heading + "!Height)");
  SetCellFormulas(formulas, *objCell);
  if (kind == Kind::kTag) objCell->SetText(tag);
}

void CDrawingListOutput::CopyHeadings(tavlo::TavloPage& page, std::int16_t formPage) {
  const std::int16_t count = headings_.perPage.at(static_cast<std::size_t>(formPage) - 1);
  for (std::int16_t i = 1; i <= count; ++i) {
    // Advanced outside Try, so a heading that fails still uses up its entry and the next ones keep
    // their own names and texts. The count runs on across the set's pages: with perPage 3 and 2,
    // page 2 starts at entry 3.
    const std::size_t counter = static_cast<std::size_t>(nHeadingCounter++);
    Try([&] {
      const auto copy = Drop(page);
      const auto& [name, field] = headings_.headings.at(counter);
      copy->SetName(name);
      // Later headings get a provisional place, which the gluing below replaces: at a height of
      // 1.5 in. the second stands at 3 in. and the third at 4.5 in.
      const std::string x = i == 1 ? Bare(headings_.ColumnX(formPage)) : Position(i * Inches(*copy, "Height"));
      copy->CellByName("BeginX")->SetFormula(x);
      copy->CellByName("EndX")->SetFormula(x);
      copy->CellByName("BeginY")->SetFormula(kHeadingBottom);
      copy->CellByName("EndY")->SetFormula(kHeadingTop);
      copy->CellByName("User.TextWidth")->SetFormula("=SETF(\"Height\"" + separator_ + "TEXTWIDTH(TheText))");
      copy->SetText(field);
    });
  }
  const auto shapes = page.Shapes();
  // Pairs neighbours in the page's shape order, so the copies must be dropped in heading order.
  // The tag heading stays out of the chain, and a value heading that is glued to no other keeps
  // its text width rule.
  for (std::int32_t i = 1; i < shapes->Count(); ++i) {
    Try([&] {
      const auto shape = shapes->Item(ole::Variant(i));
      const auto next = shapes->Item(ole::Variant(i + 1));
      if (!IsListField(*shape) || shape->Text() == tagFieldName_ || next->Text() == tagFieldName_) return;
      Glue(*next, *shape);
      shape->CellByName("User.TextWidth")->SetFormula("");
      next->CellByName("User.TextWidth")->SetFormula("");
    });
  }
}

void CDrawingListOutput::NewPageSet() {
  nHeadingCounter = 0;
  // Taken before the pages are added: with a two-page form and one set present it becomes 2, and
  // the new set is pages 3 and 4.
  nPageOffset = static_cast<std::int16_t>(drawing_->Pages()->Count());
  fPositionAll = true;
  for (std::int16_t l = 1; l <= formPages_; ++l) {
    Try([&] { (void)drawing_->Pages()->Add(); });
    Try([&] {
      const auto page = DrawingPage(static_cast<std::int16_t>(nPageOffset + l));
      const auto copy = Drop(*page);
      if (!headings_.tagHeadings.empty()) copy->SetName(headings_.tagHeadings.front());
      copy->SetText(tagFieldName_);
      copy->CellByName("User.TextWidth")->SetFormula("");
      copy->CellByName("BeginX")->SetFormula(headings_.tagX);
      copy->CellByName("EndX")->SetFormula(headings_.tagX);
      copy->CellByName("BeginY")->SetFormula(kHeadingBottom);
      copy->CellByName("EndY")->SetFormula(kHeadingTop);
    });
    Try([&] { CopyHeadings(*DrawingPage(static_cast<std::int16_t>(nPageOffset + l)), l); });
  }
  row_ = 0;
}

void CDrawingListOutput::GlueRow() {
  for (std::size_t z = 0; z + 1 < rowCells_.size(); ++z) {
    Try([&] {
      std::string first;
      std::string second;
      (void)IsListField(*rowCells_[z], &first);
      (void)IsListField(*rowCells_[z + 1], &second);
      // Both cells must carry the mark WriteRow puts in Data3; a cell whose marking failed is left
      // out of the chain.
      if (first == kValueShapes && second == kValueShapes) Glue(*rowCells_[z + 1], *rowCells_[z]);
    });
  }
}

void CDrawingListOutput::WriteRow(const std::string& tag, const std::vector<std::string>& values) {
  nFormPage = 1;
  // Without a list area no new set is opened and the rows simply run on downwards.
  if (row_ > 0 && area_.height > 0 && kRowPitch * row_ > area_.height) NewPageSet();
  std::shared_ptr<tavlo::TavloPage> page = DrawingPage(static_cast<std::int16_t>(nPageOffset + 1));
  rowCells_.clear();
  std::int16_t placed = 0;
  Try([&] { PlaceCell(Kind::kTag, tag, *page, 1, headings_.tagX); });
  const auto cell = [this]() -> tavlo::TavloShape& {
    if (!objCell) ole::Raise(ole::rt::kObjectNotSet, "CList::PlaceCell", "The cell was not placed.");
    return *objCell;
  };
  const std::size_t columns = std::min(columnFields_.size(), headings_.columns.size());
  for (std::size_t c = 1; c <= columns; ++c) {
    const auto column = static_cast<std::int16_t>(c);
    // Once a value cell stands on this page, the following ones hang on it. If the first cell of a
    // further page fails, the next one is positioned in its place.
    if (!rowCells_.empty()) fPositionAll = false;
    // The value of the drawing column's field; empty where the datasheet lacks it.
    const auto at = std::find(columnFields_.begin(), columnFields_.end(), headings_.columns[c - 1].field);
    // A field not found gives an index one past the last column and so an empty value. This relies
    // on values being no longer than columnFields_.
    const auto index = static_cast<std::size_t>(at - columnFields_.begin());
    const std::string value = index < values.size() ? values[index] : std::string();
    Try([&] { PlaceCell(Kind::kValue, tag, *page, column, Bare(headings_.ColumnX(nFormPage))); });
    Try([&] { cell().CellByName("Char.Style")->SetFormula("0"); });
    Try([&] { cell().SetText(value); });
    Try([&] {
      ledgery::CShapeParser parser;
      parser.SetData3(cell().Data3());
      parser.SetShapeType(ledgery::pidTypeListField);
      parser.SetFieldName(kValueShapes);
      parser.UpdateData();
      objCell->SetData3(parser.Data3());
    });
    // Counts failed cells too, so the change of page still falls at the planned column.
    ++placed;
    if (objCell) rowCells_.push_back(objCell);
    const std::size_t formPage = static_cast<std::size_t>(nFormPage);
    if (formPage > headings_.perPage.size() || placed != headings_.perPage[formPage - 1]) continue;
    GlueRow();
    rowCells_.clear();
    // With perPage 3 and 2 on a two-page set, the third value closes page 1 and the fourth starts
    // page 2 behind a tag cell of its own. After the last page there is nowhere to move on to.
    if (nFormPage + nPageOffset < drawing_->Pages()->Count()) {
      fPositionAll = true;
      ++nFormPage;
      page = DrawingPage(static_cast<std::int16_t>(nFormPage + nPageOffset));
      Try([&] { PlaceCell(Kind::kTag, tag, *page, 1, headings_.tagX); });
      placed = 0;
    }
  }
  // Advances even when cells failed, so each component keeps its own row position.
  ++row_;
}

void CDrawingListOutput::Finish(bool view) {
  if (view) {
    const auto host = drawing_->Application();
    const auto window = host ? host->CurrentWindow() : nullptr;
    // The selection is cleared before saving; without a host or window the drawing is still saved.
    if (window) window->ClearSelection();
    drawing_->SaveAs(fileName_);
    return;
  }
  drawing_->SaveAs(fileName_);
  drawing_->Close();
}

}  // namespace formbay
