// CConversionWizard: the controller of the Shape Conversion and Assign
// Datasheets wizards. One object serves one command: it makes the wizard
// state (the conversion model and the CAD converter), shows the seven pages
// one at a time where the user left the wizard last, keeps the pages
// visited for Back, reads the chosen source when a source page is left,
// runs the conversion engine on Finish, and at the end of every run closes
// the documents it opened, keeps its position and unloads its pages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Wizard/CadImport.h"
#include "FormbayDLL/Wizard/WizardApply.h"
#include "FormbayDLL/Wizard/WizardSources.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CConvertShapes;
class WizardPage;
struct WizardState;

class CConversionWizard : public DialogsPart {
 public:
  // The ProgID of the CAD converter the wizard creates.
  static constexpr const char* kCadConverter = "TavloCad.CadConverter";

  // Makes the state with an empty conversion model.
  explicit CConversionWizard(DialogsContextRef context);
  virtual ~CConversionWizard();
  CConversionWizard(const CConversionWizard&) = delete;
  CConversionWizard& operator=(const CConversionWizard&) = delete;

  // Runs the wizard's pages modally: -1 Shape Conversion, 0 Assign
  // Datasheets. An error inside the run still ends it (documents, position,
  // pages) before it goes on to the caller.
  virtual void StartWizard(std::int16_t inWizardMode);
  // The wizard's one CAD converter and its answer whether it reads DGN and
  // CEL files; made before the first run. A converter that cannot be
  // created leaves the wizard without one (logged), and those files are
  // not offered.
  void MakeCadConverter();

  WizardState& State() const { return *state_; }
  // The page of that number (1 to 7), made on first use in a run; null
  // outside a run.
  WizardPage* Page(std::int16_t number) const;
  // One digit per page shown in this run, the page shown last at the end.
  const std::string& VisitedPages() const { return visited_; }

  // ---- the wizard's position: the bottom-right corner of its pages, in
  // twips, one pair of workspace settings per wizard. A stored value that is
  // no number, or that would put page 1 off the screen, gives page 1 centred.
  void LoadWizardPosition(float& bottom, float& right) const;
  void SaveWizardPosition(float bottom, float right) const;

  // The parts of a run: reading the source, the CAD import, applying the result.
  WizardSources& Sources() { return sources_; }
  CadImport& Cad() { return cadImport_; }
  WizardApply& Apply() { return apply_; }

 private:
  // The page loop; answers the last value of the next page (0 Cancel, 9 converted).
  std::int16_t RunPages(float& bottom, float& right);
  // The conversion step: True when the run is complete.
  bool Convert();
  WizardPage& ShowPage(std::int16_t number, float& bottom, float& right, std::int16_t& next);
  // The end of a run whatever its outcome: completed by a conversion, or
  // cancelled (also by an error).
  void EndRun(bool completed, float bottom, float right);
  void UnloadPages();

  std::shared_ptr<WizardState> state_;
  WizardSources sources_;
  CadImport cadImport_;
  WizardApply apply_;
  std::shared_ptr<CConvertShapes> engine_;
  std::array<std::shared_ptr<WizardPage>, 7> pages_;
  std::string visited_;
  bool converterMade_ = false;
  std::string converterError_;  // why the CAD converter could not be created
};

}  // namespace formbay
