// The library's bitmaps as data: the Project Explorer's tree pictures
// (16 x 16) and the record bar's buttons (11 x 11), all in the 16 standard
// colours, four bits a pixel.
#pragma once

#include <cstdint>
#include <optional>

#include "Forms/Common/Picture.h"

namespace panely {

// The bitmap of a resource identifier; nothing for one the library lacks.
std::optional<forms::Picture> BitmapResource(std::int32_t id);

}  // namespace panely
