// CDrawings: the drawing level of the model: one CDrawing per open drawing,
// in order of addition, found by model ID or by the full path of its
// document. Paths compare exactly, as the file system compares them.
//
// Model IDs are "DWG" and a counter that only grows during a run (not even
// Clear resets it). They live in memory only, so the counter is 32-bit: a
// long session, which gives a drawing a new ID each time it opens, does not
// run out of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Automation/Collection.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CDrawing.h"

namespace sheetry {

class CDrawings {
 public:
  explicit CDrawings(SheetryContextRef context) : context_(std::move(context)) {}

  std::int32_t Count() const { return drawings_.Count(); }
  // Raise 3504 "Document not found in parallel model: " with the ID or path.
  CDrawingPtr ItemFromID(std::string_view id) const;
  CDrawingPtr ItemFromName(std::string_view fullName) const;
  // The drawing of the host's active document, or nothing; never raises.
  CDrawingPtr ActiveDrawing() const;
  // Gives an initialized drawing its ID and InProject flag and adds it, at
  // the end (position 0) or before a position from 1. A path that is there
  // already raises 457 and adds nothing (the ID is used up).
  void Add(const CDrawingPtr& drawing, std::int16_t position);
  // From now on the drawing is known under the new path only.
  void RenameDrawing(std::string_view oldFullName, std::string_view newFullName);
  void RemoveByName(std::string_view fullName);
  // Forgets every drawing; the counter keeps its value.
  void Clear();
  std::string NewDrawingID();

 private:
  SheetryContextRef context_;
  ole::Collection drawings_{ole::KeyCompare::Binary};       // colDrawings: CDrawing by model ID
  std::unordered_map<std::string, std::string> idsByPath_;  // colDrawingIDs: full path -> model ID
  std::int32_t counter_ = 0;
};

}  // namespace sheetry
