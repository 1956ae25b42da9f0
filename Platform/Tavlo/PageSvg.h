// PageSvg: the picture of a page as a standalone SVG document, the host's
// picture format: the thumbnail that document files carry and what
// ExportSVG writes. Shapes are drawn back to front from their geometry (or
// their rectangle or line when they have none), with their line, fill and
// text. The picture uses page units: one user unit is one inch, the origin
// at the page's top left, so page y (upwards) is flipped. The same page
// always gives the same text.
#pragma once

#include <string>

namespace tavlo {

class TavloPage;

class PageSvg {
 public:
  // The SVG text of a page.
  static std::string Text(TavloPage& page);
  // Writes the SVG of a page to a file, replacing it whole or not at all.
  // Raises kErrorWriteFailed naming the file when it cannot be written.
  static void Write(TavloPage& page, const std::string& path);
};

}  // namespace tavlo
