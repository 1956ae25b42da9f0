#include "FormbayDLL/Conversion/CConvertShapes.h"

namespace formbay {

// Until the driver is in, a wizard run converts nothing and fails.
bool CConvertShapes::ConvertShapes() { return false; }

}  // namespace formbay
