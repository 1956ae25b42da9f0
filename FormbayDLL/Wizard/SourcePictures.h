// SourcePictures: the three illustrations of the wizard's source page, one
// per source, as bitmaps of the library in the 16 colours.
#pragma once

#include <cstdint>

#include "Forms/Common/Picture.h"

namespace formbay {

// 0: a CAD drawing sheet, 1: a stencil with its masters, 2: shapes selected
// on a page. Any other index has no picture.
forms::Picture SourcePicture(std::int16_t index);

}  // namespace formbay
