// ShapePreparation: preparing a master or shape before it gets the rows and
// cells of its type: its name, prompt and icon, one group holding its
// shapes and their custom properties, and nothing left of an earlier
// conversion or of the previous version.
#include "FormbayDLL/Conversion/ShapePreparation.h"

#include <string>
#include <string_view>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloRow.h"
#include "Tavlo/TavloSection.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

constexpr int kSectionObject = 1;
constexpr int kSectionCharacter = 3;
constexpr int kSectionParagraph = 4;
constexpr int kSectionConnections = 7;
constexpr int kSectionControls = 9;
constexpr int kSectionActions = 240;
constexpr int kSectionLayers = 241;
constexpr int kSectionUser = 242;
constexpr int kSectionCustomProps = 243;
constexpr int kRowLayerMember = 6;
constexpr std::int32_t kBulkFlags = 10;
constexpr std::int32_t kPromptModeQuiet = 6;

// The menu texts, handle tips and user rows of the solution's own rows.
constexpr std::int32_t kMenuTexts[] = {
    str::kEditDataTable,         str::kEditDatasheetAction,  str::kEditListFieldAction,
    str::kEditTagNumberAction,   str::kResizeWithTextAction, str::kSelectFieldAction,
    str::kShowAssociationAction, str::kHideTagMenu,          str::kHideTextMenu};
// These are string table numbers, not texts. RemoveSolutionCells loads each one and compares it
// with cell 8 of a control row, so a handle whose tip was edited no longer matches and stays.
constexpr std::int32_t kTipTexts[] = {str::kRepositionTextAction, str::kGlueHandleStatus,
                                      str::kDragHandleOffStatus, str::kDragShapeOffStatus,
                                      str::kUnknownAssociationStatus};
// This list covers the user rows that the builders in SolutionCells make, plus
// "_HideFieldBorders". A name added to a builder has to be added here too, or converting the shape
// again leaves the earlier row in place.
constexpr std::string_view kUserRows[] = {"_AssocRow",      "_Action",         "_AssocStatus", "_HideFieldBorders",
                                          "_HideShape",     "_HideTag",        "_ResizeWithText", "_SetWidth",
                                          "_ShapeSelected", "_ShowAssocLine",  "_TagField",     "_TagShownInLabel",
                                          "_TextCH"};

// N is deduced from the array passed in, so the menu and tip lists can differ in length and grow
// without a count to maintain.
template <std::size_t N>
bool IsText(const DialogsPart& part, const std::string& text, const std::int32_t (&rows)[N]) {
  // The match is exact, case included, against the texts of the string table now in use. A row
  // written with other texts is not recognised.
  for (std::int32_t row : rows)
    if (text == part.LoadResString(row)) return true;
  return false;
}

// A menu text without one leading "_" and one trailing "...".
std::string Bare(std::string text) {
  // Each mark goes at most once: "_Edit..." becomes "Edit", while "__Edit" becomes "_Edit". The
  // caller strips the cell's text and not the table's, so the table text is compared as it stands.
  if (text.starts_with('_')) text.erase(0, 1);
  if (text.ends_with("...")) text.erase(text.size() - 3);
  return text;
}

bool IsSolutionRowName(std::string_view name) {
  for (std::string_view own : kUserRows)
    if (name == own) return true;
  return false;
}

// The prompt text of a type and kind; 0 for none.
std::int32_t PromptOf(const CCWShape& cw) {
  // Some types share a text: a pipeline takes the signal line's and a valve the instrument's. For
  // 0, which an annotation of another kind also gives, SetProperties leaves the master's prompt as
  // it is.
  switch (cw.ShapeType) {
    case kCWEquipment: return str::kEquipmentPrompt;
    case kCWPipeline:
    case kCWSignalLine: return str::kSignalLinePrompt;
    case kCWValve:
    case kCWInstrument: return str::kInstrumentPrompt;
    case kCWAnnotation:
      if (cw.SpecialShape == kCWStandardAnnotation) return str::kAnnotationPrompt;
      if (cw.SpecialShape == kCWAutomaticLabel) return str::kAutomaticLabelPrompt;
      return 0;
    default: return 0;
  }
}

// The result is a 1-based Integer vector read in threes: section, row, cell. Twelve numbers
// therefore address four cells, and the formulas written with them must come in the same order.
ole::SafeArray Addresses(std::initializer_list<std::int16_t> numbers) {
  ole::SafeArray addresses = ole::SafeArray::Vector(1, static_cast<std::int32_t>(numbers.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (std::int16_t n : numbers) addresses.Set(i++, ole::Variant(n));
  return addresses;
}

// Removes the rows of a section the predicate picks, looking at the same
// index again after each removal.
template <class Pick>
void RemoveRows(tavlo::TavloShape& shape, int section, const Pick& pick) {
  // The index advances past kept rows alone. If the first two of three rows match, row 0 goes
  // twice, the third row is then kept at index 0, and the loop ends at index 1.
  for (int r = 0; shape.HasRow(section, r);) {
    if (pick(r)) shape.RemoveRow(section, r);
    else ++r;
  }
}

}  // namespace

void ShapePreparation::SetProperties(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master) {
  if (!master) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.SetProperties");
  // Each step has its own try block, so a failure costs the rest of that step and no other. The
  // log text reads the master's name at that moment: the old one before the rename, the new one
  // after it.
  const auto step = [&](const auto& run) {
    try {
      run();
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, LoadResString(str::kCustomPropertiesFailed) + master->Name(),
              ole::CauseDetails("CConvertShapes.SetProperties", e));
    }
  };
  // Without a source master there is no icon to copy, and the new master keeps the one it has.
  if (cwShape.TavloMaster) {
    // The icon goes through a file in the project folder; one the delete
    // leaves behind is overwritten by the next conversion.
    step([&] {
      // The name is fixed, so each master converted in this project goes through the same file.
      // Save, load and delete have to finish for one master before the next begins.
      const std::string path = Project().ProjectPath() + "ICONFILE.TMP";
      cwShape.TavloMaster->SaveIconToFile(path, 0);
      master->LoadIconFromFile(path);
      FileSystem().DeleteFile(path);
    });
  }
  // The two settings share one step: if setting the first fails, the second is not tried.
  step([&] {
    master->FirstSetting = 0;
    master->SecondSetting = 0;
  });
  step([&] { master->SetName(cwShape.Name); });
  step([&] { master->ThirdSetting = 0; });
  step([&] {
    if (const std::int32_t prompt = PromptOf(cwShape)) master->SetPrompt(LoadResString(prompt));
  });
}

void ShapePreparation::GroupShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master) {
  if (!master) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.GroupShapes");
  const auto shapes = master->Shapes();
  // An empty master would give Item(1) nothing to return, so it ends here, before batch mode is
  // switched on or a window opened.
  if (shapes->Count() == 0) {
    const std::string text = LoadResString(str::kMasterHasNoShapes) + master->Name();
    LogItem(KSLogTypeError, text, "CConvertShapes.GroupShapes");
    ole::Raise(ole::ObjectError(4500), "CConvertShapes.GroupShapes", text);
  }
  const auto first = shapes->Item(ole::Variant(1));
  // Two or more shapes are grouped whatever the type. A single equipment shape that is no group is
  // wrapped in one, while a single pipeline shape stays bare.
  const bool group = shapes->Count() > 1 ||
                     (cwShape.ShapeType != kCWPipeline && first->Type() != tavlo::TavloShape::kTypeGroup);
  if (group) {
    tavlo::TavloApplication& app = AppTavlo();
    // This guard is declared before the window's guard, so it runs after it: the window is closed
    // while batch mode is still on, and then the flag returns to 0.
    const ole::ScopeExit batchOff([&app] { app.BatchFlag = 0; });
    app.BatchFlag = -1;
    const auto window = master->OpenDrawingWindow();
    // The hidden window is closed quietly on every path, also when the
    // grouping fails.
    const ole::ScopeExit close([&app, window] {
      // Closing a window that is already closed is avoided here. Otherwise the prompt mode is
      // changed for the close alone, and the inner guard puts the earlier mode back even if Close
      // raises.
      if (window->IsClosed()) return;
      const std::int32_t kept = app.PromptMode();
      app.SetPromptMode(kPromptModeQuiet);
      const ole::ScopeExit restore([&app, kept] { app.SetPromptMode(kept); });
      window->Close();
    });
    window->SetVisible(false);
    window->Activate();
    window->SelectAll();
    window->GroupSelection();
    // The selection is made afresh after grouping, so that its item 1 is the new group rather than
    // one of the shapes that went into it.
    window->SelectAll();
    MoveCustomPropsToGroup(window->Selection()->Item(1));
  }
  // The top shape is fetched again because the one read earlier may now lie inside the new group.
  // A pipeline left ungrouped returns at the next test and gets no group cells.
  const auto top = master->Shapes()->Item(ole::Variant(1));
  if (top->Type() != tavlo::TavloShape::kTypeGroup) return;
  // Four address triples pair with four formulas in order: (1, 22, 0) gets "0", (1, 22, 1) gets
  // "2", (1, 22, 4) gets "True" and (1, 1, 9) gets "1".
  top->WriteFormulas(Addresses({1, 22, 0, 1, 22, 1, 1, 22, 4, 1, 1, 9}),
                     ole::SafeArray::Of({ole::Variant("0"), ole::Variant("2"), ole::Variant("True"), ole::Variant("1")}),
                     kBulkFlags);
}

void ShapePreparation::MoveCustomPropsToGroup(const std::shared_ptr<tavlo::TavloShape>& group) {
  // Properties are taken from the first child alone; those of its siblings stay where they are. A
  // missing or childless group is passed over without an error.
  if (!group || group->Children().empty()) return;
  const auto first = group->Children().front();
  static constexpr std::int16_t kCells[] = {2, 1, 4, 5, 3, 0, 6, 7};
  try {
    // Rows are copied at equal indexes, 0 upward, until the child has no cell 2 in the next row. A
    // child without custom properties ends the loop at once.
    for (std::int16_t r = 0; first->HasCellAt(kSectionCustomProps, r, 2); ++r) {
      ole::SafeArray cells = ole::SafeArray::Vector(1, 24, ole::vtInteger);
      // Eight triples fill the 24 places: i = 0 writes places 1 to 3 and i = 7 writes 22 to 24.
      // One array serves both the read and the write, which keeps each formula with its cell.
      for (std::int32_t i = 0; i < 8; ++i) {
        cells.Set(3 * i + 1, ole::Variant(static_cast<std::int16_t>(kSectionCustomProps)));
        cells.Set(3 * i + 2, ole::Variant(r));
        cells.Set(3 * i + 3, ole::Variant(kCells[i]));
      }
      // The formulas are read before the child's value cell is pointed at the group. Read
      // afterwards, the group would receive a reference to itself instead of the value.
      const ole::SafeArray formulas = first->ReadFormulas(cells);
      // The group's row has to exist before it can be named or written to, so the insert comes
      // first.
      group->InsertRow(kSectionCustomProps, r, 0);
      group->SectionAt(kSectionCustomProps)->RowAt(r)->SetName(first->SectionAt(kSectionCustomProps)->RowAt(r)->Name());
      group->WriteFormulas(cells, formulas, kBulkFlags);
      // The sub-shape's value follows the group's.
      first->CellAt(kSectionCustomProps, r, 0)
          ->SetFormula(group->Name() + "!" + group->CellAt(kSectionCustomProps, r, 0)->Name());
    }
  } catch (const std::exception&) {
    // The copying ends; the rows copied so far stay.
  }
}

void ShapePreparation::RemoveSolutionCells(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.RemoveSolutionCells");
  // A wizard shape without a source shape counts as version 0, so its sub-shapes are cleaned as
  // well. For versions 5 and 6 the shape passed in is cleaned alone.
  const double version = cwShape.TavloShape ? cwShape.OldVersion() : 0;
  // The loop runs over a copy of the child list, so changes made while a child is cleaned cannot
  // disturb it. The same wizard shape is passed down, so every level makes the same choice.
  if (version != 5 && version != 6)
    for (const auto& sub : std::vector<std::shared_ptr<tavlo::TavloShape>>(shape->Children()))
      RemoveSolutionCells(cwShape, sub);
  tavlo::TavloShape& x = *shape;
  const ole::Variant noUnits(0);
  RemoveRows(x, kSectionActions, [&](int r) {
    return IsText(*this, Bare(x.CellAt(kSectionActions, r, 0)->ValueText(noUnits)), kMenuTexts);
  });
  // The row is found by its cell name, so other connection points of the shape stay. The test
  // comes first because a shape without that cell has no row to look up.
  if (x.HasCell("Connections.Association")) x.RemoveRow(kSectionConnections, x.RowOfCell("Connections.Association"));
  RemoveRows(x, kSectionControls, [&](int r) {
    return IsText(*this, x.CellAt(kSectionControls, r, 8)->ValueText(noUnits), kTipTexts);
  });
  RemoveRows(x, kSectionUser, [&](int r) { return IsSolutionRowName(x.Sheet().Row(kSectionUser, r)->name); });
  x.RemoveRow(kSectionObject, kRowLayerMember);
  while (x.HasRow(kSectionCharacter, 1)) x.RemoveRow(kSectionCharacter, 1);
  while (x.HasRow(kSectionParagraph, 1)) x.RemoveRow(kSectionParagraph, 1);
  // The page's switch and layers go only on a master's own page: a drawing
  // page keeps the layers every other shape on it belongs to.
  const auto parent = x.Parent();
  // Sub-shapes reached through the recursion leave here, since their parent is a shape and not the
  // page sheet. The page is therefore cleaned from a top shape's call.
  if (!parent || parent->Type() != tavlo::TavloShape::kTypeSheet) return;
  const auto page = x.Page();
  if (!page || !page->Master()) return;
  // Of the page's user rows just "_HideTag" goes. The longer list used for shapes is not applied
  // to the page.
  RemoveRows(*parent, kSectionUser, [&](int r) { return parent->Sheet().Row(kSectionUser, r)->name == "_HideTag"; });
  if (parent->HasSection(kSectionLayers)) parent->RemoveSection(kSectionLayers);
}

void ShapePreparation::RemoveOldSubShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.RemoveOldSubShapes");
  // The two names are ordinary words that a user's own shape may carry, so nothing is deleted
  // unless the old type was one of the solution's.
  if (!IsSolutionShapeType(cwShape.OldShapeType())) return;
  // The try block sits inside the loop, so a shape without "Association" still has its "Text"
  // sub-shape deleted.
  for (const char* name : {"Association", "Text"}) {
    try {
      shape->SubShapes()->ByKey(name)->Delete();
    } catch (const std::exception&) {
      // A shape without that sub-shape has nothing to lose.
    }
  }
}

}  // namespace formbay
