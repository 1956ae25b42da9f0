// CDatasheetNavigator: the working half of the Datasheet Navigator. It
// follows the host's active document window; while that is a run-mode
// datasheet window it is started on it: bound to the window, its document,
// page and shapes, with a shape parser, the datasheet's tab order and a
// thread keyboard hook. At most one field shape is current, with a value
// control and for fields with a unit a unit control laid over it; TAB and
// ENTER move along the tab order, a selected field shape takes the focus,
// ESC leaves the field. Every change in a control is written into the field
// shape at once and its shape ID kept in the changed-field list of the
// window it was made in, which that window's next navigation request
// carries. The lists live until the window's next navigation request or its
// close, so deactivating a window and coming back loses nothing.
//
// Its parts are classes of their own: the field controls over the field
// shapes (CFieldControls), the sinks connected to them (CControlSinks), the
// changed-field lists (CChangedFields) and the keyboard hook, which the
// navigator's context holds (NavigatorContext).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/Common/WindowDefs.h"
#include "Panely/Navigator/CChangedFields.h"
#include "Panely/Navigator/CControlSinks.h"
#include "Panely/Navigator/CFieldControls.h"
#include "Panely/Navigator/INavigatorInput.h"
#include "Panely/Navigator/ShapeParserLink.h"

namespace corva {
class CProcessGlobals;
}
namespace tavlo {
class TavloApplication;
class TavloDocument;
class TavloShape;
class TavloWindow;
}  // namespace tavlo

namespace panely {

class INavigatorOwner;
struct NavigatorContext;

class CDatasheetNavigator : public INavigatorInput {
 public:
  // The focus moves.
  enum MoveMode { kMoveNext = 0, kMoveLeave = 1, kMoveToShape = 2, kMoveLeaveWindow = 3 };
  CDatasheetNavigator(INavigatorOwner* owner, NavigatorContext& context, forms::Instance resource);
  // Removes the keyboard hook and releases the shared references of the
  // context; neither removes placed controls nor unbinds.
  ~CDatasheetNavigator();
  CDatasheetNavigator(const CDatasheetNavigator&) = delete;
  CDatasheetNavigator& operator=(const CDatasheetNavigator&) = delete;

  // Context changes and commands, through the component that owns it.
  void OnWindowChanged();
  void OnSelectionChanged();
  void ReadOptions();
  bool MoveFocus(std::int32_t mode, std::int32_t argument);
  bool RefreshAfterNavigation();
  void OnCoreNotice(std::int32_t kind);

  // The changed fields of each run-mode datasheet window.
  CChangedFields& ChangedFields() { return changedFields_; }
  const CChangedFields& ChangedFields() const { return changedFields_; }

  // The hook's keys and the sinks' change events. The guarded forms catch
  // every failure, log it and leave the navigator working.
  void OnKey(std::int32_t key);
  void FieldChanged(std::int16_t kind);
  void GuardedOnKey(std::int32_t key) override;
  void GuardedFieldChanged(std::int16_t kind) override;

  // State, as tests and the component read it.
  bool Started() const { return started_; }
  bool Busy() const { return busy_; }
  std::int16_t CurrentField() const { return currentField_; }
  std::int16_t ValueControl() const { return fields_.ValueControl(); }
  std::int16_t UnitControl() const { return fields_.UnitControl(); }
  forms::Hwnd WindowHandle() const { return windowHandle_; }
  const std::vector<std::int16_t>& TabOrder() const { return tabOrder_; }
  bool ValueSinkAdvised() const { return sinks_.Value().advised; }
  bool UnitSinkAdvised() const { return sinks_.Unit().advised; }

 private:
  void OnWindowEvent(std::int32_t kind, const std::string& name, std::int32_t argument);
  bool Start(const std::string& datasheet);
  bool Stop(std::int32_t windowHandle);
  void Bind(bool on);
  bool LoadTabOrder(const std::string& datasheet);
  bool PlaceControls(std::int16_t shapeId);
  void RemoveControls(std::int16_t shapeId);
  bool IsInTabOrder(std::int16_t shapeId) const;
  std::int16_t NextInTabOrder(std::int16_t shapeId) const;
  [[nodiscard]] bool ChangeUnit(std::string& value, const std::string& shapeData);
  bool ReadUnitChangeSetting() const;
  void FieldChangedUnit(const std::shared_ptr<tavlo::TavloShape>& field,
                        const std::shared_ptr<tavlo::TavloShape>& valueShape);
  void LogError(const std::string& text, const std::string& details) const;
  // Runs a body that starts in the host or a control; a failure is logged
  // with the source and goes no further.
  void Guarded(const std::function<void()>& body, const char* text, const char* source) const;
  std::shared_ptr<corva::CProcessGlobals> ProcessGlobals() const;
  std::shared_ptr<tavlo::TavloApplication> Application() const;

  INavigatorOwner* owner_;
  NavigatorContext& context_;
  forms::Instance resource_;
  bool tabOn_ = true;
  bool enterOn_ = true;
  std::int16_t currentField_ = -1;
  std::int16_t lastField_ = -1;
  forms::Hwnd windowHandle_ = 0;
  bool notYetFocused_ = true;
  std::shared_ptr<tavlo::TavloWindow> window_;
  std::shared_ptr<tavlo::TavloDocument> document_;
  ShapeParserLink parser_;
  CControlSinks sinks_{this};
  CFieldControls fields_;
  CChangedFields changedFields_;
  std::vector<std::int16_t> tabOrder_;
  bool busy_ = false;
  bool started_ = false;
  bool inSelectionFocus_ = false;
  bool inSelectionHandler_ = false;
  bool ignoreNextSelection_ = false;
};

}  // namespace panely
