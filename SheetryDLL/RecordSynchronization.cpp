#include "SheetryDLL/RecordSynchronization.h"

#include "Automation/Collection.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

// The multi-line tag of a notice. For a typed tag the database sends the
// multi-line tag as it was before the write, which then no longer agrees
// with the notice's tag; the notice waits in the queue until the idle
// moment, and a model built meanwhile has read the record as it is now.
// Such a notice takes the multi-line tag the record holds, and keeps its
// own when the record cannot be read.
std::string MultiLineTagOf(SheetryContext& context, const std::string& datasheet, const std::string& guid,
                           const std::string& tag, const std::string& noticed) {
  if (JoinLines(noticed) == tag) return noticed;
  try {
    std::string stored;
    if (context.Database().GetFieldValue(datasheet, guid, "_MultiLineTag", stored)) return stored;
  } catch (const std::exception&) {
    // No stored multi-line tag: the noticed text is used below.
  }
  return noticed;
}

}  // namespace

void RecordSynchronization::Data3ChangedHandler(const std::string& guid) {
  CPIDShapes& shapes = context_->Shapes();
  if (!shapes.IsPIDShape(guid)) return;
  const CPIDShapePtr shape = shapes.ItemfromGUID(guid);
  ledgery::CShapeParser parser;
  parser.SetData3(shape->TavloShape()->Data3());
  shape->UpdateFromData3(parser, true);
}

void RecordSynchronization::SynchronizeWithProxies(const std::string& guid) {
  CPIDShapes& shapes = context_->Shapes();
  if (!shapes.IsPIDShape(guid)) return;
  const CPIDShapePtr shape = shapes.ItemfromGUID(guid);
  if (!shape->StatusDeleteMe()) context_->Synchronization().SynchronizeShape(shape, {});
  // Its labels show its values, also while the shape itself is being deleted.
  for (const CPIDShapePtr& below : context_->Associations().GetAssociationHierarchy(shape, 1, false))
    if (below->ShapeType() == ledgery::pidTypeProxy) context_->Synchronization().SynchronizeShape(below, {});
}

void RecordSynchronization::ComponentDataChangedHandler(const corva::ComponentNotice& notice) {
  // A model being built reads its records itself.
  if (context_->ModelBuildInProgress()) return;
  SynchronizeWithProxies(notice.Guid);
}

void RecordSynchronization::ComponentTagChangedHandler(const corva::ComponentNotice& notice) {
  if (context_->ModelBuildInProgress()) return;
  // A notice that only reports a status changes no tag.
  if (notice.MultiLineTag == corva::ComponentNotice::kNotReported && notice.Tag != corva::ComponentNotice::kNotReported)
    return;
  CPIDShapes& shapes = context_->Shapes();
  if (!shapes.IsPIDShape(notice.Guid)) return;
  const CPIDShapePtr shape = shapes.ItemfromGUID(notice.Guid);
  shape->SetTagNumber(MultiLineTagOf(*context_, notice.Datasheet, notice.Guid, notice.Tag, notice.MultiLineTag));
  shape->SetLockText(notice.TagLock != 0);
  SynchronizeWithProxies(notice.Guid);
}

void RecordSynchronization::SynchronizeSheetFormatHandler(const ole::Collection& values) {
  context_->SheetFormatFields().Synchronize(values);
}

}  // namespace sheetry
