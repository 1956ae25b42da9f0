// WizardPage: what the seven pages of the conversion wizard share. Each page
// is a modal form shown by the wizard's controller through DisplayForm,
// which places it by its bottom-right corner, waits until one of its buttons
// (or its close box) ends it and answers the page to show next:
//   -1 Back, 0 Cancel, 1 to 7 that page, 9 convert.
// The page frame is the same everywhere: a fixed dialog of 6390 x 4110
// twips captioned with the wizard's title, an etched rule over the row of
// More Info, Cancel, Back, Next and Finish. A page keeps its controls while
// it is hidden between displays; the controller unloads it when the run ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

struct WizardState;

class WizardPage : public forms::Form, public DialogsPart {
 public:
  // The page's answers.
  static constexpr std::int16_t kBack = -1;
  static constexpr std::int16_t kCancel = 0;
  static constexpr std::int16_t kConvert = 9;

  static constexpr std::int32_t kPageWidth = 6390;
  static constexpr std::int32_t kPageHeight = 4110;

  // Shows the page with its bottom-right corner at (right, bottom), in
  // twips, and answers its NextPage in `next`. When the page is left with
  // its top below the screen's top edge, bottom and right are the corner
  // where the user left it; a page dragged up to or past that edge hands
  // back the corner it was given.
  void DisplayForm(float& bottom, float& right, std::int16_t& next);

  // The answer of the last display; 0 (Cancel) until a button sets it, so a
  // page closed with its close box answers Cancel.
  std::int16_t NextPage = kCancel;

 protected:
  // How a page shows the More Info button.
  enum class HelpButton { kAbsent, kHidden, kShown };

  WizardPage(std::string name, std::shared_ptr<WizardState> state, HelpButton help);

  // Creates the page's own controls; the frame and the buttons are made first.
  virtual void BuildPage() {}
  // Brings the page up to date from the wizard state before each display;
  // every page sets its caption to the wizard's title.
  virtual void RefreshPage();
  // The page's Next: its checks and state changes, then Answer(page).
  virtual void NextClicked() = 0;
  // The page's Back: NextPage -1 with the focus on Next, so that the page
  // comes back with Next focused.
  virtual void BackClicked();
  // The page's Finish (disabled on most pages) and its button's name.
  virtual void FinishClicked() {}
  virtual const char* FinishButton() const { return "cmdFinsh"; }

  // Sets NextPage and hides the page, which ends its display.
  void Answer(std::int16_t next);

  WizardState& State() const { return *state_; }

 private:
  void Build() final;
  void Form_Load() override;

  std::shared_ptr<WizardState> state_;
  HelpButton help_;
};

}  // namespace formbay
