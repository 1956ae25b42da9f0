/*
 * Serves the 1-based windows collection from lists kept elsewhere: the owner's SubWindowList while
 * an owner window is alive, the application's window list otherwise. Count and Item take a fresh
 * snapshot through List on each call, so an index holds only until the list next changes.
 */
#include "Tavlo/TavloWindows.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {

// Returns a copy, so changing the result reaches neither list; Add therefore writes to the owner
// or the application directly.
std::vector<std::shared_ptr<TavloWindow>> TavloWindows::List() const {
  if (auto owner = owner_.lock()) return owner->SubWindowList();
  if (!owner_.expired()) return {};
  auto app = app_.lock();
  if (!app) ole::Raise(kErrorDeleted, "TavloWindows", "The host is gone.");
  return app->WindowList();
}

std::int32_t TavloWindows::Count() const { return static_cast<std::int32_t>(List().size()); }

std::shared_ptr<TavloWindow> TavloWindows::Item(std::int32_t index) const {
  auto windows = List();
  if (index < 1 || index > static_cast<std::int32_t>(windows.size()))
    ole::Raise(kErrorNotFound, "TavloWindows.Item", "There is no window " + std::to_string(index) + ".");
  // With three windows, Item(3) reads element 2, while 0 and 4 have already raised.
  return windows[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<TavloWindow> TavloWindows::Add(const std::string& caption, std::int32_t flags, const ole::Variant& type,
                                               std::int32_t left, std::int32_t top, std::int32_t width,
                                               std::int32_t height) {
  auto app = app_.lock();
  if (!app) ole::Raise(kErrorDeleted, "TavloWindows.Add", "The host is gone.");
  // A type left out and an Empty one both become sub-type 0; the log line below still tells them
  // apart, as <missing> and 0.
  std::int32_t subType = type.IsMissing() || type.IsEmpty() ? 0 : type.ToInt32();
  app->CallLog().Call("TavloWindows.Add", "\"" + caption + "\", " + std::to_string(flags) + ", " +
                                              (type.IsMissing() ? std::string("<missing>") : std::to_string(subType)) +
                                              ", " + std::to_string(left) + ", " + std::to_string(top) + ", " +
                                              std::to_string(width) + ", " + std::to_string(height));
  auto owner = owner_.lock();
  auto window = TavloWindow::CreateAnchored(app, owner, caption, flags, subType, left, top, width, height);
  // The list takes a shared pointer, which keeps the new window alive after the caller drops its
  // own.
  if (owner) {
    owner->SubWindowList().push_back(window);
  } else {
    app->AddWindow(window);
  }
  return window;
}

// Only logs the call, and does nothing, without raising, once the application is gone.
void TavloWindows::Arrange(std::int32_t how) {
  if (auto app = app_.lock()) app->CallLog().Call("TavloWindows.Arrange", std::to_string(how));
}

void TavloWindows::BuildDispatchTable(ole::DispatchTable<TavloWindows>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloWindows& w, A) { return V(w.Count()); });
  // kDispIdValue makes Item the default member, so a client can index the collection itself.
  t.Property("Item", ole::ArgCount{1}, [](TavloWindows& w, A a) { return ObjectResult(w.Item(IntArg(a, 0))); }, {}, ole::kDispIdValue);
  t.Method("Add", [](TavloWindows& w, A a) {
    // The type goes through as a Variant, since IntArg would hand Add a number and lose the
    // missing case.
    return ObjectResult(w.Add(TextArg(a, 0), IntArg(a, 1), ole::Arg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5),
                              IntArg(a, 6)));
  });
  t.Method("Arrange", [](TavloWindows& w, A a) { w.Arrange(IntArg(a, 0)); return V(); });
}

}  // namespace tavlo
