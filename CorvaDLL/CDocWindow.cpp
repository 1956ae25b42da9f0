/*
 * Keeps the selection of one host window analysed, so that questions about selected shapes are
 * answered from stored tables. Attaching a window, changing its selection and closing it all lead
 * to AnalyzeSelection, which empties the results and rebuilds them: the top-level shapes, those
 * among them whose data string yields a shape type, and these again together with typed shapes
 * found inside plain groups. The counts and lists read whichever of the last two tables the member
 * option selects at the moment of the call. IsParentSelected instead climbs the live page of the
 * host.
 */
#include "CDocWindow.h"

#include <string>

#include "ICoreProject.h"
#include "ShapeParser.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr std::int16_t kShapeTypeNone = 0;
constexpr std::int16_t kShapeTypeProcess = 1;
constexpr std::int16_t kShapeTypeProxy = 2;
constexpr std::int32_t kItemModeTopLevel = 256;

// The type the database's parser reads from the shape's data string. The
// system's last string with a type is remembered in its context (see
// CorvaContext::LastShapeType); a string of no type is parsed each time, so
// that a malformed one is reported each time. A window kept past its system
// parses every string.
std::int16_t ShapeTypeOf(const CorvaContextRef& context, const std::string& data3) {
  const CorvaContextPtr live = context.lock();
  // The type test keeps a stale string from matching. An untyped string resets the type but leaves
  // the text: after "A" gave type 1 and "B" none, "A" is still stored, yet the next "A" is parsed
  // again.
  if (live && live->LastShapeType.type != kShapeTypeNone && data3 == live->LastShapeType.data3)
    return live->LastShapeType.type;
  ShapeParser parser;
  parser.SetData3(data3);
  const std::int16_t type = parser.ShapeType();
  // Reached only when the parser did not raise, so a malformed string leaves the remembered pair
  // as it was.
  if (live) {
    if (type != kShapeTypeNone) live->LastShapeType.data3 = data3;
    live->LastShapeType.type = type;
  }
  return type;
}

bool IsGroup(const tavlo::TavloShape& shape) { return shape.Type() == tavlo::TavloShape::kTypeGroup; }

}  // namespace

// Both tables must change together, because ForEachKSShape pairs them by position and not by key.
void CDocWindow::Analysis::Record(const std::string& guid, const std::string& data3Text) {
  guids.Set(ole::Variant(guid), ole::Variant(guid));
  data3.Set(ole::Variant(guid), ole::Variant(data3Text));
}

void CDocWindow::Analysis::Clear() {
  guids.RemoveAll();
  data3.RemoveAll();
}

// Follows the member option at once, without a new analysis. One selected plain group holding
// three typed shapes gives SelectionCount 1, and here 0 with the option off or 3 with it on.
std::int32_t CDocWindow::KSSelectionCount() const { return Chosen().guids.Count(); }

ole::SafeArray CDocWindow::ListOf(const ole::Dictionary& table) {
  // An empty table gives the bounds 0 to -1, which is the empty array.
  ole::SafeArray list = ole::SafeArray::Vector(0, table.Count() - 1, ole::vtString);
  std::int32_t i = 0;
  for (const auto& entry : table) list.Set(i++, entry.item);
  return list;
}

ole::SafeArray CDocWindow::KSGUIDList() const { return ListOf(Chosen().guids); }
ole::SafeArray CDocWindow::KSData3List() const { return ListOf(Chosen().data3); }

// The walk holds iterators into the tables, so `visit` must not set off a new analysis of this
// window.
void CDocWindow::ForEachKSShape(
    const std::function<void(const ole::Variant&, const ole::Variant&)>& visit) const {
  const Analysis& chosen = Chosen();
  auto data3 = chosen.data3.begin();
  for (const auto& guid : chosen.guids) {
    if (data3 == chosen.data3.end()) return;
    visit(guid.item, data3->item);
    ++data3;
  }
}

// Knows only the items analysed at the top level; a member of a selected group answers false.
bool CDocWindow::IsSelected(const std::string& guid) const { return selected_.Exists(ole::Variant(guid)); }

// The shape's own selection does not count, only that of its parents. For a shape in group B
// inside a selected group A, the climb tests B, then A, and answers true.
bool CDocWindow::IsParentSelected(const std::string& guid) const {
  const auto page = Require(Require(window_)->Page());
  std::shared_ptr<tavlo::TavloShape> shape = Require(page->Shapes()->Item(ole::Variant("*" + guid)));
  for (;;) {
    const std::shared_ptr<tavlo::TavloShape> parent = Require(shape->Parent());
    if (parent->Number() == 0) return false;  // the page sheet
    if (IsSelected(parent->Guid(true))) return true;
    shape = parent;
  }
}

void CDocWindow::zf_Initialize(const std::shared_ptr<tavlo::TavloWindow>& window, std::int32_t docType) {
  window_ = window;
  // Must be set before the analysis, which reads the selection from this member and not from the
  // window.
  selection_ = window->Selection();
  AnalyzeSelection(nullptr);
  hWnd_ = window->Handle();
  // A datasheet in run mode is named after the datasheet it shows, when the
  // project keeps a navigation record for the window.
  const ole::DispatchPtr record = docType == pidDocTypeDatasheetRunMode
                                      ? Require(ContextOf(context_).Project)->GetNavBarData(std::to_string(hWnd_))
                                      : nullptr;
  name_ = record ? ole::GetProperty(record, "DSName").ToString()
                 : winsys::FileSystem().GetBaseName(window->Document()->FilePath());
  windowState_ = KSDocWinStateActive;
  docType_ = docType;
  // Only this flag is reset; a choice made through SetListUnselectedMembers outlasts a new
  // initialisation.
  dsWinVisible_ = false;
}

void CDocWindow::zf_SetSelection(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  selection_ = selection;
  AnalyzeSelection(nullptr);
}

void CDocWindow::zf_SetWindowState(std::int32_t state) {
  windowState_ = state;
  if (state != KSDocWinStateClosed) return;
  window_.reset();
  selection_.reset();
  // With the selection gone this only empties the results, so a closed window reports zero shapes
  // while its name, ID and handle stay readable.
  AnalyzeSelection(nullptr);
}

// Everything is emptied before the host is asked, so an exception halfway leaves a partial new
// result and nothing of the previous selection. The supplemental shape is added last and left out
// of itemCount_: two selected items plus a different supplemental shape give itemCount_ 2 and
// SelectionCount 3.
void CDocWindow::AnalyzeSelection(const std::shared_ptr<tavlo::TavloShape>& supplementalShape) {
  selected_.RemoveAll();
  selectionShapes_.Clear();
  withMembers_.Clear();
  primaryGuid_.clear();
  logDetail_.clear();
  itemCount_ = 0;
  AnalyzeSelectionShapes();
  if (supplementalShape) (void)AnalyzeShape(supplementalShape);  // never the primary shape
  LogItem(KSLogTypeWaypoint, "Shapes Analyzed in AppContext", logDetail_);
}

void CDocWindow::AnalyzeSelectionShapes() {
  if (!selection_) return;
  // Items 1 to Count, groups as single items: the mode the analysis reads in.
  // The items are taken once: the selection lists them anew on every
  // Item, which made a large selection cost its size squared.
  selection_->ItemMode = kItemModeTopLevel;
  const std::vector<std::shared_ptr<tavlo::TavloShape>> items = selection_->Shapes();
  itemCount_ = static_cast<std::int32_t>(items.size());
  if (itemCount_ == 0) logDetail_ = "No Selection";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string candidate = AnalyzeShape(items[i]);
    // Only a process or proxy shape in first place is the primary one.
    if (i == 0 && !candidate.empty()) primaryGuid_ = candidate;
  }
}

std::string CDocWindow::AnalyzeShape(const std::shared_ptr<tavlo::TavloShape>& shape) {
  const std::string guid = shape->Guid(true);
  // Entered before the type is known, so plain shapes count as selected too.
  selected_.Set(ole::Variant(guid), ole::Variant(guid));
  const std::string& data3 = shape->Data3();
  const std::int16_t type = ShapeTypeOf(context_, data3);
  if (type == kShapeTypeNone) {
    // Only an untyped group is opened; a typed one stands for its members, which are not listed.
    if (IsGroup(*shape)) AnalyzeGroupMembers(shape->SubShapes());
    return {};
  }
  selectionShapes_.Record(guid, data3);
  withMembers_.Record(guid, data3);
  // Other types are recorded as well, but the empty answer keeps them from becoming the primary
  // shape.
  return type == kShapeTypeProcess || type == kShapeTypeProxy ? guid : std::string();
}

// Writes to withMembers_ alone, so members found here are not reported by IsSelected. A plain
// group holding typed P and a plain subgroup with typed Q records P and Q; a typed subgroup is
// recorded itself and not opened.
void CDocWindow::AnalyzeGroupMembers(const std::shared_ptr<tavlo::TavloShapes>& shapes) {
  const std::int32_t count = shapes->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::shared_ptr<tavlo::TavloShape> member = shapes->Item(ole::Variant(i));
    const std::string guid = member->Guid(true);
    const std::string& data3 = member->Data3();
    if (ShapeTypeOf(context_, data3) != kShapeTypeNone) {
      withMembers_.Record(guid, data3);
    } else if (IsGroup(*member)) {
      AnalyzeGroupMembers(member->SubShapes());
    }
  }
}

void CDocWindow::BuildDispatchTable(ole::DispatchTable<CDocWindow>& t) {
  using ole::Variant;
  // Setting ListUnselectedMembers by this route also decides what later calls of KSSelectionCount,
  // KSGUIDList and KSData3List return.
  t.Property("ID", [](CDocWindow& self, auto) { return Variant(self.ID()); })
      .Property("Name", [](CDocWindow& self, auto) { return Variant(self.Name()); })
      .Property("HWnd", [](CDocWindow& self, auto) { return Variant(self.HWnd()); })
      .Property("KSDocType", [](CDocWindow& self, auto) { return Variant(self.KSDocType()); })
      .Property("WindowState", [](CDocWindow& self, auto) { return Variant(self.WindowState()); })
      .Property("TavloWindow", [](CDocWindow& self, auto) { return Variant(ole::DispatchPtr(self.TavloWindow())); })
      .Property("TavloSelection", [](CDocWindow& self, auto) { return Variant(ole::DispatchPtr(self.TavloSelection())); })
      .Property(
          "DSWinVisible", [](CDocWindow& self, auto) { return Variant(self.DSWinVisible()); },
          [](CDocWindow& self, auto, const Variant& v) { self.SetDSWinVisible(v.ToBool()); })
      .Property(
          "ListUnselectedMembers", [](CDocWindow& self, auto) { return Variant(self.ListUnselectedMembers()); },
          [](CDocWindow& self, auto, const Variant& v) { self.SetListUnselectedMembers(v.ToBool()); })
      .Property("SelectionCount", [](CDocWindow& self, auto) { return Variant(self.SelectionCount()); })
      .Method("KSSelectionCount", [](CDocWindow& self, auto) { return Variant(self.KSSelectionCount()); })
      .Method("KSPrimaryGUID", [](CDocWindow& self, auto) { return Variant(self.KSPrimaryGUID()); })
      .Method("KSGUIDList", [](CDocWindow& self, auto) { return Variant(self.KSGUIDList()); })
      .Method("KSData3List", [](CDocWindow& self, auto) { return Variant(self.KSData3List()); })
      .Method("IsSelected",
              [](CDocWindow& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                return Variant(self.IsSelected(a[0].ToString()));
              })
      .Method("IsParentSelected", [](CDocWindow& self, std::span<Variant> a) {
        ole::RequireArgs(a, 1);
        return Variant(self.IsParentSelected(a[0].ToString()));
      });
}

}  // namespace corva
