/*
 * Turns a page's glue links into text, in the order the page lists them.
 */
#include "GlueDump.h"

#include <sstream>

#include "Tavlo/GlueLink.h"
#include "Tavlo/SheetRow.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace formbay::test {

std::string GlueDump(tavlo::TavloPage& page) {
  std::ostringstream out;
  for (const tavlo::GlueLink& link : page.GlueLinks()) {
    const auto source = link.source.lock();
    const auto target = link.target.lock();
    // An end whose shape has expired prints -1; a missing target row prints connection 0, since
    // row index 0 prints as 1.
    out << "  glue " << (source ? source->Number() : -1) << " cell " << link.sourceColumn << " to "
        << (target ? target->Number() : -1) << " connection " << (link.targetRow ? link.targetRow->index + 1 : 0)
        << "\n";
  }
  return out.str();
}

}  // namespace formbay::test
