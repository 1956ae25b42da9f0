/*
 * Looks up a member of SolutionRows by row name through a fixed table of names and member
 * pointers, scanned in order until one matches exactly.
 */
#include "FormbayDLL/Conversion/SolutionRows.h"

namespace formbay {

std::int16_t* SolutionRows::Member(std::string_view rowName) {
  struct Named {
    std::string_view name;
    std::int16_t SolutionRows::*member;
  };
  // "Association" is the one name without a leading underscore. PageHideTag has no entry, so
  // "_HideTag" leads to the shape's row and no name leads to the page's.
  static constexpr Named kMembers[] = {
      {"Association", &SolutionRows::Association}, {"_Action", &SolutionRows::Action},
      {"_AssocRow", &SolutionRows::AssocRow},       {"_AssocStatus", &SolutionRows::AssocStatus},
      {"_HideShape", &SolutionRows::HideShape},     {"_HideTag", &SolutionRows::HideTag},
      {"_ResizeWithText", &SolutionRows::ResizeWithText}, {"_SetWidth", &SolutionRows::SetWidth},
      {"_ShapeSelected", &SolutionRows::ShapeSelected},   {"_ShowAssocLine", &SolutionRows::ShowAssocLine},
      {"_TagField", &SolutionRows::TagField},       {"_TagShownInLabel", &SolutionRows::TagShownInLabel},
      {"_TextCH", &SolutionRows::TextCH},
  };
  for (const Named& named : kMembers)
    if (named.name == rowName) return &(this->*named.member);
  return nullptr;
}

}  // namespace formbay
