/*
 * Makes, updates and removes the parent-child associations of a drawing's shapes and keeps several
 * places in step: the stored records, each parent's ordered child list, the child's Begin and End
 * slots, and the glue rows in the drawing. Making and updating first compute the geometry into the
 * record held in working_, then write the rows, then enter the association in the model. While
 * updating_ is set, the row helpers leave the child's status cell alone. After a make or a remove,
 * the child and the shapes below it are gone through to refresh proxy links and inherited values.
 */
#include "SheetryDLL/Model/CAssociations.h"

#include <cstdio>
#include <unordered_set>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnect.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr const char* kBegin = "Begin";
constexpr const char* kEnd = "End";
// Marks a free slot of a child as well as a record without a point, so both are compared with this
// text and not with an empty one.
constexpr const char* kNone = "0";
constexpr const char* kNoDatasheet = "None";
constexpr int kConnectionsSection = 7;
constexpr int kControlsSection = 9;
constexpr int kConnectionRowTag = 185;
// The least offset no rule of the model reads as snapped: a copy takes an
// offset up to the tolerance for snapped.
constexpr double kLeastOffset = 2 * kTolerance;

bool IsPipeline(const CPIDShape& shape) { return shape.Behavior() == ledgery::pidBehavPipeline; }
bool IsProcess(const CPIDShape& shape) { return shape.ShapeType() == ledgery::pidTypeProcess; }
bool IsProxy(const CPIDShape& shape) { return shape.ShapeType() == ledgery::pidTypeProxy; }

std::string Slot(const CPIDShape& shape, const char* key) {
  return shape.ParentAssociations().Item(ole::Variant(key)).ToText();
}
void SetSlot(CPIDShape& shape, const std::string& key, const std::string& id) {
  shape.ParentAssociations().Set(ole::Variant(key), ole::Variant(id));
}

// Turns a missing pipeline into a raised error, so callers can use the reference without a check
// of their own.
CPipeline& PipelineOf(const CPIDShape& shape) {
  if (!shape.Pipeline())
    ole::Raise(ole::rt::kObjectNotSet, "CAssociations::Pipeline",
               "The model shape " + shape.ID() + " has no pipeline.");
  return *shape.Pipeline();
}

// The row names of an association on its parent: "PID" + the child's number + what it glues.
std::string RowName(CPIDShape& child, std::string_view what) {
  // Child number 12 with "BeginX" gives "PID12BeginX". WriteAssociationRows and
  // ClearAssociationRows must build the same name, or the row would not be found again.
  return "PID" + std::to_string(child.ShapeID()) + std::string(what);
}

// A user cell of a shape, by name, written as a number.
void WriteUserCell(tavlo::TavloShape& shape, const std::string& cell, std::int32_t value) {
  SetUserRowValue(shape, static_cast<std::int16_t>(shape.RowOfCell(cell)), value);
}

// Inserts a named connection row on the parent and fills it; a failure of
// the filling takes the row away again, so the next attempt does not find
// a row without its glue and skip it.
template <class Fill>
void InsertConnectionRow(tavlo::TavloShape& parent, const std::string& name, Fill fill) {
  const std::int32_t row = parent.InsertNamedRow(kConnectionsSection, name, kConnectionRowTag);
  try {
    fill(static_cast<std::int16_t>(row));
  } catch (...) {
    try {
      parent.RemoveRow(kConnectionsSection, row);
    } catch (const std::exception&) {  // the first failure is the one to report
    }
    throw;
  }
}

}  // namespace

void CAssociation::BuildDispatchTable(ole::DispatchTable<CAssociation>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using C = CAssociation;
  // Assignment goes through SetID, so a record that already has an ID keeps it and the new text is
  // dropped without an error.
  t.Property(
      "ID", [](C& c, A) { return V(c.ID()); }, [](C& c, A, const V& v) { c.SetID(v.ToText()); });
  t.Property(
      "ChildID", [](C& c, A) { return V(c.ChildID); },
      [](C& c, A, const V& v) { c.ChildID = v.ToText(); });
  t.Property(
      "ParentID", [](C& c, A) { return V(c.ParentID); },
      [](C& c, A, const V& v) { c.ParentID = v.ToText(); });
  t.Property(
      "ParentKey", [](C& c, A) { return V(c.ParentKey); },
      [](C& c, A, const V& v) { c.ParentKey = v.ToText(); });
  t.Property(
      "AttachStyle", [](C& c, A) { return V(c.AttachStyle); },
      [](C& c, A, const V& v) { c.AttachStyle = v.ToInt32(); });
  t.Property(
      "OffsetR", [](C& c, A) { return V(c.OffsetR); },
      [](C& c, A, const V& v) { c.OffsetR = v.ToDouble(); });
  t.Property(
      "OffsetO", [](C& c, A) { return V(c.OffsetO); },
      [](C& c, A, const V& v) { c.OffsetO = v.ToDouble(); });
  t.Property(
      "RelativeAngle", [](C& c, A) { return V(c.RelativeAngle); },
      [](C& c, A, const V& v) { c.RelativeAngle = v.ToDouble(); });
  t.Property(
      "PointID", [](C& c, A) { return V(c.PointID); },
      [](C& c, A, const V& v) { c.PointID = v.ToText(); });
}


CAssociationPtr CAssociations::Item(std::string_view id) const {
  const auto found = records_.find(std::string(id));
  // The number and source are those of the failed look-up in a dictionary.
  if (found == records_.end())
    ole::Raise(ole::rt::kInvalidCall, "CAssociations::Item",
               "Invalid ID (" + std::string(id) + ") in CAssociations");
  return found->second;
}

void CAssociations::Store(const CAssociationPtr& association) {
  // emplace leaves an existing record untouched, so a repeated ID raises without replacing
  // anything.
  if (!records_.emplace(association->ID(), association).second)
    ole::Raise(ole::rt::kDuplicateKey, "CAssociations::Store");
}

void CAssociations::Remove(std::string_view id) {
  if (records_.erase(std::string(id)) == 0)
    ole::Raise(ole::rt::kInvalidCall, "CAssociations::Remove");
}

std::int16_t CAssociations::Count() const {
  // The count is handed out as a 16-bit number; 32768 records raise an overflow instead of turning
  // negative.
  if (records_.size() > 32767) ole::Raise(ole::rt::kOverflow, "CAssociations::Count");
  return static_cast<std::int16_t>(records_.size());
}

std::string CAssociations::NewAssociationID() {
  // Tested before the increment, because stepping a signed counter past its largest value is
  // undefined.
  if (counter_ == INT32_MAX) ole::Raise(ole::rt::kOverflow, "CAssociations::NewAssociationID");
  char text[16];
  // Five digits are the least width, not the limit: a counter of 41 gives "A00042", one of 99999
  // gives "A100000". The longest result, "A2147483647", takes 12 characters with its terminator
  // and fits the buffer.
  std::snprintf(text, sizeof text, "A%05d", ++counter_);
  return text;
}

// ---- rules

bool CAssociations::AvoidCircularRef(const CPIDShape& parent, const CPIDShape& child) const {
  // Walks depth first through everything below the child and answers false once the intended
  // parent turns up there. With A above B above C, making C the parent of A finds B, then C, and
  // is refused. The recursion ends as long as the stored associations form no ring, which this
  // check preserves. It does not compare parent and child themselves; MakeAssociation does that
  // first.
  for (const ole::Variant& entry : child.ChildAssociations()) {
    const std::string& grandChild = Item(entry.ToText())->ChildID;
    if (grandChild == parent.ID()) return false;
    if (!AvoidCircularRef(parent, *Context().Shapes().ItemFromID(grandChild))) return false;
  }
  return true;
}

// Only logs and tells the user; the model is not touched, and the caller has to set cancel and
// return by itself.
void CAssociations::Refuse(const CPIDShape& parent, const CPIDShape& child,
                           const std::string& text) const {
  SheetryContext& context = Context();
  context.LogItem(corva::KSLogTypeError, text,
                  "ChildShape: " + child.TavloShape()->Name() + "\r\nParentShape: " +
                      parent.TavloShape()->Name());
  std::string title = context.Cache().associationsTitle;
  (void)ShowMessage(context, LoadResString(str::kCannotAssociate), kMbExclamation, title);
}

// ---- make

CAssociationPtr CAssociations::MakeAssociation(const CPIDShapePtr& parent,
                                               const CPIDShapePtr& child, bool snapped,
                                               std::int16_t pipelineEnd, bool& cancel) {
  // Until Store runs, nothing is entered in the records, the child list or the slot: a refusal
  // returns null with cancel set, and a failure in the geometry or the rows leaves no record
  // behind. cancel is only set to true here, so the caller has to start it at false.
  SheetryContext& context = Context();
  if (!parent || !child)
    ole::Raise(ole::rt::kObjectNotSet, "CAssociations::MakeAssociation", "No model shape was given.");
  // A shape of its own would re-queue its own position update without end.
  if (parent.get() == child.get() || parent->ID() == child->ID() ||
      !AvoidCircularRef(*parent, *child)) {
    cancel = true;
    return nullptr;
  }
  if (snapped && !IsPipeline(*parent) && !IsPipeline(*child)) {
    Refuse(*parent, *child, "Tried to associate a snapped component with a non-pipeline component.");
    cancel = true;
    return nullptr;
  }
  if (IsPipeline(*parent) && child->TavloShape()->CellByName("ObjType")->Value() == 1) {
    Refuse(*parent, *child, "User tried to associate a placeable component with a pipeline.");
    cancel = true;
    return nullptr;
  }

  auto association = std::make_shared<CAssociation>();
  association->SetID(NewAssociationID());
  association->ParentID = parent->ID();
  association->ChildID = child->ID();
  working_ = association;
  updating_ = false;
  // Fills the new record through working_ and may add a point to the parent's line. The returned
  // place holds the coordinates for the rows and the wanted position among the parent's children.
  AttachmentPlace place = ComputeAssociationGeometry(*parent, *child, snapped, pipelineEnd);
  // During a model build the association enters the model only; the rows in the drawing are left
  // as they are.
  if (!context.ModelBuildInProgress())
    WriteAssociationRows(*parent, *child, snapped, pipelineEnd, place.point.x, place.point.y);
  Store(association);
  // Corrects place.position to the position really taken, so it has to run before the notice below
  // copies that number.
  EnterChild(*parent, association->ID(), place.position);
  SetSlot(*child, association->ParentKey, association->ID());
  // From here the association stands in the model: what follows must happen
  // too, so that it is saved with the drawing.
  UpdateChildLinksLogged(child, snapped ? 2 : 1, "MakeAssociation");

  auto notice = std::make_shared<corva::ICommandData>();
  notice->SetComparisonID(association->ID());
  notice->SetDataVariant(ole::Variant(ole::SafeArray::Of(
      {ole::Variant(parent->GUID()), ole::Variant(child->GUID()),
       ole::Variant(association->ParentKey),
       ole::Variant(static_cast<std::int16_t>(place.position))})));
  context.CommandHandler().DoCommand(corva::KSCmd_KSAssociationAdded, notice, corva::KS_DoLast);
  QueueShapeCommand(context, corva::KSCmd_UpdateData3, parent);
  context.CommandHandler().PurgeUndoList();
  return association;
}

// An offset association whose shapes now coincide would come out with length 0, and
// UpdateAssociation would read it as snapped. Its length is therefore raised to twice the
// tolerance once it is made; a snapped association, or an offset above the tolerance, stays as
// computed.
CAssociationPtr CAssociations::RestoreAssociation(const CPIDShapePtr& parent,
                                                  const CPIDShapePtr& child, bool offset,
                                                  std::int16_t pipelineEnd, bool& cancel) {
  CAssociationPtr made = MakeAssociation(parent, child, !offset, pipelineEnd, cancel);
  if (made && offset && made->OffsetR <= kTolerance) made->OffsetR = kLeastOffset;
  return made;
}

// position counts from 1 and is corrected for the caller: with three children, 2 goes before the
// second and stays 2, while 0 or 7 is appended and comes back as 4. The ID is also the key of the
// entry, which later Contains calls rely on.
void CAssociations::EnterChild(CPIDShape& parent, const std::string& id, std::int32_t& position) {
  ole::Collection& children = parent.ChildAssociations();
  if (position > 0 && position <= children.Count()) {
    children.AddBefore(ole::Variant(id), id, ole::Variant(position));
  } else {
    // A place past the end (a point among points of unlisted children) is the end.
    children.Add(ole::Variant(id), id);
    position = children.Count();
  }
}

// ---- geometry

AttachmentPlace CAssociations::ComputeAssociationGeometry(CPIDShape& parent, CPIDShape& child,
                                                          bool snapped, std::int16_t pipelineEnd) {
  // Fills the working record and returns where the child attaches. The cases depend on which shape
  // is a pipeline: a component on a pipeline, a component on a component, or a pipeline on either.
  // An offset is kept as a length and a direction relative to the parent's segment or shape. A
  // pipeline parent can gain a point here, so an update has to remove the association's old point
  // beforehand.
  CAssociation& a = *working_;
  SheetryContext& context = Context();
  // Read only where a spacing is needed, so missing user options do not stop the cases that do
  // without one.
  const auto compSpacing = [&context] {
    const auto options = context.Globals().UserOptions();
    if (!options)
      ole::Raise(ole::rt::kObjectNotSet, "CAssociations::ComputeAssociationGeometry",
                 "The user options are not set.");
    return options->User_CompCompSpacing();
  };
  double vectorAngle = 0;
  double referenceAngle = 0;
  AttachmentPlace place;
  a.PointID = kNone;
  a.RelativeAngle = 0;
  if (!IsPipeline(child)) {
    const auto [childPin, ca] = GetPinAndAngle(*child.TavloShape());
    const double cx = childPin.x, cy = childPin.y;
    // A component uses the Begin slot alone; only a pipeline child can have its End slot filled as
    // well.
    a.ParentKey = kBegin;
    if (IsPipeline(parent)) {
      // A and B: a new point of the parent's line, nearest to the child's pin.
      CPipeline& line = PipelineOf(parent);
      const PipelinePlace near = line.NearPoint(cx, cy, true);
      // The sequence of the new point becomes the position in the parent's child list, so the
      // component is listed by its place on the line.
      place = {near.point, near.sequence};
      referenceAngle = near.segmentAngle;
      a.PointID = near.pointID;
      // The space at the point is the child's width when it is snapped into the line, otherwise
      // twice the spacing option: an option of 0.25 gives 0.5.
      line.SetPointSpace(a.PointID, snapped ? child.TavloShape()->CellByName("Width")->Value()
                                            : 2 * compSpacing());
      a.AttachStyle = 0;
    } else {
      // C: the parent's pin and angle.
      const PointAndAngle pin = GetPinAndAngle(*parent.TavloShape());
      place.point = pin.point;
      referenceAngle = pin.angle;
      a.AttachStyle = 1;
    }
    // The parent is tested too, because UpdateAssociation reads a length of 0 as snapped even
    // between two components whose pins coincide. Those still take the other branch and get their
    // offset and relative angle computed.
    if (snapped && IsPipeline(parent)) {
      a.OffsetR = 0;
    } else {
      const Polar offset = VectorToPolar(cx - place.point.x, cy - place.point.y);
      a.OffsetR = offset.length;
      vectorAngle = offset.angle;
      // The difference is not brought into a fixed range: a child at 10 degrees over a reference
      // of 90 gives -80.
      a.RelativeAngle = ca - referenceAngle;
    }
  } else {
    // D: the child is a pipeline; R the end that sits at the attachment point.
    const auto [lineBegin, lineEnd] = GetLineEnds(*child.TavloShape());
    const double bx = lineBegin.x, by = lineBegin.y, ex = lineEnd.x, ey = lineEnd.y;
    // When snapped, the named end sits at the attachment point. With an offset the other end does,
    // and the vector runs from there to the named end. For a line from (0,0) to (4,0) with its
    // begin named, snapped attaches at (0,0), while offset attaches at (4,0) and has length 4.
    const bool begin = pipelineEnd == kPipelineBegin;
    const double namedX = begin ? bx : ex, namedY = begin ? by : ey;
    const double otherX = begin ? ex : bx, otherY = begin ? ey : by;
    const double rx = snapped ? namedX : otherX, ry = snapped ? namedY : otherY;
    const double qx = snapped ? otherX : namedX, qy = snapped ? otherY : namedY;
    if (IsPipeline(parent)) {
      CPipeline& line = PipelineOf(parent);
      // Only a snapped end asks for a point on the parent's line. An offset one just takes the
      // segment's angle, keeps PointID at "0" and passes position 0, which EnterChild turns into
      // the end of the list.
      const PipelinePlace near = line.NearPoint(rx, ry, snapped);
      place = {near.point, snapped ? near.sequence : 0};
      referenceAngle = near.segmentAngle;
      if (snapped) {
        a.PointID = near.pointID;
        line.SetPointSpace(near.pointID, 2 * compSpacing());
      }
      a.AttachStyle = 0;
    } else {
      referenceAngle = GetPinAndAngle(*parent.TavloShape()).angle;
      // The child's own end is the place; the parent supplies only the reference angle.
      place.point = {rx, ry};
      a.AttachStyle = 2;
    }
    a.ParentKey = begin ? kBegin : kEnd;
    if (snapped) {
      a.OffsetR = 0;
    } else {
      const Polar offset = VectorToPolar(qx - rx, qy - ry);
      a.OffsetR = offset.length;
      vectorAngle = offset.angle;
    }
  }
  // Without an offset vector the angle is still 0, so a reference of 90 stores -90 beside a length
  // of 0. With a vector at 120 the same reference stores 30.
  a.OffsetO = vectorAngle - referenceAngle;
  return place;
}

// ---- update and remove

void CAssociations::UpdateAssociation(const std::string& id, bool inUndoRedo) {
  // Recomputes an existing association under its old ID. The order matters: the old point goes
  // before the geometry adds another, the old row is cleared before a new one is written, and the
  // child leaves the parent's list before it is entered again.
  SheetryContext& context = Context();
  const CAssociationPtr association = Item(id);
  const CPIDShapePtr parent = context.Shapes().ItemFromID(association->ParentID);
  const CPIDShapePtr child = context.Shapes().ItemFromID(association->ChildID);
  working_ = association;
  // Only an offset of exactly 0 is snapped here; a copy takes 0.001 for it.
  const bool snapped = association->OffsetR == 0;
  const std::int16_t end = association->ParentKey == kBegin ? kPipelineBegin : kPipelineEnd;
  // Names the slot that holds the association now, which is needed to find the old row; the end
  // above comes from the record and feeds the geometry.
  const std::string endName = Slot(*child, kBegin) == id ? kBegin : kEnd;
  if (association->PointID != kNone) PipelineOf(*parent).RemovePoint(association->PointID);

  // Put back on leaving, also when an exception is raised, so a failed update does not silence the
  // status cell for later work.
  const ole::ScopedValue updating(updating_, true);
  AttachmentPlace place = ComputeAssociationGeometry(*parent, *child, snapped, end);
  // In an undo or redo only the model is brought up to date; the rows stay as they are and no
  // update command is queued.
  if (!inUndoRedo) {
    // WriteAssociationRows returns early when the row exists, so without this step the connection
    // point would keep its old place.
    ClearAssociationRows(*parent, *child, endName);
    if (!context.ModelBuildInProgress())
      WriteAssociationRows(*parent, *child, snapped, end, place.point.x, place.point.y);
  }
  records_[id] = association;
  ole::Collection& children = parent->ChildAssociations();
  // The new point may lie elsewhere among the other children, so the entry is taken out and placed
  // afresh.
  if (children.Contains(id)) children.Remove(ole::Variant(id));
  EnterChild(*parent, id, place.position);
  SetSlot(*child, association->ParentKey, id);
  if (!inUndoRedo) QueueShapeCommand(context, corva::KSCmd_UpdateData3, parent);
}

// Takes back what MakeAssociation entered: rows, list entry, slot, point and record. The record
// and both shapes are looked up first, so an ID that is not stored raises before anything is
// changed.
void CAssociations::RemoveAssociation(const std::string& id) {
  SheetryContext& context = Context();
  const CAssociationPtr association = Item(id);
  const CPIDShapePtr parent = context.Shapes().ItemFromID(association->ParentID);
  const CPIDShapePtr child = context.Shapes().ItemFromID(association->ChildID);
  // Has to be read while the slot still holds the ID; an association not found in Begin is taken
  // to be in End.
  const std::string endName = Slot(*child, kBegin) == id ? kBegin : kEnd;
  ClearAssociationRows(*parent, *child, endName);
  ole::Collection& children = parent->ChildAssociations();
  if (children.Contains(id)) children.Remove(ole::Variant(id));
  // Emptied only if it still holds this association, so a slot meanwhile given to another one
  // keeps it.
  if (Slot(*child, endName.c_str()) == id) SetSlot(*child, endName, kNone);
  if (association->PointID != kNone) PipelineOf(*parent).RemovePoint(association->PointID);
  records_.erase(id);
  // The association is gone from the model: the rest must follow.
  UpdateChildLinksLogged(child, 0, "RemoveAssociation");

  auto notice = std::make_shared<corva::ICommandData>();
  notice->SetComparisonID(id);
  notice->SetDataVariant(ole::Variant(ole::SafeArray::Of(
      {ole::Variant(parent->GUID()), ole::Variant(child->GUID()), ole::Variant(endName)})));
  context.CommandHandler().DoCommand(corva::KSCmd_KSAssociationDeleted, notice, corva::KS_DoLast);
  // A parent being deleted gets no further update. For one that stays, the tag cell is worked out
  // anew, since the removed branch may have held the proxy that showed the tag.
  if (!parent->StatusDeleteMe()) {
    QueueShapeCommand(context, corva::KSCmd_UpdateData3, parent);
    context.CommandHandler().PurgeUndoList();
    UpdateTagShownInLabel(parent);
  }
}

// ---- host rows

void CAssociations::WriteAssociationRows(CPIDShape& parent, CPIDShape& child, bool snapped,
                                         std::int16_t pipelineEnd, double x, double y) {
  // Glues the two shapes in the drawing. A snapped pipeline end gets a row named after that end,
  // and a component on a pipeline gets an "Assoc" row, snapped or not. An offset component on
  // another component uses a connection cell the parent already has, and an offset pipeline gets
  // nothing. A row of the same name ends the work, so a second call adds no second row.
  tavlo::TavloShape& parentShape = *parent.TavloShape();
  if (IsPipeline(child)) {
    if (!snapped) return;
    const std::string endCell = pipelineEnd == kPipelineBegin ? "BeginX" : "EndX";
    const std::string name = RowName(child, endCell);
    if (parentShape.HasCell("Connections." + name)) return;
    if (!IsPipeline(parent)) {
      // An end glued to this parent already keeps its glue.
      const auto connects = child.TavloShape()->Connections();
      for (std::int32_t i = 1; i <= connects->Count(); ++i) {
        const auto connect = connects->Item(i);
        if (connect->OwnPart() == pipelineEnd &&
            Context().Shapes().IDfromShape(connect->GluedShape()) == parent.ID())
          return;
      }
    }
    const bool proportional = !IsPipeline(parent);
    InsertConnectionRow(parentShape, name, [&](std::int16_t row) {
      SetConnectionPointFormulas(parentShape, row, x, y, proportional);
      // Part of the filling step on purpose: if the glue fails, the row just inserted is removed
      // with it.
      child.TavloShape()->CellByName(endCell)->AttachTo(
          parentShape.CellAt(kConnectionsSection, row, 0));
    });
    return;
  }
  if (IsPipeline(parent)) {
    const std::string name = RowName(child, "Assoc");
    if (parentShape.HasCell("Connections." + name)) return;
    InsertConnectionRow(parentShape, name, [&](std::int16_t row) {
      SetConnectionPointFormulas(parentShape, row, x, y, false);
      GlueControlHandle(parent, child, snapped ? 2 : 1, row);
    });
  } else if (!snapped) {
    // No row was inserted in this case; -1 makes GlueControlHandle look up the parent's own one.
    std::int16_t row = -1;
    GlueControlHandle(parent, child, 1, row);
  }
}

void CAssociations::GlueControlHandle(CPIDShape& parent, CPIDShape& child, std::int32_t status,
                                      std::int16_t& connectRow) {
  // status is 1 for an offset and 2 for a snapped component. A connectRow of -1 is replaced by the
  // row found, for the caller as well.
  const SheetryContext& context = Context();
  tavlo::TavloShape& childShape = *child.TavloShape();
  const auto handle = childShape.CellAt(kControlsSection, child.AssocRow(), 0);
  // An update must not write here: UpdateProxyLink may have raised the status to 3 or 4, and a
  // plain 1 or 2 would lose the mark of the linked process.
  if (!updating_) SetUserRowValue(childShape, child.AssocStatusRow(), status);
  tavlo::TavloShape& parentShape = *parent.TavloShape();
  if (connectRow == -1)
    connectRow = static_cast<std::int16_t>(parentShape.RowOfCell(
        IsPipeline(parent) ? "Connections." + RowName(child, "Assoc")
                           : context.Cache().connectionsAssocCell));
  handle->AttachTo(parentShape.CellAt(kConnectionsSection, connectRow, 0));
}

void CAssociations::ClearAssociationRows(CPIDShape& parent, CPIDShape& child,
                                         const std::string& endName) {
  // The slot name plus "X" is the end cell used when the row was written: "End" for child 12 gives
  // "Connections.PID12EndX".
  const std::string cell = "Connections." + (IsPipeline(child) ? RowName(child, endName + "X")
                                                               : RowName(child, "Assoc"));
  if (!IsPipeline(child) && !child.StatusDeleteMe()) {
    tavlo::TavloShape& childShape = *child.TavloShape();
    // Ties the handle back to the child's own pin in place of the parent's connection point; a
    // child being deleted is left alone.
    SetControlHandleFormulas(childShape, child.AssocRow(), "=LocPinX", "=LocPinY");
    if (!updating_) SetUserRowValue(childShape, child.AssocStatusRow(), 0);
  }
  if (parent.StatusDeleteMe()) return;
  tavlo::TavloShape& parentShape = *parent.TavloShape();
  // A missing row is normal: offset pipelines, pairs of components and ends that were already
  // glued get none of this name.
  if (parentShape.HasCell(cell)) parentShape.RemoveRow(kConnectionsSection, parentShape.RowOfCell(cell));
}

void CAssociations::UpdateTagShownInLabel(const CPIDShapePtr& parent) {
  // Looks at every depth below the parent for a proxy whose field is the tag field, and stops at
  // the first. The cell gets -1 for shown and 0 for not shown.
  try {
    if (!parent || (!IsProcess(*parent) && !IsProxy(*parent))) return;
    const SheetryContext& context = Context();
    bool shown = false;
    for (const CPIDShapePtr& below : GetAssociationHierarchy(parent, 1, false)) {
      if (IsProxy(*below) && ole::EqualsNoCase(below->ProxyField(), context.Cache().tagFieldName)) {
        shown = true;
        break;
      }
    }
    WriteUserCell(*parent->TavloShape(), context.Cache().tagShownInLabelCell, shown ? -1 : 0);
  } catch (const std::exception&) {  // the cell keeps its value
  }
}

// ---- queries

std::vector<CPIDShapePtr> CAssociations::GetAssociationHierarchy(const CPIDShapePtr& start,
                                                                 std::int32_t direction,
                                                                 bool proxySearchOnly) const {
  // Searches breadth first, with found as both result and queue and the start shape at its front
  // until the end. Nearer shapes therefore come before farther ones, and a shape reached by two
  // paths is listed once. Direction 0 climbs to the parents, any other value goes down to the
  // children.
  std::vector<CPIDShapePtr> found;
  if (!start) return found;
  const CPIDShapes& shapes = Context().Shapes();
  std::unordered_set<std::string> seen{start->ID()};
  found.push_back(start);
  // found grows inside the loop, so its size is read on each turn. shape refers to the model shape
  // and not to the vector's slot, and stays valid when the vector moves its storage.
  for (std::size_t i = 0; i < found.size(); ++i) {
    const CPIDShape& shape = *found[i];
    std::vector<std::string> next;
    try {
      if (direction != 0) {
        for (const ole::Variant& entry : shape.ChildAssociations())
          if (entry.ToText() != kNone) next.push_back(entry.ToText());
      } else {
        for (const char* key : {kBegin, kEnd})
          if (Slot(shape, key) != kNone) next.push_back(Slot(shape, key));
      }
    } catch (const std::exception&) {
      // A shape whose links cannot be read leads no further, but stays in the result itself.
      continue;
    }
    for (const std::string& id : next) {
      try {
        const CAssociationPtr association = Item(id);
        const CPIDShapePtr other =
            shapes.ItemFromID(direction != 0 ? association->ChildID : association->ParentID);
        if (!seen.insert(other->ID()).second) continue;
        found.push_back(other);
        // A proxy search ends at the first process, which is then the last entry of the result;
        // ProcessAbove relies on this.
        if (proxySearchOnly && IsProcess(*other)) {
          found.erase(found.begin());
          return found;
        }
      } catch (const std::exception&) {  // a step that fails is skipped
      }
    }
  }
  found.erase(found.begin());
  return found;
}

ole::SafeArray CAssociations::GetAssociationList(std::string_view guid,
                                                 std::int32_t filter) const {
  // Builds a two-column matrix of GUID and datasheet, with the start shape in row 0 and one row
  // for each listed shape after it: two shapes give rows 0 to 2. When the look-up of the GUID
  // fails, row 0 is still there, with the GUID as given and an empty datasheet.
  CPIDShapePtr start;
  std::vector<CPIDShapePtr> listed;
  try {
    const SheetryContext& context = Context();
    start = context.Shapes().ItemfromGUID(guid);
    const auto byID = [&](const std::string& id, bool parentSide) {
      try {
        const CAssociationPtr association = Item(id);
        listed.push_back(
            context.Shapes().ItemFromID(parentSide ? association->ParentID : association->ChildID));
      } catch (const std::exception&) {
        // An association whose shape is gone is left out of the list.
      }
    };
    switch (filter) {
      case KSAssocAllParents: listed = GetAssociationHierarchy(start, 0, false); break;
      case KSAssocAllChildren: listed = GetAssociationHierarchy(start, 1, false); break;
      case KSAssocParents:
        for (const char* key : {kBegin, kEnd})
          if (Slot(*start, key) != kNone) byID(Slot(*start, key), true);
        break;
      case KSAssocChildren:
        for (const ole::Variant& entry : start->ChildAssociations())
          if (entry.ToText() != kNone) byID(entry.ToText(), false);
        break;
      // An unknown filter lists nothing, so only the row of the start shape is returned.
      default: break;
    }
  } catch (const std::exception&) {  // the answer is an array in any case
  }
  // Each shape once, the start shape not among them.
  std::vector<CPIDShapePtr> unique;
  std::unordered_set<std::string> seen;
  if (start) seen.insert(start->ID());
  for (const CPIDShapePtr& shape : listed)
    if (shape && seen.insert(shape->ID()).second) unique.push_back(shape);

  ole::SafeArray list = ole::SafeArray::Matrix(0, static_cast<std::int32_t>(unique.size()), 0, 1);
  list.Set(0, 0, ole::Variant(std::string(guid)));
  list.Set(0, 1, ole::Variant(start ? start->Datasheet() : std::string()));
  for (std::size_t i = 0; i < unique.size(); ++i) {
    const auto r = static_cast<std::int32_t>(i + 1);
    list.Set(r, 0, ole::Variant(unique[i]->GUID()));
    list.Set(r, 1, ole::Variant(IsProcess(*unique[i]) ? unique[i]->Datasheet() : kNoDatasheet));
  }
  return list;
}

void CAssociations::UpdateShapeInheritance(const CPIDShapePtr& shape) {
  if (!shape || !IsProcess(*shape)) return;
  SheetryContext& context = Context();
  try {
    // Holds the shape's own row first, then its parents from the nearest upwards. A failure is
    // shown to the user and goes no further, so a caller that refreshes several shapes carries on
    // with the next.
    const ole::SafeArray parents = GetAssociationList(shape->GUID(), KSAssocAllParents);
    context.Database().InheritValues(shape->GUID(), shape->Datasheet(), parents);
  } catch (const std::exception& e) {
    std::string title = context.Cache().associationsTitle;
    (void)ShowMessage(context, DescriptionOf(e), kMbExclamation, title);
  }
}

// ---- child links

CPIDShapePtr CAssociations::ProcessAbove(const CPIDShapePtr& proxy) const {
  const std::vector<CPIDShapePtr> above = GetAssociationHierarchy(proxy, 0, true);
  // The search returns at the first process it meets, so a last entry of another type means there
  // is none above.
  if (above.empty() || !IsProcess(*above.back())) return nullptr;
  return above.back();
}

void CAssociations::UpdateChildLinksLogged(const CPIDShapePtr& child, std::int32_t mode,
                                           const char* operation) {
  try {
    UpdateChildLinks(child, mode);
  } catch (const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError,
                      std::string("Error updating the links of the child in CAssociations::") +
                          operation,
                      DescriptionOf(e));
  }
}

void CAssociations::UpdateChildLinks(const CPIDShapePtr& child, std::int32_t mode) {
  // mode is 0 after a removal, 1 for an offset and 2 for a snapped association; 2 is added when a
  // process lies above the proxy. A snapped proxy below a process thus gets 4, and one without a
  // process stays at 2.
  if (mode != 0) {
    if (IsProxy(*child)) {
      const CPIDShapePtr process = ProcessAbove(child);
      if (process) mode += 2;
      UpdateProxyLink(child, process, mode);
    } else if (IsProcess(*child) && !startupMode_) {
      // Skipped in startup mode, whereas the proxy links are made in that mode too.
      UpdateShapeInheritance(child);
    }
  } else if (IsProxy(*child) && !child->StatusDeleteMe()) {
    UpdateProxyLink(child, nullptr, 0);
  }
  // A child being deleted passes nothing on to the shapes below it.
  if (child->StatusDeleteMe()) return;
  for (const CPIDShapePtr& below : GetAssociationHierarchy(child, 1, false)) {
    if (IsProxy(*below)) {
      if (mode != 0) {
        const CPIDShapePtr process = ProcessAbove(below);
        // Each proxy below takes its mode from the association in its own Begin slot: an offset of
        // 0.5 gives 1, or 3 with a process above. The value written here is not 0 in either case,
        // so later turns of the loop still see a made association.
        mode = Item(Slot(*below, kBegin))->OffsetR > 0 ? 1 : 2;
        if (process) mode += 2;
        UpdateProxyLink(below, process, mode);
      } else if (!IsProcess(*child)) {
        // The proxies below a process child keep their link.
        UpdateProxyLink(below, nullptr, 0);
      }
    } else if (IsProcess(*below) && mode != 0 && !startupMode_) {
      // Values inherited by the child can reach further down, so the processes below it are
      // refreshed as well.
      UpdateShapeInheritance(below);
    }
  }
}

void CAssociations::UpdateProxyLink(const CPIDShapePtr& proxy, const CPIDShapePtr& process,
                                    std::int32_t mode) {
  // Links the proxy for modes 3 and 4 with a process, and unlinks it otherwise. Unlinking clears
  // the parent GUID but keeps the datasheet and the field, so a later link to a process of the
  // same datasheet does not ask for the field again.
  SheetryContext& context = Context();
  tavlo::TavloShape& shape = *proxy->TavloShape();
  SetUserRowValue(shape, proxy->AssocStatusRow(), mode);
  if ((mode == 3 || mode == 4) && process) {
    if (!ole::EqualsNoCase(proxy->Datasheet(), process->Datasheet()) ||
        proxy->ProxyField().empty()) {
      proxy->SetDatasheet(process->Datasheet());
      auto request = std::make_shared<corva::ICommandData>();
      request->SetComparisonID("0");
      request->SetDataVariant(ole::Variant(
          ole::SafeArray::Of({ole::Variant(process->Datasheet()), ole::Variant(std::string())})));
      // Has to be done at once, because the answer is read from this same request object right
      // afterwards.
      context.CommandHandler().DoCommand(corva::KSCmd_SelectFieldtoDisplay, request,
                                         corva::KS_DoNow);
      // No answer, or a cancelled choice, is no field.
      std::string field;
      const ole::Variant answer = request->DataVariant();
      // The field is the second element, counted from the lower bound: with bounds 0 to 1 it is
      // element 1.
      if (answer.IsArray() && answer.Array().Count(1) >= 2)
        field = answer.Array().At(answer.Array().LBound(1) + 1).ToText();
      proxy->SetProxyField(field);
    }
    proxy->SetParentGUID(process->GUID());
    const bool showsTag = ole::EqualsNoCase(proxy->ProxyField(), context.Cache().tagFieldName);
    WriteUserCell(shape, context.Cache().tagFieldCell, showsTag ? -1 : 0);
    // Only switched on here. Switching it off is left to UpdateTagShownInLabel, which looks at the
    // other proxies below the process first.
    if (showsTag)
      WriteUserCell(*process->TavloShape(), context.Cache().tagShownInLabelCell, -1);
    if (proxy->ProxyField().empty()) {
      // Without a field there is nothing to ask the database for: the text stays empty.
      proxy->SetTagNumber({});
      QueueShapeCommand(context, corva::KSCmd_SetText, proxy);
    } else {
      std::string value;
      // When the database finds no value, the proxy keeps its text and no text command is queued.
      if (context.Database().GetFieldValue(proxy->Datasheet(), process->GUID(),
                                           proxy->ProxyField(), value)) {
        proxy->SetTagNumber(value);
        QueueShapeCommand(context, corva::KSCmd_SetText, proxy);
      }
    }
  } else {
    WriteUserCell(shape, context.Cache().tagFieldCell, 0);
    proxy->SetParentGUID({});
    // The text is emptied only for a proxy that stays in the drawing.
    if (!proxy->StatusDeleteMe()) {
      proxy->SetTagNumber({});
      QueueShapeCommand(context, corva::KSCmd_SetText, proxy);
    }
  }
  QueueShapeCommand(context, corva::KSCmd_UpdateData3, proxy);
  context.CommandHandler().PurgeUndoList();
}

}  // namespace sheetry
