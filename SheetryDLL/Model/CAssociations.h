// CAssociations: the one store of the drawing model's associations, by
// association ID (compared exactly), and the operations that make, update
// and remove them. The parent of each association lists its ID among its
// child associations and the child holds it in its "Begin" or "End" slot;
// this store keeps the records themselves.
//
// An association lives in the host drawing too: the parent's shape data
// string lists its children (rewritten by KSCmd_UpdateData3), and the host
// rows written here keep the child glued to its parent: a named connection
// point on the parent, the child's control handle or pipeline end glued to
// it, and the status cells the shapes' own formulas read.
//
// The queries over the association graph answer the database's question
// for the associated shapes of a component, fill inherited field values
// nearest ancestor first, and link label shapes (proxies) to the process
// component whose field they show.
//
// Made empty when the library starts; the associations of a drawing are
// made again from its shapes each time its model is built. Association IDs
// live in memory only, so their counter is 32-bit, as for shapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/SafeArray.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CAssociation.h"
#include "SheetryDLL/Model/CPIDShape.h"

namespace sheetry {

// Which associated shapes a query lists.
enum KSAssociationFilter : std::int32_t {
  KSAssocAllParents = 0,   // every ancestor, nearest first
  KSAssocParents = 1,      // the parents of the "Begin" and "End" slots
  KSAssocAllChildren = 2,  // every descendant, breadth first
  KSAssocChildren = 3,     // the children, in the parent's order
};

// The pipeline end codes a pipeline child is associated by.
inline constexpr std::int16_t kPipelineBegin = 9;
inline constexpr std::int16_t kPipelineEnd = 12;

class CAssociations {
 public:
  explicit CAssociations(SheetryContextRef context) : context_(std::move(context)) {}

  // ---- the store
  // The stored record; an ID that is not stored raises "Invalid ID (<id>) in CAssociations".
  CAssociationPtr Item(std::string_view id) const;
  bool Contains(std::string_view id) const { return records_.count(std::string(id)) != 0; }
  // Keeps a record under its ID; an ID stored already raises 457.
  void Store(const CAssociationPtr& association);
  // Drops the record and nothing else; an ID not stored raises 5.
  void Remove(std::string_view id);
  // Number of stored associations; more than a 16-bit count holds is an overflow.
  std::int16_t Count() const;
  // Empties the store; the ID counter keeps counting.
  void Clear() { records_.clear(); }
  // "A" and the counter, at least five digits: A00001 first.
  std::string NewAssociationID();

  // True only while a loaded drawing's stored associations are made again:
  // no inherited values are filled then.
  bool StartupMode() const { return startupMode_; }
  void SetStartupMode(bool startup) { startupMode_ = startup; }
  // True only while UpdateAssociation runs: the status cells keep their value.
  bool Updating() const { return updating_; }
  // The record the running make or update works on.
  const CAssociationPtr& WorkingAssociation() const { return working_; }

  // ---- rules
  // False when the parent is among the child's descendants.
  bool AvoidCircularRef(const CPIDShape& parent, const CPIDShape& child) const;

  // ---- make, update, remove
  // Makes the association of a child to its parent at their present
  // geometry, writes its host rows, enters it in both shapes and links the
  // child. A refused association (circular or the shape itself silently,
  // snapped between non-pipelines or a placeable shape on a pipeline with
  // message 3503) sets `cancel` and answers nothing, changing nothing.
  CAssociationPtr MakeAssociation(const CPIDShapePtr& parent, const CPIDShapePtr& child,
                                  bool snapped, std::int16_t pipelineEnd, bool& cancel);
  // Makes again an association a parent's shape data stores, with the
  // status stored: an offset child that now lies where the parent's nearest
  // point search finds it on the line (inside a slanted segment's reach)
  // measures no offset, and stays an offset child all the same.
  CAssociationPtr RestoreAssociation(const CPIDShapePtr& parent, const CPIDShapePtr& child,
                                     bool offset, std::int16_t pipelineEnd, bool& cancel);
  // Measures a stored association again from the shapes. Outside undo and
  // redo its host rows are written again and the parent's shape data
  // string is queued for a rewrite; in undo and redo the host restored
  // those itself, so only the record, the point and the lists follow.
  void UpdateAssociation(const std::string& id, bool inUndoRedo);
  void RemoveAssociation(const std::string& id);

  // ---- host rows
  // Writes the status (unless an update runs) and glues the child's
  // control handle to the parent's connection row; a row of -1 is looked
  // up and handed back.
  void GlueControlHandle(CPIDShape& parent, CPIDShape& child, std::int32_t status,
                         std::int16_t& connectRow);
  // "User._TagShownInLabel" of a process or proxy shape: True when a label
  // below it shows the tag field. Never fails.
  void UpdateTagShownInLabel(const CPIDShapePtr& parent);

  // ---- queries
  // The ancestors (direction 0) or descendants (any other) breadth first,
  // each once, without the start shape. With `proxySearchOnly` the search
  // ends at the first process shape found. Failing steps are skipped.
  std::vector<CPIDShapePtr> GetAssociationHierarchy(const CPIDShapePtr& start,
                                                    std::int32_t direction,
                                                    bool proxySearchOnly) const;
  // (0 to n, 0 to 1): row 0 the shape asked about (GUID, datasheet), then
  // each associated shape once (GUID, datasheet or "None" for a shape that
  // is not a process component). Never fails.
  ole::SafeArray GetAssociationList(std::string_view guid, std::int32_t filter) const;
  // Fills a process shape's inherited fields from its ancestors; a failure
  // is shown, titled "Component Associations".
  void UpdateShapeInheritance(const CPIDShapePtr& shape);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }
  AttachmentPlace ComputeAssociationGeometry(CPIDShape& parent, CPIDShape& child, bool snapped,
                                             std::int16_t pipelineEnd);
  void WriteAssociationRows(CPIDShape& parent, CPIDShape& child, bool snapped,
                            std::int16_t pipelineEnd, double x, double y);
  void ClearAssociationRows(CPIDShape& parent, CPIDShape& child, const std::string& endName);
  // Enters the ID in the parent's child list before the 1-based position,
  // or at the end (the position becomes the place it took).
  static void EnterChild(CPIDShape& parent, const std::string& id, std::int32_t& position);
  void UpdateChildLinks(const CPIDShapePtr& child, std::int32_t mode);
  // Runs the child links; a failure is logged and the association stands.
  void UpdateChildLinksLogged(const CPIDShapePtr& child, std::int32_t mode, const char* operation);
  void UpdateProxyLink(const CPIDShapePtr& proxy, const CPIDShapePtr& process, std::int32_t mode);
  // The nearest process shape above a proxy, or null.
  CPIDShapePtr ProcessAbove(const CPIDShapePtr& proxy) const;
  void Refuse(const CPIDShape& parent, const CPIDShape& child, const std::string& text) const;

  SheetryContextRef context_;
  std::unordered_map<std::string, CAssociationPtr> records_;
  CAssociationPtr working_;
  bool startupMode_ = false;
  bool updating_ = false;
  std::int32_t counter_ = 0;
};

}  // namespace sheetry
