/*
 * Passes a command's shape between the generic data object and a weak reference: reading locks it,
 * writing casts to the model shape type.
 */
#include "SheetryDLL/Model/CShapeCommandData.h"

#include "SheetryDLL/Model/CPIDShape.h"

namespace sheetry {

CShapeCommandData::CShapeCommandData(const std::shared_ptr<CPIDShape>& shape) : shape_(shape) {}

ole::DispatchPtr CShapeCommandData::DataObject() const { return shape_.lock(); }

void CShapeCommandData::SetDataObject(ole::DispatchPtr object) {
  shape_ = std::dynamic_pointer_cast<CPIDShape>(object);
}

}  // namespace sheetry
