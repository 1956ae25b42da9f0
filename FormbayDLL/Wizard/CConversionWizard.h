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

namespace tavlo {
class TavloMaster;
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class CConvertShapes;
class WizardPage;
struct WizardState;

class CConversionWizard {
 public:
  // The ProgID of the CAD converter the wizard creates.
  static constexpr const char* kCadConverter = "TavloCad.CadConverter";

  // Makes the state with an empty conversion model.
  CConversionWizard();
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

  // ---- the source readers
  // The shapes selected in the active window become the wizard shapes;
  // False (after message 8928) when none was read.
  bool ReadSelectedShapes();
  // The masters of SourceDocument become the wizard shapes; False when none
  // was (message 8929 or 8930).
  bool ReadSourceMasters();
  // Drops the wizard shapes whose master no top-level shape of the source
  // drawing uses. Ignores every failure.
  void RemoveUnusedMasters();
  // The names of the open stencils, for the stencil page (message 8919 and
  // an empty list on a failure).
  void GetStencils();
  // The project's datasheets become WizardDatasheets (message 8934 and an
  // empty list on a failure).
  void LoadDatasheetList();
  // Assigns each custom property of a typed shape the field of the same
  // name in its datasheet, if there is one. Raises what fails.
  void MatchPropertiesToFields();

  // The CAD files named by SourceFile become the wizard shapes, each block a
  // master of a new converted stencil; False when the import failed.
  bool ImportCadFiles();
  // The full names of a file list: one path as it is, or the folder and
  // each further name joined by "/" (once).
  static std::vector<std::string> SplitFileList(const std::string& fileList);

  // ---- applying the result and closing the wizard's documents
  void CloseWizardDocuments(bool cancelled);
  bool ReplaceSelectedShapes();
  bool ApplyDatasheetsToDrawing();

 private:
  // Writes 0 into the shape's delete lock, so that a deletion by code goes.
  static void UnlockShapeForDelete(tavlo::TavloShape& shape);
  // Deletes the shape (outside the solution's scope) and drops the master
  // at its pin; a component's record goes first to the master's datasheet,
  // and the new shape takes over its GUID. Answers the new shape.
  static std::shared_ptr<tavlo::TavloShape> ReplaceShape(tavlo::TavloPage& page,
                                                         const std::shared_ptr<tavlo::TavloShape>& old,
                                                         const std::shared_ptr<tavlo::TavloMaster>& master);
  void ApplyDatasheetsToPage(tavlo::TavloPage& page);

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
  std::shared_ptr<CConvertShapes> engine_;
  std::array<std::shared_ptr<WizardPage>, 7> pages_;
  std::string visited_;
  bool converterMade_ = false;
  std::string converterError_;  // why the CAD converter could not be created
};

}  // namespace formbay
