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

struct WizardState {
  // Made with the wizard object: new, empty collections whose keys start
  // again at SH0001 and DS0001.
  WizardState();

  // The start of a run (StartWizard): the mode and its title, the source to
  // be read again, no documents opened yet, an empty list of documents to
  // close at the library's end (the list of an earlier run is dropped and
  // its documents stay open for the user), no converted stencil and no
  // masters copied into one.
  void StartRun(bool wizardMode);
  // The end of a run, whatever its outcome.
  void EndRun();

  bool WizardMode = true;    // the Shape Conversion Wizard (True) or Assign Datasheets (False)
  std::string WizardTitle;   // 8803 or 8847 after WizardMode
  std::shared_ptr<CCWShapes> WizardShapes;
  std::shared_ptr<CCWDatasheets> WizardDatasheets;
  std::int32_t SourceKind = 0;      // CWSourceKinds
  std::string SourceFile;           // a CAD file, "folder?file1?file2", or a stencil file
  bool SourceChanged = true;        // the shapes are to be read again before page 5
  std::int16_t ShapesToConvert = 0; // shapes given a type when page 5 stored its choices
  bool StencilListsFilled = false;  // page 4 keeps its lists
  bool NewDatasheetsAdded = false;  // page 5 added a datasheet to be made
  std::int32_t CadUnits = 0;        // units code 1 to 7
  double CadScale = 0;
  bool DgnSupported = false;                   // the CAD converter supports format code 2
  ole::DispatchPtr CadConverterObject;         // the wizard's one CAD converter
  ole::DispatchPtr CurrentCadDrawing;          // the CAD drawing opened last
  std::shared_ptr<tavlo::TavloDocument> ConvertedStencil;  // receives the converted masters
  // The masters the last conversion of the run copied into ConvertedStencil:
  // a conversion run again deletes them before it copies the masters anew.
  std::vector<std::shared_ptr<tavlo::TavloMaster>> CopiedMasters;
  std::string TargetStencilFile;
  bool SaveStencil = false;
  std::shared_ptr<tavlo::TavloDocument> SourceDocument;  // the stencil or drawing whose masters are read
  std::shared_ptr<tavlo::TavloPage> SourcePage;          // the page whose selection was read
  // The documents the wizard opened or made, by TavloDocument::FilePath
  // (compared exactly, as paths are), each with its end-action code.
  ole::Dictionary WizardDocuments{ole::kBinaryCompare};
  ole::Dictionary OpenStencils{ole::kBinaryCompare};  // names of the open stencils (key = item)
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
  // PendingCloseDocuments is the library context's list of that name.
};

}  // namespace formbay
