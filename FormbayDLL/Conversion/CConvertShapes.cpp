#include "FormbayDLL/Conversion/CConvertShapes.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CConvertShapes::~CConvertShapes() = default;

bool CConvertShapes::MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>&) {
  RaiseNotBuilt("CConvertShapes");
}

}  // namespace formbay
