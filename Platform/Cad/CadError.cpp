/*
 * Both functions pass source and description on to ole::Raise and differ only in the error number.
 */
#include "Cad/CadError.h"

namespace cad {

void RaiseFileError(std::string_view source, std::string_view description) {
  ole::Raise(kCadFileError, source, description);
}

void RaiseArgumentError(std::string_view source, std::string_view description) {
  ole::Raise(ole::rt::kInvalidCall, source, description);
}

}  // namespace cad
