// ITagFormatSource: what a datasheet's definition needs of the database
// object to build its tag expression: the substitution tables and the
// datasheet's stored tag format. The database object implements it and
// hands itself to the library's context in Initialize
// (LedgeryContext::TagFormatSource).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ledgery {

class ISubstitutions;

class ITagFormatSource {
 public:
  // The substitution tables; nothing once the database object is gone.
  virtual std::weak_ptr<ISubstitutions> Substitutions() = 0;
  // The stored tag format of a datasheet (empty when it has none); false
  // when more than one definition row names it.
  [[nodiscard]] virtual bool GetTagFormat(std::string_view datasheet, std::string& tagFormat) = 0;

 protected:
  ~ITagFormatSource() = default;
};

}  // namespace ledgery
