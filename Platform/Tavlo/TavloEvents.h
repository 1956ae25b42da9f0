// TavloEvents: the application's event interface. A sink implements the
// events it cares about; the host calls each subscribed sink synchronously,
// on its one thread, from inside the call that caused the event, so a sink
// may change documents and cause nested events before it returns. The
// QueryCancel events ask: a sink that answers true cancels the action.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class TavloApplication;
class TavloCell;
class TavloDocument;
class TavloPage;
class TavloSelection;
class TavloShape;
class TavloWindow;

class TavloEvents {
 public:
  virtual ~TavloEvents() = default;

  virtual void AfterModal(TavloApplication& app) { (void)app; }
  virtual void BeforeModal(TavloApplication& app) { (void)app; }
  virtual void BeforeQuit(TavloApplication& app) { (void)app; }
  virtual void NoEventsPending(TavloApplication& app) { (void)app; }
  // A scope opened: an undo group the solution opened (after OpenUndoGroup
  // returned its id) or a command of the host's own.
  virtual void EnterScope(TavloApplication& app, std::int32_t scopeId, const std::string& description) {
    (void)app, (void)scopeId, (void)description;
  }
  // A scope closed; `errorOrCancelled` when it did not end normally.
  virtual void ExitScope(TavloApplication& app, std::int32_t scopeId, const std::string& description,
                         bool errorOrCancelled) {
    (void)app, (void)scopeId, (void)description, (void)errorOrCancelled;
  }
  // A marker posted with PostMarker, raised at the next idle moment.
  virtual void MarkerEvent(TavloApplication& app, std::int32_t sequence, const std::string& tag) {
    (void)app, (void)sequence, (void)tag;
  }

  virtual void BeforeDocumentClose(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }
  virtual void BeforeDocumentSaveAs(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }
  virtual void DocumentCreated(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }
  virtual void DocumentOpened(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }
  virtual void DocumentSaved(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }
  virtual void DocumentSavedAs(const std::shared_ptr<TavloDocument>& doc) { (void)doc; }

  virtual void BeforePageDelete(const std::shared_ptr<TavloPage>& page) { (void)page; }
  virtual void PageAdded(const std::shared_ptr<TavloPage>& page) { (void)page; }

  virtual void ShapeAdded(const std::shared_ptr<TavloShape>& shape) { (void)shape; }
  virtual void ShapeParentChanged(const std::shared_ptr<TavloShape>& shape) { (void)shape; }
  virtual void TextChanged(const std::shared_ptr<TavloShape>& shape) { (void)shape; }
  // A cell's value changed (once per changed cell).
  virtual void CellChanged(const std::shared_ptr<TavloCell>& cell) { (void)cell; }
  // A cell's formula was written.
  virtual void FormulaChanged(const std::shared_ptr<TavloCell>& cell) { (void)cell; }

  virtual bool QueryCancelSelectionDelete(const std::shared_ptr<TavloSelection>& selection) {
    (void)selection;
    return false;
  }
  virtual void BeforeSelectionDelete(const std::shared_ptr<TavloSelection>& selection) { (void)selection; }
  virtual void SelectionAdded(const std::shared_ptr<TavloSelection>& selection) { (void)selection; }
  virtual void SelectionChanged(const std::shared_ptr<TavloWindow>& window) { (void)window; }

  virtual bool QueryCancelWindowClose(const std::shared_ptr<TavloWindow>& window) {
    (void)window;
    return false;
  }
  virtual void BeforeWindowClosed(const std::shared_ptr<TavloWindow>& window) { (void)window; }
  virtual void WindowActivated(const std::shared_ptr<TavloWindow>& window) { (void)window; }
};

using TavloEventsPtr = std::shared_ptr<TavloEvents>;

}  // namespace tavlo
