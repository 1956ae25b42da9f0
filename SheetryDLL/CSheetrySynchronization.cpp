// CSheetry: the handlers that keep shapes and component records in step
// (the database's component notices, a rewritten shape data string, the
// project information on sheet formats) and the selection marks that follow
// a changed context.
#include "Automation/Collection.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/CSheetry.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/SheetryContext.h"
#include "SheetryDLL/SheetryStrings.h"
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

void CSheetry::Data3ChangedHandler(const std::string& guid) {
  CPIDShapes& shapes = context_->Shapes();
  if (!shapes.IsPIDShape(guid)) return;
  const CPIDShapePtr shape = shapes.ItemfromGUID(guid);
  ledgery::CShapeParser parser;
  parser.SetData3(shape->TavloShape()->Data3());
  shape->UpdateFromData3(parser, true);
}

void CSheetry::SynchronizeWithProxies(const std::string& guid) {
  CPIDShapes& shapes = context_->Shapes();
  if (!shapes.IsPIDShape(guid)) return;
  const CPIDShapePtr shape = shapes.ItemfromGUID(guid);
  if (!shape->StatusDeleteMe()) shapes.SynchronizeShape(shape, {});
  // Its labels show its values, also while the shape itself is being deleted.
  for (const CPIDShapePtr& below : context_->Associations().GetAssociationHierarchy(shape, 1, false))
    if (below->ShapeType() == ledgery::pidTypeProxy) shapes.SynchronizeShape(below, {});
}

void CSheetry::ComponentDataChangedHandler(const corva::ComponentNotice& notice) {
  // A model being built reads its records itself.
  if (context_->ModelBuildInProgress()) return;
  SynchronizeWithProxies(notice.Guid);
}

void CSheetry::ComponentTagChangedHandler(const corva::ComponentNotice& notice) {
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

void CSheetry::SynchronizeSheetFormatHandler(const ole::Collection& values) {
  context_->SheetFormatFields().Synchronize(values);
}

void CSheetry::ContextChanged(std::int32_t areasChanged) {
  if ((areasChanged & (corva::KSContextSelectionChanged | corva::KSContextWindowChanged)) == 0) return;
  // The marks are display only: no failure of theirs reaches the host, and
  // they are updated also when the host opens no scope for them.
  const auto updateMarks = [this] {
    try {
      context_->Shapes().UpdateSelectionStatus();
    } catch (const std::exception&) {
      // The marks are display only; no failure of theirs reaches the host.
    }
  };
  bool updated = false;
  try {
    const corva::EventsIgnored ignored(context_->CommandHandler(), LoadResString(str::kUpdateDisplay));
    updated = true;
    updateMarks();
  } catch (const std::exception&) {
    // Without the events-ignored bracket the marks are updated below all the same.
  }
  if (!updated) updateMarks();
}

}  // namespace sheetry
