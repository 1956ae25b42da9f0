/*
 * Carries what one page holds onto another by a fixed run of steps in CopyPage: background,
 * page-sheet rows, formulas, shapes, and finally showing the page. Missing rows are inserted
 * before formulas are written, because most sections are copied by row index and the others are
 * addressed by row name, so the target row has to exist. The step helpers catch host errors
 * themselves, keep the description in failure_ and answer false; CopyPage then stops and shows
 * that text once. NewFirstPage and NewNextPage differ only in how the background is set and which
 * shapes are copied.
 */
#include "FormbayDLL/Customization/cNewPage.h"

#include "Automation/SafeArray.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/SCWGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int16_t kSectionObject = tavlo::kSectionObject;
constexpr std::int16_t kSectionScratch = tavlo::kSectionScratch;
constexpr std::int16_t kSectionActions = tavlo::kSectionActions;
constexpr std::int16_t kSectionLayers = tavlo::kSectionLayers;
constexpr std::int16_t kSectionUser = tavlo::kSectionUser;
constexpr std::int16_t kSectionProperties = tavlo::kSectionProperties;
constexpr std::int32_t kWriteFlags = 4;
constexpr std::int32_t kReadAsText = 3;
// The same user cell in two spellings: lookups take the name with its section, while
// InsertNamedRow takes the section separately and wants the bare row name. The two must change
// together.
constexpr const char* kMarkCell = "User._BassedOn";
constexpr const char* kMarkRow = "_BassedOn";

// The order matches the cell indexes {2, 1, 4, 5, 3, 0, 6, 7} read in CopyRows: the first formula
// read, from cell 2, goes to "Label", and the sixth, from cell 0, goes to "Value". Reordering one
// list without the other would put formulas into the wrong cells.
constexpr const char* kPropertyCells[] = {"Label", "Prompt",    "SortKey", "Type",
                                          "Format", "Value",    "Invisible", "Verify"};

// The row's name as the host gives it for a cell of the row.
std::string RowName(tavlo::TavloShape& sheet, std::int16_t section, std::int32_t row) {
  return sheet.CellAt(section, row, 0)->RowLabel();
}

bool HasRowNamed(tavlo::TavloShape& sheet, std::int16_t section, const std::string& name) {
  for (std::int32_t j = 0; j < sheet.RowCount(section); ++j)
    if (RowName(sheet, section, j) == name) return true;
  return false;
}

// Copies the formulas of the cells of one row, read and written in one call each.
void CopyRow(tavlo::TavloShape& from, tavlo::TavloShape& to, std::int16_t section, std::int16_t row,
             std::initializer_list<std::int16_t> cells) {
  // One address list serves the read and the write, so each formula returns to the cell index it
  // came from, whatever order the cells are given in. The row must already exist at the same index
  // in the target sheet.
  const ole::SafeArray addresses = RowAddresses(section, row, cells);
  to.WriteFormulas(addresses, from.ReadFormulas(addresses), kWriteFlags);
}

// Takes off one underscore at most: "_Edit" becomes "Edit", "__Edit" becomes "_Edit", and an empty
// text stays empty.
std::string WithoutLeadingUnderscore(std::string text) {
  if (!text.empty() && text.front() == '_') text.erase(0, 1);
  return text;
}

}  // namespace

cNewPage::~cNewPage() = default;

// The answer is always false, so a catch block can return this call directly. The text kept here
// is what Report shows later.
bool cNewPage::Failed(const std::exception& e, const char* step) {
  failure_ = DescriptionOf(e);
  LogItem(KSLogTypeError, failure_, std::string("cNewPage::") + step);
  return false;
}

bool cNewPage::Report() {
  (void)ShowMessage(LoadResString(str::kPageInitFailed) + failure_, kMbExclamation);
  return false;
}

bool cNewPage::NewFirstPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                            const std::shared_ptr<tavlo::TavloPage>& newPage) {
  return CopyPage(*oldPage, *newPage, true);
}

bool cNewPage::NewNextPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                           const std::shared_ptr<tavlo::TavloPage>& newPage) {
  return CopyPage(*oldPage, *newPage, false);
}

bool cNewPage::CopyPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage, bool firstPage) {
  // A text left by an earlier copy with the same object must not turn up in this copy's message.
  failure_.clear();
  try {
    if (firstPage) {
      if (!CopyBackgroundPages(oldPage, newPage)) return Report();
    } else if (const auto backdrop = oldPage.BackdropPage()) {
      // A later page is in the same document: its background page is found by name.
      newPage.SetBackdropPage(backdrop->Name());
    }
    tavlo::TavloShape& oldSheet = *oldPage.OwnSheet();
    tavlo::TavloShape& newSheet = *newPage.OwnSheet();
    // The order matters and || stops at the first step that fails: rows are inserted first, then
    // filled, and shapes come last. Each step that answers false has already set failure_, so
    // Report has its text.
    if (!MatchPageSheetRows(oldSheet, newSheet) || !CopyPropertyAndUserRows(oldSheet, newSheet) ||
        !(firstPage ? CopyShapesToFirstPage(oldPage, newPage) : CopyShapesToNextPage(oldPage, newPage)))
      return Report();
    ShowNewPage(*this, newPage);
    return true;
  } catch (const std::exception& e) {
    (void)Failed(e, firstPage ? "NewFirstPage" : "NewNextPage");
    return Report();
  }
}

// The page is shown in the active window when that shows its document, else
// in the first window that does: the based-on document, opened meanwhile,
// may have become the active one.
void cNewPage::ShowNewPage(const DialogsPart& part, const tavlo::TavloPage& newPage) {
  tavlo::TavloApplication& host = part.AppTavlo();
  const auto document = newPage.Document();
  const auto windows = host.Windows();
  std::shared_ptr<tavlo::TavloWindow> shows = host.CurrentWindow();
  // The condition is tested before each step, so a current window that already shows the document
  // is kept without any search. Windows are numbered from 1.
  for (std::int32_t i = 1; i <= windows->Count() && (!shows || shows->Document() != document); ++i)
    if (windows->Item(i)->Document() == document) shows = windows->Item(i);
  if (shows) shows->ShowPage(newPage.Name());
  for (std::int32_t i = 1; i <= windows->Count(); ++i) windows->Item(i)->ClearSelection();
}

// Walks the background chain from front to back. With old page -> A -> B, a copy of A is added and
// made the background of the new page, then a copy of B is added and made the background of A's
// copy; the walk ends at a page that has no background. A page without a background leaves the new
// page as it is.
bool cNewPage::CopyBackgroundPages(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage) {
  try {
    std::shared_ptr<tavlo::TavloPage> linked = newPage.Self();
    std::shared_ptr<tavlo::TavloPage> copied = oldPage.BackdropPage();
    while (copied) {
      std::shared_ptr<tavlo::TavloPage> added;
      try {
        added = linked->Document()->Pages()->Add();
      } catch (const std::exception& e) {
        LogItem(KSLogTypeError, DescriptionOf(e), "cNewPage::CopyBackgroundPages");
      }
      // The host's own error has only been logged above. Raising here leads to the outer catch, so
      // the copy stops instead of going on with a null page.
      if (!added)
        ole::Raise(ole::rt::kObjectNotSet, "cNewPage::CopyBackgroundPages",
                   "No background page could be added.");
      added->SetIsBackdrop(true);
      try {
        added->SetName(copied->Name());
      } catch (const std::exception& e) {
        // The page keeps the name the host gave it.
        LogItem(KSLogTypeError, DescriptionOf(e), "cNewPage::CopyBackgroundPages");
      }
      // The step that failed has already recorded its error, so false is returned as it is; going
      // through Failed again would replace that text.
      if (!MatchPageSheetRows(*copied->OwnSheet(), *added->OwnSheet()) ||
          !CopyPropertyAndUserRows(*copied->OwnSheet(), *added->OwnSheet()))
        return false;
      const auto shapes = copied->Shapes();
      const std::int32_t count = shapes->Count();
      for (std::int32_t i = 1; i <= count; ++i) {
        const auto shape = shapes->Item(ole::Variant(i));
        const double width = shape->CellByName("Width")->Value();
        const double height = shape->CellByName("Height")->Value();
        // The middle of the shape in its own coordinates is converted to page coordinates for
        // Place. A shape 40 wide and 20 high is placed by the page position of its local point
        // (20, 10), wherever its pin lies.
        const tavlo::Point centre = shape->ToPage({width / 2, height / 2});
        (void)added->Place(shape, centre.x, centre.y);
      }
      // The link uses the name the added page really has, since the renaming above may have
      // failed; the old page's name could then point to no page or to a different one.
      linked->SetBackdropPage(added->Name());
      linked = added;
      copied = copied->BackdropPage();
    }
    return true;
  } catch (const std::exception& e) {
    return Failed(e, "CopyBackgroundPages");
  }
}

// Only adds rows and writes no formulas. Layers go in at index 0 each time and actions at 0, 1, 2
// and so on; both ways the new rows end up ahead of the sheet's own. With 2 old rows and 3 own
// ones, rows 0 and 1 are new and the own ones move to 2 to 4, so CopyRows can write by the old
// index without overwriting them.
bool cNewPage::MatchPageSheetRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet) {
  try {
    if (oldSheet.HasSection(kSectionLayers))
      for (std::int32_t i = 0; i < oldSheet.RowCount(kSectionLayers); ++i)
        newSheet.InsertRow(kSectionLayers, 0, 0);
    if (oldSheet.HasSection(kSectionActions))
      for (std::int32_t i = 0; i < oldSheet.RowCount(kSectionActions); ++i)
        newSheet.InsertRow(kSectionActions, i, 0);
    for (const std::int16_t section : {kSectionProperties, kSectionUser}) {
      if (!oldSheet.HasSection(section)) continue;
      for (std::int32_t i = 0; i < oldSheet.RowCount(section); ++i) {
        const std::string name = RowName(oldSheet, section, i);
        // Property and user rows are matched by exact name, so a row the template already has is
        // reused and not inserted twice.
        if (!HasRowNamed(newSheet, section, name)) (void)newSheet.InsertNamedRow(section, name, 0);
      }
    }
    return true;
  } catch (const std::exception& e) {
    return Failed(e, "MatchPageSheetRows");
  }
}

bool cNewPage::CopyPropertyAndUserRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet) {
  try {
    CopyRows(oldSheet, newSheet);
    // Duplicates can be recognised only once the prompts have been copied. As the copied actions
    // stand before the sheet's own, it is the copied row that stays and the sheet's own equal one
    // that goes.
    RemoveDuplicateActions(newSheet);
    return true;
  } catch (const std::exception& e) {
    return Failed(e, "CopyPropertyAndUserRows");
  }
}

// Object, layer, scratch and action rows are copied index to index; property and user rows are
// addressed by name, because their position in the new sheet may differ. Sections the old sheet
// lacks are skipped.
void cNewPage::CopyRows(tavlo::TavloShape& oldSheet, tavlo::TavloShape& newSheet) {
  if (oldSheet.HasSection(kSectionObject)) {
    if (oldSheet.HasCellAt(kSectionObject, tavlo::kRowPage, 0))
      CopyRow(oldSheet, newSheet, kSectionObject, tavlo::kRowPage, {0, 1, 4, 5, 2, 3, 6, 7});
    if (oldSheet.HasCellAt(kSectionObject, tavlo::kRowRulerGrid, 0))
      CopyRow(oldSheet, newSheet, kSectionObject, tavlo::kRowRulerGrid,
              {4, 5, 0, 1, 10, 11, 6, 7, 8, 9});
    if (oldSheet.HasCellAt(kSectionObject, tavlo::kRowTransform, 0))
      CopyCellFormula(oldSheet, kSectionObject, tavlo::kRowTransform, 6, newSheet, kSectionObject,
                      tavlo::kRowTransform, 6, false);
  }
  if (oldSheet.HasSection(kSectionLayers))
    for (std::int16_t i = 0; i < oldSheet.RowCount(kSectionLayers); ++i)
      CopyRow(oldSheet, newSheet, kSectionLayers, i, {0, 4, 5, 6, 7, 8, 9, 2, 3});
  if (oldSheet.HasSection(kSectionProperties))
    for (std::int16_t i = 0; i < oldSheet.RowCount(kSectionProperties); ++i) {
      // The row index is valid for the old sheet only. A property "Title" in row 0 there may be
      // row 2 here, and "Prop.Title.Label" reaches it in either place.
      const std::string name = RowName(oldSheet, kSectionProperties, i);
      const std::vector<std::string> formulas =
          oldSheet.ReadFormulas(RowAddresses(kSectionProperties, i, {2, 1, 4, 5, 3, 0, 6, 7}))
              .ToStrings();
      for (std::size_t c = 0; c < formulas.size() && c < std::size(kPropertyCells); ++c)
        newSheet.CellByName("Prop." + name + "." + kPropertyCells[c])->SetFormula(formulas[c]);
    }
  if (oldSheet.HasSection(kSectionUser))
    for (std::int16_t i = 0; i < oldSheet.RowCount(kSectionUser); ++i) {
      const std::string name = RowName(oldSheet, kSectionUser, i);
      const std::vector<std::string> formulas =
          oldSheet.ReadFormulas(RowAddresses(kSectionUser, i, {0, 1})).ToStrings();
      // at() throws when fewer formulas come back than were asked for, which ends the step through
      // the catch in CopyPropertyAndUserRows.
      newSheet.CellByName("User." + name + ".Value")->SetFormula(formulas.at(0));
      newSheet.CellByName("User." + name + ".Prompt")->SetFormula(formulas.at(1));
    }
  if (oldSheet.HasSection(kSectionScratch)) {
    // Scratch rows are paired by index: the new sheet first gets, at its
    // end, the rows it lacks, so a pattern with more rows than the
    // template still copies whole.
    const std::int32_t rows = oldSheet.RowCount(kSectionScratch);
    if (!newSheet.HasSection(kSectionScratch) && rows > 0) newSheet.AppendSection(kSectionScratch);
    // With 3 old rows and 1 present, rows are inserted at index 1 and then 2. The row already
    // there is not kept apart: the copy below overwrites its cells.
    while (newSheet.RowCount(kSectionScratch) < rows)
      newSheet.InsertRow(kSectionScratch, newSheet.RowCount(kSectionScratch), 0);
    for (std::int16_t i = 0; i < rows; ++i) CopyRow(oldSheet, newSheet, kSectionScratch, i, {0, 1, 2, 3, 4, 5});
  }
  if (oldSheet.HasSection(kSectionActions))
    for (std::int16_t i = 0; i < oldSheet.RowCount(kSectionActions); ++i)
      CopyRow(oldSheet, newSheet, kSectionActions, i, {3, 0, 1, 4, 5});
}

// Of action rows whose prompts are equal but for one leading "_", the first stays.
void cNewPage::RemoveDuplicateActions(tavlo::TavloShape& sheet) {
  const ole::Variant units(ole::SafeArray::OfStrings({""}, 1));
  const auto prompt = [&](std::int16_t row) {
    return WithoutLeadingUnderscore(
        sheet.ReadValues(RowAddresses(kSectionActions, row, {1}), kReadAsText, units)
            .ToStrings()
            .at(0));
  };
  // Row counts change while rows are removed, so both loops ask HasRow each time instead of using
  // a count taken beforehand.
  for (std::int16_t i = 0; sheet.HasRow(kSectionActions, i); ++i) {
    const std::string first = prompt(i);
    // j moves on only when its row stays, because after a removal the next row takes the same
    // index. Prompts "_Edit", "Print", "Edit" lose the third row. Empty prompts equal each other
    // as well, so only the first such row stays.
    for (std::int16_t j = static_cast<std::int16_t>(i + 1); sheet.HasRow(kSectionActions, j);) {
      if (prompt(j) == first)
        sheet.RemoveRow(kSectionActions, j);
      else
        ++j;
    }
  }
}

void cNewPage::CopyShapes(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage, bool markFirst) {
  const auto shapes = oldPage.Shapes();
  const std::int32_t count = shapes->Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto shape = shapes->Item(ole::Variant(i));
    // The mark is set on the old page's shape before it is placed, so that the copy brings it
    // along; this also changes the old page's shapes. On a later page the presence of the cell
    // decides, and its value is not read.
    if (markFirst) {
      if (!shape->HasCell(kMarkCell)) (void)shape->InsertNamedRow(kSectionUser, kMarkRow, 0);
      shape->CellByName(std::string(kMarkCell) + ".Value")->SetFormula("True");
    } else if (!shape->HasCell(kMarkCell)) {
      continue;
    }
    const double pinX = shape->CellByName("PinX")->Value();
    const double pinY = shape->CellByName("PinY")->Value();
    const auto copy = newPage.Place(shape, pinX, pinY);
    // Place and MovePin get the same coordinates; the second call puts the copy's pin exactly
    // where the old shape's pin is.
    copy->MovePin(pinX, pinY);
  }
  if (const auto window = AppTavlo().CurrentWindow()) window->ClearSelection();
}

bool cNewPage::CopyShapesToFirstPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage) {
  try {
    CopyShapes(oldPage, newPage, true);
    return true;
  } catch (const std::exception& e) {
    return Failed(e, "CopyShapesToFirstPage");
  }
}

bool cNewPage::CopyShapesToNextPage(tavlo::TavloPage& oldPage, tavlo::TavloPage& newPage) {
  try {
    CopyShapes(oldPage, newPage, false);
    return true;
  } catch (const std::exception& e) {
    return Failed(e, "CopyShapesToNextPage");
  }
}

}  // namespace formbay
