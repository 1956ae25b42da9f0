// cDatasheet's datasheet documents: what a command asks to open (the
// selected component, a component of a datasheet, the project
// information), the form opened in run mode and registered, the
// component's values read and written into the field shapes of page 1, and
// the window's navigation record registered for the Datasheet Navigator.
#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

// The kRow numbers are string table rows for LoadResString, so the shown texts come from the table
// and not from this code.
constexpr std::int32_t kRowUnableToOpen = 8664;
constexpr std::int32_t kRowDatasheetNotInProject = 8787;
constexpr std::int32_t kRowInvalidShapeType = 8920;
constexpr std::int32_t kOpenRunMode = 9;        // TavloDocuments.OpenWithFlags of a run-mode copy
constexpr std::int32_t kArrangeWindows = 0;      // TavloWindows.Arrange: the host's own arrangement
constexpr const char* kCrLf = "\r\n";
// The stencils a form may bring along, which a run-mode document does not use.
constexpr const char* kFormStencils[] = {"Sheet Format.kxs", "Datasheet.kxs"};

// FillFieldShapes and ReadComponentValues both compare field names with this answer, so the tag's
// value and the tag's shape are found under the same name.
std::string ShownTag() { return Globals().LocNames()->TagFieldName(); }

// Logs and raises in one place. The number 4004 matters: zp_GetDS_GUID recognises it in its own
// catch and passes the error on as it is.
[[noreturn]] void RaiseInvalidSelection() {
  const std::string text = LoadResString(kRowInvalidShapeType);
  LogItem(KSLogTypeError, text, "cDatasheet::zp_GetDS_GUID");
  ole::Raise(ole::ObjectError(4004), "cDatasheet::zp_GetDS_GUID", text);
}

// Whether a check field's value reads as checked: "True" in any letter case
// or a number other than 0; anything else is unchecked.
bool Checked(std::string_view value) {
  // The whole trimmed text has to be a number: "1x" stops the parse before the end and counts as
  // unchecked, as does empty text. "2" is checked, while "0.0" parses to 0 and is not.
  if (ole::EqualsNoCase(value, "True")) return true;
  const std::string_view number = ole::Trim(value);
  double parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  return !number.empty() && error == std::errc() && end == number.data() + number.size() && parsed != 0;
}

// Sets a user cell ("User." + row); a sheet without the row gets it: the
// forms' page sheets and field shapes are made without the run-mode switch
// and the required mark.
void SetUserCell(tavlo::TavloShape& sheet, const std::string& row, const std::string& formula) {
  // An AutomationError is taken as the sign of a missing row. The new row's index comes back from
  // the insert, so its cell is written by position without a second lookup by name. Other
  // exceptions go to the caller.
  try {
    sheet.CellByName("User." + row)->SetFormula(formula);
  } catch (const ole::AutomationError&) {
    const std::int32_t added = sheet.InsertNamedRow(tavlo::kSectionUser, row, 0);
    sheet.CellAt(tavlo::kSectionUser, added, 0)->SetFormula(formula);
  }
}

// A field without an entry reads as empty text, the same as a field whose stored value is empty.
std::string ValueOf(const cDatasheet::FieldValues& values, const std::string& field) {
  const auto found = values.find(field);
  return found == values.end() ? std::string() : found->second;
}

}  // namespace

tavlo::TavloShape& cDatasheet::FieldPart(tavlo::TavloShape& shape, const char* name) {
  return *shape.SubShapes()->ByKey(name);
}

// Replaces the caller's fieldNames with the datasheet's field list, then pairs names and records
// by position. The loop ends at the shorter of the two lists, so a name without a record gets no
// entry and FillFieldShapes passes over its shape.
cDatasheet::FieldInfos cDatasheet::ReadFieldInfos(const std::string& datasheet,
                                                  std::vector<std::string>& fieldNames) {
  fieldNames = Project().GetFieldList(0, datasheet);
  const auto records = Project().GetFieldInfo(datasheet, fieldNames);
  FieldInfos infos;
  for (std::size_t k = 0; k < fieldNames.size() && k < records.size(); ++k)
    infos.emplace(fieldNames[k], records[k]);
  return infos;
}

// Asks for one component, so the answer is row 0 with one column per name, in the order of
// fieldNames. The result has an entry for each name, even when nothing was read.
cDatasheet::FieldValues cDatasheet::ReadValues(const std::string& datasheet, const std::string& guid,
                                               const std::vector<std::string>& fieldNames) {
  ole::SafeArray read;
  // A component without a record reads as empty values.
  (void)Database().GetFieldValues(datasheet, {guid}, fieldNames, read);
  FieldValues values;
  for (std::size_t k = 0; k < fieldNames.size(); ++k) {
    const auto column = static_cast<std::int32_t>(k);
    // The number of dimensions is tested first, because the later tests ask about dimensions an
    // unfilled array does not have. With UBound(2) at 2, the names at positions 0 to 2 take their
    // values and a fourth name gets empty text.
    const bool present = read.Dimensions() == 2 && read.Count(1) > 0 && column <= read.UBound(2);
    values.emplace(fieldNames[k], present ? read.At(0, column).ToString() : std::string());
  }
  return values;
}

void cDatasheet::OpenDatasheet(const std::string& datasheet, const std::string& guid) {
  // Working copies: zp_GetDS_GUID replaces the "0" markers in them with the real datasheet,
  // component and form path, and the later steps use the results.
  std::string name = datasheet;
  std::string component = guid;
  std::string formPath;
  bool projInfo = false;
  const auto unableToOpen = [](const std::string& detail) {
    (void)formbay::ShowMessage(LoadResString(kRowUnableToOpen) + detail, corva::kMbCritical);
  };
  try {
    // A false ends the command without a further message: either there is nothing to open for this
    // selection or the reason has already been shown. Only an exception leads to the general
    // message.
    if (!zp_GetDS_GUID(name, formPath, component, projInfo)) return;
  } catch (const std::exception&) {
    unableToOpen({});
    return;
  }
  std::shared_ptr<tavlo::TavloDocument> document;
  OpenRunModeDocument(name, formPath, document);
  // OpenRunModeDocument lets no standard exception out of its steps; a null document is how it
  // tells that the form did not open.
  if (!document) {
    unableToOpen({});
    return;
  }
  std::int32_t handle = 0;
  try {
    FieldInfos infos;
    FieldValues values;
    std::string tag;
    ReadComponentValues(name, component, projInfo, infos, values, tag);
    try {
      FillFieldShapes(*document, infos, values);
    } catch (const std::exception& e) {
      // The shapes not reached keep the form's texts; the document opens.
      LogItem(KSLogTypeError, "cDatasheet::FillFieldShapes", DescriptionOf(e));
    }
    // The handle is taken from the current window, so this relies on the form just opened still
    // being the active one. The navigation record and the notice to the navigator both carry it.
    handle = AppTavlo().CurrentWindow()->Handle();
    AddNavigationRecord(name, tag, component, handle, document, projInfo);
  } catch (const std::exception& e) {
    // Without its values or its navigation record the document's edits
    // would never be written back: it is closed again, as the user closes
    // it, and the project drops its registration.
    try {
      // Filling the shapes has changed the document; marking it saved before the close keeps those
      // changes from counting as unsaved work.
      document->SetIsSaved(true);
      document->Close();
    } catch (const std::exception& closing) {
      LogItem(KSLogTypeError, "cDatasheet::OpenDatasheet", DescriptionOf(closing));
    }
    unableToOpen(kCrLf + DescriptionOf(e));
    return;
  }
  // By now the values and the navigation record are in place, so a failure here is only reported
  // and the document stays open.
  try {
    AppContext().CreateDocWindowForActiveWindow();
    // Comes after the last change made here, so that only what the user edits afterwards counts as
    // unsaved.
    document->SetIsSaved(true);
  } catch (const std::exception&) {
    unableToOpen({});
  }
}

// Works out what to open. Datasheet "0" means the selected component; guid "0" means that
// datasheet holds the path of the project information form; any other pair is taken as given.
// Answers false for nothing to open and raises 4004 for an unusable selection.
bool cDatasheet::zp_GetDS_GUID(std::string& datasheet, std::string& formPath, std::string& guid,
                               bool& projInfo) {
  projInfo = false;
  if (datasheet != "0") {
    if (guid == "0") {
      // The path given becomes formPath and its base name the datasheet: "Forms/Info.kxt" yields
      // "Info". In the other cases formPath stays as it came, and OpenRunModeDocument looks up an
      // empty one.
      formPath = datasheet;
      datasheet = FileSystem().GetBaseName(formPath);
      projInfo = true;
    }
    return true;
  }
  ledgery::CShapeParser parser;
  try {
    const corva::CDocWindowPtr window = AppContext().ActiveDocWindow();
    if (!window) RaiseInvalidSelection();
    const std::string primary = window->KSPrimaryGUID();
    if (primary.empty()) RaiseInvalidSelection();
    // The window gives only the component's GUID, so the shape is looked up on the current page. A
    // failed lookup ends as an invalid selection through the catches below.
    const auto shape = AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + primary));
    // A selection outside a drawing is declined quietly, without the invalid selection error.
    if (Project().GetDocType(shape->Document()->FilePath()) != corva::pidDocTypeDrawing) return false;
    parser.SetData3(shape->Data3());
    switch (parser.ShapeType()) {
      case ledgery::pidTypeProcess:
        datasheet = parser.DatasheetName();
        guid = parser.GUID();
        break;
      // A proxy opens the record of its parent component, hence ParentGUID in place of its own
      // GUID. Without a parent there is no record to show, and the command ends quietly.
      case ledgery::pidTypeProxy:
        if (parser.ParentGUID().empty()) return false;
        datasheet = parser.DatasheetName();
        guid = parser.ParentGUID();
        break;
      default:
        RaiseInvalidSelection();
    }
  } catch (const ole::AutomationError& e) {
    // This error was already logged when it was raised; calling RaiseInvalidSelection again would
    // log it twice.
    if (e.Number() == ole::ObjectError(4004)) throw;
    RaiseInvalidSelection();
  } catch (const std::exception&) {
    RaiseInvalidSelection();
  }
  // GetCategory serves only as a test of whether the project knows the datasheet; its answer is
  // dropped. Just the selection path gets here, since a datasheet named by the caller returned
  // earlier.
  try {
    (void)Project().GetCategory(datasheet);
  } catch (const std::exception&) {
    (void)formbay::ShowMessage(
        LoadResString(kRowDatasheetNotInProject) + kCrLf + kCrLf + datasheet, corva::kMbExclamation);
    return false;
  }
  return true;
}

void cDatasheet::OpenRunModeDocument(const std::string& datasheet, std::string& formPath,
                                     std::shared_ptr<tavlo::TavloDocument>& document) {
  // The caller judges success by this pointer, so it is cleared first and set only once the form
  // is open and prepared.
  document.reset();
  try {
    if (formPath.empty()) formPath = Project().GetFullName(datasheet, corva::pidDocTypeDatasheet);
    const auto opened = AppTavlo().Documents()->OpenWithFlags(formPath, kOpenRunMode);
    // Each page has its own try, so one page that refuses the switch does not keep the following
    // pages from getting it.
    for (const auto& page : opened->PageList()) {
      try {
        SetUserCell(*page->OwnSheet(), "_RunMode", "True");
      } catch (const std::exception&) {
        // A page that cannot take the switch still shows its fields.
      }
    }
    for (const char* stencil : kFormStencils) {
      try {
        AppTavlo().Documents()->Item(ole::Variant(stencil))->Close();
      } catch (const std::exception&) {
        // Not open: nothing to close.
      }
    }
    // From here on the opening counts as done: a failure to arrange the windows or to register the
    // document is shown, but the caller still receives the document.
    document = opened;
  } catch (const std::exception& e) {
    (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation);
    return;
  }
  try {
    AppTavlo().Windows()->Arrange(kArrangeWindows);
  } catch (const std::exception& e) {
    (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
  try {
    // Never saved, the document's full path is its name: the core's close
    // check and the project's close handling find it under that.
    (void)Project().AddDocument(document->Name(), document->Name(), corva::pidDocTypeDatasheetRunMode);
  } catch (const std::exception& e) {
    (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
}

void cDatasheet::ReadComponentValues(const std::string& datasheet, const std::string& guid,
                                     bool projInfo, FieldInfos& fieldInfos, FieldValues& values,
                                     std::string& tagValue) {
  std::vector<std::string> names = Project().GetFieldList(0, datasheet);
  values = ReadValues(datasheet, guid, names);
  // The project information is no component and has no tag, so its tag value stays empty.
  tagValue = projInfo ? std::string() : ValueOf(values, ShownTag());
  // ReadFieldInfos fills names anew, so the values have to be read with the list before this call
  // or with the new one, not with a mixture.
  fieldInfos = ReadFieldInfos(datasheet, names);
}

void cDatasheet::FillFieldShapes(tavlo::TavloDocument& document, const FieldInfos& fieldInfos,
                                 const FieldValues& values) {
  const std::string delimiter(1, Delimiter());
  const std::string tagField = ShownTag();
  // Only the first page is filled; field shapes on further pages keep the form's texts.
  const auto page = document.PageList().front();
  ledgery::CShapeParser parser;
  const auto shapes = page->Shapes();
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(ole::Variant(i));
    // One parser serves all shapes, so each shape's data must be loaded before anything is asked
    // of the parser; otherwise it would answer for the shape before.
    parser.SetData3(shape->Data3());
    if (parser.ShapeType() != ledgery::pidTypeDatasheetField) continue;
    const std::string field = parser.FieldName();
    const auto found = fieldInfos.find(field);
    // A field deleted from the datasheet: its shape shows nothing of this
    // component and is not saved either.
    if (found == fieldInfos.end()) continue;
    const ledgery::cFieldInfo& info = *found->second;
    const std::string value = ValueOf(values, field);
    if (info.RequiredField()) SetUserCell(*shape, "_Required", "-1");
    // The tag is shown as plain text whatever its control type, and the continue skips the switch
    // below. Its text is locked against editing, so the lock is lifted for the write and set again
    // after it.
    if (field == tagField) {
      tavlo::TavloShape& text = FieldPart(*shape, "Fsv1");
      const auto lock = text.CellByName("LockTextEdit");
      lock->SetFormula("0");
      text.SetText(value);
      lock->SetFormula("-1");
      continue;
    }
    // Changes made on the parser reach the shape only through this step: the data is rebuilt, then
    // stored. It must therefore run after the indexes are set.
    const auto writeData = [&] {
      parser.UpdateData();
      shape->SetData3(parser.Data3());
    };
    switch (info.ControlType()) {
      case ledgery::dsEditWU:
      case ledgery::dsDropdownWU:
        // The unit's position is sought in the list the shape itself carries, while a dropdown's
        // position is sought in the field record's control list.
        parser.SetUnitIndex(GetIndex(parser.UnitList(), info.DisplayUnit(), delimiter));
        if (info.ControlType() == ledgery::dsDropdownWU)
          parser.SetControlIndex(GetIndex(info.ControlList(), value, delimiter));
        writeData();
        FieldPart(*shape, "Fsv1").SetText(value);
        FieldPart(*shape, "Fsu1").SetText(info.DisplayUnit());
        break;
      case ledgery::dsCheckWU:
      case ledgery::dsCheck: {
        // The state is kept twice, as the control index in the shape's data and in the
        // User._CheckBox cell; both must say the same, 1 for checked and 0 for unchecked.
        const bool checked = Checked(value);
        parser.SetControlIndex(checked ? 1 : 0);
        writeData();
        shape->CellByName("User._CheckBox")->SetFormula(checked ? "1" : "0");
        break;
      }
      // A plain edit field has neither unit nor choice to index, so its data is left alone and
      // only the text is written.
      case ledgery::dsEdit:
        FieldPart(*shape, "Fsv1").SetText(value);
        break;
      case ledgery::dsDropdown:
        parser.SetControlIndex(GetIndex(info.ControlList(), value, delimiter));
        writeData();
        FieldPart(*shape, "Fsv1").SetText(value);
        break;
      default:
        break;
    }
  }
}

// Registers the window with the component shown and the ids of the datasheet's records, in the
// order the database lists them. That order is also what GetRecordState judges the position by.
void cDatasheet::AddNavigationRecord(const std::string& datasheet, const std::string& tagValue,
                                     const std::string& guid, std::int32_t windowHandle,
                                     const std::shared_ptr<tavlo::TavloDocument>& document,
                                     bool projInfo) {
  auto record = std::make_shared<ledgery::cNavBar>();
  record->SetHandleWindow(windowHandle);
  record->SetCurrentGUID(guid);
  record->SetDSName(datasheet);
  record->SetObjDocument(document);
  std::vector<std::string> order;
  if (projInfo) {
    // The project information gets the single id "0", the same marker its guid carries, and no
    // notice goes to the navigator.
    order.push_back("0");
  } else {
    ole::SafeArray ids;
    // Rows run over the array's own bounds, and the id is in the first column, the only one asked
    // for. If the query answers false, the list stays empty.
    if (Database().GetDBValuesList(datasheet, "*", "*", {"_RecordID"}, ids))
      for (std::int32_t i = ids.LBound(1); i <= ids.UBound(1); ++i)
        order.push_back(ids.At(i, ids.LBound(2)).ToString());
  }
  auto guids = std::make_shared<ole::Collection>();
  for (const std::string& id : order) guids->Add(ole::Variant(id));
  record->SetColGUIDs(guids);
  // Registered before the notice goes out, so the project already holds the record when the notice
  // is handled.
  Project().AddNavBarData(record);
  if (projInfo) return;
  NotifyNavBar(corva::pidNavBarStart, GetRecordState(guid, order), tagValue, windowHandle);
}

// Tells where guid stands in the list: with a, b, c the answers are first, middle and last. A list
// of one answers "only" without comparing the guid, and an empty list or an unknown guid counts as
// middle.
std::int32_t cDatasheet::GetRecordState(std::string_view guid, const std::vector<std::string>& guids) {
  if (guids.size() == 1) return corva::pidNavRecordOnly;
  for (std::size_t i = 0; i < guids.size(); ++i) {
    if (guids[i] != guid) continue;
    if (i == 0) return corva::pidNavRecordFirst;
    return i + 1 == guids.size() ? corva::pidNavRecordLast : corva::pidNavRecordMid;
  }
  return corva::pidNavRecordMid;
}

}  // namespace formbay
