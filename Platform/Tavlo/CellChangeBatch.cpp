/*
 * Applies a group of cell writes as one change. Write only stages; Commit first notes the old
 * values of the written cells and of the cells reading them, then stores the formulas, moves glued
 * ends and lays out group lines. After that it records one undo step, fires events for what
 * differs and runs the rules among the touched cells. The order matters, because old values can be
 * read only before anything is stored. Undo and redo replay saved cells through a batch of their
 * own, without recording or running rules.
 */
#include "Tavlo/CellChangeBatch.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/ShapeAction.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUndoManager.h"

namespace tavlo {
namespace {

// A removed row and a failed evaluation both read as an empty variant, so one cell in error does
// not stop the commit of the others.
ole::Variant SafeValue(TavloShape& shape, SheetRow& row, int column) {
  if (row.removed) return ole::Variant();
  try {
    return CellEvaluator::Value(shape, row, column);
  } catch (const ole::AutomationError&) {
    return ole::Variant();
  }
}

struct Image {
  std::shared_ptr<TavloShape> shape;
  SheetRowPtr row;
  int column;
  SheetCell before;
  SheetCell after;
};

// Rules that keep setting off each other stop after this many rounds.
constexpr int kMaxRuleDepth = 8;
// Shared by all batches, because a rule's action can commit a further batch that enters RunRules
// again while the outer one is still running.
int ruleDepth = 0;

// Whether a cell holds a rule of the shape: a formula outside the menu
// actions and event cells that calls SETF (or another action function).
bool IsRule(const SheetRow& row, SheetCell& cell) {
  if (row.section == kSectionActions || (row.section == kSectionObject && row.index == kRowEvents)) return false;
  if (cell.rule != CellRule::kFormula) return false;
  const Formula& formula = CellEvaluator::Parsed(cell);
  return formula.Parses() && !formula.IsEmpty() && !formula.IsEvaluated();
}

void Restore(const std::vector<Image>& images, bool after) {
  CellChangeBatch batch;
  for (const Image& image : images) {
    if (image.row->removed || image.shape->IsDeleted()) continue;
    const SheetCell& cell = after ? image.after : image.before;
    // The glued value is passed for every cell, but Store uses it only when the rule is kGlued.
    batch.Write(image.shape, CellLocation{image.row, image.column}, cell.formula, cell.rule, cell.Glued());
  }
  batch.Commit(false);
}

}  // namespace

void CellChangeBatch::Write(const std::shared_ptr<TavloShape>& shape, const CellLocation& cell, std::string formula,
                            CellRule rule, ole::Variant value) {
  writes_.push_back(Staged{shape, cell, std::move(formula), rule, std::move(value)});
}

void CellChangeBatch::Touch(const std::shared_ptr<TavloShape>& shape, const SheetRowPtr& row, int column,
                            bool written) {
  // The map holds the index the new entry is about to get, so the push_back below must follow. The
  // old value is taken on the first touch only; later touches merge flags and leave it alone.
  const auto [at, added] = touchedAt_.try_emplace({row.get(), column}, touched_.size());
  if (!added) {
    Touched& t = touched_[at->second];
    t.formulaWritten = t.formulaWritten || written;
    t.follows = t.follows || !written;
    return;
  }
  touched_.push_back(Touched{shape, row, column, SafeValue(*shape, *row, column), written});
  touched_.back().follows = !written;
}

void CellChangeBatch::TouchReaders(std::size_t from) {
  // A steady cell found to read a changing one later in the walk is looked
  // at again, so the walk repeats until no cell is left out.
  for (bool again = true; again;) {
    again = false;
    // TouchReadersOf appends to touched_, so the loop goes by index and rereads the size. Readers
    // of readers are thus reached in the same pass.
    for (std::size_t i = from; i < touched_.size(); ++i)
      if (!touched_[i].readersTouched && !touched_[i].Steady()) {
        TouchReadersOf(i);
        again = true;
      }
  }
}

void CellChangeBatch::TouchReadersOf(std::size_t i) {
  // Marked before the walk so that cells reading each other in a circle end it. The shape, row and
  // column are copied out because Touch may reallocate touched_.
  touched_[i].readersTouched = true;
  std::shared_ptr<TavloShape> shape = touched_[i].shape;
  std::shared_ptr<TavloDocument> doc = shape->Document();
  if (!doc) return;
  SheetRowPtr row = touched_[i].row;
  int column = touched_[i].column;
  for (const CellHandle& reader : doc->Dependencies().ReadersOf(*shape, *row, column)) {
    std::shared_ptr<TavloShape> readerShape = reader.shape.lock();
    SheetRowPtr readerRow = reader.row.lock();
    if (readerShape && readerRow && !readerRow->removed) Touch(readerShape, readerRow, reader.column, false);
  }
}

void CellChangeBatch::Store(const Staged& write) {
  SheetCell& cell = write.cell.row->cells[static_cast<std::size_t>(write.cell.column)];
  // Unglued while the cell still has its glued rule, before the new formula and rule overwrite it.
  if (cell.rule == CellRule::kGlued && write.rule != CellRule::kGlued) {
    if (std::shared_ptr<TavloPage> page = write.shape->Page())
      page->Unglue(*write.shape, write.cell.row, write.cell.column);
  }
  cell.formula = write.formula;
  cell.rule = write.rule;
  if (write.rule == CellRule::kGlued) cell.SetGlued(write.value);
  else cell.ClearGlued();
  // Registered last, since the call passes only the cell's place and the new formula must already
  // be there.
  if (std::shared_ptr<TavloDocument> doc = write.shape->Document())
    doc->Dependencies().Register(*write.shape, write.cell.row, write.cell.column);
}

void CellChangeBatch::FollowGlue() {
  std::set<TavloPage*> seen;
  std::vector<std::shared_ptr<TavloPage>> pages;
  for (const Touched& t : touched_)
    if (auto page = t.shape->Page(); page && seen.insert(page.get()).second && !page->GlueLinks().empty())
      pages.push_back(page);
  if (pages.empty()) return;  // no glue on the pages concerned: nothing follows
  // Moving one shape can move another glued to it, so each round starts from all shapes touched so
  // far. It ends when nothing moves, or after 16 rounds if the links keep shifting each other.
  for (int round = 0; round < 16; ++round) {
    bool moved = false;
    // Only the links of the shapes changed so far can have moved: those of
    // other shapes are not looked at, however many the page holds.
    std::vector<TavloShape*> changed;
    for (const Touched& t : touched_) changed.push_back(t.shape.get());
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const std::shared_ptr<TavloPage>& page : pages) {
      for (std::size_t at : page->GlueLinksOf(changed)) {
        const GlueLink& link = page->GlueLinks()[at];
        std::shared_ptr<TavloShape> source = link.source.lock();
        std::optional<Point> point = page->GluePoint(link);
        if (!source || !point || link.sourceRow->removed) continue;
        SheetCell& x = link.sourceRow->cells[static_cast<std::size_t>(link.sourceColumn)];
        SheetCell& y = link.sourceRow->cells[static_cast<std::size_t>(link.sourceColumn + 1)];
        // The tolerance keeps rounding noise from counting as a move, which would use up further
        // rounds.
        if (std::fabs(CellEvaluator::ToNumber(x.Glued()) - point->x) < 1e-12 &&
            std::fabs(CellEvaluator::ToNumber(y.Glued()) - point->y) < 1e-12)
          continue;
        // The old values of the pair and of its readers must be noted before SetGlued replaces
        // them. The x value sits in sourceColumn and the y value in the column after it.
        std::size_t from = touched_.size();
        Touch(source, link.sourceRow, link.sourceColumn, false);
        Touch(source, link.sourceRow, link.sourceColumn + 1, false);
        TouchReaders(from);
        x.SetGlued(ole::Variant(point->x));
        y.SetGlued(ole::Variant(point->y));
        moved = true;
      }
    }
    if (!moved) break;
  }
}

void CellChangeBatch::LayMovedLines() {
  std::set<TavloShape*> laid;
  for (const Touched& t : touched_)
    if (t.row->section == kSectionObject && t.row->index == kRowOneD && t.shape->Type() == TavloShape::kTypeGroup &&
        laid.insert(t.shape.get()).second)
      t.shape->LayMembersAlongEnds();
}

void CellChangeBatch::RunRules(const std::vector<Touched>& touched) {
  if (ruleDepth >= kMaxRuleDepth) return;
  struct Rule {
    std::shared_ptr<TavloShape> shape;
    std::string formula;
    std::string name;
  };
  // Formulas and names are copied before the first rule runs, because its action may rewrite the
  // cells the later ones come from.
  std::vector<Rule> rules;
  for (const Touched& t : touched) {
    if (t.shape->IsDeleted() || t.row->removed) continue;
    SheetCell& cell = t.row->cells[static_cast<std::size_t>(t.column)];
    if (IsRule(*t.row, cell))
      rules.push_back(Rule{t.shape, cell.formula, CellCatalog::NameOf(t.row->section, t.row->index, t.row->name, t.column)});
  }
  ++ruleDepth;
  for (const Rule& rule : rules) {
    try {
      ShapeAction(rule.shape, rule.formula, "the cell " + rule.name, "TavloCell").Apply();
    } catch (const ole::AutomationError&) {
      // A rule that cannot be worked out does nothing, as a formula in error shows nothing.
    }
  }
  --ruleDepth;
}

void CellChangeBatch::Commit(bool record) {
  if (writes_.empty()) return;
  std::vector<Staged> writes = std::move(writes_);
  writes_.clear();
  for (const Staged& w : writes) {
    Touch(w.shape, w.cell.row, w.cell.column, true);
    const SheetCell& cell = w.cell.row->cells[static_cast<std::size_t>(w.cell.column)];
    // Rewriting a formula cell with the same text does not set the flag. Another rule always does,
    // because a glued value can differ while the text stays equal.
    if (w.rule != CellRule::kFormula || cell.rule != w.rule || cell.formula != w.formula)
      touched_[touchedAt_.at({w.cell.row.get(), w.cell.column})].formulaChanged = true;
  }
  TouchReaders(0);

  std::vector<Image> images;
  if (record) {
    // All images are taken before the first store. If a cell is written twice, both carry its
    // original content and, further down, its final one, so replaying them in order is right
    // either way.
    for (const Staged& w : writes)
      images.push_back(Image{w.shape, w.cell.row, w.cell.column,
                             w.cell.row->cells[static_cast<std::size_t>(w.cell.column)], {}});
  }
  for (const Staged& w : writes) {
    Store(w);
    if (auto doc = w.shape->Document()) doc->MarkChanged();
  }
  // Taken before the glue is followed: ends moved by FollowGlue are not in the images, and a
  // replay moves them again through its own Commit.
  for (Image& image : images) image.after = image.row->cells[static_cast<std::size_t>(image.column)];
  FollowGlue();
  LayMovedLines();

  std::vector<Touched> touched = std::move(touched_);
  touched_.clear();
  touchedAt_.clear();
  // The application and the undo step's document come from the first write, whatever shapes the
  // other writes name.
  std::shared_ptr<TavloApplication> app = writes.front().shape->Application();
  if (!app) return;
  if (record && !images.empty()) {
    // Undo and redo read the same images: they are held once for both.
    auto held = std::make_shared<const std::vector<Image>>(std::move(images));
    // Recorded before events and rules, so this step precedes any that handlers or rules add.
    app->UndoManager().Record([held] { Restore(*held, false); }, [held] { Restore(*held, true); }, writes.front().shape->Document());
  }

  for (const Touched& t : touched) {
    // Tested for each cell again, since an event handler may have deleted a shape or row
    // meanwhile.
    if (t.shape->IsDeleted() || t.row->removed) continue;
    ole::Variant after = SafeValue(*t.shape, *t.row, t.column);
    bool changed = !(after == t.before);
    // Replacing 2 by 1+1 keeps the value, so only FormulaChanged fires; a cell that merely reads a
    // changed one gets only CellChanged.
    if (!changed && !t.formulaWritten) continue;
    std::shared_ptr<TavloCell> cell = TavloCell::Make(t.shape, t.row, t.column);
    if (changed) app->Events().Fire([&](TavloEvents& e) { e.CellChanged(cell); });
    if (t.formulaWritten) app->Events().Fire([&](TavloEvents& e) { e.FormulaChanged(cell); });
  }
  // A replay puts back every cell the rules wrote, so they run only on a change.
  if (record) RunRules(touched);
}

}  // namespace tavlo
