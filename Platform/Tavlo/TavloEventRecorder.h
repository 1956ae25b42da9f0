// TavloEventRecorder: a sink that writes down every event it is given, one
// line each ("CellChanged Sheet.1!PinX", "EnterScope 3 Drop Shape"), so that
// tests can compare the order of events with what the host must raise.
#pragma once

#include <string>
#include <vector>

#include "Tavlo/TavloEvents.h"

namespace tavlo {

class TavloEventRecorder : public TavloEvents {
 public:
  std::vector<std::string> lines;
  bool cancelSelectionDelete = false;  // the answer to QueryCancelSelectionDelete
  bool cancelWindowClose = false;      // the answer to QueryCancelWindowClose
  bool recordIdle = true;              // false leaves NoEventsPending out

  void Clear() { lines.clear(); }
  // The lines that start with `prefix`.
  std::vector<std::string> Only(const std::string& prefix) const;

  void AfterModal(TavloApplication&) override { lines.push_back("AfterModal"); }
  void BeforeModal(TavloApplication&) override { lines.push_back("BeforeModal"); }
  void BeforeQuit(TavloApplication&) override { lines.push_back("BeforeQuit"); }
  void NoEventsPending(TavloApplication&) override {
    if (recordIdle) lines.push_back("NoEventsPending");
  }
  void EnterScope(TavloApplication&, std::int32_t id, const std::string& description) override;
  void ExitScope(TavloApplication&, std::int32_t id, const std::string& description, bool failed) override;
  void MarkerEvent(TavloApplication&, std::int32_t sequence, const std::string& tag) override;
  void BeforeDocumentClose(const std::shared_ptr<TavloDocument>& doc) override;
  void BeforeDocumentSaveAs(const std::shared_ptr<TavloDocument>& doc) override;
  void DocumentCreated(const std::shared_ptr<TavloDocument>& doc) override;
  void DocumentOpened(const std::shared_ptr<TavloDocument>& doc) override;
  void DocumentSaved(const std::shared_ptr<TavloDocument>& doc) override;
  void DocumentSavedAs(const std::shared_ptr<TavloDocument>& doc) override;
  void BeforePageDelete(const std::shared_ptr<TavloPage>& page) override;
  void PageAdded(const std::shared_ptr<TavloPage>& page) override;
  void ShapeAdded(const std::shared_ptr<TavloShape>& shape) override;
  void ShapeParentChanged(const std::shared_ptr<TavloShape>& shape) override;
  void TextChanged(const std::shared_ptr<TavloShape>& shape) override;
  void CellChanged(const std::shared_ptr<TavloCell>& cell) override;
  void FormulaChanged(const std::shared_ptr<TavloCell>& cell) override;
  bool QueryCancelSelectionDelete(const std::shared_ptr<TavloSelection>& selection) override;
  void BeforeSelectionDelete(const std::shared_ptr<TavloSelection>& selection) override;
  void SelectionAdded(const std::shared_ptr<TavloSelection>& selection) override;
  void SelectionChanged(const std::shared_ptr<TavloWindow>& window) override;
  bool QueryCancelWindowClose(const std::shared_ptr<TavloWindow>& window) override;
  void BeforeWindowClosed(const std::shared_ptr<TavloWindow>& window) override;
  void WindowActivated(const std::shared_ptr<TavloWindow>& window) override;
};

}  // namespace tavlo
