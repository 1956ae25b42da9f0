#include "FormbayDLL/Conversion/CConvertShapes.h"

namespace formbay {

CConvertShapes::~CConvertShapes() = default;

}  // namespace formbay
