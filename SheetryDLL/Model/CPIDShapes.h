// CPIDShapes: the drawing model's register of engineering shapes, one
// CPIDShape per engineering shape of every open drawing, found by model ID,
// by position, by host shape and by shape GUID, each in constant time.
// AddPIDShape makes the model shape of a host shape, or binds the existing
// one again when its GUID is in the model already.
//
// Model IDs are "PID" and a counter that only grows during a run. They live
// in memory only, so the counter is 32-bit: every opening of a drawing gives
// its shapes new IDs, and a long session does not run out of them. The
// number of shapes held at once keeps its 16-bit limit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/Collection.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "SheetryDLL/SheetryContext.h"

namespace tavlo {
class TavloShape;
}
namespace ledgery {
class CShapeParser;
}

namespace sheetry {

class CPIDShapes {
 public:
  explicit CPIDShapes(SheetryContextRef context) : context_(std::move(context)) {}

  // Number of model shapes; more than a 16-bit count holds is an overflow.
  std::int16_t Count() const;
  // By position from 1 or by model ID; absent: 3502 with the position or ID.
  CPIDShapePtr Item(const ole::Variant& index) const;
  CPIDShapePtr ItemFromID(std::string_view id) const;
  // By the host shape's GUID, read without making one; absent (or a shape
  // without GUID): 3501 with the shape's name.
  CPIDShapePtr ItemfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;
  // Absent: 3501 with the GUID.
  CPIDShapePtr ItemfromGUID(std::string_view guid) const;
  // The model ID, or "" when the model has none; never fail.
  std::string IDfromGUID(std::string_view guid) const;
  std::string IDfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;
  bool IsPIDShape(std::string_view guid) const { return !IDfromGUID(guid).empty(); }

  // Makes or binds again the model shape of a host shape whose shape data
  // the parser holds; answers its model ID. The host shape gets a GUID when
  // it has none; that is the one failure passed on. A failing binding step
  // leaves the model shape registered without what the step would have given.
  std::string AddPIDShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                          ledgery::CShapeParser& parser, bool startup);
  // Removes a model shape and its GUID entry; an ID not in the model raises 3502.
  void Remove(std::string_view id);
  // Forgets every model shape; the counter keeps its value.
  void Clear();
  std::string NewShapeID();

  // Binds the model shape of a GUID again to its host shape on the current
  // page; a failure is logged ("Error in RefreshShapeReference") and ends it.
  void RefreshShapeReference(std::string_view guid);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }

  SheetryContextRef context_;
  ole::Collection shapes_;  // CPIDShape by model ID
  ole::Collection guids_;   // model ID by shape GUID
  std::int32_t counter_ = 0;
};

}  // namespace sheetry
