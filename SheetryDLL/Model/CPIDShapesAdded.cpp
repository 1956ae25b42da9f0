// The drawing model's part of a drop or paste: the associations among the
// shapes that arrived together re-made from the selection map, and each
// arrived shape associated with what it lies on.
#include <string>

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociation.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CSelectionMap.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr double kTolerance = 0.001;

struct EndKey {
  const char* key;
  const char* cell;
  std::int16_t code;
};
constexpr EndKey kEnds[] = {{"Begin", "BeginX", kPipelineBegin}, {"End", "EndX", kPipelineEnd}};

}  // namespace

void CPIDShapes::PIDSelectionAdded(const CSelectionMap& map) {
  SheetryContext& context = Context();
  CAssociations& associations = context.Associations();
  const auto attempt = [&](const std::string& what, const auto& step) {
    try {
      step();
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, what, DescriptionOf(e) + "\r\nCPIDShapes::PIDSelectionAdded");
    }
  };
  // Copies: each copy takes its source's parent associations with the
  // copies of those parents that arrived with it.
  for (const std::string& id : map.MatchingShapes()) {
    attempt("Error re-making the associations of copy " + id, [&] {
      const CPIDShapePtr copy = ItemFromID(id);
      if (copy->StatusDuplicateExists()) return;  // the same shape back keeps its own
      const CPIDShapePtr source = ItemFromID(map.OldFromNew(id));
      for (const EndKey& end : kEnds) {
        const std::string associationID = source->Slot(end.key);
        if (associationID == "0") continue;
        attempt("Error re-making an association of copy " + id, [&] {
          const CAssociationPtr association = associations.Item(associationID);
          const std::string parentID = map.NewFromOld(association->ParentID);
          if (parentID == "0") return;  // the parent did not come along
          const CPIDShapePtr parent = ItemFromID(parentID);
          if (copy->Behavior() == ledgery::pidBehavPipeline) {
            // The connection row that came with the copied parent names the
            // source line; it is the copy's row now.
            const std::string cell =
                "Connections.PID" + std::to_string(source->ShapeID()) + end.cell;
            const auto host = parent->TavloShape();
            if (host->HasCell(cell))
              host->CellByName(cell)->SetRowName("PID" + std::to_string(copy->ShapeID()) + end.cell);
          }
          bool cancel = false;
          (void)associations.MakeAssociation(parent, copy, association->OffsetR <= kTolerance, end.code,
                                             cancel);
        });
      }
    });
  }
  // Shapes from outside the model: the associations their shape data
  // lists with children that arrived with them.
  for (const auto& external : map.ExternalShapes()) {
    // Named references: a lambda may not capture a structured binding in every compiler we build with.
    const std::string& oldGuid = external.first;
    const std::string& data3 = external.second;
    attempt("Error re-making the associations of shape " + oldGuid, [&] {
      ledgery::CShapeParser parser;
      parser.SetData3(data3);
      const CPIDShapePtr parent = ItemfromGUID(map.ExternalShapeGUIDs().at(oldGuid));
      const ole::SafeArray rows = parser.Associations();
      if (rows.Dimensions() != 2 || rows.Count() == 0) return;
      for (std::int32_t r = rows.LBound(1); r <= rows.UBound(1); ++r) {
        const std::string childGuid = rows.At(r, rows.LBound(2)).ToText();
        if (!map.IsExternal(childGuid)) continue;  // the child did not come along
        attempt("Error re-making an association of shape " + oldGuid, [&] {
          const CPIDShapePtr child = ItemfromGUID(map.ExternalShapeGUIDs().at(childGuid));
          const bool offset = rows.At(r, rows.LBound(2) + 1).ToText() == "True";
          const bool begin = rows.At(r, rows.LBound(2) + 2).ToText() == "True";
          bool cancel = false;
          (void)associations.MakeAssociation(parent, child, !offset, begin ? kPipelineBegin : kPipelineEnd,
                                             cancel);
        });
      }
    });
  }
}

void CPIDShapes::PIDShapeAdded(const std::shared_ptr<tavlo::TavloShape>& shape) {
  SheetryContext& context = Context();
  const CPIDShapePtr model = ItemfromShape(shape);
  model->SetStatusDuplicateExists(false);
  model->AutoAssociate(true);
  model->UpdatePosition();
  // Connection rows named after a child ("PID" + its shape number ...) that
  // is no longer one go; rows of other names stay.
  std::vector<std::string> children;
  for (const ole::Variant& id : model->ChildAssociations()) {
    try {
      children.push_back(std::to_string(ItemFromID(context.Associations().Item(id.ToText())->ChildID)->ShapeID()));
    } catch (const std::exception&) {
      // An association that cannot be read keeps no row.
    }
  }
  for (std::int32_t row = shape->RowCount(tavlo::kSectionConnections) - 1; row >= 0; --row) {
    const std::string name = shape->CellAt(tavlo::kSectionConnections, row, 0)->RowLabel();
    if (!name.starts_with("PID")) continue;
    bool keep = false;
    for (const std::string& number : children) keep = keep || name.compare(3, number.size(), number) == 0;
    if (!keep) shape->RemoveRow(tavlo::kSectionConnections, row);
  }
}

}  // namespace sheetry
