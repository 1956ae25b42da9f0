// The drawing tests' session with the user's hands: masters dropped in the
// host's window, shapes copied and pasted, values of records read and
// written, so the drawing model learns of each through the event sink and
// the queue run of the idle moment, as in the host.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {

class DropFixture : public SessionFixture {
 protected:
  std::shared_ptr<tavlo::TavloMaster> MasterOf(const std::string& stencil, const std::string& name) {
    auto& opened = masters_[stencil];
    if (!opened) {
      opened = host->Documents()->OpenWithFlags(
          (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
      window->Activate();
      Idle();
    }
    for (const auto& master : opened->MasterList())
      if (master->Name() == name) return master;
    ADD_FAILURE() << name << " is not in " << stencil;
    return nullptr;
  }
  // A master dropped by the user; the model shape the idle moment made.
  CPIDShapePtr UserDrop(const std::string& stencil, const std::string& name, double x, double y) {
    const auto shape = tavlo::TavloUserActions::DropMaster(window, MasterOf(stencil, name), x, y);
    Idle();
    return Context().Shapes().ItemfromShape(shape);
  }
  // The user copies (or cuts) the shapes and pastes them; the model shapes
  // of the pasted shapes, in the order they were selected.
  std::vector<CPIDShapePtr> CopyAndPaste(const std::vector<CPIDShapePtr>& shapes) {
    Select(shapes);
    window->Selection()->Copy();
    tavlo::TavloUserActions::Paste(window);
    Idle();
    std::vector<CPIDShapePtr> pasted;
    for (const auto& shape : window->Selection()->Shapes()) pasted.push_back(Context().Shapes().ItemfromShape(shape));
    return pasted;
  }
  // The user drags the shape's association handle (the row before
  // "User._AssocRow") to the page point (x, y) of an unturned shape.
  void DragHandleTo(const CPIDShapePtr& shape, double x, double y) {
    const auto host = shape->TavloShape();
    const int row = static_cast<int>(host->CellByName("User._AssocRow")->Value()) - 1;
    tavlo::TavloUserActions::DragControlHandle(
        host, row, x - host->CellByName("PinX")->Value() + host->CellByName("LocPinX")->Value(),
        y - host->CellByName("PinY")->Value() + host->CellByName("LocPinY")->Value());
    Idle();
  }
  std::string ParentIDOf(const CPIDShape& shape, const char* key = "Begin") const {
    const std::string id = Slot(shape, key);
    return id == "0" ? "none" : Context().Associations().Item(id)->ParentID;
  }
  bool SnappedOf(const CPIDShape& shape, const char* key = "Begin") const {
    return Context().Associations().Item(Slot(shape, key))->OffsetR <= 0.001;
  }
  void SetValue(const CPIDShapePtr& shape, const std::string& field, const std::string& value) {
    ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
    batch.Set(1, 1, shape->GUID());
    batch.Set(1, 2, field);
    batch.Set(1, 3, value);
    Context().Database().SetFieldValues(shape->Datasheet(), batch);
    Idle();
  }
  std::string ValueOf(const CPIDShapePtr& shape, const std::string& field) {
    std::string value;
    EXPECT_TRUE(Context().Database().GetFieldValue(shape->Datasheet(), shape->GUID(), field, value));
    return value;
  }
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> masters_;
};

}  // namespace sheetry::test
