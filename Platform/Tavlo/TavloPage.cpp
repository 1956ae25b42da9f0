#include "Tavlo/TavloPage.h"

#include <algorithm>
#include <cmath>

#include "Automation/ClassRegistry.h"
#include "Automation/Locale.h"
#include "Tavlo/CellChangeBatch.h"
#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/PageSvg.h"
#include "Tavlo/ShapeOutline.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {
namespace {

std::string NumberText(double value) { return ole::FormatNumber(value, ole::Locale::Invariant()); }

// The formula of a glued cell: the point it is glued to, named by the
// target's number on the page.
std::string GlueFormula(const TavloShape& target, const SheetRowPtr& targetRow) {
  const std::string sheet = "Sheet." + std::to_string(target.Number()) + "!";
  const std::string x =
      targetRow ? CellCatalog::NameOf(kSectionConnections, targetRow->index, targetRow->name, 0) : "PinX";
  const std::string y =
      targetRow ? CellCatalog::NameOf(kSectionConnections, targetRow->index, targetRow->name, 1) : "PinY";
  return "PAR(PNT(" + sheet + x + "," + sheet + y + "))";
}

void MakeOneD(TavloShape& shape) {
  shape.Sheet().SetKind(shape.Sheet().Kind() | kSheetOneD);
  shape.SetFormulaQuietly("PinX", "GUARD((BeginX+EndX)/2)", CellRule::kOneD);
  shape.SetFormulaQuietly("PinY", "GUARD((BeginY+EndY)/2)", CellRule::kOneD);
  shape.SetFormulaQuietly("Width", "GUARD(SQRT((EndX-BeginX)^2+(EndY-BeginY)^2))", CellRule::kOneD);
  shape.SetFormulaQuietly("Angle", "GUARD(ATAN2(EndY-BeginY,EndX-BeginX))", CellRule::kOneD);
  shape.SetFormulaQuietly("Height", "0 in");
}

}  // namespace

TavloPage::TavloPage() = default;

std::shared_ptr<TavloPage> TavloPage::Create(const std::shared_ptr<TavloDocument>& document, std::string name) {
  auto page = std::make_shared<TavloPage>();
  page->document_ = document;
  page->name_ = std::move(name);
  page->sheet_ = std::make_shared<TavloShape>(TavloShape::kTypeSheet, kSheetPage);
  page->sheet_->SetNumber(0);
  page->sheet_->AttachTo(page, nullptr, document);
  page->sheet_->SetNameQuietly("ThePage");
  return page;
}

std::shared_ptr<TavloApplication> TavloPage::Application() const {
  auto doc = Document();
  return doc ? doc->Application() : nullptr;
}

void TavloPage::Check(std::string_view member) const {
  if (closed_) ole::Raise(kErrorDeleted, member, "The page was deleted or its document closed.");
}

std::int32_t TavloPage::Number() const {
  if (master_.lock()) return 1;
  auto doc = Document();
  if (!doc) return 0;
  const auto& pages = doc->PageList();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i].get() == this) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void TavloPage::SetName(std::string name) {
  Check("TavloPage.Name");
  if (name.empty()) ole::Raise(ole::rt::kInvalidCall, "TavloPage.Name", "A page needs a name.");
  if (auto doc = Document())
    for (const auto& page : doc->PageList())
      if (page.get() != this && ole::EqualsNoCase(page->Name(), name))
        ole::Raise(kErrorInvalidState, "TavloPage.Name", "A page named \"" + name + "\" already exists.");
  std::string before = name_;
  name_ = std::move(name);
  if (auto app = Application()) {
    std::weak_ptr<TavloPage> self = Self();
    app->UndoManager().Record([self, before] { if (auto p = self.lock()) p->name_ = before; },
                              [self, after = name_] { if (auto p = self.lock()) p->name_ = after; });
  }
}

std::shared_ptr<TavloShapes> TavloPage::Shapes() {
  if (auto app = Application()) app->CallLog().CheckFailure("TavloPage.Shapes");
  return std::make_shared<TavloShapes>(Self(), std::weak_ptr<TavloShape>());
}

std::shared_ptr<TavloLayers> TavloPage::Layers() { return std::make_shared<TavloLayers>(Self()); }

void TavloPage::SetBackdropPage(std::string_view name) {
  Check("TavloPage.SetBackdropPage");
  auto doc = Document();
  if (doc)
    for (const auto& page : doc->PageList())
      if (ole::EqualsNoCase(page->Name(), name) && page.get() != this) {
        backdrop_ = page;
        return;
      }
  ole::Raise(kErrorNotFound, "TavloPage.SetBackdropPage", "There is no page named \"" + std::string(name) + "\".");
}

void TavloPage::SetIsBackdrop(bool backdrop) {
  Check("TavloPage.IsBackdrop");
  isBackdrop_ = backdrop;
}

// ---- shapes

void TavloPage::GiveNumber(TavloShape& shape) {
  if (shape.Number() == 0) shape.SetNumber(nextNumber_++);
}

void TavloPage::IndexShape(const std::shared_ptr<TavloShape>& shape, bool inFront) {
  shape->Walk([this](TavloShape& s) {
    if (s.Number() == 0) s.SetNumber(nextNumber_++);
    nextNumber_ = std::max(nextNumber_, s.Number() + 1);
    if (s.StackIndex() == 0) s.SetStackIndex(nextStack_++);
    nextStack_ = std::max(nextStack_, s.StackIndex() + 1);
    auto self = s.Self();
    byNumber_[s.Number()] = self;
    std::string guid = s.GuidText();
    if (!guid.empty()) byGuid_[guid] = self;
  });
  names_.Added(*shape, inFront);
}

void TavloPage::UnindexShape(TavloShape& shape) {
  shape.Walk([this](TavloShape& s) {
    byNumber_.erase(s.Number());
    std::string guid = s.GuidText();
    if (!guid.empty()) byGuid_.erase(guid);
  });
  names_.Removed(shape);
}

void TavloPage::Insert(const std::shared_ptr<TavloShape>& shape, const std::shared_ptr<TavloShape>& parent,
                       int position) {
  auto& container = parent ? parent->MutableChildren() : shapes_;
  if (position < 0 || position > static_cast<int>(container.size())) position = static_cast<int>(container.size());
  const bool inFront = !parent && position == static_cast<int>(container.size());
  container.insert(container.begin() + position, shape);
  auto doc = Document();
  shape->AttachTo(Self(), parent, doc);
  shape->SetDeleted(false);
  IndexShape(shape, inFront);
  if (doc) shape->Walk([&](TavloShape& s) { doc->Dependencies().RegisterSheet(s); });
}

int TavloPage::Remove(const std::shared_ptr<TavloShape>& shape) {
  auto parent = shape->ParentShape();
  auto& container = parent ? parent->MutableChildren() : shapes_;
  auto it = std::find(container.begin(), container.end(), shape);
  if (it == container.end()) return -1;
  int position = static_cast<int>(it - container.begin());
  container.erase(it);
  UnindexShape(*shape);
  shape->SetDeleted(true);
  return position;
}

void TavloPage::AddNewShape(const std::shared_ptr<TavloShape>& shape) {
  // The number comes first, so that the default name can carry it.
  GiveNumber(*shape);
  shape->SetNameQuietly("Sheet." + std::to_string(shape->Number()));
  AddShape(shape);
}

void TavloPage::AddShape(const std::shared_ptr<TavloShape>& shape, const std::shared_ptr<TavloShape>& parent) {
  Check("TavloPage.AddShape");
  Insert(shape, parent);
  auto app = Application();
  if (auto doc = Document()) doc->MarkChanged();
  if (!app) return;
  std::weak_ptr<TavloPage> self = Self();
  app->UndoManager().Record(
      [self, shape] {
        if (auto page = self.lock(); page && !shape->IsDeleted()) {
          page->UnglueShape(*shape);
          page->Remove(shape);
        }
      },
      [self, shape, parent] {
        auto page = self.lock();
        if (!page || !shape->IsDeleted()) return;
        page->Insert(shape, parent);
        if (auto app = page->Application()) app->Events().Fire([&](TavloEvents& e) { e.ShapeAdded(shape); });
      });
  app->Events().Fire([&](TavloEvents& e) { e.ShapeAdded(shape); });
}

void TavloPage::DeleteShapes(const std::vector<std::shared_ptr<TavloShape>>& shapes) {
  Check("TavloPage.DeleteShapes");
  auto app = Application();
  for (const auto& shape : shapes) {
    if (shape->IsDeleted()) continue;
    std::vector<GlueLink> links = UnglueShape(*shape);
    auto parent = shape->ParentShape();
    if (app)
      for (const auto& window : app->WindowList())
        if (auto selection = window->Selection(); selection->Contains(*shape)) selection->Remove(*shape);
    int position = Remove(shape);
    if (auto doc = Document()) doc->MarkChanged();
    if (!app) continue;
    std::weak_ptr<TavloPage> self = Self();
    app->UndoManager().Record(
        [self, shape, parent, position, links] {
          auto page = self.lock();
          if (!page || !shape->IsDeleted()) return;
          page->Insert(shape, parent, position);
          for (const GlueLink& link : links) page->AddGlueLink(link);
          if (auto app = page->Application()) app->Events().Fire([&](TavloEvents& e) { e.ShapeAdded(shape); });
        },
        [self, shape] {
          auto page = self.lock();
          if (!page || shape->IsDeleted()) return;
          page->UnglueShape(*shape);
          page->Remove(shape);
        });
  }
}

std::shared_ptr<TavloShape> TavloPage::FindByNumber(std::int32_t number) const {
  auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<TavloShape> TavloPage::FindByName(std::string_view name) const {
  return names_.Find(name, shapes_);
}

std::shared_ptr<TavloShape> TavloPage::FindByGuid(std::string_view guid) const {
  auto it = byGuid_.find(guid);
  if (it == byGuid_.end()) return nullptr;
  auto shape = it->second.lock();
  return shape && !shape->IsDeleted() ? shape : nullptr;
}

void TavloPage::NoteGuid(const std::shared_ptr<TavloShape>& shape) {
  std::string guid = shape->GuidText();
  if (!guid.empty()) byGuid_[guid] = shape;
}

void TavloPage::NoteRename(TavloShape& shape, const std::string& before) {
  // The page's own sheet and shapes taken off the page are not in the index.
  if (&shape == sheet_.get() || shape.IsDeleted()) return;
  names_.Renamed(shape, before);
}

// ---- glue

std::optional<Point> TavloPage::GluePoint(const GlueLink& link) const {
  auto target = link.target.lock();
  auto source = link.source.lock();
  if (!target || !source || target->IsDeleted() || source->IsDeleted()) return std::nullopt;
  Point local;
  if (link.targetRow) {
    if (link.targetRow->removed || link.targetRow->cells.size() < 2) return std::nullopt;
    local = Point{CellEvaluator::ToNumber(CellEvaluator::Value(*target, *link.targetRow, 0)),
                  CellEvaluator::ToNumber(CellEvaluator::Value(*target, *link.targetRow, 1))};
  } else {
    local = Point{target->CellNumber("LocPinX"), target->CellNumber("LocPinY")};
  }
  Point onPage = target->ToPage(local);
  if (link.sourceRow->section == kSectionObject) {
    auto group = source->ParentShape();
    return group ? group->FromPage(onPage) : onPage;
  }
  return source->FromPage(onPage);
}

void TavloPage::Glue(const std::shared_ptr<TavloShape>& source, const SheetRowPtr& sourceRow, int sourceColumn,
                     const std::shared_ptr<TavloShape>& target, const SheetRowPtr& targetRow) {
  Check("TavloCell.AttachTo");
  Unglue(*source, sourceRow, sourceColumn);
  GlueLink link;
  link.source = source;
  link.sourceRow = sourceRow;
  link.sourceColumn = sourceColumn;
  link.target = target;
  link.targetRow = targetRow;
  if (sourceRow->section == kSectionObject)
    link.ownPart = sourceColumn == 0 ? kPartBegin : kPartEnd;
  else
    link.ownPart = kPartRowBase + sourceRow->index;
  link.targetPart = targetRow ? kPartRowBase + targetRow->index : kPartWholeShape;
  KeepLink(link);
  if (auto app = Application()) {
    std::weak_ptr<TavloPage> self = Self();
    app->UndoManager().Record(
        [self, sourceRow, sourceColumn] {
          auto page = self.lock();
          if (!page) return;
          auto& links = page->glue_;
          links.erase(std::remove_if(links.begin(), links.end(),
                                     [&](const GlueLink& l) { return l.sourceRow == sourceRow && l.sourceColumn == sourceColumn; }),
                      links.end());
          page->glueOfStale_ = true;
        },
        [self, link] { if (auto page = self.lock()) page->KeepLink(link); });
  }
  std::optional<Point> point = GluePoint(link);
  if (!point) return;
  const std::string formula = GlueFormula(*target, targetRow);
  CellChangeBatch batch;
  batch.Write(source, CellLocation{sourceRow, sourceColumn}, formula, CellRule::kGlued, ole::Variant(point->x));
  batch.Write(source, CellLocation{sourceRow, sourceColumn + 1}, formula, CellRule::kGlued, ole::Variant(point->y));
  batch.Commit();
}

void TavloPage::KeepLink(GlueLink link) {
  glue_.push_back(std::move(link));
  if (glueOfStale_) return;
  const GlueLink& kept = glue_.back();
  for (const auto& end : {kept.source.lock(), kept.target.lock()})
    if (end) glueOf_[end.get()].push_back(glue_.size() - 1);
}

std::vector<std::size_t> TavloPage::GlueLinksOf(const std::vector<TavloShape*>& shapes) const {
  if (glueOfStale_) {
    glueOf_.clear();
    for (std::size_t i = 0; i < glue_.size(); ++i)
      for (const auto& end : {glue_[i].source.lock(), glue_[i].target.lock()})
        if (end) glueOf_[end.get()].push_back(i);
    glueOfStale_ = false;
  }
  std::vector<std::size_t> found;
  for (TavloShape* shape : shapes)
    shape->Walk([&](TavloShape& member) {
      if (auto it = glueOf_.find(&member); it != glueOf_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

void TavloPage::Unglue(TavloShape& source, const SheetRowPtr& row, int column) {
  // Only the source's own links can match: the others are not looked at.
  std::vector<std::size_t> candidates = GlueLinksOf({&source});
  for (std::size_t n = 0, erased = 0; n < candidates.size(); ++n) {
    auto it = glue_.begin() + static_cast<std::ptrdiff_t>(candidates[n] - erased);
    bool match = it->sourceRow == row && (it->sourceColumn == column || it->sourceColumn + 1 == column) &&
                 it->source.lock().get() == &source;
    if (!match) continue;
    GlueLink link = *it;
    glue_.erase(it);
    ++erased;
    glueOfStale_ = true;
    // The cells keep where they are, as plain numbers.
    for (int c : {link.sourceColumn, link.sourceColumn + 1}) {
      SheetCell& cell = row->cells[static_cast<std::size_t>(c)];
      if (cell.rule != CellRule::kGlued) continue;
      cell.formula = NumberText(CellEvaluator::ToNumber(cell.Glued()));
      cell.rule = CellRule::kFormula;
      cell.ClearGlued();
    }
    if (auto app = Application()) {
      std::weak_ptr<TavloPage> self = Self();
      app->UndoManager().Record(
          [self, link] {
            auto page = self.lock();
            if (!page) return;
            page->KeepLink(link);
            for (int c : {link.sourceColumn, link.sourceColumn + 1}) {
              SheetCell& cell = link.sourceRow->cells[static_cast<std::size_t>(c)];
              const ole::Variant* held = cell.formula.ConstantValue();
              cell.SetGlued(ole::Variant(CellEvaluator::ToNumber(held ? *held : ole::Variant())));
            }
          },
          [self, link] {
            auto page = self.lock();
            if (auto source = link.source.lock(); page && source) page->Unglue(*source, link.sourceRow, link.sourceColumn);
          });
    }
  }
}

std::vector<GlueLink> TavloPage::UnglueShape(TavloShape& shape) {
  std::vector<TavloShape*> members;
  shape.Walk([&](TavloShape& s) { members.push_back(&s); });
  auto involved = [&](const std::weak_ptr<TavloShape>& w) {
    auto s = w.lock();
    return s && std::find(members.begin(), members.end(), s.get()) != members.end();
  };
  std::vector<GlueLink> removed;
  for (auto it = glue_.begin(); it != glue_.end();) {
    if (!involved(it->source) && !involved(it->target)) {
      ++it;
      continue;
    }
    removed.push_back(*it);
    for (int c : {it->sourceColumn, it->sourceColumn + 1}) {
      SheetCell& cell = it->sourceRow->cells[static_cast<std::size_t>(c)];
      cell.formula = NumberText(CellEvaluator::ToNumber(cell.Glued()));
      cell.rule = CellRule::kFormula;
      cell.ClearGlued();
    }
    it = glue_.erase(it);
    glueOfStale_ = true;
  }
  return removed;
}

// ---- placing shapes

std::shared_ptr<TavloShape> TavloPage::CopyForPlace(const ole::DispatchPtr& masterOrShape,
                                                    std::shared_ptr<TavloMaster>& master) {
  master = std::dynamic_pointer_cast<TavloMaster>(masterOrShape);
  if (!master) {
    auto shape = std::dynamic_pointer_cast<TavloShape>(masterOrShape);
    if (!shape) ole::Raise(ole::rt::kTypeMismatch, "TavloPage.Place", "Place takes a master or a shape.");
    shape->Check("TavloPage.Place");
    return shape->Copy();
  }
  master->Check("TavloPage.Place");
  const auto& shapes = master->Drawing()->TopShapes();
  if (shapes.empty()) ole::Raise(kErrorMasterMissing, "TavloPage.Place", "The master has no shapes.");
  if (shapes.size() == 1) return shapes.front()->Copy();
  // Several shapes drop as one group framed around them.
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  for (const auto& s : shapes) {
    ShapeFrame frame = s->Frame();
    double w = s->CellNumber("Width"), h = s->IsOneDimensional() ? 0 : s->CellNumber("Height");
    for (Point p : {Point{0, 0}, Point{w, 0}, Point{w, h}, Point{0, h}}) {
      Point q = frame.ToParent(p);
      left = std::min(left, q.x), right = std::max(right, q.x), bottom = std::min(bottom, q.y), top = std::max(top, q.y);
    }
  }
  auto group = std::make_shared<TavloShape>(TavloShape::kTypeGroup, kSheetShape);
  group->SetFormulaQuietly("Width", NumberText(right - left));
  group->SetFormulaQuietly("Height", NumberText(top - bottom));
  group->SetFormulaQuietly("PinX", NumberText((left + right) / 2));
  group->SetFormulaQuietly("PinY", NumberText((bottom + top) / 2));
  for (const auto& s : shapes) {
    auto copy = s->Copy();
    copy->MoveQuietly(copy->CellNumber("PinX") - left, copy->CellNumber("PinY") - bottom);
    group->MutableChildren().push_back(copy);
  }
  return group;
}

std::shared_ptr<TavloShape> TavloPage::Place(const ole::DispatchPtr& masterOrShape, double x, double y) {
  Check("TavloPage.Place");
  std::shared_ptr<TavloMaster> master;
  auto copy = CopyForPlace(masterOrShape, master);
  auto doc = Document();
  if (master && doc) {
    std::shared_ptr<TavloMaster> own = master->Document() == doc ? master : doc->MasterNamed(master->Name());
    if (!own) {
      own = master->CopyInto(doc);
      doc->AddMaster(own);
    }
    copy->SetMaster(own);
  }
  copy->MoveQuietly(x, y);
  copy->LayMembersAlongEnds();
  // The name is the master's, or carries the number when another shape has
  // it; the copy is put on the page once, named.
  std::string base = master ? master->Name() : copy->Name();
  GiveNumber(*copy);
  if (base.empty() || ole::StartsWithNoCase(base, "Sheet.") || FindByName(base))
    base = (base.empty() || ole::StartsWithNoCase(base, "Sheet.") ? std::string("Sheet") : base) + "." +
           std::to_string(copy->Number());
  copy->SetNameQuietly(base);
  AddShape(copy);
  SelectPlaced({copy});
  return copy;
}

void TavloPage::SelectPlaced(const std::vector<std::shared_ptr<TavloShape>>& shapes) {
  auto app = Application();
  if (!app) return;
  std::shared_ptr<TavloWindow> window;
  if (auto active = app->ActiveWindow(); active && active->Page().get() == this) window = active;
  for (const auto& w : app->WindowList())
    if (!window && w->Page().get() == this) window = w;
  if (!window) return;
  window->Selection()->Set(shapes);
  app->Events().Fire([&](TavloEvents& e) { e.SelectionChanged(window); });
  // The event names the shapes this placement added, apart from the
  // window's selection, which the next placement changes before anyone
  // served this one (placements by a script come one after the other).
  auto added = std::make_shared<TavloSelection>(window->Page(), window);
  added->Set(shapes);
  app->Events().Fire([&](TavloEvents& e) { e.SelectionAdded(added); });
}

void TavloPage::Paste() {
  Check("TavloPage.Paste");
  auto app = Application();
  if (!app || app->Clipboard().empty()) return;
  std::vector<std::shared_ptr<TavloShape>> originals = app->Clipboard(), copies;
  for (const auto& original : originals) {
    auto copy = original->Copy();
    copy->SetGuidQuietly(original->GuidText());
    copies.push_back(copy);
    Insert(copy, nullptr);
    Remove(copy);
  }
  auto copyOf = [&](const std::shared_ptr<TavloShape>& s) -> std::shared_ptr<TavloShape> {
    for (std::size_t i = 0; i < originals.size(); ++i)
      if (originals[i] == s) return copies[i];
    return nullptr;
  };
  for (const auto& copy : copies) AddShape(copy);
  for (const GlueLink& link : app->ClipboardGlue()) {
    auto source = copyOf(link.source.lock()), target = copyOf(link.target.lock());
    if (!source || !target) continue;
    GlueLink moved = link;
    moved.source = source;
    moved.target = target;
    moved.sourceRow = source->Sheet().Row(link.sourceRow->section, link.sourceRow->index);
    moved.targetRow = link.targetRow ? target->Sheet().Row(link.targetRow->section, link.targetRow->index) : nullptr;
    // The copies have numbers of this page: the glued cells name the copy
    // they are glued to now.
    const std::string formula = GlueFormula(*target, moved.targetRow);
    for (int c : {moved.sourceColumn, moved.sourceColumn + 1}) {
      SheetCell& cell = moved.sourceRow->cells[static_cast<std::size_t>(c)];
      cell.SetGlued(ole::Variant(CellEvaluator::ToNumber(CellEvaluator::Value(*source, *moved.sourceRow, c))));
      cell.formula = formula;
      cell.rule = CellRule::kGlued;
    }
    KeepLink(moved);
  }
  app->Clipboard().clear();
  app->ClipboardGlue().clear();
  SelectPlaced(copies);
}

std::shared_ptr<TavloWindow> TavloPage::ShowInWindow() {
  Check("TavloPage.ShowInWindow");
  auto app = Application();
  if (!app) ole::Raise(kErrorInvalidState, "TavloPage.ShowInWindow", "The page is not open in the host.");
  bool master = Master() != nullptr;
  auto window = TavloWindow::Create(app, TavloWindow::kTypeDrawing,
                                    master ? TavloWindow::kSubTypeMaster : TavloWindow::kSubTypeDrawing, Document(), Self());
  app->AddWindow(window);
  return window;
}

std::shared_ptr<TavloSelection> TavloPage::ShapesNearPoint(double x, double y, std::int32_t relation, double tolerance,
                                                           std::int32_t flags) {
  Check("TavloPage.ShapesNearPoint");
  if (auto app = Application())
    app->CallLog().Call("TavloPage.ShapesNearPoint",
                        std::to_string(relation) + ", " + NumberText(tolerance) + ", " + std::to_string(flags));
  std::vector<std::shared_ptr<TavloShape>> near;
  for (const auto& shape : shapes_)
    if (shape->TestPoint(x, y, tolerance)) near.push_back(shape);
  auto found = std::make_shared<TavloSelection>(Self(), std::weak_ptr<TavloWindow>());
  found->Set(std::move(near));
  return found;
}

std::shared_ptr<TavloShape> TavloPage::InsertControl(const std::string& progId, std::int32_t flags) {
  Check("TavloPage.InsertControl");
  if (auto app = Application()) app->CallLog().Call("TavloPage.InsertControl", "\"" + progId + "\", " + std::to_string(flags));
  ole::DispatchPtr control = ole::CreateObject(progId);
  auto shape = std::make_shared<TavloShape>(TavloShape::kTypeShape, kSheetShape);
  shape->SetFormulaQuietly("Width", "1.5 in");
  shape->SetFormulaQuietly("Height", "0.25 in");
  shape->SetObject(std::move(control));
  AddNewShape(shape);
  if (auto app = Application()) app->ControlPlaced(shape);
  return shape;
}

std::shared_ptr<TavloShape> TavloPage::DrawRectangle(double x1, double y1, double x2, double y2) {
  Check("TavloPage.DrawRectangle");
  auto shape = std::make_shared<TavloShape>(TavloShape::kTypeShape, kSheetShape);
  shape->SetFormulaQuietly("Width", NumberText(std::fabs(x2 - x1)));
  shape->SetFormulaQuietly("Height", NumberText(std::fabs(y2 - y1)));
  shape->SetFormulaQuietly("PinX", NumberText((x1 + x2) / 2));
  shape->SetFormulaQuietly("PinY", NumberText((y1 + y2) / 2));
  AddNewShape(shape);
  return shape;
}

std::shared_ptr<TavloShape> TavloPage::DrawLine(double x1, double y1, double x2, double y2) {
  Check("TavloPage.DrawLine");
  auto shape = std::make_shared<TavloShape>(TavloShape::kTypeShape, kSheetShape);
  MakeOneD(*shape);
  shape->SetFormulaQuietly("BeginX", NumberText(x1));
  shape->SetFormulaQuietly("BeginY", NumberText(y1));
  shape->SetFormulaQuietly("EndX", NumberText(x2));
  shape->SetFormulaQuietly("EndY", NumberText(y2));
  AddNewShape(shape);
  return shape;
}

std::shared_ptr<TavloShape> TavloPage::Group(const std::vector<std::shared_ptr<TavloShape>>& members) {
  Check("TavloSelection.MakeGroup");
  if (members.empty()) ole::Raise(kErrorInvalidState, "TavloSelection.MakeGroup", "Nothing is selected.");
  auto parent = members.front()->ParentShape();
  for (const auto& m : members)
    if (m->ParentShape() != parent || m->Page().get() != this)
      ole::Raise(kErrorInvalidState, "TavloSelection.MakeGroup", "The shapes do not lie in one group or page.");
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  for (const auto& m : members) {
    ShapeFrame frame = m->Frame();
    ShapeOutline::Of(*m, [&](Point p) {
      Point q = frame.ToParent(p);
      left = std::min(left, q.x), right = std::max(right, q.x), bottom = std::min(bottom, q.y), top = std::max(top, q.y);
      return q;
    });
  }
  auto group = std::make_shared<TavloShape>(TavloShape::kTypeGroup, kSheetShape);
  group->SetFormulaQuietly("Width", NumberText(right - left));
  group->SetFormulaQuietly("Height", NumberText(top - bottom));
  group->SetFormulaQuietly("PinX", NumberText((left + right) / 2));
  group->SetFormulaQuietly("PinY", NumberText((bottom + top) / 2));
  group->SetFormulaQuietly("ResizeMode", "1");
  auto app = Application();
  if (app) app->UndoManager().Suspend();
  for (const auto& m : members) {
    m->MoveQuietly(m->CellNumber("PinX") - left, m->CellNumber("PinY") - bottom);
    Remove(m);
    group->MutableChildren().push_back(m);
  }
  Insert(group, parent);
  group->SetNameQuietly("Sheet." + std::to_string(group->Number()));
  if (app) app->UndoManager().Resume();
  if (auto doc = Document()) doc->MarkChanged();
  if (app)
    for (const auto& m : members) app->Events().Fire([&](TavloEvents& e) { e.ShapeParentChanged(m); });
  return group;
}

std::vector<std::shared_ptr<TavloShape>> TavloPage::Ungroup(const std::shared_ptr<TavloShape>& group) {
  Check("TavloSelection.BreakGroup");
  if (group->Type() != TavloShape::kTypeGroup || group->Page().get() != this)
    ole::Raise(kErrorInvalidState, "TavloSelection.BreakGroup", "The shape is not a group.");
  ShapeFrame frame = group->Frame();
  auto parent = group->ParentShape();
  std::vector<std::shared_ptr<TavloShape>> members = group->Children();
  auto app = Application();
  if (app) app->UndoManager().Suspend();
  UnglueShape(*group);
  for (const auto& m : members) {
    if (m->IsOneDimensional()) {
      Point b = frame.ToParent(Point{m->CellNumber("BeginX"), m->CellNumber("BeginY")});
      Point e = frame.ToParent(Point{m->CellNumber("EndX"), m->CellNumber("EndY")});
      m->SetFormulaQuietly("BeginX", NumberText(b.x));
      m->SetFormulaQuietly("BeginY", NumberText(b.y));
      m->SetFormulaQuietly("EndX", NumberText(e.x));
      m->SetFormulaQuietly("EndY", NumberText(e.y));
    } else {
      Point pin = frame.ToParent(Point{m->CellNumber("PinX"), m->CellNumber("PinY")});
      m->SetFormulaQuietly("PinX", NumberText(pin.x));
      m->SetFormulaQuietly("PinY", NumberText(pin.y));
      m->SetFormulaQuietly("Angle", NumberText(m->CellNumber("Angle") + frame.angle));
    }
  }
  Remove(group);  // with its members, which come back one by one
  group->MutableChildren().clear();
  for (const auto& m : members) Insert(m, parent);
  if (app) app->UndoManager().Resume();
  if (auto doc = Document()) doc->MarkChanged();
  if (app)
    for (const auto& m : members) app->Events().Fire([&](TavloEvents& e) { e.ShapeParentChanged(m); });
  return members;
}

void TavloPage::Delete() {
  Check("TavloPage.Delete");
  auto doc = Document();
  if (!doc || Master()) ole::Raise(kErrorInvalidState, "TavloPage.Delete", "This page cannot be deleted.");
  auto self = Self();
  if (auto app = Application()) app->Events().Fire([&](TavloEvents& e) { e.BeforePageDelete(self); });
  doc->RemovePage(self);
}

void TavloPage::Close() {
  closed_ = true;
}

// ---- the members as a script or a late-bound caller reaches them
void TavloPage::BuildDispatchTable(ole::DispatchTable<TavloPage>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using P = TavloPage;
  t.Property("Number", [](P& p, A) { return V(p.Number()); });
  t.Property("Index", [](P& p, A) { return V(p.Number()); });
  t.Property("Name", [](P& p, A) { return V(p.Name()); }, [](P& p, A, const V& v) { p.SetName(v.ToText()); });
  t.Property("Shapes", [](P& p, A) { return ObjectResult(p.Shapes()); });
  t.Method("ExportSVG", [](P& p, A a) {
    ole::RequireArgs(a, 1);
    PageSvg::Write(p, a[0].ToString());
    return V();
  });
  t.Property("Layers", [](P& p, A) { return ObjectResult(p.Layers()); });
  t.Property("OwnSheet", [](P& p, A) { return ObjectResult(p.OwnSheet()); });
  t.Property("Document", [](P& p, A) { return ObjectResult(p.Document()); });
  t.Property("BackdropPage", [](P& p, A) { return ObjectResult(p.BackdropPage()); });
  t.Method("SetBackdropPage", [](P& p, A a) { p.SetBackdropPage(TextArg(a, 0)); return V(); });
  t.Property("IsBackdrop", [](P& p, A) { return V(p.IsBackdrop()); },
             [](P& p, A, const V& v) { p.SetIsBackdrop(v.ToBool()); });
  t.Method("Place", [](P& p, A a) {
    ole::RequireArgs(a, 3);
    return ObjectResult(p.Place(ole::RequireObject(a[0].ToObject()), a[1].ToDouble(), a[2].ToDouble()));
  });
  t.Method("Paste", [](P& p, A) { p.Paste(); return V(); });
  t.Method("ShowInWindow", [](P& p, A) { return ObjectResult(p.ShowInWindow()); });
  t.Method("ShapesNearPoint", [](P& p, A a) {
    return ObjectResult(p.ShapesNearPoint(NumberArg(a, 0), NumberArg(a, 1), IntArg(a, 2), NumberArg(a, 3), IntArg(a, 4)));
  });
  t.Method("InsertControl", [](P& p, A a) { return ObjectResult(p.InsertControl(TextArg(a, 0), IntArg(a, 1))); });
  t.Method("DrawRectangle", [](P& p, A a) {
    return ObjectResult(p.DrawRectangle(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2), NumberArg(a, 3)));
  });
  t.Method("DrawLine", [](P& p, A a) {
    return ObjectResult(p.DrawLine(NumberArg(a, 0), NumberArg(a, 1), NumberArg(a, 2), NumberArg(a, 3)));
  });
  t.Method("Delete", [](P& p, A) { p.Delete(); return V(); });
}

}  // namespace tavlo
