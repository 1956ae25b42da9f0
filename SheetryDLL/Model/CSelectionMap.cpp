#include "SheetryDLL/Model/CSelectionMap.h"

#include <algorithm>

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace sheetry {
namespace {

std::string Lookup(const std::map<std::string, std::string>& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? "0" : found->second;
}

}  // namespace

void CSelectionMap::AnalyzeSelection(const ole::SafeArray& guidList,
                                     const std::shared_ptr<tavlo::TavloPage>& page) {
  matching_.clear();
  newFromOld_.clear();
  oldFromNew_.clear();
  external_.clear();
  externalGuids_.clear();
  SheetryContext& context = Context();
  std::vector<std::string> cameBack;
  std::vector<Copy> copies;
  std::vector<std::string> failures;
  for (const ole::Variant& element : guidList.Elements()) {
    const std::string guid = element.ToText();
    // One shape that cannot be taken in must not keep the others from
    // their records, their detaching or their copied values.
    try {
      AnalyzeShape(guid, page, cameBack, copies, failures);
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Error analyzing shape " + guid,
                      DescriptionOf(e) + "\r\nCSelectionMap::AnalyzeSelection");
    }
  }
  // The shapes that came back lose the associations that no longer hold;
  // they keep their model entry and their record.
  for (const std::string& id : cameBack) {
    try {
      context.Shapes().DeleteShape(context.Shapes().ItemFromID(id), false);
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Error detaching shape " + id,
                      DescriptionOf(e) + "\r\nCSelectionMap::AnalyzeSelection");
    }
  }
  // The shapes that arrived together fail together (a column gone from the
  // datasheet's table fails every record): each failure is told once.
  std::vector<std::string> told;
  for (const std::string& failure : failures) {
    if (std::find(told.begin(), told.end(), failure) != told.end()) continue;
    told.push_back(failure);
    (void)ShowMessage(context, failure, kMbExclamation);
  }
  if (!copies.empty()) CopyValues(copies);
}

void CSelectionMap::AnalyzeShape(const std::string& guid, const std::shared_ptr<tavlo::TavloPage>& page,
                                 std::vector<std::string>& cameBack, std::vector<Copy>& copies,
                                 std::vector<std::string>& failures) {
  SheetryContext& context = Context();
  const auto shape = page->Shapes()->Item(ole::Variant("*" + guid));
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  if (parser.DrawingType() != ledgery::pidDwgTypeDrawing) {
    if (parser.ShapeType() == ledgery::pidTypeSheetField) {
      try {
        const CDrawingPtr active = context.Drawings().ActiveDrawing();
        context.SheetFormatFields().Record(shape->Guid(true), {shape, active ? active->ID() : ""});
      } catch (const std::exception&) {
        // A field that cannot be recorded keeps its text; the others go on.
      }
    }
    return;
  }
  const std::string oldGuid = parser.GUID();
  const std::string oldID = context.Shapes().IDfromGUID(oldGuid);
  const std::string newID = context.Shapes().AddPIDShape(shape, parser, false);
  const CPIDShapePtr model = context.Shapes().ItemFromID(newID);
  const bool process = parser.ShapeType() == ledgery::pidTypeProcess;
  if (!oldID.empty()) {
    matching_.push_back(newID);
    newFromOld_[oldID] = newID;
    oldFromNew_[newID] = oldID;
    if (oldID == newID) {
      cameBack.push_back(newID);
      // The record goes with the shape to its document and page.
      if (process && !model->StatusNotInDatabase()) model->AddToDatabase(false, &failures);
    } else if (process && !model->StatusNotInDatabase()) {
      model->AddToDatabase(true, &failures);
      // A copy whose record could not be added has no values to take.
      if (!model->StatusNotInDatabase()) copies.push_back({parser.DatasheetName(), oldGuid, model->GUID()});
    }
    return;
  }
  if (!oldGuid.empty()) {
    external_.emplace_back(oldGuid, parser.Data3());
    externalGuids_[oldGuid] = model->GUID();
  }
  if (!model->StatusNotInDatabase()) {
    model->AddToDatabase(false, &failures);
    if (model->Behavior() == ledgery::pidBehavPipeline && model->Pipeline()) model->Pipeline()->Ends().InitializeControlHandle();
  }
}

void CSelectionMap::CopyValues(const std::vector<Copy>& copies) {
  SheetryContext& context = Context();
  const auto rows = static_cast<std::int32_t>(copies.size());
  ole::SafeArray batch = ole::SafeArray::Matrix(1, rows, 1, 3);
  for (std::int32_t i = 1; i <= rows; ++i) {
    const Copy& copy = copies[static_cast<std::size_t>(i - 1)];
    batch.Set(i, 1, copy.datasheet);
    batch.Set(i, 2, copy.oldGuid);
    batch.Set(i, 3, copy.newGuid);
  }
  try {
    (void)context.Database().CopyRecords(ole::Variant(batch));  // a refused write is logged there
  } catch (const std::exception& e) {
    std::string title = context.Cache().addShapeTitle;
    (void)ShowMessage(context, DescriptionOf(e), kMbExclamation, title);
  }
}

std::string CSelectionMap::NewFromOld(const std::string& oldID) const { return Lookup(newFromOld_, oldID); }

std::string CSelectionMap::OldFromNew(const std::string& newID) const { return Lookup(oldFromNew_, newID); }

}  // namespace sheetry
