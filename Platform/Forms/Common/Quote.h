// Texts as descriptions of forms show them: in double quotes, with line
// breaks and tabs written \n and \t so one control stays on one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

std::string Quote(std::string_view text);
// ["a", "b"]
std::string QuoteList(const std::vector<std::string>& texts);

}  // namespace forms
