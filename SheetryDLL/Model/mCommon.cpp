/*
 * Bridges the drawing model and the host's shapes. Cell reads and writes go through small helpers
 * that pack section, row and cell triples into arrays, and positions pass through the shape's
 * parent because that is the frame its cells use. The hit test combines these with the selection
 * tests: it clears a flag on the searched shape, collects candidates, keeps the front-most hit and
 * sets the flag again. Commands are wrapped in a data object and handed to the command handler,
 * which runs or queues them. The geometry and value procedures at the end work on their arguments
 * alone.
 */
#include "SheetryDLL/Model/mCommon.h"

#include <cmath>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Common/Utf8.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CShapeCommandData.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr std::int32_t kUnitInches = 32;
constexpr std::int32_t kUnitDegrees = 81;
constexpr std::int32_t kWriteFormulaFlags = 2;
constexpr std::int32_t kReadUserRowFlags = 3;

// Section, row and cell of the cells this module reads and writes.
constexpr std::int32_t kObject = 1;
constexpr std::int32_t kConnections = 7;
constexpr std::int32_t kControls = 9;
constexpr std::int32_t kUser = 242;

// Each cell takes three consecutive elements, so two cells make an array of six, with bounds
// starting at 1. The elements are 16-bit integers, unlike the 32-bit ones of Units.
ole::SafeArray Addresses(std::initializer_list<std::int32_t> triples) {
  ole::SafeArray a = ole::SafeArray::Vector(1, static_cast<std::int32_t>(triples.size()));
  std::int32_t i = 1;
  for (std::int32_t n : triples) a.Set(i++, ole::Variant(static_cast<std::int16_t>(n)));
  return a;
}

// One code per cell, in the order of the address triples, so the list is a third as long as the
// one given to Addresses.
ole::Variant Units(std::initializer_list<std::int32_t> codes) {
  ole::SafeArray a = ole::SafeArray::Vector(1, static_cast<std::int32_t>(codes.size()));
  std::int32_t i = 1;
  for (std::int32_t code : codes) a.Set(i++, ole::Variant(code));
  return ole::Variant(std::move(a));
}

std::vector<double> Numbers(const ole::SafeArray& values) {
  std::vector<double> out;
  for (const ole::Variant& v : values.Elements()) out.push_back(v.ToDouble());
  return out;
}

// The caller gives one formula per triple, in the same order; all of them go to the host in a
// single call.
void WriteFormulas(tavlo::TavloShape& shape, std::initializer_list<std::int32_t> triples,
                   std::initializer_list<std::string> formulas) {
  ole::SafeArray texts = ole::SafeArray::Vector(1, static_cast<std::int32_t>(formulas.size()));
  std::int32_t i = 1;
  for (const std::string& f : formulas) texts.Set(i++, ole::Variant(f));
  shape.WriteFormulas(Addresses(triples), texts, kWriteFormulaFlags);
}

// The same, when a cell holds another formula: writing the formulas the
// cells hold would only evaluate them again and touch their readers.
void WriteChangedFormulas(tavlo::TavloShape& shape, std::initializer_list<std::int32_t> triples,
                          std::initializer_list<std::string> formulas) {
  // The comparison is of exact text, so an equivalent formula spelled differently counts as
  // changed. The first difference writes the whole set, including the cells that already match,
  // and ends the loop.
  const ole::SafeArray held = shape.ReadFormulas(Addresses(triples));
  std::int32_t i = held.LBound();
  for (const std::string& f : formulas)
    if (held.At(i++).ToText() != f) return WriteFormulas(shape, triples, formulas);
}

// Turns a missing parent into a raised error, so the conversions below can use the result without
// a test of their own.
std::shared_ptr<tavlo::TavloShape> ParentOf(const tavlo::TavloShape& shape) {
  auto parent = shape.Parent();
  if (!parent)
    ole::Raise(ole::rt::kObjectNotSet, "mCommon", "The shape " + shape.Name() + " has no parent.");
  return parent;
}

// The conversion is asked of the parent, not the shape, because pins and line ends are held in the
// parent's coordinates. For a shape inside a group the two frames differ.
tavlo::Point ToPageOfParent(const tavlo::TavloShape& shape, double x, double y) {
  return ParentOf(shape)->ToPage(tavlo::Point{x, y});
}

tavlo::Point FromPageToParent(const tavlo::TavloShape& shape, double x, double y) {
  return ParentOf(shape)->FromPage(tavlo::Point{x, y});
}

std::string FlagText(bool flag) { return flag ? "True" : "False"; }

// May be null when no drawing window is active; the callers test for it.
std::shared_ptr<corva::CDocWindow> ActiveWindow(const SheetryContext& context) {
  return context.AppContext().ActiveDocWindow();
}

}  // namespace

// ---- selection tests

bool IsSelected(const SheetryContext& context, std::string_view guid) {
  try {
    const auto window = ActiveWindow(context);
    return window && window->IsSelected(std::string(guid));
  } catch (const std::exception&) {
    return false;
  }
}

bool IsParentSelected(const SheetryContext& context, std::string_view guid) {
  try {
    const auto window = ActiveWindow(context);
    return window && window->IsParentSelected(std::string(guid));
  } catch (const std::exception&) {
    return false;
  }
}

bool IsSelectedByID(const SheetryContext& context, std::string_view id) {
  // The lookup runs outside any try block here, so its error reaches the caller, while a failure
  // of the selection test itself still answers False.
  return IsSelected(context, context.Shapes().ItemFromID(id)->GUID());
}

// ---- hit test

std::shared_ptr<CPIDShape> KSSpatialSearch(const SheetryContext& context,
                                           const std::shared_ptr<tavlo::TavloShape>& shape,
                                           double x, double y, bool atPoint, bool outlineOnly) {
  // Declared outside the try block because the last step needs it: it stays null when the lookup
  // fails, and then there is no row to set again.
  std::shared_ptr<CPIDShape> searched;
  std::shared_ptr<CPIDShape> best;
  bool failed = false;
  try {
    searched = context.Shapes().ItemfromShape(shape);
    SetUserRowFlag(*shape, searched->SelectionStatusRow(), false);

    std::shared_ptr<tavlo::TavloSelection> candidates;
    std::shared_ptr<tavlo::TavloShape> supplemental;
    const auto page = shape->Page();
    if (!page)
      ole::Raise(ole::rt::kObjectNotSet, "mCommon::KSSpatialSearch", "The shape is on no page.");
    if (atPoint) {
      candidates = page->ShapesNearPoint(x, y, 0, kTolerance, 0);
    } else {
      candidates = shape->NearbyShapes(0, kTolerance, 0, page->OwnSheet());
      // A parent whose number is not 0 is a group. The outermost group is then handed over along
      // with the candidates when their GUIDs are gathered.
      if (ParentOf(*shape)->Number() != 0) supplemental = TopLevelGroup(*shape);
    }

    std::int32_t count = 0;
    const ole::SafeArray guids =
        context.AppContext().KSGUIDsFromSelection(candidates, count, supplemental);
    // Starts below 0 so that a shape at stack index 0 can still win.
    std::int32_t bestIndex = -1;
    for (const ole::Variant& guid : guids.Elements()) {
      const std::string text = guid.ToText();
      // IsPIDShape is asked before the lookup, so host shapes without a model shape are passed
      // over instead of ending the search with an error. A selection test that fails answers False
      // and leaves the candidate in.
      if (IsSelected(context, text) || !context.Shapes().IsPIDShape(text)) continue;
      const auto candidate = context.Shapes().ItemfromGUID(text);
      const auto& host = candidate->TavloShape();
      if (host->Number() == shape->Number()) continue;
      bool hit = false;
      if (atPoint) {
        // The distance and inside tests take the point in the coordinates of the candidate's
        // parent, which can differ from one candidate to the next, so it is converted inside the
        // loop.
        const tavlo::Point local = FromPageToParent(*host, x, y);
        // A point within 0.001 inch of the outline hits in both modes; the inside test is added
        // when outlineOnly is False.
        hit = host->DistanceToPoint(local.x, local.y, 0) <= kTolerance ||
              (!outlineOnly && host->TestPoint(local.x, local.y, kTolerance) != 0);
      } else {
        hit = host->RelationTo(shape, kTolerance, 0) != 0;
      }
      // With hits at stack indexes 3, 7 and 5, the first two replace the best and the third does
      // not, which leaves the shape at 7.
      if (hit && host->StackIndex() > bestIndex) {
        best = candidate;
        bestIndex = host->StackIndex();
      }
    }
  } catch (const std::exception& e) {
    failed = true;
    // A candidate found before the failure is dropped, so the caller does not act on a search that
    // was cut short.
    best.reset();
    context.LogItem(corva::KSLogTypeError, "Error performing Hit Test for PIDShape.",
                    "Err.Description: " + DescriptionOf(e) + "\r\nKSSpatialSearch(" +
                        (shape ? shape->Name() : "") + ", " + ole::FormatNumber(x) + ", " +
                        ole::FormatNumber(y) + ", " + FlagText(atPoint) + ", " +
                        FlagText(outlineOnly) + ")");
  }
  // The searched shape is marked again whatever happened, so no shape stays unmarked.
  if (searched) {
    // Has its own try block, so a failure here does not escape and leaves the shape already found
    // as the result. It is logged only when the search itself succeeded, to keep one entry per
    // search.
    try {
      SetUserRowFlag(*shape, searched->SelectionStatusRow(), true);
    } catch (const std::exception& e) {
      if (!failed)
        context.LogItem(corva::KSLogTypeError, "Error performing Hit Test for PIDShape.",
                        DescriptionOf(e));
    }
  }
  return best;
}

// ---- commands

void QueueShapeCommand(const SheetryContext& context, std::int32_t cmdNum,
                       const std::shared_ptr<CPIDShape>& shape, bool flag) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "mCommon::QueueShapeCommand", "No model shape was given.");
  // Held weakly: a drawing closed before the queue runs takes its shapes along.
  auto data = std::make_shared<CShapeCommandData>(shape);
  data->SetComparisonID(shape->ID());
  // The flag travels with this one command; for other command numbers it is ignored.
  if (cmdNum == corva::KSCmd_DeletePIDShape) data->SetDataVariant(ole::Variant(flag));
  context.CommandHandler().DoCommand(cmdNum, data, corva::KS_QueueIt);
}

void QueueDeleteHostShape(const SheetryContext& context,
                          const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "mCommon::QueueDeleteHostShape", "No host shape was given.");
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(shape->GuidText());  // read without making a GUID
  data->SetDataObject(shape);
  context.CommandHandler().DoCommand(corva::KSCmd_DeleteShape, data, corva::KS_QueueIt);
}

void RequestAssociationUpdate(const SheetryContext& context, const std::string& text,
                              bool inUndoRedo) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(ole::Variant(text));
  if (inUndoRedo)
    context.CommandHandler().DoCommand(corva::KSCmd_UndoRedoAssociation, data, corva::KS_DoLast);
  else
    context.CommandHandler().DoCommand(corva::KSCmd_UpdateAssociation, data, corva::KS_DoNow);
}

// ---- host cells

bool IsDeleteLocked(tavlo::TavloShape& shape) {
  // The result array is read from index 1, and any value other than 0 counts as locked. A failed
  // read is not caught here and reaches the caller.
  return shape.ReadValues(Addresses({kObject, 15, 5}), 0, Units({kUnitInches})).At(1).ToDouble() !=
         0;
}

std::int32_t GetShapeBehavior(const tavlo::TavloShape& shape) {
  try {
    ledgery::CShapeParser parser;
    parser.SetData3(shape.Data3());
    return parser.DrawingType() == ledgery::pidDwgTypeDrawing ? parser.Behavior() : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

std::pair<tavlo::Point, tavlo::Point> GetLineEnds(tavlo::TavloShape& shape) {
  // Four cells in one read: elements 0 and 1 are the begin, 2 and 3 the end. Each pair is
  // converted to the page separately.
  const auto v = Numbers(
      shape.ReadValues(Addresses({kObject, 4, 0, kObject, 4, 1, kObject, 4, 2, kObject, 4, 3}), 0,
                       Units({kUnitInches, kUnitInches, kUnitInches, kUnitInches})));
  return {ToPageOfParent(shape, v[0], v[1]), ToPageOfParent(shape, v[2], v[3])};
}

PointAndAngle GetPinAndAngle(tavlo::TavloShape& shape) {
  const auto v = Numbers(shape.ReadValues(Addresses({kObject, 1, 0, kObject, 1, 1, kObject, 1, 6}),
                                          0, Units({kUnitInches, kUnitInches, kUnitDegrees})));
  // The pin is converted, but the angle is returned as the cell gives it. SetPinAndAngle treats
  // both the same way, so a pair read here can be written back unchanged.
  return {ToPageOfParent(shape, v[0], v[1]), v[2]};
}

void SetPinAndAngle(tavlo::TavloShape& shape, double pinX, double pinY, double angle) {
  const tavlo::Point pin = FromPageToParent(shape, pinX, pinY);
  shape.WriteValues(
      Addresses({kObject, 1, 0, kObject, 1, 1, kObject, 1, 6}),
      ole::SafeArray::Of({ole::Variant(pin.x), ole::Variant(pin.y), ole::Variant(angle)}),
      Units({kUnitInches, kUnitInches, kUnitDegrees}), 0);
}

void SetLineBegin(tavlo::TavloShape& shape, double x, double y) {
  const tavlo::Point p = FromPageToParent(shape, x, y);
  shape.MoveBegin(p.x, p.y);
}

void SetLineEnd(tavlo::TavloShape& shape, double x, double y) {
  const tavlo::Point p = FromPageToParent(shape, x, y);
  shape.MoveEnd(p.x, p.y);
}

ShapeSize GetShapeSize(tavlo::TavloShape& shape) {
  // Width and height are lengths, not positions, so they need no conversion through the parent.
  const auto v = Numbers(shape.ReadValues(Addresses({kObject, 1, 2, kObject, 1, 3}), 0,
                                          Units({kUnitInches, kUnitInches})));
  return {v[0], v[1]};
}

tavlo::Point GetControlHandle(tavlo::TavloShape& shape, std::int16_t row) {
  if (row < 0) return {};
  const auto v = Numbers(shape.ReadValues(Addresses({kControls, row, 0, kControls, row, 1}), 0,
                                          Units({kUnitInches, kUnitInches})));
  return {v[0], v[1]};
}

void SetControlHandleFormulas(tavlo::TavloShape& shape, std::int16_t row,
                              const std::string& formulaX, const std::string& formulaY) {
  if (row < 0) return;
  WriteChangedFormulas(shape, {kControls, row, 0, kControls, row, 1}, {formulaX, formulaY});
}

std::int32_t GetUserRowValue(tavlo::TavloShape& shape, std::int16_t row) {
  if (row < 0) return 0;
  const ole::Variant value =
      shape.ReadValues(Addresses({kUser, row, 0}), kReadUserRowFlags, Units({kUnitInches})).At(1);
  // The value becomes a double first, and the conversion to 16 bits then does the rounding: 2.5
  // gives 2, 3.5 gives 4, and 40000 raises an overflow.
  return ole::Variant(value.ToDouble()).ToInt16();
}

void SetUserRowValue(tavlo::TavloShape& shape, std::int16_t row, std::int32_t value) {
  if (row < 0) return;
  WriteFormulas(shape, {kUser, row, 0}, {std::to_string(value)});
}

void SetUserRowFlag(tavlo::TavloShape& shape, std::int16_t row, bool flag) {
  if (row < 0) return;
  // Written without comparing first, unlike the text-edit lock, so each call reaches the host even
  // when the row already holds this value.
  WriteFormulas(shape, {kUser, row, 0}, {FlagText(flag)});
}

void SetTextEditLock(tavlo::TavloShape& shape, bool flag) {
  WriteChangedFormulas(shape, {kObject, 15, 11}, {FlagText(flag)});
}

void SetConnectionPointFormulas(tavlo::TavloShape& shape, std::int16_t row, double x, double y,
                                bool proportional) {
  // Converted by the shape itself, not its parent, because connection points are held in the
  // shape's own coordinates.
  const tavlo::Point local = shape.FromPage(tavlo::Point{x, y});
  const auto text = [](double value) { return ole::FormatNumber(value, ole::Locale::Invariant()); };
  std::string formulaX;
  std::string formulaY;
  if (proportional) {
    // A point 0.5 inch along a shape 2 inches wide gives "=Guard(Width * 0.25)", so it keeps its
    // relative place when the shape is resized. The fixed form below keeps its distance in inches
    // instead.
    const auto [width, height] = GetShapeSize(shape);
    if (width == 0 || height == 0)
      ole::Raise(ole::rt::kDivisionByZero, "mCommon::SetConnectionPointFormulas",
                 "The shape " + shape.Name() + " has no width or no height.");
    formulaX = "=Guard(Width * " + text(local.x / width) + ")";
    formulaY = "=Guard(Height * " + text(local.y / height) + ")";
  } else {
    formulaX = "=Guard(" + text(local.x) + ")";
    formulaY = "=Guard(" + text(local.y) + ")";
  }
  WriteFormulas(shape, {kConnections, row, 0, kConnections, row, 1}, {formulaX, formulaY});
}

// For a shape in group 12, itself in group 7 on the page, the climb starts at 12, moves to 7 and
// stops because the next parent has number 0. The first parent is not tested, so the caller must
// know that the shape is inside a group; KSSpatialSearch checks this beforehand.
std::shared_ptr<tavlo::TavloShape> TopLevelGroup(const tavlo::TavloShape& shape) {
  std::shared_ptr<tavlo::TavloShape> group = ParentOf(shape);
  for (auto next = group->Parent(); next && next->Number() != 0; next = next->Parent())
    group = next;
  return group;
}

// ---- geometry

Polar VectorToPolar(double dx, double dy) {
  // The arctangent covers the right half plane only, so a vector to the left gets half a turn
  // added: (1, -1) gives -45 degrees, (-1, 1) gives -45 + 180 = 135, both with length 1.414.
  double a = 0;
  double length = 0;
  if (dx > kTolerance) {
    if (std::abs(dy) <= kTolerance) {
      a = 0;
      length = dx;
    } else {
      a = std::atan(dy / dx);
      // The sine cannot be 0 here, because a dy within the tolerance was handled in the branch
      // above. It has the sign of dy, so the length comes out positive.
      length = dy / std::sin(a);
    }
  } else if (dx < -kTolerance) {
    if (std::abs(dy) <= kTolerance) {
      a = kPi;
      length = -dx;
    } else {
      a = std::atan(dy / dx) + kPi;
      length = dy / std::sin(a);
    }
  } else {
    // A dx within the tolerance counts as vertical, which avoids dividing by it. Straight down is
    // 3 * pi / 2, so (0, -2) gives length 2 at 270 degrees; a vector with both parts within the
    // tolerance gets angle 0.
    if (dy > kTolerance)
      a = kPi / 2;
    else if (dy < -kTolerance)
      a = 9.424777962 / 2;
    else
      a = 0;
    length = std::abs(dy);
  }
  return {length, a * 180 / kPi};
}

tavlo::Point PolarToVector(double length, double angle) {
  const double a = angle * kPi / 180;
  return {std::cos(a) * length, std::sin(a) * length};
}

bool PointsCollinear(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) {
  // A vertical first segment has no slope, so the x values are compared instead: the second
  // segment must be vertical too and lie at the same x.
  if (std::abs(x2 - x1) < kTolerance)
    return std::abs(x4 - x3) < kTolerance && std::abs(x3 - x1) < kTolerance;
  if (std::abs(x4 - x3) < kTolerance) return false;
  // For (0, 0) to (2, 1) the slope is 0.5, so a second segment from (4, 2) to (6, 3) fits: the
  // line predicts y = 2 and y = 3. The deviation is measured along y, not at right angles to the
  // line.
  const double m = (y2 - y1) / (x2 - x1);
  return std::abs(y3 - (y1 + m * (x3 - x1))) < kTolerance &&
         std::abs(y4 - (y1 + m * (x4 - x1))) < kTolerance;
}

tavlo::Point FartherPoint(tavlo::Point reference, tavlo::Point a, tavlo::Point b) {
  return std::hypot(a.x - reference.x, a.y - reference.y) >=
                 std::hypot(b.x - reference.x, b.y - reference.y)
             ? a
             : b;
}

// ---- values

namespace {

// The key a value is compared by: a text by the code of its first
// character, anything else as a number.
struct Key {
  double value = 0;
  // Decides the form of the result: a character when set, a number when not.
  bool text = false;
};

std::int32_t FirstCodePoint(std::string_view text) {
  if (text.empty())
    ole::Raise(ole::rt::kInvalidCall, "mCommon::VariantMax",
               "An empty text has no first character.");
  // The slice holds the bytes of one whole UTF-8 character, so its size tells how long the
  // encoding is.
  const std::string_view first = forms::CharSlice(text, 0, 1);
  const auto byte = [&](std::size_t i) {
    return static_cast<std::int32_t>(static_cast<unsigned char>(first[i]));
  };
  if (first.size() == 1) return byte(0);
  // Masks off the length bits of the lead byte; each following byte adds six bits. For the two
  // bytes C3 A9 the mask is 1F, which leaves 3, and 3 * 64 + 41 gives 233.
  std::int32_t code = byte(0) & (0xFF >> (first.size() + 1));
  for (std::size_t i = 1; i < first.size(); ++i) code = (code << 6) | (byte(i) & 0x3F);
  return code;
}

Key KeyOf(const ole::Variant& value) {
  // The type of the variant decides, not its content: the text "10" counts as the code of "1",
  // which is 49, not as ten.
  if (value.IsString()) return Key{static_cast<double>(FirstCodePoint(*value.StringIf())), true};
  return Key{value.ToDouble(), false};
}

ole::Variant Extreme(const ole::Variant& start, const ole::SafeArray& values, bool largest) {
  Key current = KeyOf(start);
  for (const ole::Variant& element : values.Elements()) {
    const Key key = KeyOf(element);
    // Texts and numbers compete on one scale: the largest of 60 and "A" (65) is "A", that of 70
    // and "A" is 70. The strict comparison keeps the earlier of two equal keys, and with no
    // elements the start value decides alone.
    if (largest ? key.value > current.value : key.value < current.value) current = key;
  }
  if (current.text)
    return ole::Variant(forms::EncodeCodePoint(static_cast<std::int32_t>(current.value)));
  return ole::Variant(current.value);
}

}  // namespace

ole::Variant VariantMax(const ole::Variant& start, const ole::SafeArray& values) {
  return Extreme(start, values, true);
}
ole::Variant VariantMin(const ole::Variant& start, const ole::SafeArray& values) {
  return Extreme(start, values, false);
}

std::string StripEnds(std::string_view text) {
  const std::size_t count = forms::CodePointCount(text);
  // Also keeps count - 2 from wrapping around, since the count is unsigned. Characters are
  // counted, not bytes, so an accented first letter is removed whole.
  if (count < 3) return {};
  return std::string(forms::CharSlice(text, 1, count - 2));
}

std::string JoinLines(std::string_view text) {
  // Replacing single bytes cannot damage a UTF-8 text, because a line feed byte does not occur
  // inside a longer character. The length stays the same.
  std::string out(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

}  // namespace sheetry
