// mConversionLog: how the conversion engine reports a failure it caught:
// the operation, then the caught error's number, source and description,
// each on a line of its own.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace formbay {

// "<where>", then "Err.Number = ", "Err.Source = " and "Err.Description = "
// of the error, separated by CR LF.
std::string ErrorDetails(std::string_view where, const std::exception& error);

}  // namespace formbay
