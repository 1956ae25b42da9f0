/*
 * Ties a document, a page and a selection to a native window and exposes them to automation.
 * Create and CreateAnchored set up the links first and ask for the native window last. Check makes
 * the guarded members raise once the window is closed. Selection changes go into one shared
 * TavloSelection and are then announced to the application's event sinks. Close notifies the
 * sinks, closes the sub-windows, destroys the native window and finally takes the window off the
 * list that holds it.
 */
#include "Tavlo/TavloWindow.h"

#include <algorithm>

#include "Forms/Windowing/WindowManager.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindows.h"

namespace tavlo {

// Not enough by itself: the selection and the native window need a shared pointer to this object,
// which exists only after construction, so Create and CreateAnchored supply them.
TavloWindow::TavloWindow(WindowType type, std::int32_t subType) : type_(type), subType_(subType) {}

TavloWindow::~TavloWindow() {
  // Covers a window released without Close; after Close the native window is already destroyed and
  // must not be destroyed twice.
  if (!closed_) TavloNativeWindows::Destroy(native_);
}

std::shared_ptr<TavloWindow> TavloWindow::Create(const std::shared_ptr<TavloApplication>& app, WindowType type,
                                                 std::int32_t subType, const std::shared_ptr<TavloDocument>& doc,
                                                 const std::shared_ptr<TavloPage>& page) {
  auto window = std::make_shared<TavloWindow>(type, subType);
  window->app_ = app;
  window->doc_ = doc;
  window->page_ = page;
  window->selection_ = std::make_shared<TavloSelection>(page, window);
  if (doc) window->caption_ = doc->Name();
  // Comes after the caption is set, because the native window is created with it.
  window->native_ = app->NativeWindows().CreateDocumentWindow(window, window->caption_);
  return window;
}

std::shared_ptr<TavloWindow> TavloWindow::CreateAnchored(const std::shared_ptr<TavloApplication>& app,
                                                         const std::shared_ptr<TavloWindow>& owner,
                                                         const std::string& caption, std::int32_t flags,
                                                         std::int32_t subType, std::int32_t left, std::int32_t top,
                                                         std::int32_t width, std::int32_t height) {
  auto window = std::make_shared<TavloWindow>(kTypeAnchored, subType);
  window->app_ = app;
  window->owner_ = owner;
  // An anchored window takes its document from its owner and has none without one. Its page stays
  // unset, and its selection starts with a null page.
  window->doc_ = owner ? owner->doc_ : std::weak_ptr<TavloDocument>();
  window->selection_ = std::make_shared<TavloSelection>(std::shared_ptr<TavloPage>(), window);
  window->caption_ = caption;
  window->flags_ = flags;
  window->SetWindowRect(left, top, width, height);
  // The stored rectangle holds width and height, the native one right and bottom edges: left 10,
  // top 20, width 300, height 200 becomes 10, 20, 310, 220.
  window->native_ = app->NativeWindows().CreateAnchoredWindow(
      window, owner ? owner->Handle() : 0, caption, forms::Rect{left, top, left + width, top + height});
  return window;
}

// Callers may keep a pointer to a closed window, so members that need a live one call this first
// and pass their own name for the error.
void TavloWindow::Check(std::string_view member) const {
  if (closed_) ole::Raise(kErrorDeleted, member, "The window was closed.");
}

void TavloWindow::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // The stored caption changes in any case; the native title follows only while a window manager
  // exists and the window is open.
  if (auto* wm = TavloNativeWindows::Manager(); wm && !closed_) wm->SetWindowText(native_.frame, caption_);
}

void TavloWindow::SetVisible(bool visible) {
  visible_ = visible;
  // SW_SHOWNOACTIVATE makes the window visible without taking the activation from the current one.
  if (auto* wm = TavloNativeWindows::Manager(); wm && !closed_)
    wm->ShowWindow(native_.frame, visible ? forms::SW_SHOWNOACTIVATE : forms::SW_HIDE);
}

void TavloWindow::ShowPage(std::string_view name) {
  Check("TavloWindow.ShowPage");
  auto doc = Document();
  // Names are compared without regard to case, and the first match wins. A window without a
  // document ends in the same "not found" error as an unknown name.
  if (doc)
    for (const auto& page : doc->PageList())
      if (ole::EqualsNoCase(page->Name(), name)) {
        ShowPage(page);
        return;
      }
  ole::Raise(kErrorNotFound, "TavloWindow.ShowPage", "There is no page \"" + std::string(name) + "\".");
}

void TavloWindow::ShowPage(const std::shared_ptr<TavloPage>& page) {
  // Showing the current page again returns here and so keeps the selection; only a real change of
  // page empties it.
  if (page_.lock() == page) return;
  page_ = page;
  selection_->SetPage(page);
  selection_->Clear();
}

void TavloWindow::Activate() {
  Check("TavloWindow.Activate");
  if (auto app = Application()) app->Activate(Self());
}

// A second Close raises through Check instead of being ignored.
void TavloWindow::Close() {
  Check("TavloWindow.Close");
  auto app = Application();
  // Keeps the object alive to the end of the method, even when the owner's or the application's
  // list held the last other reference.
  auto self = Self();
  if (app) {
    app->CallLog().Call("TavloWindow.Close", "\"" + caption_ + "\"");
    // Sent while closed_ is still false, so handlers can call the guarded members of the window.
    app->Events().Fire([&](TavloEvents& e) { e.BeforeWindowClosed(self); });
  }
  // Runs over a copy, because each sub-window's Close removes it from the owner's subWindows_,
  // which would invalidate the loop's iterators. The IsClosed test skips one that was closed
  // meanwhile, for example by an event handler.
  for (const auto& sub : std::vector<std::shared_ptr<TavloWindow>>(subWindows_))
    if (!sub->IsClosed()) sub->Close();
  // A document that stays open without its window still saves the stencils it had docked.
  if (auto doc = Document(); doc && !Owner() && subType_ == kSubTypeDrawing) doc->SavedDockedStencils() = docked_;
  // Set before the native window is destroyed, so from here on SetCaption and SetVisible no longer
  // reach for native_.
  closed_ = true;
  TavloNativeWindows::Destroy(native_);
  // An owned window is listed by its owner, a top-level one by the application; it leaves only the
  // list that applies.
  if (auto owner = Owner()) {
    auto& list = owner->subWindows_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
  } else if (app) {
    app->RemoveWindow(self);
  }
}

// Asks the sinks for permission first and returns false if one objects. Close does not ask, so a
// direct call to it cannot be refused this way.
bool TavloWindow::UserClose() {
  Check("TavloWindow.UserClose");
  auto self = Self();
  if (auto app = Application(); app && app->Events().Query([&](TavloEvents& e) { return e.QueryCancelWindowClose(self); }))
    return false;
  Close();
  return true;
}

std::shared_ptr<TavloSelection> TavloWindow::Selection() { return selection_; }

void TavloWindow::SelectAll() {
  Check("TavloWindow.SelectAll");
  auto page = Page();
  // Takes the page's top shapes; without a page the selection becomes empty, and SelectionChanged
  // is fired all the same.
  selection_->Set(page ? page->TopShapes() : std::vector<std::shared_ptr<TavloShape>>());
  auto self = Self();
  if (auto app = Application()) app->Events().Fire([&](TavloEvents& e) { e.SelectionChanged(self); });
}

void TavloWindow::ClearSelection() {
  Check("TavloWindow.ClearSelection");
  // Not compared with the earlier state, so clearing an empty selection also fires
  // SelectionChanged.
  selection_->Set({});
  auto self = Self();
  if (auto app = Application()) app->Events().Fire([&](TavloEvents& e) { e.SelectionChanged(self); });
}

void TavloWindow::SelectShape(const std::shared_ptr<TavloShape>& shape, std::int32_t flags) {
  Check("TavloWindow.SelectShape");
  if (!shape) ole::Raise(ole::rt::kObjectRequired, "TavloWindow.SelectShape");
  shape->Check("TavloWindow.SelectShape");
  auto app = Application();
  if (app) app->CallLog().Call("TavloWindow.SelectShape", std::to_string(flags));
  // Checked before the selection is touched, so a shape from another page leaves it unchanged.
  if (shape->Page() != Page())
    ole::Raise(ole::rt::kInvalidCall, "TavloWindow.SelectShape", "The shape is not on the window's page.");
  std::vector<std::shared_ptr<TavloShape>> shapes;
  // With A and B selected, picking C gives A, B, C; with kSelectOnly the list starts empty and
  // gives C alone. No other flag is looked at here.
  if (!(flags & kSelectOnly)) shapes = selection_->Shapes();
  // A shape that is already selected is not added twice, though the event below still fires.
  if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
  selection_->Set(shapes);
  auto self = Self();
  if (app) app->Events().Fire([&](TavloEvents& e) { e.SelectionChanged(self); });
}

std::shared_ptr<TavloShape> TavloWindow::GroupSelection() {
  Check("TavloWindow.GroupSelection");
  if (auto app = Application()) app->CallLog().Call("TavloWindow.GroupSelection");
  return selection_->MakeGroup();
}

ole::SafeArray TavloWindow::DockedStencilNames() const { return ole::SafeArray::OfStrings(docked_); }

std::shared_ptr<TavloWindows> TavloWindow::SubWindows() {
  Check("TavloWindow.SubWindows");
  // Builds a new collection object on each call, so two reads return different objects for the
  // same window.
  return std::make_shared<TavloWindows>(app_, Self());
}

void TavloWindow::GetWindowRect(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) const {
  left = left_, top = top_, width = width_, height = height_;
}

// Stores the numbers only; CreateAnchored calls it before the native window exists and passes the
// rectangle to that separately.
void TavloWindow::SetWindowRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
}

// Maps automation names to members; results that are objects go through ObjectResult, plain values
// straight into a Variant.
void TavloWindow::BuildDispatchTable(ole::DispatchTable<TavloWindow>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using W = TavloWindow;
  t.Property("Type", [](W& w, A) { return V(static_cast<std::int32_t>(w.Type())); });
  t.Property("SubType", [](W& w, A) { return V(w.SubType()); });
  t.Property("Document", [](W& w, A) { return ObjectResult(w.Document()); });
  t.Property("Page", [](W& w, A) { return ObjectResult(w.Page()); });
  t.Property("ShownPage", [](W& w, A) { return ObjectResult(w.Page()); });
  t.Method("ShowPage", [](W& w, A a) { w.ShowPage(TextArg(a, 0)); return V(); });
  t.Property("Handle", [](W& w, A) { return V(w.Handle()); });
  t.Property("ParentHandle", [](W& w, A) { return V(w.ParentHandle()); });
  t.Property("Caption", [](W& w, A) { return V(w.Caption()); }, [](W& w, A, const V& v) { w.SetCaption(v.ToText()); });
  t.Property("Visible", [](W& w, A) { return V(w.Visible()); }, [](W& w, A, const V& v) { w.SetVisible(v.ToBool()); });
  t.Method("Activate", [](W& w, A) { w.Activate(); return V(); });
  t.Method("Close", [](W& w, A) { w.Close(); return V(); });
  t.Method("UserClose", [](W& w, A) { return V(w.UserClose()); });
  t.Property("Selection", [](W& w, A) { return ObjectResult(w.Selection()); });
  t.Method("SelectAll", [](W& w, A) { w.SelectAll(); return V(); });
  t.Method("ClearSelection", [](W& w, A) { w.ClearSelection(); return V(); });
  t.Method("SelectShape", [](W& w, A a) {
    ole::RequireArgs(a, 1);
    // Without a second argument both flags are set; SelectShape tests only kSelectOnly, so the
    // shape ends up selected alone.
    w.SelectShape(ObjectArg<TavloShape>(a[0], "TavloWindow.SelectShape"), IntArg(a, 1, kSelectOnly | kSelectAdd));
    return V();
  });
  t.Method("GroupSelection", [](W& w, A) { return ObjectResult(w.GroupSelection()); });
  t.Property("ViewScale", [](W& w, A) { return V(w.ViewScale); }, [](W& w, A, const V& v) { w.ViewScale = v.ToDouble(); });
  t.Property("DockedStencilNames", [](W& w, A) { return V(w.DockedStencilNames()); });
  t.Property("SubWindows", [](W& w, A) { return ObjectResult(w.SubWindows()); });
  t.Property("WindowState", [](W& w, A) { return V(w.WindowState); },
             [](W& w, A, const V& v) { w.WindowState = v.ToInt32(); });
  t.Method("GetWindowRect", [](W& w, A a) {
    std::int32_t left, top, width, height;
    w.GetWindowRect(left, top, width, height);
    std::int32_t values[] = {left, top, width, height};
    // Results are written back into the caller's arguments in the order left, top, width, height.
    // A call with two arguments receives just left and top, and arguments beyond the fourth are
    // left alone.
    for (std::size_t i = 0; i < a.size() && i < 4; ++i) a[i] = V(values[i]);
    return V();
  });
}

}  // namespace tavlo
