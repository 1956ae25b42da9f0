// frm4Stencil: the wizard's page that picks the document whose masters are
// read: a stencil open in the host, a stencil file, or (Assign Datasheets
// Wizard only) a drawing of the project. Next checks the choice, finds or
// opens the document into SourceDocument and records in WizardDocuments
// what the end of the run does with a document the wizard will change or
// opened; the controller then reads the masters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FormbayDLL/Wizard/WizardPage.h"

namespace tavlo {
class TavloDocument;
}  // namespace tavlo

namespace formbay {

class frm4Stencil : public WizardPage {
 public:
  explicit frm4Stencil(std::shared_ptr<WizardState> state)
      : WizardPage("frm4Stencil", std::move(state), HelpButton::kHidden) {}

  void RefreshPage() override;
  // Checks the choice and sets SourceDocument; False (after its message)
  // leaves the page open with no SourceDocument.
  bool PickStencil();
  // Whether SourceDocument may be changed: a file the project lists as
  // saved must not be read-only (message 8820).
  bool CheckWritable();
  // The lists, filled again only when StencilListsFilled is False.
  void FillStencilList();
  void FillDrawingList();

  // True after the user typed in the file box, False after Browse filled it.
  bool FileListTyped = false;
  // The chosen open stencil's name, or the chosen project drawing's full path.
  std::string ChosenDocument;

 protected:
  void BuildPage() override;
  void NextClicked() override;

 private:
  std::int16_t ChosenOption();
  void OptionClicked(std::int16_t index);
  void ChooseOption(std::int16_t index);
  void Browse();
  // The document of that name or path, open in the host already (noted as
  // the user's when the wizard has not recorded it) or opened with the flags.
  std::shared_ptr<tavlo::TavloDocument> FindOrOpen(const std::string& name, std::int32_t flags, bool& wasOpen);
  // A refused document goes again, unless the user had it open.
  void LetGo(const std::shared_ptr<tavlo::TavloDocument>& document, bool wasOpen);
  void Record(std::int32_t code);
  bool Refuse(std::int32_t row, std::int32_t icon);
  bool Fail();
  bool Confirm();
};

}  // namespace formbay
