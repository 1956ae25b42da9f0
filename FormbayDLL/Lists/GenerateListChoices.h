// GenerateListChoices: what the Generate List dialog offers when it opens
// again: the choices of the last generation, and the spreadsheet application
// it attached to or started, kept until a generation to a workbook ends. The
// library object makes one when it is made and lets it go at its end.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace formbay {

struct GenerateListChoices {
  std::string File;
  bool ToText = false;
  bool ToWorkbook = false;
  bool ToDrawing = true;  // output to a drawing is preselected
  std::int16_t Form = 0;
  ole::DispatchPtr Spreadsheet;
};

}  // namespace formbay
