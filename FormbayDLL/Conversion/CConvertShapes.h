// CConvertShapes: the migration of drawings and shapes made by the previous version.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <memory>

#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloShape.h"

namespace formbay {

class CConvertShapes {
 public:
  virtual ~CConvertShapes();
  virtual bool MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>& document);
  virtual bool MigrateShape(const std::shared_ptr<tavlo::TavloShape>& shape);
};

}  // namespace formbay
