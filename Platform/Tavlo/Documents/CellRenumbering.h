// CellRenumbering: files of the formats before the third numbered the rows
// of the object section otherwise (the page row was 7, the text-hiding cell sat in row 10,
// placement and glue settings in row 17...). Before such a file is read, its
// object cells are moved to the rows and columns that carry the same names
// now, so each cell comes back where it was meant.
#pragma once

#include <pugixml.hpp>

namespace tavlo {

class CellRenumbering {
 public:
  // Renumbers every object section under `root` from the earlier formats'
  // numbers to the present ones. A row or cell they did not have
  // stays as it is, and the reader judges it.
  static void FromEarlierFormats(pugi::xml_node root);
};

}  // namespace tavlo
