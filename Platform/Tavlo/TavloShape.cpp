/*
 * Gives a shape its behaviour on top of a sheet of cells: pin, size, angle and end points are cell
 * formulas, read through CellEvaluator rather than kept as fields. A cell is resolved by Locate to
 * a row object and a column, and then read, or written through a CellChangeBatch that ends in
 * Commit; the Quietly methods bypass the batch. Edits of text, rows and sections happen at once
 * and then record undo and redo steps that hold the shape weakly. Frame() turns the transform
 * cells into the mapping that the coordinate and hit test methods share.
 */
#include "Tavlo/TavloShape.h"

#include <cmath>
#include <utility>

#include "Automation/Guid.h"
#include "Automation/Locale.h"
#include "Tavlo/CellChangeBatch.h"
#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/Formula/Units.h"
#include "Tavlo/ShapeOutline.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnect.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSection.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShapes.h"

namespace tavlo {
namespace {

// Numbers end up as formula text, where a comma separates arguments, so they are written in the
// invariant locale whatever the user's own settings are.
std::string NumberText(double value) { return ole::FormatNumber(value, ole::Locale::Invariant()); }

constexpr int kProtectionDelete = 5;  // (1, 15, 5): the delete lock

}  // namespace

// The caller passes its own member name, so the error tells which call met the deleted shape.
void TavloShape::Check(std::string_view member) const {
  if (deleted_) ole::Raise(kErrorDeleted, member, "The shape was deleted.");
}

std::shared_ptr<TavloApplication> TavloShape::Application() const {
  auto doc = document_.lock();
  return doc ? doc->Application() : nullptr;
}

// Called after the change has been made, with steps that can repeat or reverse it. Without an
// application nothing is recorded, but the document is still marked as changed.
void TavloShape::RecordUndo(std::function<void()> undo, std::function<void()> redo) {
  if (auto app = Application()) app->UndoManager().Record(std::move(undo), std::move(redo));
  if (auto doc = Document()) doc->MarkChanged();
}

// ---- identity and text

std::string TavloShape::Guid(bool make) {
  Check("TavloShape.Guid");
  if (auto app = Application()) app->CallLog().CheckFailure("TavloShape.Guid");
  // A GUID is made once, on the first call that asks for it, and later calls answer the same one.
  // With make false a shape that has none answers an empty string and is left unchanged.
  if (guid_.empty() && make) {
    guid_ = ole::NewGuidText();
    if (auto page = Page()) page->NoteGuid(Self());
    if (auto doc = Document()) doc->MarkChanged();
  }
  return guid_;
}

// Neither checks for deletion nor marks the document as changed, unlike Guid. An empty text takes
// the GUID away and is not reported to the page.
void TavloShape::SetGuid(std::string guid) {
  guid_ = std::move(guid);
  if (auto page = Page(); page && !guid_.empty()) page->NoteGuid(Self());
}

void TavloShape::SetData3(std::string text) {
  Check("TavloShape.Data3");
  std::string before = std::move(data3_);
  data3_ = std::move(text);
  std::weak_ptr<TavloShape> self = Self();
  // The steps assign the field directly. Going through SetData3 would record a new undo step in
  // the middle of an undo.
  RecordUndo([self, before] { if (auto s = self.lock()) s->data3_ = before; },
             [self, after = data3_] { if (auto s = self.lock()) s->data3_ = after; });
}

void TavloShape::SetName(std::string name) {
  Check("TavloShape.Name");
  SetNameQuietly(std::move(name));
}

void TavloShape::SetNameQuietly(std::string name) {
  std::string before = std::exchange(name_, std::move(name));
  // By now name_ holds the new name, so the old one is passed along for the page to find what it
  // knew the shape by.
  if (auto page = Page()) page->NoteRename(*this, before);
}

void TavloShape::SetText(std::string text) {
  Check("TavloShape.Text");
  std::string before = text_;
  text_ = std::move(text);
  std::weak_ptr<TavloShape> self = Self();
  // Serves undo and redo alike. It raises TextChanged as an edit does, but records nothing, and it
  // leaves a deleted shape alone.
  auto restore = [self](const std::string& value) {
    auto s = self.lock();
    if (!s || s->deleted_) return;
    s->text_ = value;
    if (auto app = s->Application()) app->Events().Fire([&](TavloEvents& e) { e.TextChanged(s); });
  };
  RecordUndo([restore, before] { restore(before); }, [restore, after = text_] { restore(after); });
  // The step is recorded before listeners run, so edits they make in answer to the event are
  // recorded after this one.
  if (auto app = Application()) {
    auto me = Self();
    app->Events().Fire([&](TavloEvents& e) { e.TextChanged(me); });
  }
}

void TavloShape::SetOneDimensional(bool oneD) {
  Check("TavloShape.OneDimensional");
  if (oneD == IsOneDimensional() || type_ == kTypeSheet) return;
  if (!oneD) {
    // Back to two dimensions: the pin, width and angle keep the values they have.
    CellChangeBatch batch;
    auto transform = sheet_.Row(kSectionObject, kRowTransform);
    // Columns 0, 1, 2 and 6 are the pin's x and y, the width and the angle: the cells that follow
    // the ends through formulas while the shape is one-dimensional. Each formula is replaced by
    // its present result, so the shape stays where it is once the ends no longer drive it.
    for (int column : {0, 1, 2, 6})
      batch.Write(Self(), CellLocation{transform, column},
                  NumberText(CellEvaluator::ToNumber(CellValue(CellLocation{transform, column}))));
    batch.Commit();
    sheet_.SetKind(sheet_.Kind() & ~kSheetOneD);
    return;
  }
  // The ends are put where the shape's horizontal centre line lies now.
  Point begin = ToParent(Point{0, CellNumber("LocPinY")});
  Point end = ToParent(Point{CellNumber("Width"), CellNumber("LocPinY")});
  // The ends had to be measured first, because ToParent reads the pin and angle that the formulas
  // below replace. With the pin at (4, 3), width 2, the local pin in the middle and no rotation or
  // flip, they are (3, 3) and (5, 3); the formulas then give back pin (4, 3), width 2 and angle 0.
  sheet_.SetKind(sheet_.Kind() | kSheetOneD);
  CellChangeBatch batch;
  auto ends = sheet_.Row(kSectionObject, kRowOneD);
  batch.Write(Self(), CellLocation{ends, 0}, NumberText(begin.x));
  batch.Write(Self(), CellLocation{ends, 1}, NumberText(begin.y));
  batch.Write(Self(), CellLocation{ends, 2}, NumberText(end.x));
  batch.Write(Self(), CellLocation{ends, 3}, NumberText(end.y));
  auto transform = sheet_.Row(kSectionObject, kRowTransform);
  // The kOneD rule on these four cells is what SetValue looks for to turn a written pin, width or
  // angle into new ends. For ends (1, 1) and (4, 5) the formulas give pin (2.5, 3), width 5 and an
  // angle of about 0.927 radians.
  batch.Write(Self(), CellLocation{transform, 0}, "GUARD((BeginX+EndX)/2)", CellRule::kOneD);
  batch.Write(Self(), CellLocation{transform, 1}, "GUARD((BeginY+EndY)/2)", CellRule::kOneD);
  batch.Write(Self(), CellLocation{transform, 2}, "GUARD(SQRT((EndX-BeginX)^2+(EndY-BeginY)^2))", CellRule::kOneD);
  batch.Write(Self(), CellLocation{transform, 6}, "GUARD(ATAN2(EndY-BeginY,EndX-BeginX))", CellRule::kOneD);
  batch.Commit();
}

// ---- hierarchy

std::shared_ptr<TavloShape> TavloShape::Parent() const {
  // A group comes first, then the page's own sheet for a shape at the top level. The sheet itself
  // has no parent, which ends a walk upwards.
  if (auto group = parent_.lock()) return group;
  if (type_ == kTypeSheet) return nullptr;
  auto page = page_.lock();
  return page ? page->OwnSheet() : nullptr;
}

std::shared_ptr<TavloShapes> TavloShape::SubShapes() {
  Check("TavloShape.SubShapes");
  return std::make_shared<TavloShapes>(page_, Self());
}

// Lists the links that start at this shape; links from other shapes that end at it are not
// included. The list is built at the call and does not follow later changes.
std::shared_ptr<TavloConnects> TavloShape::Connections() {
  Check("TavloShape.Connections");
  std::vector<std::shared_ptr<TavloConnect>> connects;
  if (auto page = Page())
    for (const GlueLink& link : page->GlueLinks())
      if (link.source.lock().get() == this) connects.push_back(std::make_shared<TavloConnect>(link));
  return std::make_shared<TavloConnects>(std::move(connects));
}

void TavloShape::Delete() {
  Check("TavloShape.Delete");
  if (type_ == kTypeSheet) ole::Raise(kErrorInvalidState, "TavloShape.Delete", "A sheet cannot be deleted.");
  // The lock is read as an evaluated number, so a formula with a nonzero result locks the shape as
  // a plain 1 does.
  if (CellEvaluator::ToNumber(CellValue(Locate(kSectionObject, kRowProtection, kProtectionDelete))) != 0)
    ole::Raise(kErrorLocked, "TavloShape.Delete", "The shape is locked against deletion.");
  auto page = Page();
  if (!page) ole::Raise(kErrorDeleted, "TavloShape.Delete", "The shape is not on a page.");
  // Listeners hear of it as of the user's deletion: a selection of this one
  // shape, before it goes. Nothing is asked: code cannot be cancelled.
  if (auto app = Application()) {
    auto selection = std::make_shared<TavloSelection>(page, std::weak_ptr<TavloWindow>{});
    selection->Set({Self()});
    app->Events().Fire([&](TavloEvents& e) { e.BeforeSelectionDelete(selection); });
  }
  // DeleteShapes must not be given a shape that a listener has removed in the meantime, so the
  // flag is read again after the event.
  if (IsDeleted()) return;  // a listener deleted it already
  page->DeleteShapes({Self()});
}

void TavloShape::UpdateGroupExtent() {
  Check("TavloShape.UpdateGroupExtent");
  if (type_ != kTypeGroup || children_.empty()) return;
  // The members keep their places on the page; the group's frame is fitted around them.
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  std::vector<std::pair<std::shared_ptr<TavloShape>, Point>> pins;
  // Each member's outline is mapped by its own frame into the group's coordinates. The lambda
  // widens the bounds as a side effect, and the outline that Of returns is not needed.
  for (const auto& child : children_) {
    ShapeFrame frame = child->Frame();
    ShapeOutline::Of(*child, [&](Point p) {
      Point q = frame.ToParent(p);
      left = std::min(left, q.x), right = std::max(right, q.x);
      bottom = std::min(bottom, q.y), top = std::max(top, q.y);
      return q;
    });
  }
  // With no outline point seen, the starting bounds still stand crossed (1e300 against -1e300) and
  // there is nothing to fit a frame to.
  if (left > right) return;
  ShapeFrame old = Frame();
  // The centre of the bounds is taken through the old frame, because the bounds are in the old
  // coordinates. Members spanning x 1 to 5 and y 0 to 2 have their centre at (3, 1); the group
  // becomes 4 wide and 2 high, with its local pin at half of each.
  Point newPin = old.ToParent(Point{(left + right) / 2, (bottom + top) / 2});
  CellChangeBatch batch;
  auto self = Self();
  auto transform = sheet_.Row(kSectionObject, kRowTransform);
  batch.Write(self, CellLocation{transform, 0}, NumberText(newPin.x));
  batch.Write(self, CellLocation{transform, 1}, NumberText(newPin.y));
  batch.Write(self, CellLocation{transform, 2}, NumberText(right - left));
  batch.Write(self, CellLocation{transform, 3}, NumberText(top - bottom));
  batch.Write(self, CellLocation{transform, 4}, "Width*0.5");
  batch.Write(self, CellLocation{transform, 5}, "Height*0.5");
  // The group's origin moves to the lower left corner of the bounds, so each member shifts back by
  // that corner to stay in place on the page. With left at 1, a member's PinX of 2 becomes 1.
  for (const auto& child : children_) {
    // A one-dimensional member is moved by its ends, because its pin cells hold formulas over them
    // and a plain number would cut that tie.
    if (child->IsOneDimensional()) {
      auto ends = child->sheet_.Row(kSectionObject, kRowOneD);
      // Column 0 is BeginX and column 2 is EndX; the matching y cell is the next column.
      for (int c = 0; c < 4; c += 2) {
        Point p{child->CellNumber(c == 0 ? "BeginX" : "EndX"), child->CellNumber(c == 0 ? "BeginY" : "EndY")};
        batch.Write(child, CellLocation{ends, c}, NumberText(p.x - left));
        batch.Write(child, CellLocation{ends, c + 1}, NumberText(p.y - bottom));
      }
      continue;
    }
    auto row = child->sheet_.Row(kSectionObject, kRowTransform);
    batch.Write(child, CellLocation{row, 0}, NumberText(child->CellNumber("PinX") - left));
    batch.Write(child, CellLocation{row, 1}, NumberText(child->CellNumber("PinY") - bottom));
  }
  batch.Commit();
}

void TavloShape::LayMembersAlongEnds() {
  if (type_ != kTypeGroup || !IsOneDimensional() || deleted_) return;
  // In the group's own coordinates its begin is (0, LocPinY) and its end (Width, LocPinY).
  const double length = CellNumber("Width"), across = CellNumber("LocPinY");
  // Members that are one-dimensional are stretched over the whole length, the others stay as they
  // are. The ends are stored as plain numbers and not as formulas over the group's width, so this
  // has to run again whenever the group's length changes.
  for (const auto& child : children_) {
    if (child->IsDeleted() || !child->IsOneDimensional()) continue;
    child->SetFormulaQuietly("BeginX", NumberText(0));
    child->SetFormulaQuietly("BeginY", NumberText(across));
    child->SetFormulaQuietly("EndX", NumberText(length));
    child->SetFormulaQuietly("EndY", NumberText(across));
  }
}

// ---- sheet

CellLocation TavloShape::Locate(std::string_view name) {
  Check("TavloShape.CellByName");
  // An unknown name becomes an error that quotes both the name and the shape, so callers may use
  // the row of the result without testing it.
  std::optional<CellLocation> found = sheet_.Find(name);
  if (!found)
    ole::Raise(kErrorNoSuchCell, "TavloShape.CellByName",
               "The cell \"" + std::string(name) + "\" does not exist in " + name_ + ".");
  return *found;
}

CellLocation TavloShape::Locate(int section, int row, int column) {
  Check("TavloShape.CellAt");
  std::optional<CellLocation> found = sheet_.At(section, row, column);
  if (!found)
    ole::Raise(kErrorNoSuchCell, "TavloShape.CellAt",
               "The cell (" + std::to_string(section) + ", " + std::to_string(row) + ", " + std::to_string(column) +
                   ") does not exist in " + name_ + ".");
  return *found;
}

std::shared_ptr<TavloCell> TavloShape::CellByName(std::string_view name) { return CellOf(Locate(name)); }

std::shared_ptr<TavloCell> TavloShape::CellAt(int section, int row, int column) {
  return CellOf(Locate(section, row, column));
}

// The cell object gets the row itself and not its index, so it goes on meaning the same cell when
// rows are inserted above it. The row may be removed while the cell object lives, which is why the
// writing methods test row->removed.
std::shared_ptr<TavloCell> TavloShape::CellOf(const CellLocation& location) {
  return TavloCell::Make(Self(), location.row, location.column);
}

std::int32_t TavloShape::RowOfCell(std::string_view name) { return Locate(name).row->index; }

void TavloShape::RenameRow(const SheetRowPtr& row, std::string name) {
  Check("TavloShape.RowName");
  // The rows of the object section keep their fixed names, and a removed row is no longer part of
  // the sheet.
  if (row->removed || row->section == kSectionObject)
    ole::Raise(kErrorNoSuchRow, "TavloCell.RowName", "The row cannot be renamed.");
  std::string before = row->name;
  sheet_.RenameRow(*row, name);
  std::weak_ptr<TavloShape> self = Self();
  // The steps hold the row object, since its index may have changed by the time they run, and they
  // pass over a row that is out of the sheet at that moment.
  RecordUndo([self, row, before] { if (auto s = self.lock(); s && !row->removed) s->sheet_.RenameRow(*row, before); },
             [self, row, name] { if (auto s = self.lock(); s && !row->removed) s->sheet_.RenameRow(*row, name); });
}

std::int32_t TavloShape::InsertNamedRow(int section, std::string name, int tag) {
  Check("TavloShape.InsertNamedRow");
  if (auto app = Application())
    app->CallLog().Call("TavloShape.InsertNamedRow", std::to_string(section) + ", \"" + name + "\", " + std::to_string(tag));
  // The count before the insertion is the index of the appended row: a section with rows 0 to 2
  // gets its new one at 3.
  int at = sheet_.RowCount(section);
  InsertRow(section, at, tag);
  SheetRowPtr row = sheet_.Row(section, at);
  // The name is set on the sheet directly and not through this class's RenameRow, so that the
  // insertion and its name make one undo step instead of two.
  sheet_.RenameRow(*row, std::move(name));
  return at;
}

void TavloShape::InsertRow(int section, int row, int kind) {
  Check("TavloShape.InsertRow");
  SheetRowPtr made = sheet_.InsertRow(section, row, "", kind);
  std::weak_ptr<TavloShape> self = Self();
  // Undo takes the row out at its present index, which other edits may have shifted. Redo puts the
  // same row object back instead of making a new one, so other recorded steps and cell objects
  // that hold the row still apply to it. The removed flag keeps a step from acting on a row
  // already in the wanted state.
  RecordUndo(
      [self, made] {
        if (auto s = self.lock(); s && !made->removed) s->sheet_.RemoveRow(made->section, made->index);
      },
      [self, made, row] {
        if (auto s = self.lock(); s && made->removed) s->sheet_.InsertRowObject(made, row);
      });
}

// Rows go in one behind the other, so row 2 with a count of 3 fills indexes 2, 3 and 4. Each has
// an undo step of its own; a count of 0 does nothing.
void TavloShape::InsertRows(int section, int row, int kind, int count) {
  if (count < 0) ole::Raise(ole::rt::kInvalidCall, "TavloShape.InsertRows");
  for (int i = 0; i < count; ++i) InsertRow(section, row + i, kind);
}

void TavloShape::AppendSection(int section) {
  Check("TavloShape.AppendSection");
  // Leaving here without recording matters: an undo step for a section that was already there
  // would remove it along with its rows.
  if (sheet_.HasSection(section)) return;
  sheet_.AppendSection(section);
  std::weak_ptr<TavloShape> self = Self();
  RecordUndo([self, section] { if (auto s = self.lock(); s && s->sheet_.HasSection(section)) s->sheet_.RemoveSection(section); },
             [self, section] { if (auto s = self.lock()) s->sheet_.AppendSection(section); });
}

void TavloShape::RemoveRow(int section, int row) {
  Check("TavloShape.RemoveRow");
  // The shape's own rows stay; removing the layer membership takes the
  // shape out of every layer, as a write of its cells to their defaults.
  if (section == kSectionObject && row == kRowLayerMember) {
    const std::vector<ObjectCellInfo>& cells = *CellCatalog::ObjectRowCells(row);
    // The position in the catalog's list is also the cell's column in the row.
    for (std::size_t c = 0; c < cells.size(); ++c)
      SetFormula(Locate(section, row, static_cast<int>(c)), std::string(cells[c].defaultFormula));
    return;
  }
  // Apart from the layer row handled above, rows of the object section are refused even though the
  // sheet has them.
  if (!sheet_.HasRow(section, row) || section == kSectionObject)
    ole::Raise(kErrorNoSuchRow, "TavloShape.RemoveRow",
               "The row " + std::to_string(row) + " of section " + std::to_string(section) + " does not exist.");
  SheetRowPtr target = sheet_.Row(section, row);
  // Links are matched by row object, so this has to happen while the target is known and before it
  // leaves the sheet. The loop runs over a copy because Unglue changes the page's own list.
  if (auto page = Page()) {
    // Glue that starts or ends in the row goes with it.
    for (const GlueLink& link : std::vector<GlueLink>(page->GlueLinks()))
      if (link.sourceRow == target || link.targetRow == target)
        if (auto source = link.source.lock()) page->Unglue(*source, link.sourceRow, link.sourceColumn);
  }
  SheetRowPtr removed = sheet_.RemoveRow(section, row);
  std::weak_ptr<TavloShape> self = Self();
  // Undo returns the same row object to the index it was removed from, so its cells come back with
  // it. Redo goes by the row's index at that time, not by the first one.
  RecordUndo([self, removed, row] { if (auto s = self.lock(); s && removed->removed) s->sheet_.InsertRowObject(removed, row); },
             [self, removed] { if (auto s = self.lock(); s && !removed->removed) s->sheet_.RemoveRow(removed->section, removed->index); });
}

void TavloShape::RemoveSection(int section) {
  Check("TavloShape.RemoveSection");
  if (!sheet_.HasSection(section) || section == kSectionObject)
    ole::Raise(kErrorNoSuchSection, "TavloShape.RemoveSection", "The section " + std::to_string(section) + " does not exist.");
  // The rows are gathered before the section goes, since the undo step needs the objects to refill
  // it.
  std::vector<SheetRowPtr> rows;
  for (int r = 0; r < sheet_.RowCount(section); ++r) rows.push_back(sheet_.Row(section, r));
  sheet_.RemoveSection(section);
  std::weak_ptr<TavloShape> self = Self();
  RecordUndo(
      [self, section, rows] {
        auto s = self.lock();
        if (!s || s->sheet_.HasSection(section)) return;
        // The section must exist before rows can go into it, and they are inserted in ascending
        // order, so each lands at its old index.
        s->sheet_.AppendSection(section);
        for (std::size_t i = 0; i < rows.size(); ++i) s->sheet_.InsertRowObject(rows[i], static_cast<int>(i));
      },
      [self, section] { if (auto s = self.lock(); s && s->sheet_.HasSection(section)) s->sheet_.RemoveSection(section); });
}

std::shared_ptr<TavloSection> TavloShape::SectionAt(int section) {
  Check("TavloShape.SectionAt");
  if (!sheet_.HasSection(section))
    ole::Raise(kErrorNoSuchSection, "TavloShape.SectionAt", "The section " + std::to_string(section) + " does not exist.");
  return std::make_shared<TavloSection>(Self(), section);
}

// ---- values

ole::Variant TavloShape::CellValue(const CellLocation& cell) {
  return CellEvaluator::Value(*this, *cell.row, cell.column);
}

double TavloShape::CellNumber(std::string_view name) {
  // A cell of the object section ("PinX"), the cells read most, is found by
  // its address without taking the name apart; any other goes by its name.
  if (std::optional<CellAddress> at = CellCatalog::ObjectCell(name)) {
    // The error names the same member as Locate would, so callers see no difference between the
    // two ways of finding a cell.
    Check("TavloShape.CellByName");
    // If the sheet lacks the row, or the row is too short for the column, control falls through to
    // Locate, which raises the error that names the cell.
    if (SheetRowPtr row = sheet_.Row(kSectionObject, at->row);
        row && at->column < static_cast<int>(row->cells.size()))
      return CellEvaluator::ToNumber(CellValue(CellLocation{std::move(row), at->column}));
  }
  return CellEvaluator::ToNumber(CellValue(Locate(name)));
}

std::string TavloShape::CellText(const CellLocation& cell) { return CellEvaluator::ToText(CellValue(cell)); }

namespace {

// A formula written by a caller must parse; the error names the cell, its
// address and the formula, so that a build writing many cells at once says
// which one failed.
void RefuseBadFormula(const CellLocation& cell, std::string_view formula, std::string_view member) {
  // Parse runs only for the error it may raise; its result is dropped.
  try {
    (void)Formula::Parse(formula);
  } catch (const ole::AutomationError& error) {
    // Other errors pass through as they are; only a refused formula is raised again with the
    // cell's name and address put in front of its description.
    if (error.Number() != kErrorBadFormula) throw;
    const SheetRow& row = *cell.row;
    ole::Raise(kErrorBadFormula, member,
               "The cell " + CellCatalog::NameOf(row.section, row.index, row.name, cell.column) + " (" +
                   std::to_string(row.section) + ", " + std::to_string(row.index) + ", " +
                   std::to_string(cell.column) + ") refuses its formula. " + error.Description());
  }
}

}  // namespace

void TavloShape::SetFormula(const CellLocation& cell, std::string formula) {
  Check("TavloShape.Formula");
  if (cell.row->removed) ole::Raise(kErrorDeleted, "TavloCell.Formula", "The cell's row was removed.");
  // The formula is parsed before the batch is made, so a refused one leaves the cell as it was.
  RefuseBadFormula(cell, formula, "TavloCell.Formula");
  CellChangeBatch batch;
  batch.Write(Self(), cell, std::move(formula));
  batch.Commit();
}

void TavloShape::SetValue(const CellLocation& cell, double internal) {
  Check("TavloShape.Value");
  if (cell.row->removed) ole::Raise(kErrorDeleted, "TavloCell.Value", "The cell's row was removed.");
  // The column is not tested against the row's length, so the location must be one that Locate or
  // a cell object gave.
  SheetCell& target = cell.row->cells[static_cast<std::size_t>(cell.column)];
  // An ordinary cell takes the number as its new formula, which replaces any formula it had.
  if (target.rule != CellRule::kOneD) {
    CellChangeBatch batch;
    batch.Write(Self(), cell, NumberText(internal));
    batch.Commit();
    return;
  }
  // The pin, width and angle of a one-dimensional shape move its ends.
  double bx = CellNumber("BeginX"), by = CellNumber("BeginY"), ex = CellNumber("EndX"), ey = CellNumber("EndY");
  // Length and angle are taken from the ends as they are now, so a change of one property can keep
  // the others.
  double length = std::hypot(ex - bx, ey - by), angle = std::atan2(ey - by, ex - bx);
  // A new pin moves both ends by the same amount. For ends (0, 0) and (4, 0), a PinX of 5 moves
  // the begin by 5 - 2 = 3 to x 3, and the end follows at 3 + 4 = 7, so the middle lies at 5.
  switch (cell.column) {
    case 0: bx += internal - (bx + ex) / 2, ex = bx + length * std::cos(angle); break;
    case 1: by += internal - (by + ey) / 2, ey = by + length * std::sin(angle); break;
    case 2: length = internal; break;
    default: angle = internal; break;
  }
  // A new width or angle leaves the begin point fixed and puts the end anew. From (0, 0) to (4,
  // 0), a width of 10 gives an end at (10, 0), and an angle of a quarter turn gives one at (0, 4).
  if (cell.column >= 2) ex = bx + length * std::cos(angle), ey = by + length * std::sin(angle);
  CellChangeBatch batch;
  auto ends = sheet_.Row(kSectionObject, kRowOneD);
  // The order is that of the columns in the row of ends: BeginX, BeginY, EndX, EndY.
  double values[] = {bx, by, ex, ey};
  for (int c = 0; c < 4; ++c) batch.Write(Self(), CellLocation{ends, c}, NumberText(values[c]));
  batch.Commit();
}

// ---- bulk access

namespace {

// Splits a flat list into addresses: six elements make two triples, seven are refused, and an
// empty list gives no addresses and no error.
std::vector<CellAddress> Triples(const ole::SafeArray& addresses, std::string_view member) {
  const auto& elements = addresses.Elements();
  if (elements.size() % 3 != 0)
    ole::Raise(ole::rt::kInvalidCall, member, "The address list does not hold whole (section, row, cell) triples.");
  std::vector<CellAddress> triples;
  for (std::size_t i = 0; i < elements.size(); i += 3)
    triples.push_back(CellAddress{elements[i].ToInt32(), elements[i + 1].ToInt32(), elements[i + 2].ToInt32()});
  return triples;
}

// A single unit serves every cell, while an array gives one for each. An array that is too short
// leaves the remaining cells with an empty unit instead of failing.
ole::Variant UnitAt(const ole::Variant& units, std::size_t i) {
  if (!units.IsArray()) return units;
  const auto& elements = units.Array().Elements();
  return i < elements.size() ? elements[i] : ole::Variant();
}

std::string FormulaText(const ole::Variant& v) {
  if (v.IsString()) return *v.StringIf();
  if (v.IsEmpty() || v.IsMissing()) return {};
  // Booleans are taken before the conversion to a number, so that they become the words TRUE and
  // FALSE in the formula.
  if (v.IsBoolean()) return v.ToBool() ? "TRUE" : "FALSE";
  return NumberText(v.ToDouble());
}

}  // namespace

ole::SafeArray TavloShape::ReadValues(const ole::SafeArray& addresses, std::int32_t flags, const ole::Variant& units) {
  Check("TavloShape.ReadValues");
  if (auto app = Application())
    app->CallLog().Call("TavloShape.ReadValues", std::to_string(flags) + ", " + TavloCallLog::Text(units));
  std::vector<CellAddress> triples = Triples(addresses, "TavloShape.ReadValues");
  // All addresses are located before the first value is read, so a wrong one fails the call at
  // once.
  std::vector<CellLocation> cells;
  for (const CellAddress& a : triples) cells.push_back(Locate(a.section, a.row, a.column));
  // The result counts from 1 while the vectors here count from 0, hence the i + 1 below.
  ole::SafeArray results = ole::SafeArray::Vector(1, static_cast<std::int32_t>(cells.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ole::Variant unit = UnitAt(units, i);
    ole::Variant value = CellValue(cells[i]);
    ole::Variant result;
    // Flags of 3 with an empty string as the unit ask for text; in all other cases the value is
    // read as a number and converted from internal units to the unit given.
    if (flags == 3 && unit.IsString() && unit.StringIf()->empty())
      result = CellEvaluator::ToText(value);
    else
      result = ConvertFromInternal(CellEvaluator::ToNumber(value), UnitCodeOf(unit));
    results.Set(static_cast<std::int32_t>(i + 1), std::move(result));
  }
  return results;
}

void TavloShape::WriteValues(const ole::SafeArray& addresses, const ole::SafeArray& values, const ole::Variant& units,
                             std::int32_t flags) {
  Check("TavloShape.WriteValues");
  if (auto app = Application())
    app->CallLog().Call("TavloShape.WriteValues", TavloCallLog::Text(units) + ", " + std::to_string(flags));
  std::vector<CellAddress> triples = Triples(addresses, "TavloShape.WriteValues");
  const auto& given = values.Elements();
  // Surplus values are ignored; too few are refused before any cell is touched.
  if (given.size() < triples.size())
    ole::Raise(ole::rt::kInvalidCall, "TavloShape.WriteValues", "Fewer values than cells.");
  // One batch takes all the cells. An unknown address or a value that is not a number raises
  // inside the loop, so Commit is not reached for the cells before it either.
  CellChangeBatch batch;
  for (std::size_t i = 0; i < triples.size(); ++i) {
    CellLocation cell = Locate(triples[i].section, triples[i].row, triples[i].column);
    double internal = ConvertToInternal(given[i].ToDouble(), UnitCodeOf(UnitAt(units, i)));
    batch.Write(Self(), cell, NumberText(internal));
  }
  batch.Commit();
}

void TavloShape::WriteFormulas(const ole::SafeArray& addresses, const ole::SafeArray& formulas, std::int32_t flags) {
  Check("TavloShape.WriteFormulas");
  // The record gives the flags and the number of cells written.
  if (auto app = Application())
    app->CallLog().Call("TavloShape.WriteFormulas",
                        std::to_string(flags) + ", " + std::to_string(addresses.Elements().size() / 3));
  // The call is logged before the list is checked, so a refused call leaves a record too.
  std::vector<CellAddress> triples = Triples(addresses, "TavloShape.WriteFormulas");
  const auto& given = formulas.Elements();
  if (given.size() < triples.size())
    ole::Raise(ole::rt::kInvalidCall, "TavloShape.WriteFormulas", "Fewer formulas than cells.");
  CellChangeBatch batch;
  for (std::size_t i = 0; i < triples.size(); ++i) {
    const CellLocation cell = Locate(triples[i].section, triples[i].row, triples[i].column);
    std::string formula = FormulaText(given[i]);
    // Each formula is checked ahead of its write, and the first one refused ends the call before
    // Commit.
    RefuseBadFormula(cell, formula, "TavloShape.WriteFormulas");
    batch.Write(Self(), cell, std::move(formula));
  }
  batch.Commit();
}

// Answers the formulas as text and evaluates nothing; a cell that holds a sum gives back the sum
// as written. The result counts from 1.
ole::SafeArray TavloShape::ReadFormulas(const ole::SafeArray& addresses) {
  Check("TavloShape.ReadFormulas");
  std::vector<CellAddress> triples = Triples(addresses, "TavloShape.ReadFormulas");
  std::vector<CellLocation> cells;
  for (const CellAddress& a : triples) cells.push_back(Locate(a.section, a.row, a.column));
  ole::SafeArray results = ole::SafeArray::Vector(1, static_cast<std::int32_t>(cells.size()));
  for (std::size_t i = 0; i < cells.size(); ++i)
    results.Set(static_cast<std::int32_t>(i + 1), cells[i].row->cells[static_cast<std::size_t>(cells[i].column)].formula.Text());
  return results;
}

// ---- coordinates

ShapeFrame TavloShape::Frame() {
  ShapeFrame frame;
  // A sheet has no place inside a parent, so it gets the default frame and its cells are not read.
  if (type_ == kTypeSheet) return frame;
  // The frame is a copy of the cell values at this moment and does not follow later changes.
  // Methods that map many points take it once instead of reading seven cells for each point.
  frame.pinX = CellNumber("PinX");
  frame.pinY = CellNumber("PinY");
  frame.locPinX = CellNumber("LocPinX");
  frame.locPinY = CellNumber("LocPinY");
  frame.angle = CellNumber("Angle");
  frame.flipX = CellNumber("FlipX") != 0;
  frame.flipY = CellNumber("FlipY") != 0;
  return frame;
}

Point TavloShape::ToParent(Point local) { return Frame().ToParent(local); }
Point TavloShape::FromParent(Point parent) { return Frame().FromParent(parent); }

// Works outwards: first through the shape's own frame, then through that of each enclosing group,
// nearest first.
Point TavloShape::ToPage(Point local) {
  Point p = ToParent(local);
  for (auto parent = ParentShape(); parent; parent = parent->ParentShape()) p = parent->ToParent(p);
  return p;
}

// Undoes ToPage, so the frames apply in the opposite order. For a shape in group B inside group A,
// the point goes through A, then B, then the shape; the chain is gathered from the inside and
// walked backwards for this.
Point TavloShape::FromPage(Point page) {
  std::vector<std::shared_ptr<TavloShape>> chain;
  for (auto parent = ParentShape(); parent; parent = parent->ParentShape()) chain.push_back(parent);
  Point p = page;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->FromParent(p);
  return FromParent(p);
}

// The column is that of the end's x cell, 0 for the begin and 2 for the end; y goes into the
// column after it.
void TavloShape::MoveEndPoint(int column, double x, double y, std::string_view member) {
  Check(member);
  if (!IsOneDimensional()) ole::Raise(kErrorInvalidState, member, "The shape has no begin or end point.");
  CellChangeBatch batch;
  auto ends = sheet_.Row(kSectionObject, kRowOneD);
  batch.Write(Self(), CellLocation{ends, column}, NumberText(x));
  batch.Write(Self(), CellLocation{ends, column + 1}, NumberText(y));
  batch.Commit();
}

void TavloShape::MovePin(double x, double y) {
  Check("TavloShape.MovePin");
  // The pin of a one-dimensional shape is a formula over its ends, so SetValue moves the ends
  // instead. The second call reads the ends as the first has left them. Writing the pin cells
  // directly, as below, would break their tie to the ends.
  if (IsOneDimensional()) {
    SetValue(Locate("PinX"), x);
    SetValue(Locate("PinY"), y);
    return;
  }
  CellChangeBatch batch;
  auto transform = sheet_.Row(kSectionObject, kRowTransform);
  batch.Write(Self(), CellLocation{transform, 0}, NumberText(x));
  batch.Write(Self(), CellLocation{transform, 1}, NumberText(y));
  batch.Commit();
}

void TavloShape::SetPinAndAngle(double x, double y, double angle) {
  Check("TavloShape.SetPinAndAngle");
  MovePin(x, y);
  SetValue(Locate("Angle"), angle);
}

// ---- hit tests

double TavloShape::DistanceToPoint(double x, double y, std::int32_t flags) {
  Check("TavloShape.DistanceToPoint");
  if (auto app = Application()) app->CallLog().Call("TavloShape.DistanceToPoint", std::to_string(flags));
  ShapeFrame frame = Frame();
  // The outline is mapped by the shape's own frame alone, so the point is expected in the parent's
  // coordinates, not the page's, if the shape is in a group. The flags are only logged.
  return ShapeOutline::Of(*this, [&](Point p) { return frame.ToParent(p); }).Distance(Point{x, y});
}

std::int32_t TavloShape::TestPoint(double x, double y, double tolerance) {
  Check("TavloShape.TestPoint");
  ShapeFrame frame = Frame();
  ShapeOutline outline = ShapeOutline::Of(*this, [&](Point p) { return frame.ToParent(p); });
  // A point inside counts whatever the tolerance is; one outside counts if it is near enough. With
  // a tolerance of 0.1, a point 0.05 outside gives 1 and one 0.2 outside gives 0.
  return outline.Contains(Point{x, y}) || outline.Distance(Point{x, y}) <= tolerance ? 1 : 0;
}

std::int32_t TavloShape::RelationTo(const std::shared_ptr<TavloShape>& other, double tolerance, std::int32_t flags) {
  Check("TavloShape.RelationTo");
  (void)flags;
  if (!other) ole::Raise(ole::rt::kObjectRequired, "TavloShape.RelationTo");
  // Both outlines are taken to page coordinates, since the two shapes may belong to different
  // groups and would otherwise be measured from different origins.
  auto onPage = [](TavloShape& s) { return ShapeOutline::Of(s, [&](Point p) { return s.ToPage(p); }); };
  return ShapeOutline::Relation(onPage(*this), onPage(*other), tolerance);
}

std::shared_ptr<TavloSelection> TavloShape::NearbyShapes(std::int32_t relation, double tolerance, std::int32_t flags,
                                                       const std::shared_ptr<TavloShape>& under) {
  Check("TavloShape.NearbyShapes");
  auto page = Page();
  if (auto app = Application())
    app->CallLog().Call("TavloShape.NearbyShapes",
                        std::to_string(relation) + ", " + NumberText(tolerance) + ", " + std::to_string(flags));
  auto found = std::make_shared<TavloSelection>(page, std::weak_ptr<TavloWindow>());
  // A shape without a page answers an empty selection rather than an error.
  if (!page) return found;
  // Given a group, the search covers its direct members; with none, or with a shape that is not a
  // group, it covers the top level of the page.
  const auto& candidates = under && under->type_ == kTypeGroup ? under->children_ : page->TopShapes();
  std::vector<std::shared_ptr<TavloShape>> near;
  for (const auto& candidate : candidates) {
    if (candidate.get() == this || candidate->deleted_) continue;
    // A group that holds this shape, at any depth, is left out, since it would be found merely for
    // containing it.
    bool ancestor = false;
    for (auto p = ParentShape(); p; p = p->ParentShape()) ancestor = ancestor || p == candidate;
    if (!ancestor && RelationTo(candidate, tolerance, 0) != 0) near.push_back(candidate);
  }
  found->Set(std::move(near));
  return found;
}

// Passes the page and the document down the whole tree and gives each member its group as parent.
// It is also what completes the result of Copy, whose members do not know their parent yet.
void TavloShape::AttachTo(const std::shared_ptr<TavloPage>& page, const std::shared_ptr<TavloShape>& parent,
                          const std::shared_ptr<TavloDocument>& document) {
  page_ = page;
  parent_ = parent;
  document_ = document;
  for (const auto& child : children_) child->AttachTo(page, Self(), document);
}

// Only sets a flag, so the object stays usable for being brought back with false. Members are
// marked as well, because Check looks at a shape's own flag and not at its group's.
void TavloShape::SetDeleted(bool deleted) {
  deleted_ = deleted;
  for (const auto& child : children_) child->SetDeleted(deleted);
}

// Members are copied recursively. The copy takes over no GUID, page, parent or document, so it
// cannot reach an application or evaluate its place on a page until AttachTo has been called.
std::shared_ptr<TavloShape> TavloShape::Copy() const {
  auto copy = std::make_shared<TavloShape>(type_, sheet_.Kind());
  copy->sheet_ = sheet_;
  copy->name_ = name_;
  copy->text_ = text_;
  copy->data3_ = data3_;
  copy->master_ = master_;
  for (const auto& child : children_) copy->children_.push_back(child->Copy());
  return copy;
}

// Writes straight into the cell: the formula is not parsed, no batch sees the change and no undo
// step is recorded here, so the caller must pass text that is a valid formula. The cell's rule is
// replaced too, and a cell that is to stay tied to the ends needs kOneD passed again.
void TavloShape::SetFormulaQuietly(std::string_view name, std::string formula, CellRule rule) {
  CellLocation cell = Locate(name);
  SheetCell& c = cell.row->cells[static_cast<std::size_t>(cell.column)];
  c.formula = std::move(formula);
  c.rule = rule;
}

void TavloShape::MoveQuietly(double x, double y) {
  if (IsOneDimensional()) {
    // Both distances are worked out before any write, because the pin follows the ends and would
    // already have moved. For ends (0, 0) and (4, 0), a move to (5, 1) gives distances of 3 and 1
    // and new ends (3, 1) and (7, 1).
    double dx = x - CellNumber("PinX"), dy = y - CellNumber("PinY");
    for (const char* end : {"BeginX", "EndX"}) SetFormulaQuietly(end, NumberText(CellNumber(end) + dx));
    for (const char* end : {"BeginY", "EndY"}) SetFormulaQuietly(end, NumberText(CellNumber(end) + dy));
    return;
  }
  SetFormulaQuietly("PinX", NumberText(x));
  SetFormulaQuietly("PinY", NumberText(y));
}

// Visits a shape before its members. The list of members is copied after that visit, so changes
// the visit made to it are seen, while changes made during the loop cannot upset it.
void TavloShape::Walk(const std::function<void(TavloShape&)>& visit) {
  visit(*this);
  for (const auto& child : std::vector<std::shared_ptr<TavloShape>>(children_)) child->Walk(visit);
}

// ---- the members as a script or a late-bound caller reaches them
void TavloShape::BuildDispatchTable(ole::DispatchTable<TavloShape>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using S = TavloShape;
  t.Property("Guid", ole::ArgCount{1}, [](S& s, A a) { return V(s.Guid(IntArg(a, 0, 1) != 0)); });
  t.Property("Data3", [](S& s, A) { return V(s.Data3()); }, [](S& s, A, const V& v) { s.SetData3(v.ToText()); });
  t.Property("Name", [](S& s, A) { return V(s.Name()); }, [](S& s, A, const V& v) { s.SetName(v.ToText()); });
  // KeyName and NameU answer the same string as Name, but can only be read.
  t.Property("KeyName", [](S& s, A) { return V(s.Name()); });
  t.Property("NameU", [](S& s, A) { return V(s.Name()); });
  t.Property("Text", [](S& s, A) { return V(s.Text()); }, [](S& s, A, const V& v) { s.SetText(v.ToText()); });
  t.Property("Number", [](S& s, A) { return V(s.Number()); });
  t.Property("ID", [](S& s, A) { return V(s.Number()); });
  t.Property("Type", [](S& s, A) { return V(static_cast<std::int32_t>(s.Type())); });
  t.Property("Parent", [](S& s, A) { return ObjectResult(s.Parent()); });
  t.Property("Page", [](S& s, A) { return ObjectResult(s.Page()); });
  t.Property("Document", [](S& s, A) { return ObjectResult(s.Document()); });
  t.Property("Master", [](S& s, A) { return ObjectResult(s.Master()); });
  t.Property("SubShapes", [](S& s, A) { return ObjectResult(s.SubShapes()); });
  t.Property("Shapes", [](S& s, A) { return ObjectResult(s.SubShapes()); });
  t.Property("OneDimensional", [](S& s, A) { return V(s.IsOneDimensional()); },
             [](S& s, A, const V& v) { s.SetOneDimensional(v.ToBool()); });
  t.Property("Object", [](S& s, A) { return V(s.Object()); });
  t.Property("StackIndex", [](S& s, A) { return V(s.StackIndex()); });
  t.Property("Connections", [](S& s, A) { return ObjectResult(s.Connections()); });
  t.Method("Delete", [](S& s, A) { s.Delete(); return V(); });
  t.Method("UpdateGroupExtent", [](S& s, A) { s.UpdateGroupExtent(); return V(); });

  auto byName = [](S& s, A a) { return ObjectResult(s.CellByName(TextArg(a, 0))); };
  t.Property("CellByName", ole::ArgCount{1}, byName);
  t.Property("CellByKey", ole::ArgCount{1}, byName);
  t.Property("CellAt", ole::ArgCount{3}, [](S& s, A a) { return ObjectResult(s.CellAt(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2))); });
  auto hasCell = [](S& s, A a) { return V(s.HasCell(TextArg(a, 0))); };
  t.Property("HasCell", ole::ArgCount{1}, hasCell);
  t.Property("HasCellByKey", ole::ArgCount{1}, hasCell);
  // Takes a section and a row and asks for the row alone, as HasRow does; the test for a single
  // cell is HasCellBySRC.
  t.Property("HasCellAt", ole::ArgCount{2}, [](S& s, A a) { return V(s.HasRow(IntArg(a, 0), IntArg(a, 1))); });
  t.Property("HasCellBySRC", ole::ArgCount{3}, [](S& s, A a) { return V(s.HasCellAt(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2))); });
  t.Property("HasRow", ole::ArgCount{2}, [](S& s, A a) { return V(s.HasRow(IntArg(a, 0), IntArg(a, 1))); });
  t.Property("HasSection", ole::ArgCount{1}, [](S& s, A a) { return V(s.HasSection(IntArg(a, 0))); });
  auto rowOf = [](S& s, A a) { return V(s.RowOfCell(TextArg(a, 0))); };
  t.Property("RowOfCell", ole::ArgCount{1}, rowOf);
  t.Property("RowIndexByKey", ole::ArgCount{1}, rowOf);
  t.Property("RowCount", ole::ArgCount{1}, [](S& s, A a) { return V(s.RowCount(IntArg(a, 0))); });
  t.Method("InsertNamedRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    return V(s.InsertNamedRow(a[0].ToInt32(), a[1].ToText(), IntArg(a, 2)));
  });
  t.Method("InsertRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.InsertRow(a[0].ToInt32(), a[1].ToInt32(), IntArg(a, 2));
    // The C++ method returns nothing, so the caller gets back the index it asked for.
    return V(a[1].ToInt32());
  });
  t.Method("InsertRows", [](S& s, A a) {
    ole::RequireArgs(a, 4);
    s.InsertRows(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt32(), a[3].ToInt32());
    return V();
  });
  t.Method("AppendSection", [](S& s, A a) { s.AppendSection(IntArg(a, 0)); return V(); });
  t.Method("RemoveRow", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.RemoveRow(a[0].ToInt32(), a[1].ToInt32());
    return V();
  });
  t.Method("RemoveSection", [](S& s, A a) { s.RemoveSection(IntArg(a, 0)); return V(); });
  t.Property("SectionAt", ole::ArgCount{1}, [](S& s, A a) { return ObjectResult(s.SectionAt(IntArg(a, 0))); });

  t.Method("ReadValues", [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.ReadValues(a[0].Array(), IntArg(a, 1), ole::Arg(a, 2)));
  });
  t.Method("WriteValues", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.WriteValues(a[0].Array(), a[1].Array(), ole::Arg(a, 2), IntArg(a, 3));
    return V();
  });
  t.Method("WriteFormulas", [](S& s, A a) {
    ole::RequireArgs(a, 2);
    s.WriteFormulas(a[0].Array(), a[1].Array(), IntArg(a, 2));
    return V();
  });
  auto readFormulas = [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.ReadFormulas(a[0].Array()));
  };
  t.Method("ReadFormulas", readFormulas);
  t.Method("ReadFormulasByKey", readFormulas);

  // One maker yields the handlers for both directions, which differ only in the captured toPage.
  auto coords = [](bool toPage) {
    return [toPage](S& s, A a) {
      ole::RequireArgs(a, 2);
      Point p{a[0].ToDouble(), a[1].ToDouble()};
      Point q = toPage ? s.ToPage(p) : s.FromPage(p);
      // The results go back through the third and fourth arguments, not through the return value.
      // A caller that passes just the point gets no error and no result.
      if (a.size() > 2) a[2] = V(q.x);
      if (a.size() > 3) a[3] = V(q.y);
      return V();
    };
  };
  t.Method("ToPageCoords", coords(true));
  t.Method("FromPageCoords", coords(false));
  t.Method("MoveBegin", [](S& s, A a) { s.MoveBegin(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("MoveEnd", [](S& s, A a) { s.MoveEnd(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("MovePin", [](S& s, A a) { s.MovePin(NumberArg(a, 0), NumberArg(a, 1)); return V(); });
  t.Method("SetPinAndAngle", [](S& s, A a) {
    s.SetPinAndAngle(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2));
    return V();
  });
  t.Method("DistanceToPoint", [](S& s, A a) {
    return V(s.DistanceToPoint(NumberArg(a, 0), NumberArg(a, 1), IntArg(a, 2)));
  });
  t.Method("TestPoint", [](S& s, A a) { return V(s.TestPoint(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2))); });
  t.Method("RelationTo", [](S& s, A a) {
    ole::RequireArgs(a, 1);
    return V(s.RelationTo(ObjectArg<S>(a[0], "TavloShape.RelationTo"), NumberArg(a, 1), IntArg(a, 2)));
  });
  t.Method("NearbyShapes", [](S& s, A a) {
    const V& under = ole::Arg(a, 3);
    // The group to search under is optional: a missing argument or Nothing becomes null, which
    // makes NearbyShapes search the top level of the page.
    std::shared_ptr<S> below = under.IsObject() && !under.IsNothing() ? ObjectArg<S>(under, "TavloShape.NearbyShapes") : nullptr;
    return ObjectResult(s.NearbyShapes(IntArg(a, 0), NumberArg(a, 1), IntArg(a, 2), below));
  });
}

}  // namespace tavlo
