// ShapeDataWriter: the shape data string of a converted shape. It keeps
// nothing.
#pragma once

#include <memory>

#include "Tavlo/TavloShape.h"

namespace formbay {

class CCWShape;

class ShapeDataWriter {
 public:
  // A fresh shape data string for the top shape (type, behaviour and, for
  // the four component types, the datasheet and the mapped properties);
  // every shape below it loses its string. A name the string cannot carry
  // (a control character, its delimiters among them) is refused with an
  // error naming the shape and the name, and nothing is written.
  void WriteShapeData(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape);
  void ClearSubShapeData(const std::shared_ptr<tavlo::TavloShape>& shape);
};

}  // namespace formbay
