// frmTagBuilder: the Tag Builder dialog. It edits a tag expression object
// in place: the expression text with its field and counter tokens, the
// counter's start and digits and, on OK, the fields whose values decide
// when the counter is incremented. Tokens enter the text only through the
// Add Field and Add Counter buttons and leave it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace ledgery {
class CTagExpression;
}

namespace formbay {

class frmTagBuilder : public forms::Form, public DialogsPart {
 public:
  explicit frmTagBuilder(DialogsContextRef context)
      : Form("frmTagBuilder"), DialogsPart(std::move(context)) {}

  // The available fields, in list order, before ShowDialog.
  void AddField(const std::string& fieldName);
  // Loads the dialog from the expression and shows it modally.
  void ShowDialog(const std::shared_ptr<ledgery::CTagExpression>& tagExpression);
  // True when the user cancelled (Cancel, Esc or the close box).
  bool CancelStatus() const { return cancelled_; }

 protected:
  void Build() override;
  void Form_Activate() override;
  void Form_GotFocus() override;
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;

 private:
  void ReadExpression();
  void RebuildDependentFields();
  void ShowCounterPresence();
  void CounterStartChanged();
  void DigitsClicked();
  void InsertToken(const std::string& name);
  void WidenSelection();
  void Select(std::size_t from, std::size_t to);
  void Build_KeyDown(std::int16_t& keyCode, std::int16_t shift);
  void ShowSubstitutions();
  void Confirm();

  std::shared_ptr<ledgery::CTagExpression> expression_;
  bool cancelled_ = false;
  bool loading_ = false;        // the dialog fills its boxes: no re-reading
  bool settingDigits_ = false;  // the digits list is set by code, not clicked
};

}  // namespace formbay
