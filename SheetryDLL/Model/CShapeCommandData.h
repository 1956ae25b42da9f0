// CShapeCommandData: the data of a command about a model shape, which holds
// the shape weakly. A queued command waits for the host's idle moment; a
// drawing closed meanwhile lets go of its model, and the waiting command
// must not keep that model (and, through its shapes, the drawing) alive.
// When the command runs, a shape that is gone is no object: the command
// then does nothing.
#pragma once

#include <memory>

#include "CorvaDLL/ICommandData.h"

namespace sheetry {

class CPIDShape;

class CShapeCommandData : public corva::ICommandData {
 public:
  explicit CShapeCommandData(const std::shared_ptr<CPIDShape>& shape);

  // The shape while the model still holds it, else none.
  std::shared_ptr<CPIDShape> Shape() const { return shape_.lock(); }

  ole::DispatchPtr DataObject() const override;
  // Only a model shape is held; any other object leaves the data without one.
  void SetDataObject(ole::DispatchPtr object) override;

 private:
  std::weak_ptr<CPIDShape> shape_;
};

}  // namespace sheetry
