// mCommon: the small shared procedures of the drawing model: the selection
// tests of model shapes, the hit test that finds the model shape a shape
// was dropped on or a point lies on, the three ways the library queues or
// runs its own commands, the reads and writes of the few host cells that
// associations and layout need, and the plane geometry of vectors, lines
// and points. They keep no state of their own.
//
// Lengths are page inches and angles degrees (the host's unit codes 32 and
// 81). A shape's own cells are in its parent's coordinates, control handles
// and connection points in the shape's own; the procedures convert. Every
// comparison of lengths uses the tolerance 0.001 inch, and pi is taken as
// 3.141592654 wherever degrees and radians meet. Numbers written into
// formulas use the invariant form ("." and up to 15 significant digits), so
// a formula means the same in every locale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Automation/SafeArray.h"
#include "Automation/Variant.h"
#include "SheetryDLL/Model/GeometryTypes.h"
#include "Tavlo/ShapeFrame.h"

namespace tavlo {
class TavloShape;
}

namespace sheetry {

class CPIDShape;
class SheetryContext;

inline constexpr double kTolerance = 0.001;  // inches
inline constexpr double kPi = 3.141592654;

// ---- selection tests of the active document window's analysed selection
// False when there is no active window or the test fails.
bool IsSelected(const SheetryContext& context, std::string_view guid);
bool IsParentSelected(const SheetryContext& context, std::string_view guid);
// The test of the model shape of a model ID; an unknown ID raises 3502.
bool IsSelectedByID(const SheetryContext& context, std::string_view id);

// ---- hit test
// The front-most unselected model shape, other than the searched one, that
// the host shape touches (atPoint False) or that the page point (x, y) lies
// on (atPoint True; with outlineOnly only the outline counts, not the
// inside). While it searches, the searched shape's "User._ShapeSelected"
// row is False, so the shape does not count itself; afterwards it is True,
// on success and on failure alike. A failure is logged and finds nothing.
std::shared_ptr<CPIDShape> KSSpatialSearch(const SheetryContext& context,
                                           const std::shared_ptr<tavlo::TavloShape>& shape,
                                           double x, double y, bool atPoint, bool outlineOnly);

// ---- commands the library sends itself
// Queues a command about a model shape (merged per model ID); for
// KSCmd_DeletePIDShape `flag` says whether the children go too. The
// command holds the shape weakly and does nothing if it is gone when it runs.
void QueueShapeCommand(const SheetryContext& context, std::int32_t cmdNum,
                       const std::shared_ptr<CPIDShape>& shape, bool flag = false);
// Queues the deletion of a host shape (merged per its GUID).
void QueueDeleteHostShape(const SheetryContext& context,
                          const std::shared_ptr<tavlo::TavloShape>& shape);
// Runs an association update now, or, in undo and redo, queues it last.
void RequestAssociationUpdate(const SheetryContext& context, const std::string& text,
                              bool inUndoRedo);

// ---- host cells (a row below 0 touches nothing)
bool IsDeleteLocked(tavlo::TavloShape& shape);
// The behaviour its shape data gives a drawing shape; -1 for any other shape or on failure.
std::int32_t GetShapeBehavior(const tavlo::TavloShape& shape);
// The begin and the end of a 1-D shape, in page coordinates.
std::pair<tavlo::Point, tavlo::Point> GetLineEnds(tavlo::TavloShape& shape);
// The pin in page coordinates and the shape's angle.
PointAndAngle GetPinAndAngle(tavlo::TavloShape& shape);
void SetPinAndAngle(tavlo::TavloShape& shape, double pinX, double pinY, double angle);
void SetLineBegin(tavlo::TavloShape& shape, double x, double y);
void SetLineEnd(tavlo::TavloShape& shape, double x, double y);
ShapeSize GetShapeSize(tavlo::TavloShape& shape);
// The control handle of the row in the shape's own coordinates; (0, 0) for a row below 0.
tavlo::Point GetControlHandle(tavlo::TavloShape& shape, std::int16_t row);
// The control handle and the text-edit lock are written only when their
// cells hold other formulas.
void SetControlHandleFormulas(tavlo::TavloShape& shape, std::int16_t row,
                              const std::string& formulaX, const std::string& formulaY);
// The user row's value rounded to a 16-bit integer (halves to even); past
// 16 bits an overflow. A row below 0 answers 0.
std::int32_t GetUserRowValue(tavlo::TavloShape& shape, std::int16_t row);
void SetUserRowValue(tavlo::TavloShape& shape, std::int16_t row, std::int32_t value);
void SetUserRowFlag(tavlo::TavloShape& shape, std::int16_t row, bool flag);
void SetTextEditLock(tavlo::TavloShape& shape, bool flag);
// The formulas of a connection point at the page point (x, y): as fractions
// of the width and height ("=Guard(Width * 0.5)") when proportional, else as
// local inches ("=Guard(0.25)"). A zero width or height raises and writes nothing.
void SetConnectionPointFormulas(tavlo::TavloShape& shape, std::int16_t row, double x, double y,
                                bool proportional);
// The outermost group holding a shape whose parent is a group.
std::shared_ptr<tavlo::TavloShape> TopLevelGroup(const tavlo::TavloShape& shape);

// ---- geometry
// Length and direction of a vector. The angle is not brought into 0..360:
// right and down is between -90 and 0, left is between 90 and 270.
Polar VectorToPolar(double dx, double dy);
// The vector (dx, dy) of a length and a direction.
tavlo::Point PolarToVector(double length, double angle);
// Both points of the second segment lie on the line through the first.
bool PointsCollinear(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4);
// A when it is at least as far from the reference point as B, else B.
tavlo::Point FartherPoint(tavlo::Point reference, tavlo::Point a, tavlo::Point b);

// ---- values
// The largest (smallest) of start and the elements of values. A text counts
// as the code of its first character, and the result is then that one
// character; equal keys keep the first met.
ole::Variant VariantMax(const ole::Variant& start, const ole::SafeArray& values);
ole::Variant VariantMin(const ole::Variant& start, const ole::SafeArray& values);
// The text without its first and last character; "" when shorter than 3.
std::string StripEnds(std::string_view text);
// Every line feed replaced by a blank; carriage returns stay.
std::string JoinLines(std::string_view text);

}  // namespace sheetry
