/*
 * Describes a picture by its resource identifier and size, leaving out the pixel bytes.
 */
#include "Forms/Common/Picture.h"

namespace forms {

std::string Picture::Describe() const {
  if (IsEmpty()) return "(none)";
  return "bitmap " + std::to_string(resourceId) + " " + std::to_string(width) + "x" +
         std::to_string(height);
}

}  // namespace forms
