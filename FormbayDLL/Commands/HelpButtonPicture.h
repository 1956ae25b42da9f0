// HelpButtonPicture: the library's bitmap 101, the question mark that the
// help buttons of the tag and option dialogs show.
#pragma once

#include "Forms/Picture.h"

namespace formbay {

// 16 x 16 pixels in the 16 colours: a dark blue question mark on silver.
forms::Picture HelpButtonPicture();

}  // namespace formbay
