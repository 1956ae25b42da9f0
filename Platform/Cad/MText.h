// The plain text of a multi-line text: its formatting codes dropped ("\P" a
// line break, "\~" a space, "\\", "\{" and "\}" their characters, braces of
// groups and codes such as "\fArial|b1;", "\H2.5;", "\L" removed, a stacked
// fraction "\S1^2;" as "1/2").
#pragma once

#include <string>
#include <string_view>

namespace cad {

std::string PlainText(std::string_view mtext);

}  // namespace cad
