// ISubstitutions: the substitution tables a tag expression shows its field
// values through. The project database answers them; an expression given no
// tables has no substitution for any value.
#pragma once

#include <string>
#include <string_view>

namespace ledgery {

class ISubstitutions {
 public:
  // The substitution of a value in a table, the table's "_Default" row
  // standing in for a value it does not list; false when the table gives
  // none. Raises when the tables cannot be read.
  virtual bool Substitute(std::string_view table, std::string_view value,
                          std::string& substitution) = 0;

 protected:
  ~ISubstitutions() = default;
};

}  // namespace ledgery
