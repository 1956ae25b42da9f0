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
// The members are in three sources: the core (state, window events, focus
// moves, field changes), the field controls over the field shapes, and the
// control sinks with the keyboard hook.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/WindowDefs.h"
#include "Panely/Navigator/ShapeParserLink.h"

namespace corva {
class CProcessGlobals;
}
namespace tavlo {
class TavloApplication;
class TavloDocument;
class TavloPage;
class TavloShape;
class TavloShapes;
class TavloWindow;
}  // namespace tavlo

namespace panely {

class CControlEventSink;
class INavigatorOwner;

// dsFieldTypes of a datasheet field shape.
enum dsFieldTypes : std::int16_t {
  dsEditWU = 0,
  dsDropdownWU = 1,
  dsCheckWU = 2,
  dsEdit = 100,
  dsDropdown = 101,
  dsCheck = 102,
};

class CDatasheetNavigator {
 public:
  // The focus moves.
  enum MoveMode { kMoveNext = 0, kMoveLeave = 1, kMoveToShape = 2, kMoveLeaveWindow = 3 };
  // The keys the hook hands on.
  enum NavKey { kKeyTab = 0, kKeyEnter = 1, kKeyEscape = 2 };
  // Which control or sub-shape: the value or the unit.
  enum Which { kValue = 1, kUnit = 2 };

  CDatasheetNavigator(INavigatorOwner* owner, forms::Instance resource);
  // Removes the keyboard hook and releases the shared references; neither
  // removes placed controls nor unbinds.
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

  // The changed fields of a window, in the order they were first changed;
  // the window's list is empty afterwards.
  std::vector<std::int16_t> TakeChangedFields(forms::Hwnd window);
  // A request that could not be sent: its fields go back in front of the
  // window's list, in their order.
  void PutBackChangedFields(forms::Hwnd window, const std::vector<std::int16_t>& fields);
  // ":12,15:" for a list, "" for none.
  static std::string ChangedFieldsText(const std::vector<std::int16_t>& fields);

  // The hook's keys and the sinks' change events. The guarded forms catch
  // every failure, log it and leave the navigator working.
  void OnKey(std::int32_t key);
  void FieldChanged(std::int16_t kind);
  void GuardedOnKey(std::int32_t key);
  void GuardedFieldChanged(std::int16_t kind);

  // Removes the keyboard hook and releases the globals and the database
  // of NavigatorGlobals.
  static void ReleaseShared();

  // State, as tests and the component read it.
  bool Started() const { return started_; }
  bool Busy() const { return busy_; }
  std::int16_t CurrentField() const { return currentField_; }
  std::int16_t ValueControl() const { return valueControl_; }
  std::int16_t UnitControl() const { return unitControl_; }
  forms::Hwnd WindowHandle() const { return windowHandle_; }
  const std::vector<std::int16_t>& TabOrder() const { return tabOrder_; }
  std::vector<std::int16_t> ChangedFields(forms::Hwnd window) const;
  bool ValueSinkAdvised() const { return valueSlot_.advised; }
  bool UnitSinkAdvised() const { return unitSlot_.advised; }

 private:
  // One connected control: its object (which keeps its connection point),
  // the sink, the cookie, and whether advising succeeded.
  struct SinkSlot {
    ole::DispatchPtr control;
    std::shared_ptr<CControlEventSink> sink;
    std::uint32_t cookie = 0;
    bool advised = false;
  };
  // Where a control goes: the field shape's placement (LayoutFieldShape).
  struct ControlLayout {
    double pinX = 0, pinY = 0, width = 0, height = 0, horzAlign = 0;
  };

  // --- the core
  void OnWindowEvent(std::int32_t kind, const std::string& name, std::int32_t argument);
  bool Start(const std::string& datasheet);
  bool Stop(std::int32_t windowHandle);
  void Bind(bool on);
  bool LoadTabOrder(const std::string& datasheet);
  bool PlaceControls(std::int16_t shapeId);
  void RemoveControls(std::int16_t shapeId);
  bool IsInTabOrder(std::int16_t shapeId) const;
  std::int16_t NextInTabOrder(std::int16_t shapeId) const;
  void AddChangedField(std::int16_t shapeId);
  void DropChangedFields(forms::Hwnd window);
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
  std::shared_ptr<tavlo::TavloShape> ShapeByNumber(std::int16_t shapeId) const;

  // --- field controls
  std::int16_t ReadFieldType(const std::shared_ptr<tavlo::TavloShape>& field, bool& isTag);
  bool CreateValueControl(const std::shared_ptr<tavlo::TavloShape>& field, std::int16_t type,
                          bool isTag);
  bool CreateUnitControl(const std::shared_ptr<tavlo::TavloShape>& field);
  void DeleteControl(std::int32_t which);
  void WriteSubShapeText(const std::shared_ptr<tavlo::TavloShape>& field, const std::string& text,
                         std::int32_t which);
  void RefreshValueControl(std::int16_t kind, const std::shared_ptr<tavlo::TavloShape>& field);
  bool LayoutFieldShape(const std::shared_ptr<tavlo::TavloShape>& field,
                        const std::shared_ptr<tavlo::TavloShape>& control, std::int32_t which,
                        ControlLayout& layout);
  double TextHeightOf(const std::shared_ptr<tavlo::TavloShape>& field);

  // --- sinks and the keyboard hook
  [[nodiscard]] bool AdviseControl(std::int16_t kind, const ole::DispatchPtr& control);
  bool UnadviseControl(SinkSlot& slot);
  bool InstallKeyboardHook(std::uint32_t threadId);
  static bool RemoveKeyboardHook();
  static void ResetHookOptions();
  void SetHookOptions() const;

  INavigatorOwner* owner_;
  forms::Instance resource_;
  bool tabOn_ = true;
  bool enterOn_ = true;
  bool unitChangeAllowed_ = true;
  std::int16_t currentField_ = -1;
  std::int16_t lastField_ = -1;
  forms::Hwnd windowHandle_ = 0;
  bool notYetFocused_ = true;
  std::int16_t valueControl_ = -1;
  std::int16_t unitControl_ = -1;
  std::shared_ptr<tavlo::TavloWindow> window_;
  std::shared_ptr<tavlo::TavloDocument> document_;
  std::shared_ptr<tavlo::TavloPage> page_;
  std::shared_ptr<tavlo::TavloShapes> pageShapes_;
  ShapeParserLink parser_;
  SinkSlot valueSlot_;
  SinkSlot unitSlot_;
  // The changed fields of each run-mode datasheet window, by its handle.
  std::map<forms::Hwnd, std::vector<std::int16_t>> changedFields_;
  std::vector<std::int16_t> tabOrder_;
  bool busy_ = false;
  bool started_ = false;
  bool inSelectionFocus_ = false;
  bool inSelectionHandler_ = false;
  bool ignoreNextSelection_ = false;
  std::string tagFieldName_;  // string 40013 "Tag"
  std::string controlFont_;   // string 90 "Arial"
};

}  // namespace panely
