// FieldShapeCommands: the commands on field shapes: editing the field a
// field shape or a proxy shows (KSCmd_EditField), choosing the field a proxy
// is to show (KSCmd_SelectFieldtoDisplay), and the question before the field
// shapes of a datasheet are deleted (KSCmd_QuerySelectionDelete). They keep
// nothing between commands.
#pragma once

#include <memory>
#include <string>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloSelection;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class FieldShapeCommands {
 public:
  static void EditField(const DialogsPart& part, const std::shared_ptr<tavlo::TavloShape>& shape, const std::string& data3);
  // The (datasheet, field) pair with the field the user chose.
  static void DoSelectFieldToDisplay(const DialogsPart& part, ole::Variant& pair);
  // Asks before the fields of datasheet field shapes about to be deleted go,
  // and deletes them; answers True when the user refused (answered No). A
  // failure is shown, and raised again, so the command answers nothing.
  static bool DoQuerySelectionDelete(const DialogsPart& part,
                                     const std::shared_ptr<tavlo::TavloSelection>& selection);
};

}  // namespace formbay
