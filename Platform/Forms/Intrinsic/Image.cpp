/*
 * Gives the image control the common automation members, nothing more.
 */
#include "Forms/Intrinsic/Image.h"

namespace forms {

void Image::BuildDispatchTable(ole::DispatchTable<Image>& t) { AddCommonMembers(t); }

}  // namespace forms
