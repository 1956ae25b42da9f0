/*
 * Fills PictureBox's dispatch table with what AddCommonMembers registers, nothing more.
 */
#include "Forms/Intrinsic/PictureBox.h"

namespace forms {

void PictureBox::BuildDispatchTable(ole::DispatchTable<PictureBox>& t) { AddCommonMembers(t); }

}  // namespace forms
