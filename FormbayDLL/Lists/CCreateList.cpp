/*
 * Builds a new list form document from the choices made in a dialog: one heading shape per chosen
 * field, placed side by side and carried on to further pages when the first is full. AcceptList
 * runs a fresh builder, whose AddFieldShape checks the input, has OpenTemplate create, save and
 * register the document, and then lets PlaceHeadings fill it. The drawing steps share the current
 * page, the master, the measuring unit and the heading length as members, so these must be set
 * before a shape is dropped. ArrangeHeadings must run before MoveHeadingsToPage, because it
 * decides the page count and which headings move.
 */
#include "FormbayDLL/Lists/CCreateList.h"

#include <cmath>
#include <filesystem>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/SCWGlobals.h"
#include "FormbayDLL/Customization/cNewDoc.h"
#include "FormbayDLL/Customization/cNewPage.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Lists/CListProgress.h"
#include "FormbayDLL/Lists/dlgCreateList.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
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

using namespace corva;

constexpr std::int32_t kOpenNewFromTemplate = 9;
constexpr std::int32_t kOpenBasedOn = 26;
constexpr std::int32_t kOpenDocked = 4;
constexpr std::int32_t kSaveNew = 2;
constexpr std::int32_t kWriteFlags = 4;
constexpr std::int32_t kSelectAdd = 2;
constexpr std::int32_t kUsEnglish = 1033;
constexpr std::int16_t kInchesCode = 65;
constexpr std::int16_t kMillimetresCode = 70;
// The host's own names of the units in a formula; not texts of the user
// interface, so not translated with the string table.
constexpr const char* kInches = " in.";
constexpr const char* kMillimetres = " mm";
// Only a provisional spot: WriteEnds gives each dropped heading its real ends afterwards.
constexpr double kPlaceAt = 3;
constexpr double kPageShare = 0.7;
constexpr const char* kCrLf = "\r\n";
constexpr const char* kTagFieldName = "Tag";  // the tag field of every datasheet

// The shape's data read as a list field, and its field name.
struct HeadingData {
  bool listField = false;
  std::string field;
};

// The type and field name are parsed from the shape's Data3 text, the same place where
// SetHeadingData and AddTagHeading store them.
HeadingData ReadHeading(const tavlo::TavloShape& shape) {
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  return {parser.ShapeType() == ledgery::pidTypeListField, parser.FieldName()};
}

// The tag heading of the first page is a list field too, so the type alone is not enough to pick
// out the columns; the field name excludes it.
bool IsValueHeading(const tavlo::TavloShape& shape) {
  const HeadingData data = ReadHeading(shape);
  return data.listField && data.field != kTagFieldName;
}

// Cuts at the last dot only, so "Pumps.v2.kxt" gives "Pumps.v2". A name without a dot, or whose
// only dot comes first, is returned whole, so the result is empty only for an empty name.
std::string BaseName(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool SameName(const std::string& a, const std::string& b) { return ole::EqualsNoCase(a, b); }

// Keeps the order of first appearance and the first spelling: adding "FLOW" after "Flow" changes
// nothing.
void AddOnceNoCase(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& known : names)
    if (SameName(known, name)) return;
  names.push_back(name);
}

// The progress display with the building's caption and message.
class Progress : public CListProgress {
 public:
  Progress(const DialogsPart& part, std::int32_t range)
      : CListProgress(part, str::kCreateListCaption, str::kCreateListMessage, range) {}
};

// Raised when the list form document was not made; its message was shown.
struct NotMade {};

}  // namespace

CCreateList::~CCreateList() = default;

void CCreateList::DisplayForm() {
  const auto dialog = forms::Form::New<dlgCreateList>(ContextRef());
  // Unloads the dialog on every way out, also when StartUp raises.
  const ole::ScopeExit release([&dialog] { dialog->Unload(); });
  dialog->StartUp(this);
}

// The localized "none" text stands for a missing label or unit. Label "Flow" with unit "m3/h"
// gives "Flow" and "(m3/h)" on a second line; without a unit the label stands alone, and without
// either the field name is used.
std::string CCreateList::HeadingText(const DialogsPart& part, const std::string& label, const std::string& displayUnit,
                                     const std::string& field) {
  const std::string none = part.LoadResString(str::kNone);
  if (displayUnit != none) return label + kCrLf + "(" + displayUnit + ")";
  if (label != none) return label;
  return field;
}

// Gives each column a page number from 1, in order. A new page starts when the next column would
// take the sum past 0.7 of the page width: with page width 10 the limit is 7, so widths 3, 3, 3
// give pages 1, 1, 2 (6 fits, 9 does not). A column wider than the limit still gets a page, since
// the check looks only at the following one. No widths give an empty result.
std::vector<std::int16_t> CCreateList::PagesOf(const std::vector<double>& widths,
                                               double pageWidth) {
  std::vector<std::int16_t> pages;
  std::int16_t page = 1;
  double running = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    pages.push_back(page);
    running += widths[i];
    if (i + 1 < widths.size() && kPageShare * pageWidth < running + widths[i + 1]) {
      ++page;
      running = 0;
    }
  }
  return pages;
}

// The number is written in the invariant locale, so the formula text does not change with the
// user's decimal separator.
std::string CCreateList::Length(double value, const std::string& unit) {
  return ole::FormatNumber(value, ole::Locale::Invariant()) + unit;
}

// Turns the selected list texts into datasheet and field names. The dialog's map holds keys of the
// form "datasheet.field" with the text shown in the list, so one selected text can match several
// keys: "Pump.Flow" and "Tank.Flow", both shown as "Flow", give datasheets Pump and Tank and the
// single field Flow. The two result lists are independent; a datasheet need not have every field.
CCreateList::Choice CCreateList::ChosenFields() const {
  Choice choice;
  const auto& list = dialog_->Get<forms::ListBox>("lstFields");
  std::vector<std::string> chosen;
  for (std::int16_t i = 0; i < list.ListCount(); ++i)
    if (list.Selected(i) &&
        std::find(chosen.begin(), chosen.end(), list.List(i)) == chosen.end())
      chosen.push_back(list.List(i));
  for (const std::string& field : chosen)
    for (const auto& [key, item] : dialog_->TotalFieldList()) {
      if (item != field) continue;
      const auto dot = key.find('.');
      if (dot == std::string::npos) continue;
      const std::string keyField = key.substr(dot + 1);
      // The tag gets its own heading from AddTagHeading, so it is not a column here, and a
      // datasheet matched only through its tag is not added.
      if (keyField == kTagFieldName) continue;
      AddOnceNoCase(choice.datasheets, key.substr(0, dot));
      AddOnceNoCase(choice.fields, keyField);
    }
  return choice;
}

// A new builder for each attempt, so pages and headings of an earlier one are not carried over.
bool CCreateList::AcceptList(dlgCreateList& dialog) {
  CCreateList builder(ContextRef());
  return builder.AddFieldShape(dialog);
}

// Returns false when the input must be corrected and the dialog is to stay open. True means the
// attempt is over, which includes failures already reported to the user.
bool CCreateList::AddFieldShape(dlgCreateList& dialog) {
  dialog_ = &dialog;
  // The dialog is only borrowed for this call; the pointer is cleared on every return and on an
  // exception.
  const ole::ScopeExit forget([this] { dialog_ = nullptr; });
  const std::string caption = dialog.Caption();
  const std::string name = dialog.Get<forms::TextBox>("txtFilename").Text();
  if (name.empty()) {
    (void)ShowMessage(LoadResString(str::kNoDocumentName), kMbOkOnly | kMbInformation, caption);
    return false;
  }
  if (!cNewDoc::IsUsableName(*this, name)) {
    (void)ShowMessage(LoadResString(str::kInvalidFileName), kMbOkOnly | kMbExclamation, caption);
    return false;
  }
  // Nothing is made for a list without a column: the tag heading alone lists nothing.
  const Choice choice = ChosenFields();
  if (choice.fields.empty()) {
    (void)ShowMessage(LoadResString(str::kNoFieldSelected), kMbOkOnly | kMbInformation, caption);
    return false;
  }
  firstPage_ = true;
  pageCount_ = 1;
  try {
    if (!OpenTemplate()) return true;
  } catch (const NotMade&) {
    return false;  // the name is in use: the dialog stays open for another
  }

  tavlo::TavloApplication& host = AppTavlo();
  try {
    // These rely on OpenTemplate having left the new document as the host's current one.
    document_ = host.CurrentDocument();
    page_ = host.CurrentPage();
    // The template docks the stencil in the list form's window, so the form
    // keeps it beside it while it is changed and brings it when opened
    // later; a template that does not is given it here.
    const auto stencil = DockedListStencil(host);
    master_ = stencil ? stencil->Masters()->ItemByName(LoadResString(str::kFieldShape)) : nullptr;
    // A null result is raised as an error so that the handler below logs and reports it just like
    // a failing host call.
    if (!document_ || !page_ || !master_)
      ole::Raise(ole::rt::kObjectNotSet, "CCreateList::AddFieldShape",
                 "The master " + LoadResString(str::kFieldShape) + " is not at hand.");
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "CCreateList::AddFieldShape");
    (void)ShowMessage(LoadResString(str::kNoListStencilInSystem), kMbOkOnly | kMbExclamation);
    return true;
  }
  // The code is used to read lengths and the suffix to write them, so both must name the same
  // unit. The fixed positions further down are chosen by the same code.
  const bool inches = host.Language() == kUsEnglish;
  unitCode_ = inches ? kInchesCode : kMillimetresCode;
  unitText_ = inches ? kInches : kMillimetres;
  try {
    PlaceHeadings(choice);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "CCreateList::AddFieldShape");
    (void)ShowMessage(LoadResString(str::kFormCreateFailed) + DescriptionOf(e),
                      kMbOkOnly | kMbExclamation);
  }
  return true;
}

// Docked stencils are listed by path, so only the file name is compared, ignoring case. If there
// is no window or no match, the stencil is opened docked.
std::shared_ptr<tavlo::TavloDocument> CCreateList::DockedListStencil(tavlo::TavloApplication& host) {
  const std::string name = LoadResString(str::kListStencil);
  if (const auto window = host.CurrentWindow())
    for (const std::string& path : window->DockedStencilNames().ToStrings())
      if (SameName(std::filesystem::path(path).filename().string(), name))
        return host.Documents()->Item(ole::Variant(path));
  return host.Documents()->OpenWithFlags(name, kOpenDocked);
}

bool CCreateList::OpenTemplate() {
  const std::string name = BaseName(dialog_->Get<forms::TextBox>("txtFilename").Text());
  // Holds the file being opened at the moment, so that the handler can name it when the host
  // reports a file as not found.
  std::string opening;
  try {
    if (!Project().VerifyDocName(name, pidDocTypeList)) {
      (void)ShowMessage(LoadResString(str::kDocumentNameInUse), kMbOkOnly | kMbExclamation,
                        dialog_->Caption());
      // Leaves before the dialog is hidden, so the user can type another name in it.
      throw NotMade{};
    }
    dialog_->Hide();
    const std::string target =
        Project().ProjectPath() + LoadResString(str::kListsFolder) + name + ".kxt";
    tavlo::TavloApplication& host = AppTavlo();
    opening = Project().DefaultProjectPath() + Context().NewListTemplate;
    const auto document = host.Documents()->OpenWithFlags(opening, kOpenNewFromTemplate);
    const std::string based = dialog_->Get<forms::ComboBox>("cmbBasedOn").Text();
    if (based != LoadResString(str::kNone)) {
      opening = Project().GetFullName(based, pidDocTypeSheetFormat);
      const auto format = host.Documents()->OpenWithFlags(opening, kOpenBasedOn);
      const ole::Variant first(std::int32_t{1});
      (void)Context().Factory.NewPage()->NewFirstPage(format->Pages()->Item(first),
                                                      document->Pages()->Item(first));
      // The format serves only as the source for the first page; it is marked as saved before it
      // is closed, so it has no changes to keep.
      format->SetIsSaved(true);
      format->Close();
    }
    // Both files are open by now; a later "not found" error must not be blamed on either of them.
    opening.clear();
    host.Windows()->Arrange(0);
    document->SaveAsWithFlags(target, kSaveNew);
    // The host's notice of the new document made the project take it for a
    // drawing outside the project: it is registered once, as a list.
    if (Project().GetDocType(target) != pidDocTypeUnknown) (void)Project().RemoveDocument(target);
    if (!Project().AddDocument(name, target, pidDocTypeList))
      ole::Raise(ole::rt::kInvalidCall, "CCreateList::OpenTemplate",
                 "The project did not register " + target + ".");
    return true;
  } catch (const NotMade&) {
    throw;
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "CCreateList::OpenTemplate");
    const auto* error = dynamic_cast<const ole::AutomationError*>(&e);
    if (error && error->Number() == tavlo::kErrorFileNotFound && !opening.empty())
      (void)ShowMessage(LoadResString(str::kBasedOnMissing) + opening, kMbOkOnly | kMbExclamation);
    else
      (void)ShowMessage(LoadResString(str::kFormCreateFailed) + DescriptionOf(e),
                        kMbOkOnly | kMbExclamation);
    return false;
  }
}

std::shared_ptr<tavlo::TavloShape> CCreateList::Drop() {
  return page_->Place(master_, kPlaceAt, kPlaceAt);
}

// The formulas must come as x and y of one end, then x and y of the other, matching cells 0 to 3.
bool CCreateList::SetHeadingEnds(const std::vector<std::string>& formulas,
                                 tavlo::TavloShape& heading) {
  heading.WriteFormulas(RowAddresses(1, 4, {0, 1, 2, 3}), ole::SafeArray::OfStrings(formulas, 1),
                        kWriteFlags);
  return true;
}

void CCreateList::WriteEnds(tavlo::TavloShape& heading, double x, double length) {
  const auto pageHeight = page_->OwnSheet()->CellByName("PageHeight")->ValueInFlagged(
      ole::Variant(unitCode_), 0);
  const double y = std::nearbyint(pageHeight * 0.9 + 0.5);  // halves to the even number
  const std::string xText = Length(x, unitText_);
  (void)SetHeadingEnds({xText, Length(y, unitText_), xText, Length(y + length, unitText_)},
                       heading);
}

// Each heading carries all chosen datasheets but only its own field.
void CCreateList::SetHeadingData(std::size_t position, const Choice& choice,
                                 tavlo::TavloShape& heading) {
  ledgery::CShapeParser parser;
  parser.SetShapeType(ledgery::pidTypeListField);
  parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(choice.datasheets)));
  parser.SetFieldName(choice.fields[position]);
  // Data3 is read only after UpdateData, and UpdateData runs after the last setter; keep this
  // order.
  parser.UpdateData();
  heading.SetData3(parser.Data3());
}

// Drops on the page held in page_, so the caller must have switched that first.
void CCreateList::AddTagHeading() {
  const auto heading = Drop();
  const double length = heading->CellByName("Width")->ValueIn(ole::Variant(unitCode_));
  WriteEnds(*heading, unitCode_ == kInchesCode ? 0.7 : 20, length);
  heading->SetText(kTagFieldName);
  ledgery::CShapeParser parser;
  parser.SetFieldName(kTagFieldName);
  // On later pages the tag heading is not given this type, so that MoveHeadingsToPage meets a
  // column heading as the first list field.
  if (firstPage_) parser.SetShapeType(ledgery::pidTypeListField);
  parser.UpdateData();
  heading->SetData3(parser.Data3());
}

void CCreateList::PlaceHeadings(const Choice& choice) {
  AddTagHeading();
  {
    // The block ends this progress display before ArrangeHeadings opens its own.
    Progress progress(*this, static_cast<std::int32_t>(choice.fields.size()));
    for (std::size_t i = 0; i < choice.fields.size(); ++i) {
      progress.Step();
      const auto heading = Drop();
      // Measured once, before the ends are rewritten, and reused for the other headings and on
      // later pages.
      if (i == 0) headingLength_ = heading->CellByName("Width")->ValueIn(ole::Variant(unitCode_));
      WriteEnds(*heading, unitCode_ == kInchesCode ? 1.8 : 50, headingLength_);
      // The last datasheet of the list that has the field gives its label and unit.
      std::string label = LoadResString(str::kNone);
      std::string unit = label;
      for (const std::string& datasheet : choice.datasheets) {
        // Datasheets and fields were collected separately, so some pairs do not exist; a failing
        // lookup must not stop the search in the remaining datasheets.
        try {
          const auto infos = Project().GetFieldInfo(datasheet, {choice.fields[i]});
          if (infos.empty() || !infos.front()) continue;
          label = infos.front()->Label();
          unit = infos.front()->DisplayUnit();
        } catch (const std::exception&) {
          // The datasheet does not have the field.
        }
      }
      heading->SetText(HeadingText(*this, label, unit, choice.fields[i]));
      SetHeadingData(i, choice, *heading);
    }
  }
  ArrangeHeadings();
  // Does not run when all columns fit on the first page.
  for (std::int16_t k = 2; k <= pageCount_; ++k) MoveHeadingsToPage(k);
  const auto window = AppTavlo().CurrentWindow();
  const auto first = document_->Pages()->Item(ole::Variant(std::int32_t{1}));
  if (window) window->ShowPage(first->Name());
}

void CCreateList::ArrangeHeadings() {
  const auto shapes = page_->Shapes();
  const std::int32_t count = shapes->Count();
  Progress progress(*this, count);
  std::vector<std::shared_ptr<tavlo::TavloShape>> headings;
  std::vector<double> widths;
  for (std::int32_t n = 1; n <= count; ++n) {
    progress.Step();
    const auto current = shapes->Item(ole::Variant(n));
    if (!IsValueHeading(*current)) continue;
    headings.push_back(current);
    // The headings stand upright, so a shape's height is the width of its column on the page.
    widths.push_back(current->CellByName("Height")->ValueIn(ole::Variant(unitCode_)));
    if (n == count) continue;
    const auto next = shapes->Item(ole::Variant(n + 1));
    // Attaches each following shape to the one before, forming a chain in which the headings line
    // up side by side although they were all dropped at the same x.
    next->CellByName("EndX")->AttachTo(current->CellByName("Connections.X1"));
    next->CellByName("BeginX")->AttachTo(current->CellByName("Connections.X2"));
    current->CellByName("User.TextWidth")->SetFormula("");
    next->CellByName("User.TextWidth")->SetFormula("");
  }
  const double pageWidth =
      page_->OwnSheet()->CellByName("PageWidth")->ValueIn(ole::Variant(unitCode_));
  const std::vector<std::int16_t> pages = PagesOf(widths, pageWidth);
  pageCount_ = pages.empty() ? 1 : pages.back();
  // One slot more than there are pages, so the page number is the index. Pages 1, 1, 2 give three
  // slots with the third heading in slot 2; slots 0 and 1 stay empty.
  headingsToMove_.assign(static_cast<std::size_t>(pageCount_) + 1, {});
  for (std::size_t i = 0; i < headings.size(); ++i)
    if (pages[i] > 1) headingsToMove_[static_cast<std::size_t>(pages[i])].push_back(headings[i]);
}

// Takes one page's headings from the first page, where all of them were placed, to a new page by
// cut and paste.
void CCreateList::MoveHeadingsToPage(std::int16_t pageNumber) {
  firstPage_ = false;
  tavlo::TavloApplication& host = AppTavlo();
  const auto first = document_->Pages()->Item(ole::Variant(std::int32_t{1}));
  page_ = first;
  const auto window = host.CurrentWindow();
  window->ShowPage(first->Name());
  // Cut takes whatever is selected, so the selection must start empty.
  window->ClearSelection();
  for (const auto& heading : headingsToMove_[static_cast<std::size_t>(pageNumber)]) {
    try {
      window->SelectShape(heading, kSelectAdd);
    } catch (const std::exception&) {
      // A heading that cannot be selected stays where it is.
    }
  }
  // The clipboard has to keep the headings until the Paste below; nothing in between may cut or
  // copy.
  window->Selection()->Cut();
  const auto added = document_->Pages()->Add();
  (void)Context().Factory.NewPage()->NewNextPage(first, added);
  // Must come before AddTagHeading, which would otherwise drop its shape on the first page.
  page_ = added;
  window->ShowPage(added->Name());
  AddTagHeading();
  added->Paste();
  {
    const auto shapes = added->Shapes();
    Progress progress(*this, shapes->Count());
    for (std::int32_t n = 1; n <= shapes->Count(); ++n) {
      progress.Step();
      const auto shape = shapes->Item(ole::Variant(n));
      if (!ReadHeading(*shape).listField) continue;
      // The first heading was attached to one that stayed behind, so it gets the start position
      // again. The loop then stops, as the headings after it were attached one to the next.
      WriteEnds(*shape, unitCode_ == kInchesCode ? 1.8 : 50, headingLength_);
      break;
    }
  }
  // The next batch is cut from the first page again.
  window->ShowPage(first->Name());
}

}  // namespace formbay
