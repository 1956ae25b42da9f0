// CDocWindow: one host drawing window the solution knows, with its selection
// and the analysis of that selection: which selected shapes are engineering
// shapes, their GUIDs (host shape GUIDs) and shape data strings, the primary
// one, and the engineering shapes inside selected groups. Made only by
// CAppContext (and, for one analysis, by KSGUIDsFromSelection), which hands
// it the system's context: a datasheet window asks the project for its name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dictionary.h"
#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "CorvaContext.h"
#include "KSEnums.h"

namespace tavlo {
class TavloWindow;
class TavloSelection;
class TavloShape;
class TavloShapes;
}  // namespace tavlo

namespace corva {

class CDocWindow : public ole::Dispatchable<CDocWindow> {
 public:
  explicit CDocWindow(CorvaContextRef context) : context_(std::move(context)) {}

  std::string ID() const { return id_; }
  std::string Name() const { return name_; }
  std::int32_t HWnd() const { return hWnd_; }
  std::int32_t KSDocType() const { return docType_; }        // pidDocumentTypes
  std::int32_t WindowState() const { return windowState_; }  // KSDocWindowStates
  std::shared_ptr<tavlo::TavloWindow> TavloWindow() const { return window_; }
  std::shared_ptr<tavlo::TavloSelection> TavloSelection() const { return selection_; }
  bool DSWinVisible() const { return dsWinVisible_; }
  void SetDSWinVisible(bool visible) { dsWinVisible_ = visible; }
  // False: the engineering shapes that are selected themselves; true: also
  // those inside selected groups that are not engineering shapes.
  bool ListUnselectedMembers() const { return listUnselectedMembers_; }
  void SetListUnselectedMembers(bool list) { listUnselectedMembers_ = list; }

  // Selected items (the supplemental shape included).
  std::int32_t SelectionCount() const { return selected_.Count(); }
  std::int32_t KSSelectionCount() const;
  std::string KSPrimaryGUID() const { return primaryGuid_; }
  // 0-based text arrays of the chosen analysis; an empty array when it has none.
  ole::SafeArray KSGUIDList() const;
  ole::SafeArray KSData3List() const;
  // The same two lists walked together where they are held, without a copy:
  // visit(guid, data3) for each shape, in their order.
  void ForEachKSShape(const std::function<void(const ole::Variant&, const ole::Variant&)>& visit) const;
  bool IsSelected(const std::string& guid) const;
  // Whether a group holding the shape, at any depth, is a selected item.
  // Host failures (a GUID not on the shown page, a closed window) reach the caller.
  bool IsParentSelected(const std::string& guid) const;

  // Used by CAppContext only.
  void zf_SetID(std::string id) { id_ = std::move(id); }
  void zf_Initialize(const std::shared_ptr<tavlo::TavloWindow>& window, std::int32_t docType);
  void zf_SetSelection(const std::shared_ptr<tavlo::TavloSelection>& selection);
  void zf_SetWindowState(std::int32_t state);
  void AnalyzeSelection(const std::shared_ptr<tavlo::TavloShape>& supplementalShape);

  std::string TypeName() const override { return "CDocWindow"; }
  static void BuildDispatchTable(ole::DispatchTable<CDocWindow>& t);

 private:
  // One analysis: GUID -> GUID and GUID -> shape data, same keys, same order.
  struct Analysis {
    ole::Dictionary guids;
    ole::Dictionary data3;
    void Record(const std::string& guid, const std::string& data3Text);
    void Clear();
  };

  void AnalyzeSelectionShapes();
  // Records a shape; answers its GUID when it is a process or proxy shape.
  std::string AnalyzeShape(const std::shared_ptr<tavlo::TavloShape>& shape);
  void AnalyzeGroupMembers(const std::shared_ptr<tavlo::TavloShapes>& shapes);
  const Analysis& Chosen() const { return listUnselectedMembers_ ? withMembers_ : selectionShapes_; }
  static ole::SafeArray ListOf(const ole::Dictionary& table);

  CorvaContextRef context_;
  std::string id_;
  std::string name_;
  std::int32_t hWnd_ = 0;
  std::int32_t docType_ = pidDocTypeUnknown;
  std::int32_t windowState_ = KSDocWinStateClosed;
  std::shared_ptr<tavlo::TavloWindow> window_;
  std::shared_ptr<tavlo::TavloSelection> selection_;
  bool dsWinVisible_ = false;
  bool listUnselectedMembers_ = false;
  ole::Dictionary selected_;     // GUID -> GUID of every shape analysed at the top level
  Analysis selectionShapes_;    // the selection's engineering shapes
  Analysis withMembers_;         // those and the ones inside selected plain groups
  std::string primaryGuid_;
  std::int32_t itemCount_ = 0;   // items the host selection held at the last analysis
  std::string logDetail_;
};

using CDocWindowPtr = std::shared_ptr<CDocWindow>;

}  // namespace corva
