// WizardState: what the conversion wizard's controller, its pages and the
// conversion engine share for one wizard object: which wizard runs, where
// its shapes come from, the conversion model, the CAD import settings, the
// stencil that receives the converted masters and the documents the wizard
// opened. One object is made with the wizard object and handed to each of
// them; nothing else reads it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Automation/Dictionary.h"
#include "Automation/Dispatch.h"
#include "FormbayDLL/Conversion/CCWDatasheet.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloDocument;
class TavloMaster;
class TavloPage;
class TavloWindow;
}  // namespace tavlo

namespace formbay {

// Where a wizard's shapes come from (WizardState::SourceKind).
enum CWSourceKinds : std::int32_t {
  kCWSourceCad = 1,
  kCWSourceStencil = 2,
  kCWSourceSelection = 3,
  kCWSourceDrawing = 4,
};

struct WizardState : public DialogsPart {
  // Made with the wizard object: new, empty collections whose keys start
  // again at SH0001 and DS0001.
  explicit WizardState(DialogsContextRef context);

  // The start of a run (StartWizard): the mode and its title, the source to
  // be read again, no documents opened yet, an empty list of documents to
  // close at the library's end (the list of an earlier run is dropped and
  // its documents stay open for the user), no converted stencil and no
  // masters copied into one.
  void StartRun(bool wizardMode);
  // The end of a run, whatever its outcome.
  void EndRun();

  // Each group is written by the step it is named after; the others read it.

  // The start of a run (StartRun) and the controller that makes the CAD converter.
  struct StartStep {
    bool WizardMode = true;    // the Shape Conversion Wizard (True) or Assign Datasheets (False)
    std::string WizardTitle;   // 8803 or 8847 after WizardMode
    bool DgnSupported = false;            // the CAD converter supports format code 2
    ole::DispatchPtr CadConverterObject;  // the wizard's one CAD converter
  } Start;
  // The source page and the controller's reading of the source.
  struct SourceStep {
    std::int32_t SourceKind = 0;  // CWSourceKinds
    bool SourceChanged = true;    // the shapes are to be read again before page 5
    std::shared_ptr<tavlo::TavloPage> SourcePage;  // the page whose selection was read
    ole::Dictionary OpenStencils{ole::kBinaryCompare};  // names of the open stencils (key = item)
  } Source;
  // The files page and the CAD import.
  struct FilesStep {
    std::string SourceFile;     // a CAD file, "folder?file1?file2", or a stencil file
    std::int32_t CadUnits = 0;  // units code 1 to 7
    double CadScale = 0;
    ole::DispatchPtr CurrentCadDrawing;  // the CAD drawing opened last
  } Files;
  // The stencil page.
  struct StencilStep {
    std::shared_ptr<tavlo::TavloDocument> SourceDocument;  // the stencil or drawing whose masters are read
    bool StencilListsFilled = false;  // page 4 keeps its lists
    // The documents the wizard opened or made, by TavloDocument::FilePath
    // (compared exactly, as paths are), each with its end-action code.
    ole::Dictionary WizardDocuments{ole::kBinaryCompare};
    // The documents of WizardDocuments the user already had open when the
    // stencil page picked them, by FilePath: their changes are the user's, so
    // the wizard never closes them.
    std::set<std::string> UserDocuments;
    // The window the stencil page got onto each project drawing it picked, by
    // FilePath, and whether the page made it (the host hands back a window
    // the drawing already has): the end of the run (end code 5) and page 5's
    // Back close only a window the page made.
    struct DrawingWindow {
      std::shared_ptr<tavlo::TavloWindow> window;
      bool made = false;
    };
    std::map<std::string, DrawingWindow> DrawingWindows;
  } Stencil;
  // The conversion model: read from the source by the controller, given
  // types and datasheets by the datasheets page and fields by the fields page.
  struct ModelStep {
    std::shared_ptr<CCWShapes> WizardShapes;
    std::shared_ptr<CCWDatasheets> WizardDatasheets;
    std::int16_t ShapesToConvert = 0;  // shapes given a type when page 5 stored its choices
    bool NewDatasheetsAdded = false;   // page 5 added a datasheet to be made
  } Model;
  // The finish page.
  struct FinishStep {
    std::string TargetStencilFile;
    bool SaveStencil = false;
  } Finish;
  // The conversion engine.
  struct ConversionStep {
    std::shared_ptr<tavlo::TavloDocument> ConvertedStencil;  // receives the converted masters
    // The masters the last conversion of the run copied into ConvertedStencil:
    // a conversion run again deletes them before it copies the masters anew.
    std::vector<std::shared_ptr<tavlo::TavloMaster>> CopiedMasters;
  } Conversion;
  // The documents left open for the library's end are its WizardCloseList.
};

}  // namespace formbay
