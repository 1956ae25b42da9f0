// MigrationNotices: the notices the migration of a shape of the previous
// version has shown, which Ok hides, and whether the user asked not to see
// the notice again. The library object makes one when it is made, and
// unloads the notices at its end.
#pragma once

#include <memory>
#include <vector>

namespace forms {
class Form;
}

namespace formbay {

struct MigrationNotices {
  bool Off = false;  // the user asked not to see the notice again
  std::vector<std::shared_ptr<forms::Form>> Shown;
};

}  // namespace formbay
