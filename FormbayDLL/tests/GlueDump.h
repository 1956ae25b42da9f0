// The glue of a page as text for the golden dumps of list forms and list
// drawings: one line per link, "  glue <shape> cell <column> to <shape>
// connection <row from 1>".
#pragma once

#include <string>

namespace tavlo {
class TavloPage;
}

namespace formbay::test {

std::string GlueDump(tavlo::TavloPage& page);

}  // namespace formbay::test
