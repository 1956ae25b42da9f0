// WizardSources: the wizard shapes from a selection or
// from the masters of a stencil or drawing, the open stencils, the
// project's datasheets and the matching of custom properties to fields.
#include "FormbayDLL/Wizard/WizardSources.h"

#include <string>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

constexpr std::int16_t kProcessShape = 1;  // pidShapeType of a process shape
constexpr double kCurrentVersion = 6.0;
// One set bit is enough: a master with attributes 16 passes, one with 18 (16 + 2) does not.
constexpr std::int32_t kMasterSkipBits = 15;  // attribute bits 0 to 3 keep a master out

// The Assign Datasheets Wizard works only on process shapes of the current
// format; the Shape Conversion Wizard takes every shape.
bool Takes(const WizardState& s, const ledgery::CShapeParser& parser) {
  // The version must match exactly, so outside WizardMode a process shape of version 5.0 or 6.5 is
  // passed over too.
  return s.Start.WizardMode || (parser.Version() == kCurrentVersion && parser.ShapeType() == kProcessShape);
}

// The object, or the error of an object variable not set (91).
template <class T>
T& Required(const std::shared_ptr<T>& object) {
  if (!object) ole::Raise(ole::rt::kObjectNotSet);
  return *object;
}

// The offset counts from 0 and is added to the array's lower bound, so arrays that start at 0 and
// at 1 read alike.
std::string NameAt(const ole::SafeArray& names, std::int32_t offset) {
  return names.At(names.LBound() + offset).ToString();
}

}  // namespace

WizardSources::WizardSources(std::shared_ptr<WizardState> state)
    : DialogsPart(state->ContextRef()), state_(std::move(state)) {}

// Window, count and shapes are read in separate try blocks: a failure is reported where it happens
// and the method goes on with what it has. One unreadable shape therefore costs a message, not the
// rest of the selection, and the result depends only on whether the list holds a shape at the end.
bool WizardSources::ReadSelectedShapes() {
  WizardState& s = *state_;
  bool reported = false;
  const auto report = [&](const std::string& description) {
    reported = true;
    (void)ShowMessage(LoadResString(str::kShapesReadFailed) + "\r\n" + description,
                      corva::kMbExclamation, s.Start.WizardTitle);
  };
  std::shared_ptr<tavlo::TavloSelection> selection;
  try {
    const auto window = AppTavlo().CurrentWindow();
    if (!window)
      ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ReadSelectedShapes", "There is no active window.");
    selection = window->Selection();
    s.Source.SourcePage = AppTavlo().CurrentPage();
  } catch (const std::exception& e) {
    report(DescriptionOf(e));
  }
  // Emptied even when the selection could not be read, so shapes of an earlier source do not pass
  // for the present selection.
  s.Model.WizardShapes->Clear();
  std::int32_t count = 0;
  try {
    if (selection) count = selection->Count();
  } catch (const std::exception& e) {
    report(DescriptionOf(e));
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    try {
      const auto shape = selection->Item(i);
      ledgery::CShapeParser parser;
      parser.SetData3(shape->Data3());
      // A shape left out here gives no message of its own; if none remains, the message at the end
      // speaks for them all.
      if (!Takes(s, parser)) continue;
      const auto cw = s.Model.WizardShapes->Add();
      cw->TavloShape = shape;
      cw->TavloMaster = shape->Master();
      // The host keeps one name for a shape, in every language.
      cw->NameU = shape->Name();
      cw->Name = shape->Name();
      cw->FileType = kCWFromSelection;
      // Custom properties are not read yet; MatchPropertiesToFields fetches them when it finds
      // this flag False.
      cw->ReadProps = false;
    } catch (const std::exception& e) {
      report(DescriptionOf(e));
    }
  }
  // Without a shape the types page would have nothing to show.
  if (s.Model.WizardShapes->Count() > 0) return true;
  // Skipped when a failure was already shown, so that the user does not get a second message for
  // the same empty result.
  if (!reported) report("No shape that can be converted is selected.");
  return false;
}

// Each master is judged by the Data3 of its first shape, and its datasheet, type and special kind
// are taken from there. An error inside the loop costs one master; an error outside it, such as a
// source document not set, ends the reading but still runs the closing steps below.
bool WizardSources::ReadSourceMasters() {
  WizardState& s = *state_;
  const auto report = [&](const std::exception& e) {
    (void)ShowMessage(LoadResString(str::kShapesReadFailed) + "\r\n" + DescriptionOf(e),
                      corva::kMbExclamation, s.Start.WizardTitle);
  };
  s.Model.WizardShapes->Clear();
  try {
    if (!s.Stencil.SourceDocument)
      ole::Raise(ole::rt::kObjectNotSet, "CConversionWizard.ReadSourceMasters", "No stencil or drawing was chosen.");
    const auto masters = s.Stencil.SourceDocument->Masters();
    const std::int32_t count = masters->Count();
    const ole::SafeArray names = masters->GetNames();
    const ole::SafeArray keyNames = masters->GetKeyNames();
    for (std::int32_t i = 1; i <= count; ++i) {
      try {
        const auto master = masters->Item(i);
        // Tested before the master's shapes are opened, so a master kept out costs no further
        // reading and cannot raise an error from its contents.
        if ((master->Attributes & kMasterSkipBits) != 0) continue;
        const auto top = master->Shapes()->Item(1);
        ledgery::CShapeParser parser;
        parser.SetData3(top->Data3());
        if (!Takes(s, parser)) continue;
        const auto cw = s.Model.WizardShapes->Add();
        cw->TavloShape = top;
        cw->TavloMaster = master;
        // Masters count from 1 and offsets from 0: master 1 takes the first entry of both name
        // arrays, which must therefore run in the order of the masters.
        cw->NameU = NameAt(keyNames, i - 1);
        cw->Name = NameAt(names, i - 1);
        cw->FileType = s.Source.SourceKind;
        cw->ReadProps = false;
        cw->DatasheetName = parser.DatasheetName();
        cw->OldDatasheetName = parser.DatasheetName();
        cw->ShapeType = CCWShape::CWShapeType(top->Data3());
        const std::int16_t kind = CCWShape::CWSpecialShape(top->Data3());
        // A jumper is recorded as a standard annotation; the other kinds keep the value that
        // CWSpecialShape gave.
        cw->SpecialShape = kind == kCWJumper ? std::int32_t{kCWStandardAnnotation} : kind;
      } catch (const std::exception& e) {
        report(e);
      }
    }
  } catch (const std::exception& e) {
    report(e);
  }
  // Only the Assign Datasheets Wizard drops unused masters, and only for a drawing. It has to wait
  // for the loop to finish, since it works on the completed list.
  if (!s.Start.WizardMode && s.Source.SourceKind == kCWSourceDrawing) RemoveUnusedMasters();
  // Cleared after a failed or empty reading too; the flag stays down until a page marks the source
  // as changed again.
  s.Source.SourceChanged = false;
  if (s.Model.WizardShapes->Count() > 0) return true;
  (void)ShowMessage(LoadResString(s.Source.SourceKind == kCWSourceCad ? str::kNoConvertibleBlocks
                                                                      : str::kNoConvertibleShapes),
                    corva::kMbInformation, s.Start.WizardTitle);
  // A document opened only for its masters is closed unsaved at the end of the run.
  if (s.Stencil.SourceDocument) {
    const std::string path = s.Stencil.SourceDocument->FilePath();
    // A path that WizardDocuments does not hold is left alone, and so is an end-action code other
    // than 1 or 4.
    if (const ole::Variant* code = s.Stencil.WizardDocuments.Find(path)) {
      const std::int16_t action = code->ToInt16();
      if (action == 1 || action == 4) s.Stencil.WizardDocuments.Set(path, ole::Variant(std::int16_t{3}));
    }
  }
  return false;
}

// Works by elimination: every listed master starts as unused, each one met on a page is struck
// off, and the wizard shapes of the rest are removed. With masters A, B and C and shapes of A and
// C on the pages, only B's wizard shape goes.
void WizardSources::RemoveUnusedMasters() {
  WizardState& s = *state_;
  // The first wizard shape of each master, by the master's name.
  ole::Dictionary unused(ole::kTextCompare);
  const auto ignoring = [](const auto& step) {
    try {
      step();
    } catch (const std::exception&) {
      // A step that fails is passed over.
    }
  };
  for (const auto& cw : *s.Model.WizardShapes)
    ignoring([&] {
      const std::string key = Required(cw->TavloMaster).KeyName();
      if (!unused.Exists(key)) unused.Add(key, ole::Variant(cw->ID()));
    });
  ignoring([&] {
    const auto pages = Required(s.Stencil.SourceDocument).Pages();
    for (std::int32_t p = 1; p <= pages->Count(); ++p)
      ignoring([&] {
        // Only the shapes on the page itself: a master used only inside a group goes.
        for (const auto& shape : pages->Item(p)->TopShapes())
          ignoring([&] {
            const auto master = shape->Master();
            // A shape may have no master, and a second shape of the same master finds its key
            // already struck off; both are tested before Remove.
            if (master && unused.Exists(master->KeyName())) unused.Remove(master->KeyName());
          });
      });
  });
  // The walk is over the dictionary, so taking items out of WizardShapes does not disturb it.
  for (const auto& entry : unused) ignoring([&] { s.Model.WizardShapes->Remove(entry.item.ToString()); });
}

// Two passes over the windows: the first collects stencil names from stencil windows and from
// those docked in drawing windows, the second takes the drawings' own names out again.
void WizardSources::GetStencils() {
  WizardState& s = *state_;
  s.Source.OpenStencils = ole::Dictionary(ole::kTextCompare);
  try {
    // The dictionary ignores letter case, so a stencil that is both docked and open in its own
    // window, or docked in two drawings, is listed once.
    const auto add = [&](const std::string& name) {
      if (!s.Source.OpenStencils.Exists(name)) s.Source.OpenStencils.Add(name, ole::Variant(name));
    };
    const auto windows = AppTavlo().Windows();
    const std::int32_t count = windows->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
      const auto window = windows->Item(i);
      if (window->Type() == tavlo::TavloWindow::kTypeStencil) {
        add(Required(window->Document()).Name());
      } else if (window->SubType() == tavlo::TavloWindow::kSubTypeDrawing) {
        const ole::SafeArray docked = window->DockedStencilNames();
        // An array that was never allocated has no bounds to loop over, so the window is passed
        // over before LBound is asked.
        if (!docked.IsAllocated()) continue;
        for (std::int32_t j = docked.LBound(); j <= docked.UBound(); ++j)
          add(FileSystem().GetFileName(docked.At(j).ToString()));
      }
    }
    // A drawing's own stencil is not offered.
    for (std::int32_t i = 1; i <= count; ++i) {
      // This needs its own pass: a window later in the list can add the name of a drawing met
      // earlier.
      const auto window = windows->Item(i);
      const auto document = window->Document();
      if (window->SubType() == tavlo::TavloWindow::kSubTypeDrawing && document &&
          s.Source.OpenStencils.Exists(document->Name()))
        s.Source.OpenStencils.Remove(document->Name());
    }
  } catch (const std::exception& e) {
    // The names collected before the failure are thrown away, so the stencil page never shows half
    // a list.
    s.Source.OpenStencils = ole::Dictionary(ole::kTextCompare);
    (void)ShowMessage(LoadResString(str::kGetStencilsFailed) + DescriptionOf(e),
                      corva::kMbExclamation, s.Start.WizardTitle);
  }
}

void WizardSources::LoadDatasheetList() {
  WizardState& s = *state_;
  std::vector<std::string> names;
  try {
    // All names are fetched before the first entry is added, so a failure here adds nothing.
    names = Project().GetDatasheetList();
  } catch (const std::exception&) {
    (void)ShowMessage(LoadResString(str::kDatasheetsReadFailed), corva::kMbExclamation,
                      s.Start.WizardTitle);
    return;
  }
  for (const std::string& name : names) {
    const auto datasheet = s.Model.WizardDatasheets->Add();
    datasheet->Name = name;
    // An empty collection rather than none, because MatchPropertiesToFields loops over it without
    // a null test. The fields themselves are read there, once ReadFields is found False.
    datasheet->Fields = std::make_shared<CCWFields>();
    datasheet->ReadFields = false;
    datasheet->NewDatasheet = false;
  }
  s.Model.NewDatasheetsAdded = false;
}

// Reads on demand: a shape's properties when ReadProps is False, a datasheet's fields when a
// property first needs them. A shape without properties thus causes no datasheet to be read.
// DatasheetID must already name an entry of WizardDatasheets.
void WizardSources::MatchPropertiesToFields() {
  WizardState& s = *state_;
  for (const auto& cw : *s.Model.WizardShapes) {
    if (cw->ShapeType == kCWAnnotation || cw->ShapeType == kCWTypeNone || cw->ShapeType == kCWSignalLine)
      continue;
    if (!cw->ReadProps) cw->GetCustomProps(*this, s.Start.WizardTitle);
    for (const auto& property : *cw->CustomProps) {
      const auto& datasheet = s.Model.WizardDatasheets->Item(cw->DatasheetID);
      if (!datasheet->ReadFields) datasheet->GetDatasheetFields(*this, s.Start.WizardTitle);
      // Names compare exactly: a field named otherwise only in letter case is no match.
      for (const auto& field : *datasheet->Fields)
        if (field->FieldName == property->PropName) {
          // The first match ends the search. A property without one keeps the FieldName it had:
          // "Rating" takes the field "Rating", but is left as it was if there is only "RATING".
          property->FieldName = field->FieldName;
          break;
        }
    }
  }
}

}  // namespace formbay
