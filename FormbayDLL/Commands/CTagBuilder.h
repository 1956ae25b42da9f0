// CTagBuilder: the Tag Builder command of one datasheet. It reads the
// stored tag format, lets the user edit it in frmTagBuilder, stores the new
// format and keeps the fields' tag-member flags in step with the fields the
// expression names.
#pragma once

#include <string>
#include "FormbayDLL/Common/DialogsPart.h"

namespace ledgery {
class CTagExpression;
}

namespace formbay {

class CTagBuilder : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~CTagBuilder();
  // Runs the command; failures are shown to the user.
  virtual void StartTagBuilder(const std::string& datasheet);

 private:
  // Clears TagMember of the present members and sets it for the
  // expression's fields; false (after its message) on a failure.
  static bool UpdateTagMembers(const DialogsPart& part, const std::string& datasheet,
                               const ledgery::CTagExpression& expression);
};

}  // namespace formbay
