// SolutionRows: the indexes of the named rows the row builders made on the
// shape being converted, one 16-bit member per row name, and the page's
// "_HideTag" row. The cell tables address their named rows through them. A
// builder writes only the members of its type; the others keep what an
// earlier shape left in them.
#pragma once

#include <cstdint>
#include <string_view>

namespace formbay {

struct SolutionRows {
  std::int16_t Association = 0;  // section 7
  std::int16_t Action = 0;       // the others: section 242
  std::int16_t AssocRow = 0;
  std::int16_t AssocStatus = 0;
  std::int16_t HideShape = 0;
  std::int16_t HideTag = 0;
  std::int16_t ResizeWithText = 0;
  std::int16_t SetWidth = 0;
  std::int16_t ShapeSelected = 0;
  std::int16_t ShowAssocLine = 0;
  std::int16_t TagField = 0;
  std::int16_t TagShownInLabel = 0;
  std::int16_t TextCH = 0;
  std::int16_t PageHideTag = 0;  // section 242 of the page sheet

  // The member of a row name ("_HideTag", "Association"); null for a name
  // that has none.
  std::int16_t* Member(std::string_view rowName);
  const std::int16_t* Member(std::string_view rowName) const {
    return const_cast<SolutionRows*>(this)->Member(rowName);
  }
};

}  // namespace formbay
