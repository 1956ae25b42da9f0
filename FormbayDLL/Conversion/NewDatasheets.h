// NewDatasheets: the datasheets and fields the user named new in the wizard,
// made after the masters are converted. The new marks are the only state: a
// datasheet made loses its mark, and so do the fields handed to its
// datasheet, so a conversion run again makes only what is still marked.
#pragma once

#include <memory>
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CCWDatasheet;
struct WizardState;

class NewDatasheets : public DialogsPart {
 public:
  // The wizard run whose datasheets are made.
  explicit NewDatasheets(std::shared_ptr<WizardState> state);

  // Makes every datasheet of the run marked new and gives each datasheet
  // that exists the fields marked new, in one call per datasheet. False
  // when any datasheet or its fields could not be made (each failure has
  // shown its own warning) or a field record is unreadable (shown here);
  // every datasheet is still handled, except after an unreadable record.
  bool CreateNewDatasheets();
  // True when the datasheet exists after the call: it was not marked new,
  // or it was made now and lost its mark.
  bool CreateDatasheet(CCWDatasheet& datasheet);

 private:
  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay
