// frmEditTag: the Edit Tag Number dialog. The intelligent layout shows the
// fields that make up the component's tag in a one-row grid of values with
// the tag they give beside them, recalculated after every change, and
// offers to override the tag with a typed text; the plain layout (no tag
// format, or intelligent tags off) shows only the text box.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Grid/cNewGridControl.h"
#include "Forms/Core/Form.h"
#include "Forms/Common/ScopedConnection.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace ledgery {
class CTagExpression;
}

namespace formbay {

class frmEditTag : public forms::Form, public DialogsPart {
 public:
  // What LaunchDialog answers.
  enum Result : std::int16_t { kCancelled = 0, kConfirmed = 1, kCustomize = 2 };

  explicit frmEditTag(DialogsContextRef context)
      : Form("frmEditTag"), DialogsPart(std::move(context)) {}

  void PlainTag(bool plain) { plainTag_ = plain; }
  bool OverrideStatus() const { return overrideStatus_; }
  void OverrideStatus(bool status) { overrideStatus_ = status; }
  const std::string& OverrideTag() const { return overrideTag_; }
  void OverrideTag(std::string tag) { overrideTag_ = std::move(tag); }
  // One definition per tag-member field, in column order.
  void FieldInfoArray(std::vector<ledgery::cFieldInfoPtr> infos) { fieldInfos_ = std::move(infos); }
  // The values of the tag-member fields, in column order: in, and out after
  // OK in the intelligent layout.
  const std::vector<std::string>& FieldValues() const { return fieldValues_; }
  void FieldValues(std::vector<std::string> values) { fieldValues_ = std::move(values); }
  // The stored values of the expression's fields that have no column (the
  // tag-member flags out of step with the format).
  void OtherFieldValues(std::map<std::string, std::string> values) {
    otherValues_ = std::move(values);
  }
  void OriginalCounterValue(std::int32_t value) { originalCounter_ = value; }

  // Shows the dialog modally for the expression.
  std::int16_t LaunchDialog(const std::shared_ptr<ledgery::CTagExpression>& tagExpression);

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void SetupForm();
  void BuildTagGrid();
  void FillTagGrid();
  void RecalculateTag();
  std::string CounterKey() const;
  void OptOverride_Click(std::int16_t index);
  void TxtOverride_GotFocus();
  void Customize();

  bool plainTag_ = false;
  bool overrideStatus_ = false;
  std::string overrideTag_;
  std::vector<ledgery::cFieldInfoPtr> fieldInfos_;
  std::vector<std::string> fieldValues_;
  std::map<std::string, std::string> otherValues_;
  std::int32_t originalCounter_ = 1;

  std::int16_t result_ = kCancelled;
  std::shared_ptr<ledgery::CTagExpression> expression_;
  std::unique_ptr<cNewGridControl> grid_;
  forms::ScopedConnection gridChanged_;
  std::map<std::string, std::string> values_;  // field name to the value shown
  std::vector<std::string> counterFields_;
  std::string initialCounterKey_;
};

}  // namespace formbay
