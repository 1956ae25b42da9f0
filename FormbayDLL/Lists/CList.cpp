/*
 * Runs one list generation: ListFieldValues checks the dialog's choices, ReadSelection and
 * ReadHeadings fill headings_ and colSelection, MakeOutput picks the writer and WriteRows feeds it
 * datasheet by datasheet. tagField_ must be set before the headings are read, and the headings
 * before the output is made. Steps that may fail run through Try, which hands the exception to
 * Failed; that either keeps the first description in firstFailure_ for the closing message or
 * throws Stop, which ends the work in ListFieldValues. headings_ and colSelection are only added
 * to, so a CList serves a single generation.
 */
#include "FormbayDLL/Lists/CList.h"

#include <algorithm>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Lists/CListProgress.h"
#include "FormbayDLL/Lists/CTextListOutput.h"
#include "FormbayDLL/Lists/CWorkbookListOutput.h"
#include "FormbayDLL/Lists/GenerateListChoices.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Common/Screen.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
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

using corva::kMbExclamation;
using corva::kMbInformation;
using corva::kMbOkOnly;
using Output = IGenerateListForm::Output;

constexpr int kSelectedShapes = 0;
constexpr int kCurrentPage = 1;
constexpr int kEntireProject = 3;

constexpr std::int32_t kOpenNewFromTemplate = 9;
constexpr std::int32_t kOpenDocked = 4;
constexpr std::int16_t kInchesCode = 65;

void Warn(const DialogsPart& part, std::int32_t row) { (void)part.ShowMessage(part.LoadResString(row), kMbOkOnly | kMbExclamation); }

template <class T>
void AddOnce(std::vector<T>& list, const T& entry) {
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// The open stencil "List.kxs" (opened docked when it is not open yet) and its
// master "Field shape"; none when either is missing.
std::shared_ptr<tavlo::TavloMaster> FieldShapeMaster(const DialogsPart& part, tavlo::TavloApplication& host) {
  const std::string stencilName = part.LoadResString(str::kListStencil);
  try {
    std::shared_ptr<tavlo::TavloDocument> stencil;
    const auto documents = host.Documents();
    for (std::int32_t i = 1; i <= documents->Count() && !stencil; ++i) {
      const auto document = documents->Item(ole::Variant(i));
      if (ole::EqualsNoCase(document->Name(), stencilName)) stencil = document;
    }
    if (!stencil) {
      const auto window = host.CurrentWindow();
      stencil = documents->OpenWithFlags(stencilName, kOpenDocked);
      if (window && host.CurrentWindow() != window) window->Activate();
    }
    return stencil ? stencil->Masters()->ItemByName(part.LoadResString(str::kFieldShape)) : nullptr;
  } catch (const std::exception&) {
    // The failure is answered with null and does not reach Failed, so a missing stencil does not
    // end the generation at this point.
    return nullptr;
  }
}

}  // namespace

CList::CList(DialogsContextRef context, OutputMaker outputs)
    : DialogsPart(std::move(context)), outputs_(std::move(outputs)) {}

CList::~CList() = default;

// Runs one step and tells whether it went through. Stop is not a std::exception, so one thrown
// inside the step passes this handler, as does one thrown by Failed; both are caught in
// ListFieldValues.
template <class Step>
bool CList::Try(Step step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    Failed(e);
    return false;
  }
}

// Sorts a failure into one that ends the list and one that is skipped. The two Stop cases are
// thrown before the log call, so they leave no log entry here.
void CList::Failed(const std::exception& e) {
  const auto* error = dynamic_cast<const ole::AutomationError*>(&e);
  const ole::ErrorNumber number = error ? error->Number() : 0;
  if (number == tavlo::kErrorFileNotFound) throw Stop{str::kNoListForm};
  if (number == tavlo::kErrorMasterMissing) throw Stop{str::kNoListStencilInProject};
  LogItem(KSLogTypeError, DescriptionOf(e), "CList::ListFieldValues");
  if (number == ole::rt::kInvalidCall) return;  // a field the datasheet lacks: the cell stays empty
  if (!firstFailure_) firstFailure_ = DescriptionOf(e);
}

// Puts the rewritten name back into the box before the checks, so the user sees the name being
// judged even when it is refused. Declining to replace an existing file gives false without a
// further message.
bool CList::CheckName(IGenerateListForm& dialog, std::string& name) {
  auto& box = dialog.Controls().Get<forms::TextBox>("txtFilename");
  name = dialog.OutputFileName(box.Text());
  box.Text(name);
  if (name.empty()) {
    Warn(*this, str::kNoOutputFile);
    return false;
  }
  if (FileSystem().FileExists(name) &&
      ShowMessage(LoadResString(str::kReplaceFile) + name, corva::kMbYesNo | kMbInformation) !=
          corva::kIdYes)
    return false;
  // Nothing is written at the file system's root.
  const std::string folder = FileSystem().GetParentFolderName(name);
  if (folder.empty() || folder == "/" || !Project().ValidateFilename(name)) {
    Warn(*this, str::kInvalidFileName);
    return false;
  }
  return true;
}

// Gathers only shapes of the process type. Two selected shapes with the same GUID and datasheet
// are kept as one entry. A selection without process shapes is no Stop: it leaves no datasheets,
// so WriteRows later returns 0.
void CList::ReadSelection(IGenerateListForm&) {
  const auto window = AppTavlo().CurrentWindow();
  const auto selection = window ? window->Selection() : nullptr;
  if (!selection || selection->Count() == 0) throw Stop{str::kNoShapesSelected};
  for (std::int32_t i = 1; i <= selection->Count(); ++i) {
    ledgery::CShapeParser parser;
    parser.SetData3(selection->Item(i)->Data3());
    if (parser.ShapeType() != ledgery::pidTypeProcess) continue;
    AddOnce(headings_.datasheets, parser.DatasheetName());
    AddOnce(colSelection, std::make_pair(parser.GUID(), parser.DatasheetName()));
  }
}

void CList::ReadHeadings(tavlo::TavloDocument& drawing, bool fromSelection) {
  const auto pages = drawing.Pages();
  for (std::int32_t p = 1; p <= pages->Count(); ++p) {
    // Columns from this index on belong to the page being read; sorting starts here, so a page's
    // headings never move ahead of an earlier page's.
    const std::size_t columnsBefore = headings_.columns.size();
    std::int16_t count = 0;
    const auto shapes = pages->Item(ole::Variant(p))->Shapes();
    for (std::int32_t n = 1; n <= shapes->Count(); ++n) {
      (void)Try([&] {
        const auto shape = shapes->Item(ole::Variant(n));
        ledgery::CShapeParser parser;
        parser.SetData3(shape->Data3());
        if (parser.ShapeType() != ledgery::pidTypeListField) return;
        const std::string field = parser.FieldName();
        const ole::SafeArray list = parser.DatasheetList();
        const std::vector<std::string> datasheets = list.IsAllocated() ? list.ToStrings() : std::vector<std::string>{};
        for (const std::string& datasheet : datasheets) {
          // With a selection, the datasheets were already taken from the selected shapes, and the
          // form must not add others.
          if (!fromSelection) AddOnce(headings_.datasheets, datasheet);
          AddOnce(headings_.fieldKeys, std::make_pair(field, datasheet));
        }
        const double x = shape->CellByName("BeginX")->ValueIn(ole::Variant(kInchesCode));
        if (field == tagField_) {
          // The tag heading becomes no column, since WriteRow gets the tag separately. With
          // several tag headings, tagX and tagHeading hold the last one read and tagHeadings holds
          // them all.
          headings_.tagX = ole::FormatNumber(x, ole::Locale::Invariant());
          headings_.tagHeading = shape->Name();
          headings_.tagHeadings.push_back(shape->Name());
          return;
        }
        // A field that has its column already gets no second one: that
        // heading is passed over entirely, so the counts per page and the
        // copied headings stay those of the columns.
        auto& columns = headings_.columns;
        if (std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.field == field; })) return;
        // Finds the first heading of this page that lies further right, so equal positions keep
        // their reading order. Headings read at 4.0, 1.0 and 2.5 become 1.0, 2.5, 4.0: 1.0 goes
        // before 4.0, then 2.5 between them.
        auto at = std::find_if(columns.begin() + static_cast<std::ptrdiff_t>(columnsBefore), columns.end(),
                               [&](const auto& c) { return c.x > x; });
        columns.insert(at, {field, shape->Name(), x});
        headings_.headings.emplace_back(shape->Name(), field);
        ++count;
      });
    }
    // A page without new columns adds a 0, so the entries stay in step with the pages.
    headings_.perPage.push_back(count);
  }
}

// A maker given to the constructor takes precedence for every kind. The drawing output's callback
// refers to this object, so that output must not outlive the CList.
std::unique_ptr<IListOutput> CList::MakeOutput(const Target& target) {
  if (outputs_) return outputs_(target);
  const std::string folder = Project().ProjectPath();
  switch (target.kind) {
    case Output::kText:
      return std::make_unique<CTextListOutput>(ContextRef(), folder, tagField_);
    case Output::kWorkbook:
      return std::make_unique<CWorkbookListOutput>(ContextRef(), Context().GenerateList->Spreadsheet, folder,
                                                   tagField_);
    case Output::kDrawing:
      break;
  }
  return std::make_unique<CDrawingListOutput>(ContextRef(), target.drawing, target.master, headings_, target.area, folder,
                                              tagField_, Context().ListSeparator,
                                              [this](const std::exception& e) { Failed(e); });
}

// Reads each datasheet into a two-dimensional array, components by fields, and rearranges every
// row into column order for the output. The result also counts rows whose writing failed, so 0
// means that there was nothing to write.
std::int32_t CList::WriteRows(IListOutput& output, int scope) {
  const std::vector<std::string> columnFields = headings_.ColumnFields(tagField_);
  CListProgress progress(*this, str::kGenerateListCaption, str::kGenerateListMessage,
                         static_cast<std::int32_t>(headings_.datasheets.size()));
  std::int32_t rows = 0;
  std::vector<std::string> row;
  for (const std::string& datasheet : headings_.datasheets) {
    progress.Step();
    const std::vector<std::string> fields = headings_.FieldsOf(datasheet);
    const auto positionOf = [&fields](const std::string& field) {
      const auto at = std::find(fields.begin(), fields.end(), field);
      return at == fields.end() ? -1 : static_cast<std::int32_t>(at - fields.begin());
    };
    // Where each column's value stands among the values read; -1 for a
    // field the datasheet has no heading for.
    std::vector<std::int32_t> positions;
    // With columns A, B, C and a datasheet whose fields are C, A, the positions are 1, -1, 0: the
    // row takes A from 1, leaves B empty and takes C from 0.
    for (const std::string& field : columnFields) positions.push_back(positionOf(field));
    const std::vector<std::string> tagOnly{tagField_};
    const std::int32_t tagColumn = positionOf(tagField_);
    ole::SafeArray values;
    ole::SafeArray tagsRead;
    if (scope == kSelectedShapes) {
      std::vector<std::string> guids;
      for (const auto& [guid, of] : colSelection)
        if (of == datasheet) guids.push_back(guid);
      try {
        (void)Database().GetFieldValues(datasheet, guids, fields, values);
      } catch (const std::exception&) {
        // The rows read before a failure stay; the others are not listed.
      }
      (void)Try([&] { (void)Database().GetFieldValues(datasheet, guids, tagOnly, tagsRead); });
    } else {
      // document_ is set here unless the scope is the entire project, because ListFieldValues
      // turns the other scopes away when no document is open.
      const std::string document = scope == kEntireProject ? "*" : document_->FilePath();
      const std::string page = scope == kCurrentPage ? std::to_string(page_->Number()) : "*";
      // The stored texts are shown as the headings name them, in each
      // field's display unit and precision, as the selection's values are.
      (void)Try([&] {
        if (Database().GetDBValuesList(datasheet, document, page, fields, values))
          Database().ShowInDisplayUnits(datasheet, fields, values);
      });
      // With a tag heading for the datasheet the tags came with the values:
      // a read of the tags alone would list the same rows in the same order.
      if (tagColumn < 0)
        (void)Try([&] {
          if (Database().GetDBValuesList(datasheet, document, page, tagOnly, tagsRead))
            Database().ShowInDisplayUnits(datasheet, tagOnly, tagsRead);
        });
    }
    if (!values.IsAllocated() || values.Dimensions() != 2) continue;
    // When the tag was among the fields read, values doubles as the tag source; otherwise tagsRead
    // has the tags in column 0. Row i must mean the same component in both arrays.
    const bool tagsInValues = scope != kSelectedShapes && tagColumn >= 0;
    const ole::SafeArray& tags = tagsInValues ? values : tagsRead;
    const std::int32_t tagAt = tagsInValues ? tagColumn : 0;
    const bool hasTags = tags.IsAllocated() && tags.Dimensions() == 2 && tagAt <= tags.UBound(2);
    for (std::int32_t i = values.LBound(1); i <= values.UBound(1); ++i) {
      // rows runs on across datasheets and is tested before writing, so row 32762 still goes out
      // and only a further one raises the message. Raising inside Try turns the limit into an
      // ordinary failure for the closing message.
      if (rows == kMostRows) {
        (void)Try([] {
          ole::Raise(ole::rt::kOverflow, "CList::ListFieldValues",
                     "A list holds at most 32762 rows; the rows after them were not written.");
        });
        return rows;
      }
      const std::string tag = hasTags && i <= tags.UBound(1) ? tags.At(i, tagAt).ToText() : std::string();
      row.clear();
      for (const std::int32_t j : positions)
        row.push_back(j < 0 || j > values.UBound(2) ? std::string() : values.At(i, j).ToText());
      (void)Try([&] { output.WriteRow(tag, row); });
      ++rows;
    }
  }
  return rows;
}

// Called only after a finished list, so a refused or stopped one leaves the stored choices as they
// were. The list form is kept by its index in the combo box, not by its name.
void CList::Remember(IGenerateListForm& dialog, const std::string& name) {
  DialogsContext& context = Context();
  const Output output = dialog.ChosenOutput();
  GenerateListChoices& choices = *context.GenerateList;
  choices.File = name;
  choices.ToText = output == Output::kText;
  choices.ToWorkbook = output == Output::kWorkbook;
  choices.ToDrawing = output == Output::kDrawing;
  choices.Form = dialog.Controls().Get<forms::ComboBox>("cmbListForm").ListIndex();
}

void CList::ListFieldValues(IGenerateListForm& dialog) {
  dialog.Controls().MousePointer(forms::vbHourglass);
  tagField_ = Globals().LocNames()->TagFieldName();
  firstFailure_.reset();
  std::string name;
  if (!CheckName(dialog, name)) return;
  const int scope = dialog.Scope();
  const Output kind = dialog.ChosenOutput();
  const bool view =
      dialog.Controls().Get<forms::CheckBox>("chkViewFile").Value() == forms::vbChecked;
  tavlo::TavloApplication& host = AppTavlo();
  if (host.Documents()->Count() > 0) {
    document_ = host.CurrentDocument();
    // A stencil's window has no page to list from.
    if (!document_ || document_->Pages()->Count() == 0) return Warn(*this, str::kNoActiveDocument);
    // The page of the scope is the one the active drawing window shows.
    const auto window = host.CurrentWindow();
    page_ = window ? window->Page() : nullptr;
    // Falls back to the first page when the window shows none or one of another document; the page
    // count was checked above, so a first page exists.
    if (!page_ || page_->Document() != document_) page_ = document_->Pages()->Item(ole::Variant(std::int32_t{1}));
  } else if (scope != kEntireProject) {
    return Warn(*this, str::kOnlyEntireProject);
  }

  std::unique_ptr<IListOutput> output;
  try {
    // Done before the list form is opened, so that an empty selection stops without leaving a
    // drawing behind.
    if (scope == kSelectedShapes) ReadSelection(dialog);
    std::shared_ptr<tavlo::TavloDocument> drawing;
    const std::string form = Project().ProjectPath() + LoadResString(str::kListsFolder) +
                             dialog.Controls().Get<forms::ComboBox>("cmbListForm").Text() + ".kxt";
    (void)Try([&] { drawing = host.Documents()->OpenWithFlags(form, kOpenNewFromTemplate); });
    // A missing file has already thrown this Stop inside Failed; the test covers an opening that
    // failed for another reason.
    if (!drawing) throw Stop{str::kNoListForm};
    (void)Try([&] { (void)Project().AddDocument(drawing->Name(), drawing->Name(), corva::pidDocTypeNotInProject); });
    const auto master = FieldShapeMaster(*this, host);
    ReadHeadings(*drawing, scope == kSelectedShapes);
    if (headings_.fieldKeys.empty()) {
      if (!view) return;
      Warn(*this, str::kNoColumnHeadings);
      drawing->SetIsSaved(true);
      drawing->Close();
      return;
    }
    CDrawingListOutput::Area area;
    (void)Try([&] { area = CDrawingListOutput::ReadListArea(*drawing); });

    output = MakeOutput({kind, drawing, master, &headings_, area});
    // An output that cannot be opened takes no row: its failure is the
    // message, and nothing says the list was created.
    if (!Try([&] { name = output->Open(name); }) && firstFailure_) {
      // With the output gone, the handler below has no workbook to close, and Stop{0} keeps it
      // from showing a second message.
      output.reset();
      if (kind != Output::kDrawing) {
        drawing->SetIsSaved(true);
        drawing->Close();
      }
      (void)ShowMessage(*firstFailure_, kMbOkOnly | kMbExclamation);
      throw Stop{0};
    }
    // Without a title the file outputs write the entire project text in its place.
    const std::optional<std::string> title =
        document_ ? std::optional<std::string>(document_->Name()) : std::nullopt;
    (void)Try([&] { output->WriteHeader(headings_.ColumnFields(tagField_), title); });
    if (WriteRows(*output, scope) == 0) {
      Warn(*this, str::kNoListData);
      (void)Try([&] { output->Close(); });
      return;
    }
    // The file outputs needed the drawing only for its headings; for the drawing output it is the
    // list itself and stays open.
    if (kind != Output::kDrawing) {
      (void)Try([&] {
        drawing->SetIsSaved(true);
        drawing->Close();
      });
    }
    // The output is finished before the closing message, so that it tells
    // of a failure to save as well.
    (void)Try([&] { output->Finish(view); });
    if (firstFailure_)
      (void)ShowMessage(LoadResString(str::kListCreated) + "\r\n" + *firstFailure_,
                        kMbOkOnly | kMbExclamation);
    else
      (void)ShowMessage(LoadResString(str::kListCreated), kMbOkOnly | kMbInformation);
    (void)Try([&] { host.Windows()->Arrange(0); });
    dialog.Controls().Get<forms::TextBox>("txtFilename").Text(name);
    Remember(dialog, name);
  } catch (const Stop& stop) {
    if (stop.row) Warn(*this, stop.row);
    if (output && kind == Output::kWorkbook) {
      // A plain try, because Failed could throw another Stop here, which this handler would not
      // catch.
      try {
        output->Close();
      } catch (const std::exception&) {
        // The stop's message was shown; the workbook is let go as it is.
      }
    }
  }
  Context().GenerateList->Spreadsheet = nullptr;
}

}  // namespace formbay
