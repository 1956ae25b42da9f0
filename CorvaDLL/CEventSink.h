// CEventSink: the one door through which the host application's events
// enter the system. It drops what the solution must not react to (its own
// changes inside its scopes, the host's undo and redo, documents that are
// not project documents, windows that are not drawing windows) and turns the
// rest into commands, window-registry updates with a context broadcast, a run
// of the command queues, or a temporary change of two user options around a
// host modal dialog. It also decodes the action codes engineering shapes
// write into "User._Action".
//
// Made by the system object once the project is open (CEventSink::Create),
// with the system's context, through which it reaches the host, the command
// handler, the shared services, the project and the open scopes;
// the host holds it weakly, so releasing it ends the subscription (even in
// the middle of an event) and no host event reaches the solution before a
// project is open or after shutdown has begun.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaContext.h"
#include "ICommandData.h"
#include "KSEnums.h"
#include "Tavlo/TavloEvents.h"

namespace corva {

class ShapeParser;
class CCommandHandler;
class CProcessGlobals;

class CEventSink : public ole::Dispatchable<CEventSink>, public tavlo::TavloEvents {
 public:
  // Subscribes to the host's events, empties the open-scope table and the
  // host's undo list, and logs "EventSink started".
  static std::shared_ptr<CEventSink> Create(CorvaContextRef context);
  ~CEventSink() override;
  CEventSink(const CEventSink&) = delete;
  CEventSink& operator=(const CEventSink&) = delete;

  // True while a scope the solution opened runs in the host.
  bool mbInCommandScope = false;

  // The host's events.
  void AfterModal(tavlo::TavloApplication& app) override;
  void BeforeModal(tavlo::TavloApplication& app) override;
  void BeforeQuit(tavlo::TavloApplication& app) override;
  void NoEventsPending(tavlo::TavloApplication& app) override;
  void EnterScope(tavlo::TavloApplication& app, std::int32_t scopeId, const std::string& description) override;
  void ExitScope(tavlo::TavloApplication& app, std::int32_t scopeId, const std::string& description,
                 bool errorOrCancelled) override;
  void BeforeDocumentClose(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void BeforeDocumentSaveAs(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void DocumentCreated(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void DocumentOpened(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void DocumentSaved(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void DocumentSavedAs(const std::shared_ptr<tavlo::TavloDocument>& doc) override;
  void BeforePageDelete(const std::shared_ptr<tavlo::TavloPage>& page) override;
  void PageAdded(const std::shared_ptr<tavlo::TavloPage>& page) override;
  void ShapeAdded(const std::shared_ptr<tavlo::TavloShape>& shape) override;
  void ShapeParentChanged(const std::shared_ptr<tavlo::TavloShape>& shape) override;
  void TextChanged(const std::shared_ptr<tavlo::TavloShape>& shape) override;
  void CellChanged(const std::shared_ptr<tavlo::TavloCell>& cell) override;
  void FormulaChanged(const std::shared_ptr<tavlo::TavloCell>& cell) override;
  bool QueryCancelSelectionDelete(const std::shared_ptr<tavlo::TavloSelection>& selection) override;
  void BeforeSelectionDelete(const std::shared_ptr<tavlo::TavloSelection>& selection) override;
  void SelectionAdded(const std::shared_ptr<tavlo::TavloSelection>& selection) override;
  void SelectionChanged(const std::shared_ptr<tavlo::TavloWindow>& window) override;
  bool QueryCancelWindowClose(const std::shared_ptr<tavlo::TavloWindow>& window) override;
  void BeforeWindowClosed(const std::shared_ptr<tavlo::TavloWindow>& window) override;
  void WindowActivated(const std::shared_ptr<tavlo::TavloWindow>& window) override;

  std::string TypeName() const override { return "CEventSink"; }
  static void BuildDispatchTable(ole::DispatchTable<CEventSink>& t);

 private:
  explicit CEventSink(CorvaContextRef context) : context_(std::move(context)) {}

  // Options kept across a host modal dialog.
  struct SavedOptions {
    double compCompSpacing = 0;
    double compCornerSpacing = 0;
    std::int32_t dblClickAction = 0;
    bool tabKey = true;
    bool enterKey = true;
    bool autoCorrectGlue = true;
    bool autoCorrectCR = true;
  };

  // The references of the context; each raises 91 while it is not set.
  tavlo::TavloApplication& Host() const;
  CCommandHandler& Handler() const;
  CProcessGlobals& Globals() const;
  void Send(std::int32_t cmd, const ICommandDataPtr& data, std::int32_t priority = KS_DoNow) const;
  bool Replaying() const;
  bool DrawingWindowActive() const;
  // The change is in the active document while its active window is not a
  // drawing window, or the host could not tell.
  bool IgnoredForActiveDocument(const tavlo::TavloDocument& document) const;
  std::int32_t DocType(const std::shared_ptr<tavlo::TavloDocument>& document) const;
  bool IsSigned(const std::shared_ptr<tavlo::TavloDocument>& document) const;
  bool IsOutsideProject(const std::shared_ptr<tavlo::TavloDocument>& document, std::int32_t type) const;
  bool IsSolutionShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;
  bool IsDrawingShape(const tavlo::TavloShape& shape, std::string* guid) const;
  void RunShapeAction(const std::shared_ptr<tavlo::TavloShape>& shape, double code, std::int32_t docType,
                      const ShapeParser& parser);
  void QueueShapeMoved(const std::shared_ptr<tavlo::TavloShape>& shape, const std::string& comparisonId);
  void QueueMovedMembers(const std::shared_ptr<tavlo::TavloShape>& shape);
  bool SelectionHasKSShape(const tavlo::TavloSelection& selection) const;
  bool ShapeHasKSShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;

  CorvaContextRef context_;
  std::shared_ptr<tavlo::TavloApplication> mAppTavlo;
  std::uint32_t cookie_ = 0;
  SavedOptions saved_;
  std::int16_t movedDepth_ = 0;  // nesting of QueueMovedMembers
};

}  // namespace corva
