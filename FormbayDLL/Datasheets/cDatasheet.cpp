/*
 * Opens a datasheet form as a run-mode document, carries component values between the database and
 * the field shapes of page 1, and prints filled forms. Opening settles which datasheet and
 * component are meant, fills the shapes and leaves a navigation record with the project. Moving
 * and closing start from that record: they find it by the key in the navigator's text and store
 * the shapes under its current GUID, so the record and the shapes must name the same component. A
 * move therefore saves first, then refills the shapes, then advances the record. Printing shares
 * the opening and filling steps but makes no navigation record.
 */
#include "FormbayDLL/Datasheets/cDatasheet.h"

#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Core/Desktop.h"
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

cDatasheet::~cDatasheet() = default;

// A delimiter of several characters counts by its first one. The fallback for an empty setting is
// the same character as in GetIndex, so both split a list alike.
char cDatasheet::Delimiter(const DialogsPart& part) {
  const std::string& delimiter = part.Context().ListDelimiter;
  return delimiter.empty() ? '\x03' : delimiter.front();
}

// The position counts from 0 and the comparison is exact, letter case included. With the entries
// mm, cm and m, "cm" gives 1 and "CM" gives -1; of equal entries the first one counts.
std::int16_t cDatasheet::GetIndex(std::string_view list, std::string_view item,
                                  std::string_view delimiter) {
  const std::vector<std::string> entries =
      SplitValueList(list, delimiter.empty() ? '\x03' : delimiter.front());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == item) return static_cast<std::int16_t>(i);
  return -1;
}

// Datasheet documents: what a command asks to open (the selected component, a
// component of a datasheet, the project information), the form opened in run
// mode and registered, the component's values read and written into the field
// shapes of page 1, and the window's navigation record registered for the
// Datasheet Navigator.

namespace {

constexpr std::int32_t kOpenRunMode = 9;        // TavloDocuments.OpenWithFlags of a run-mode copy
constexpr std::int32_t kArrangeWindows = 0;      // TavloWindows.Arrange: the host's own arrangement
constexpr const char* kCrLf = "\r\n";
// The stencils a form may bring along, which a run-mode document does not use.
constexpr const char* kFormStencils[] = {"Sheet Format.kxs", "Datasheet.kxs"};

std::string ShownTag(const DialogsPart& part) { return part.Globals().LocNames()->TagFieldName(); }

// Logs before raising. The number 4004 lets the handlers in zp_GetDS_GUID recognise this error and
// pass it on instead of logging it a second time.
[[noreturn]] void RaiseInvalidSelection(const DialogsPart& part) {
  const std::string text = part.LoadResString(str::kInvalidShapeType);
  part.LogItem(KSLogTypeError, text, "cDatasheet::zp_GetDS_GUID");
  ole::Raise(ole::ObjectError(4004), "cDatasheet::zp_GetDS_GUID", text);
}

// Whether a check field's value reads as checked: "True" in any letter case
// or a number other than 0; anything else is unchecked.
bool Checked(std::string_view value) {
  if (ole::EqualsNoCase(value, "True")) return true;
  const std::string_view number = ole::Trim(value);
  double parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // The number must use up the whole trimmed text: "-1" and "0.5" are checked, while "0", "1x" and
  // an empty text are not.
  return !number.empty() && error == std::errc() && end == number.data() + number.size() && parsed != 0;
}

// Sets a user cell ("User." + row); a sheet without the row gets it: the
// forms' page sheets and field shapes are made without the run-mode switch
// and the required mark.
void SetUserCell(tavlo::TavloShape& sheet, const std::string& row, const std::string& formula) {
  try {
    // Whether the row exists is learned from the error this raises, so sheets that already have it
    // take a single call.
    sheet.CellByName("User." + row)->SetFormula(formula);
  } catch (const ole::AutomationError&) {
    // The index returned for the new row is what addresses its cell on the next line. An error
    // raised here is no longer caught and reaches the caller.
    const std::int32_t added = sheet.InsertNamedRow(tavlo::kSectionUser, row, 0);
    sheet.CellAt(tavlo::kSectionUser, added, 0)->SetFormula(formula);
  }
}

std::string ValueOf(const cDatasheet::FieldValues& values, const std::string& field) {
  const auto found = values.find(field);
  return found == values.end() ? std::string() : found->second;
}

}  // namespace

// Reaches a part of a field shape by its key: "Fsv1" holds the value's text and "Fsu1" the unit's.
// Check fields keep their state in a user cell instead.
tavlo::TavloShape& cDatasheet::FieldPart(tavlo::TavloShape& shape, const char* name) {
  return *shape.SubShapes()->ByKey(name);
}

// Replaces fieldNames with the datasheet's field list and returns the records keyed by those
// names. A shape whose field is missing from the map is skipped by both filling and saving.
cDatasheet::FieldInfos cDatasheet::ReadFieldInfos(const std::string& datasheet,
                                                  std::vector<std::string>& fieldNames) {
  fieldNames = Project().GetFieldList(0, datasheet);
  const auto records = Project().GetFieldInfo(datasheet, fieldNames);
  FieldInfos infos;
  // Names and records belong together by position, so the loop ends with the shorter of the two
  // and a name without a record gets no entry.
  for (std::size_t k = 0; k < fieldNames.size() && k < records.size(); ++k)
    infos.emplace(fieldNames[k], records[k]);
  return infos;
}

// The result has an entry for each requested name, empty where nothing was read, so a refill also
// clears what the previous component had shown.
cDatasheet::FieldValues cDatasheet::ReadValues(const std::string& datasheet, const std::string& guid,
                                               const std::vector<std::string>& fieldNames) {
  ole::SafeArray read;
  // A component without a record reads as empty values.
  (void)Database().GetFieldValues(datasheet, {guid}, fieldNames, read);
  FieldValues values;
  for (std::size_t k = 0; k < fieldNames.size(); ++k) {
    const auto column = static_cast<std::int32_t>(k);
    // The dimension test comes first because an array that was not filled has no second bound to
    // ask for. Rows and columns count from 0 here: the third field name is read from column 2 of
    // row 0.
    const bool present = read.Dimensions() == 2 && read.Count(1) > 0 && column <= read.UBound(2);
    values.emplace(fieldNames[k], present ? read.At(0, column).ToString() : std::string());
  }
  return values;
}

// Failures are handled by how far the opening got. Before a document exists a message is enough;
// once it is open but lacks values or a navigation record, it is closed again.
void cDatasheet::OpenDatasheet(const std::string& datasheet, const std::string& guid) {
  // Working copies, since zp_GetDS_GUID rewrites the name and the component in place.
  std::string name = datasheet;
  std::string component = guid;
  std::string formPath;
  bool projInfo = false;
  const auto unableToOpen = [this](const std::string& detail) {
    (void)ShowMessage(LoadResString(str::kDatasheetOpenFailed) + detail, corva::kMbCritical);
  };
  try {
    // False ends the opening without a further message: either the user has already been told, or
    // the selection has nothing to open.
    if (!zp_GetDS_GUID(name, formPath, component, projInfo)) return;
  } catch (const std::exception&) {
    unableToOpen({});
    return;
  }
  std::shared_ptr<tavlo::TavloDocument> document;
  // Shows its own error and leaves the pointer null on failure; the check below adds the general
  // message.
  OpenRunModeDocument(name, formPath, document);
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
    // Guarded apart from the outer block, so that a shape that cannot be filled does not lead to
    // the document being closed.
    try {
      FillFieldShapes(*document, infos, values);
    } catch (const std::exception& e) {
      // The shapes not reached keep the form's texts; the document opens.
      LogItem(KSLogTypeError, "cDatasheet::FillFieldShapes", DescriptionOf(e));
    }
    // Taken while the window just opened is still the current one. The navigation record is tied
    // to this handle, so nothing that activates another window may come before it.
    handle = AppTavlo().CurrentWindow()->Handle();
    AddNavigationRecord(name, tag, component, handle, document, projInfo);
  } catch (const std::exception& e) {
    // Without its values or its navigation record the document's edits
    // would never be written back: it is closed again, as the user closes
    // it, and the project drops its registration.
    try {
      // Marked as saved first, so that closing finds no pending changes from the filling.
      document->SetIsSaved(true);
      document->Close();
    } catch (const std::exception& closing) {
      LogItem(KSLogTypeError, "cDatasheet::OpenDatasheet", DescriptionOf(closing));
    }
    unableToOpen(kCrLf + DescriptionOf(e));
    return;
  }
  try {
    AppContext().CreateDocWindowForActiveWindow();
    // Filling the shapes changed the document; the mark is set after that, so those writes do not
    // count as the user's edits.
    document->SetIsSaved(true);
  } catch (const std::exception&) {
    unableToOpen({});
  }
}

// Settles what to open, with "0" as the marker for a value not given. A name with a GUID passes
// through unchanged, a name with GUID "0" is a form's path for the project information, and the
// name "0" means the shape selected in the active window. Returns false when there is nothing to
// open and raises 4004 when the selection does not fit.
bool cDatasheet::zp_GetDS_GUID(std::string& datasheet, std::string& formPath, std::string& guid,
                               bool& projInfo) {
  projInfo = false;
  if (datasheet != "0") {
    if (guid == "0") {
      // The first argument is a file path in this case: "C:\Forms\Info.abc" becomes the path and
      // "Info" the name. The GUID stays "0", the same entry AddNavigationRecord puts in the order.
      formPath = datasheet;
      datasheet = FileSystem().GetBaseName(formPath);
      projInfo = true;
    }
    return true;
  }
  ledgery::CShapeParser parser;
  try {
    const corva::CDocWindowPtr window = AppContext().ActiveDocWindow();
    if (!window) RaiseInvalidSelection(*this);
    const std::string primary = window->KSPrimaryGUID();
    if (primary.empty()) RaiseInvalidSelection(*this);
    const auto shape = AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + primary));
    // A shape from a document that is not a drawing ends the request quietly, unlike a shape of
    // the wrong type, which raises.
    if (Project().GetDocType(shape->Document()->FilePath()) != corva::pidDocTypeDrawing) return false;
    parser.SetData3(shape->Data3());
    switch (parser.ShapeType()) {
      case ledgery::pidTypeProcess:
        datasheet = parser.DatasheetName();
        guid = parser.GUID();
        break;
      // A proxy stands for another component, so the parent's GUID is opened and not its own.
      // Without a parent there is nothing to open.
      case ledgery::pidTypeProxy:
        if (parser.ParentGUID().empty()) return false;
        datasheet = parser.DatasheetName();
        guid = parser.ParentGUID();
        break;
      default:
        RaiseInvalidSelection(*this);
    }
  } catch (const ole::AutomationError& e) {
    // The errors raised inside this block by RaiseInvalidSelection arrive here too. They are
    // already logged and pass on unchanged; other failures are turned into the same error.
    if (e.Number() == ole::ObjectError(4004)) throw;
    RaiseInvalidSelection(*this);
  } catch (const std::exception&) {
    RaiseInvalidSelection(*this);
  }
  // The category itself is not used: the call serves as a test that the project knows the
  // datasheet, since a drawing can name one the project lacks.
  try {
    (void)Project().GetCategory(datasheet);
  } catch (const std::exception&) {
    (void)ShowMessage(LoadResString(str::kDatasheetNotInProject) + kCrLf + kCrLf + datasheet,
                      corva::kMbExclamation);
    return false;
  }
  return true;
}

// An empty formPath is looked up and handed back filled. The document is set once the form is
// open, so a null pointer tells the caller of failure; later trouble with arranging or registering
// is shown but keeps the document.
void cDatasheet::OpenRunModeDocument(const std::string& datasheet, std::string& formPath,
                                     std::shared_ptr<tavlo::TavloDocument>& document) {
  document.reset();
  try {
    if (formPath.empty()) formPath = Project().GetFullName(datasheet, corva::pidDocTypeDatasheet);
    const auto opened = AppTavlo().Documents()->OpenWithFlags(formPath, kOpenRunMode);
    // The switch goes on each page's own sheet, although the fields are filled on page 1 alone. A
    // failing page is passed over and the next one is tried.
    for (const auto& page : opened->PageList()) {
      try {
        SetUserCell(*page->OwnSheet(), "_RunMode", "True");
      } catch (const std::exception&) {
        // A page that cannot take the switch still shows its fields.
      }
    }
    for (const char* stencil : kFormStencils) {
      try {
        // Asking for a stencil that is not open raises, which is why each has its own guard: the
        // first one missing must not keep the second from being closed.
        AppTavlo().Documents()->Item(ole::Variant(stencil))->Close();
      } catch (const std::exception&) {
        // Not open: nothing to close.
      }
    }
    document = opened;
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
    return;
  }
  try {
    AppTavlo().Windows()->Arrange(kArrangeWindows);
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
  try {
    // Never saved, the document's full path is its name: the core's close
    // check and the project's close handling find it under that.
    (void)Project().AddDocument(document->Name(), document->Name(), corva::pidDocTypeDatasheetRunMode);
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
}

// Reads the values and the field records for one component. The tag is taken from the values just
// read, which saves a second query, and stays empty for the project information because that is no
// tagged component.
void cDatasheet::ReadComponentValues(const std::string& datasheet, const std::string& guid,
                                     bool projInfo, FieldInfos& fieldInfos, FieldValues& values,
                                     std::string& tagValue) {
  std::vector<std::string> names = Project().GetFieldList(0, datasheet);
  values = ReadValues(datasheet, guid, names);
  tagValue = projInfo ? std::string() : ValueOf(values, ShownTag(*this));
  fieldInfos = ReadFieldInfos(datasheet, names);
}

// Writes one component into the field shapes of page 1. A field may need up to three places kept
// in step: the index in the shape's data, the visible text, and the check cell. Shapes that are
// not fields, or whose field has no record, are left as they are.
void cDatasheet::FillFieldShapes(tavlo::TavloDocument& document, const FieldInfos& fieldInfos,
                                 const FieldValues& values) {
  const std::string delimiter(1, Delimiter(*this));
  const std::string tagField = ShownTag(*this);
  const auto page = document.PageList().front();
  ledgery::CShapeParser parser;
  const auto shapes = page->Shapes();
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(ole::Variant(i));
    // One parser serves the whole loop, so it must be loaded with this shape's data before
    // anything is asked of it or written back.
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
    // The tag is shown as plain text whatever its control type, and the loop moves on before the
    // switch below.
    if (field == tagField) {
      tavlo::TavloShape& text = FieldPart(*shape, "Fsv1");
      const auto lock = text.CellByName("LockTextEdit");
      // The lock is lifted for this write and then set, so the tag cannot be typed over in the
      // opened document.
      lock->SetFormula("0");
      text.SetText(value);
      lock->SetFormula("-1");
      continue;
    }
    // Must run after the parser's setters: UpdateData brings the changed index into the data text,
    // which is then stored in the shape.
    const auto writeData = [&] {
      parser.UpdateData();
      shape->SetData3(parser.Data3());
    };
    switch (info.ControlType()) {
      case ledgery::dsEditWU:
      case ledgery::dsDropdownWU:
        // The index points into the shape's own unit list. With the units mm, cm and m and the
        // display unit m it becomes 2; a unit missing from the list gives -1, while its text is
        // still shown below.
        parser.SetUnitIndex(GetIndex(parser.UnitList(), info.DisplayUnit(), delimiter));
        if (info.ControlType() == ledgery::dsDropdownWU)
          parser.SetControlIndex(GetIndex(info.ControlList(), value, delimiter));
        writeData();
        FieldPart(*shape, "Fsv1").SetText(value);
        FieldPart(*shape, "Fsu1").SetText(info.DisplayUnit());
        break;
      case ledgery::dsCheckWU:
      case ledgery::dsCheck: {
        const bool checked = Checked(value);
        parser.SetControlIndex(checked ? 1 : 0);
        writeData();
        // Saving reads this cell and not the control index, so the two must be set to the same
        // state.
        shape->CellByName("User._CheckBox")->SetFormula(checked ? "1" : "0");
        break;
      }
      // Plain text has no index to keep, so the shape's data is not rewritten.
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

// Records which component the window shows and the order it can be moved through, then tells the
// navigator. The GUIDs are stored in the order the database returned them; Order reads them back
// for each move.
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
    // The project information has a single entry, equal to the "0" GUID it is opened with. It
    // returns below without starting the navigator, as there is nothing to move to.
    order.push_back("0");
  } else {
    // A read that reports failure leaves the order empty instead of stopping the opening. One
    // column is requested, so the lower bound of the second dimension addresses it.
    ole::SafeArray ids;
    if (Database().GetDBValuesList(datasheet, "*", "*", {"_RecordID"}, ids))
      for (std::int32_t i = ids.LBound(1); i <= ids.UBound(1); ++i)
        order.push_back(ids.At(i, ids.LBound(2)).ToString());
  }
  auto guids = std::make_shared<ole::Collection>();
  for (const std::string& id : order) guids->Add(ole::Variant(id));
  record->SetColGUIDs(guids);
  // Registered before the navigator is notified, so that the record can already be found when a
  // command comes back.
  Project().AddNavBarData(record);
  if (projInfo) return;
  NotifyNavBar(corva::pidNavBarStart, GetRecordState(guid, order), tagValue, windowHandle);
}

// Tells the navigator where the component stands. For the order A, B, C the result is first for A,
// middle for B and last for C. A single entry is tested before any comparison, as it is both first
// and last, and a GUID that is not found counts as middle.
std::int32_t cDatasheet::GetRecordState(std::string_view guid, const std::vector<std::string>& guids) {
  if (guids.size() == 1) return corva::pidNavRecordOnly;
  for (std::size_t i = 0; i < guids.size(); ++i) {
    if (guids[i] != guid) continue;
    if (i == 0) return corva::pidNavRecordFirst;
    return i + 1 == guids.size() ? corva::pidNavRecordLast : corva::pidNavRecordMid;
  }
  return corva::pidNavRecordMid;
}

// Navigation of datasheet documents: the navigator's text parsed, the changed
// field shapes of the component shown saved as one batch, the document moved
// to another component of its navigation record and refilled, the navigator
// told; and on close every field saved and the record dropped.

namespace {

constexpr std::size_t kCommandLength = 7;  // "NAVNEXT" and the others
constexpr std::int32_t kUnitWholeNumber = 32;  // TavloCell.ValueInFlagged: the value as a whole number

// Changes the letters a to z alone, so the result does not depend on the locale.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A decimal 32-bit number, the whole text; raises type mismatch naming what it is.
std::int32_t Number(std::string_view text, std::string_view what) {
  std::int32_t value = 0;
  // A number too large for 32 bits is reported as an error as well, so "2147483648" raises just
  // like "12a".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ole::Raise(ole::rt::kTypeMismatch, "cDatasheet::Navigation",
               std::string(what) + " \"" + std::string(text) + "\" is not a number.");
  return value;
}

// The stored collection counts from 1, the returned list from 0. A record without a collection
// gives an empty order.
std::vector<std::string> Order(const ledgery::cNavBar& record) {
  std::vector<std::string> order;
  if (const auto& guids = record.colGUIDs())
    for (std::int32_t i = 1; i <= guids->Count(); ++i) order.push_back(guids->Item(i).ToString());
  return order;
}

// The position (from 1) of the GUID in the order; 0 when it is not there.
std::size_t PositionOf(const std::vector<std::string>& order, std::string_view guid) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == guid) return i + 1;
  return 0;
}

// The success flag is dropped on purpose: a tag that cannot be found does not stop the move.
std::string TagOf(const DialogsPart& part, const std::string& datasheet, const std::string& guid) {
  std::string tag;
  (void)part.Database().GetFieldValue(datasheet, guid, part.Globals().LocNames()->TagFieldName(), tag);
  return tag;
}

[[noreturn]] void RaisePastTheEnd() {
  ole::Raise(ole::rt::kSubscript, "cDatasheet::NextDatasheet",
             "There is no component there in the datasheet's order.");
}

}  // namespace

// Null stands both for an unknown key and for data of another type, so callers test the result
// before using it.
std::shared_ptr<ledgery::cNavBar> cDatasheet::NavRecord(const std::string& key) {
  return std::dynamic_pointer_cast<ledgery::cNavBar>(Project().GetNavBarData(key));
}

// Takes the text apart after its seven-letter command. "NAVNEXT1234" has the key 1234 and nothing
// to save, "NAVNEXT1234::" asks to save all fields, and "NAVNEXT1234:5,9:" names the shapes 5 and
// 9 as changed.
void cDatasheet::ParseNavCommand(std::string_view command, std::string& key,
                                 std::vector<std::string>& changedIds, bool& saveAll) {
  const std::string_view rest = command.size() > kCommandLength ? command.substr(kCommandLength) : "";
  saveAll = false;
  const std::size_t colon = rest.find(':');
  // Without a colon the position is npos and the whole rest becomes the key.
  key = std::string(rest.substr(0, colon));
  if (colon == std::string_view::npos) return;
  const std::string_view tail = rest.substr(colon + 1);
  if (!tail.empty() && tail.front() == ':') {
    saveAll = true;
    return;
  }
  const std::size_t end = tail.find(':');
  // A missing closing colon raises, so a list that was cut short is not saved in part.
  if (end == std::string_view::npos)
    ole::Raise(ole::rt::kInvalidCall, "cDatasheet::ParseNavCommand",
               "The list of changed fields in \"" + std::string(command) + "\" has no closing \":\".");
  const std::string_view list = tail.substr(0, end);
  // For "5,9" the first pass takes "5" and moves to position 2; the second finds no comma, and the
  // oversized length is clipped to the end, giving "9". The list has at least one character here.
  // An empty entry, as from "5,,9", is kept and later refused by Number.
  for (std::size_t at = 0;;) {
    const std::size_t comma = list.find(',', at);
    changedIds.emplace_back(list.substr(at, comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
}

// Positions count from 1. In the order A, B, C a move from B has position 2 and target 3, so C is
// returned with the state last. A GUID that is no longer in the order has position 0 and leads to
// the first component. Raises past the end and then leaves the GUID unchanged.
std::string cDatasheet::NextComponent(const std::string& datasheet, std::string& guid,
                                      const std::vector<std::string>& guids, std::int32_t& state) {
  const std::size_t target = PositionOf(guids, guid) + 1;
  if (target > guids.size()) RaisePastTheEnd();
  guid = guids[target - 1];
  state = target == guids.size() ? corva::pidNavRecordLast : corva::pidNavRecordMid;
  return TagOf(*this, datasheet, guid);
}

std::string cDatasheet::PreviousComponent(const std::string& datasheet, std::string& guid,
                                          const std::vector<std::string>& guids, std::int32_t& state) {
  const std::size_t position = PositionOf(guids, guid);
  // Covers both the first component, position 1, and a GUID that is not in the order, position 0.
  // From position 2 the move reads index 0 and reports the state first.
  if (position < 2) RaisePastTheEnd();
  guid = guids[position - 2];
  state = position - 1 == 1 ? corva::pidNavRecordFirst : corva::pidNavRecordMid;
  return TagOf(*this, datasheet, guid);
}

// Carries out one navigator command in a fixed order: save the component shown, choose the target,
// refill the shapes, advance the record, tell the navigator. An error on the way is logged and
// shown here, so none reaches the caller.
void cDatasheet::NextDatasheet(const std::string& navigation, const std::string& nextGuid) {
  try {
    std::string key;
    std::vector<std::string> changedIds;
    bool saveAll = false;
    ParseNavCommand(navigation, key, changedIds, saveAll);
    const auto record = NavRecord(key);
    if (!record)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::NextDatasheet",
                 "No datasheet window has the navigation key " + key + ".");
    const std::string datasheet = record->DSName();
    const std::vector<std::string> order = Order(*record);
    const auto document = std::dynamic_pointer_cast<tavlo::TavloDocument>(record->objDocument());
    if (!document)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::NextDatasheet", "The navigation record has no document.");
    std::vector<std::string> names;
    const FieldInfos infos = ReadFieldInfos(datasheet, names);
    // A save that fails keeps the component and the typed values: the move
    // would refill the shapes over them.
    if (!zp_UpdateDBfromDS(saveAll, changedIds, *document, datasheet, infos, record->CurrentGUID())) return;

    // Cut to seven characters and raised to capitals, so letter case does not matter and the
    // comparisons below use words of exactly that length, such as "NAVFIRS".
    const std::string command = Upper(navigation.substr(0, kCommandLength));
    // Starts at the component shown because the previous and next steps find their place from it
    // and replace it.
    std::string target = record->CurrentGUID();
    std::int32_t state = 0;
    std::string tag;
    if (command == "NAVPREV") {
      tag = PreviousComponent(datasheet, target, order, state);
    } else if (command == "NAVNEXT") {
      tag = NextComponent(datasheet, target, order, state);
    } else if (command == "NAVFIRS" || command == "NAVLAST") {
      // An empty order has no front or back to take, so it must be refused first.
      if (order.empty()) RaisePastTheEnd();
      const bool first = command == "NAVFIRS";
      target = first ? order.front() : order.back();
      state = order.size() == 1 ? corva::pidNavRecordOnly
                                : (first ? corva::pidNavRecordFirst : corva::pidNavRecordLast);
      tag = TagOf(*this, datasheet, target);
    } else if (command == "NAVGOTO") {
      // An empty GUID is let through to the message below, which says that the component was
      // removed.
      target = nextGuid;
      if (!target.empty()) {
        // Only a component of the order: any other is a move past its end.
        if (PositionOf(order, target) == 0) RaisePastTheEnd();
        state = GetRecordState(target, order);
        tag = TagOf(*this, datasheet, target);
      }
    } else {
      ole::Raise(ole::rt::kInvalidCall, "cDatasheet::NextDatasheet",
                 "\"" + navigation + "\" is no navigation command.");
    }
    if (target.empty()) {
      (void)ShowMessage(LoadResString(str::kComponentRemoved), corva::kMbExclamation);
      return;
    }
    // The values are read after the save and the choice of target, so they are the target's
    // current ones; the field records from before the save are used again.
    FillFieldShapes(*document, infos, ReadValues(datasheet, target, names));
    // Follows the filling, because the next save stores whatever the shapes show under this GUID.
    record->SetCurrentGUID(target);
    Project().UpdateNavBarData(record);
    // The key doubles as the window handle that the navigator is given, hence the conversion to a
    // number.
    NotifyNavBar(corva::pidNavBarUpdate, state, tag, Number(key, "The navigation key"));
    document->SetIsSaved(true);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "cDatasheet::NextDatasheet", DescriptionOf(e));
    (void)ShowMessage(LoadResString(str::kDatasheetMoveFailed), corva::kMbCritical);
  }
}

// Everything after the seven letters is the key here, with no list of changed fields, since
// closing saves all of them. An unknown key is no error: a window without a navigation record
// simply has nothing to store.
void cDatasheet::CloseDatasheet(const std::string& navigation) {
  const std::string key = navigation.size() > kCommandLength ? navigation.substr(kCommandLength) : "";
  const auto record = NavRecord(key);
  if (!record) return;
  try {
    // Removed before the save, so a failing save does not leave the record behind. The shared
    // pointer keeps it usable for the steps below.
    Project().RemoveNavBarData(key);
    const auto document = std::dynamic_pointer_cast<tavlo::TavloDocument>(record->objDocument());
    if (!document)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::CloseDatasheet", "The navigation record has no document.");
    std::vector<std::string> names;
    const FieldInfos infos = ReadFieldInfos(record->DSName(), names);
    // The save shows its own failure.
    (void)zp_UpdateDBfromDS(true, {}, *document, record->DSName(), infos, record->CurrentGUID());
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "cDatasheet::CloseDatasheet", DescriptionOf(e));
    (void)ShowMessage(LoadResString(str::kDatasheetCloseFailed), corva::kMbCritical);
  }
}

// Collects the field values from the shapes and stores them in a single call under the given GUID.
// True also covers having nothing to store, so a move can go on; after a failure it shows the
// message itself and returns false.
bool cDatasheet::zp_UpdateDBfromDS(bool saveAll, const std::vector<std::string>& changedIds,
                                   tavlo::TavloDocument& document, const std::string& datasheet,
                                   const FieldInfos& fieldInfos, const std::string& guid) {
  try {
    if (!saveAll && changedIds.empty()) return true;
    const auto shapes = document.PageList().front()->Shapes();
    std::vector<std::shared_ptr<tavlo::TavloShape>> read;
    if (saveAll) {
      for (std::int32_t i = 1; i <= shapes->Count(); ++i) read.push_back(shapes->Item(ole::Variant(i)));
    } else {
      for (const std::string& id : changedIds) {
        // An ID that is not a number raises, which gives up the whole save before anything is
        // written.
        const auto shape = shapes->ByNumber(Number(id, "The field shape ID"));
        // A shape listed twice is read once.
        bool listed = false;
        for (const auto& earlier : read) listed = listed || earlier == shape;
        if (!listed) read.push_back(shape);
      }
    }
    // Each field once: a field read again from another shape takes that value.
    std::vector<std::pair<std::string, std::string>> pairs;
    ledgery::CShapeParser parser;
    for (const auto& shape : read) {
      parser.SetData3(shape->Data3());
      if (parser.ShapeType() != ledgery::pidTypeDatasheetField) continue;
      const auto found = fieldInfos.find(parser.FieldName());
      if (found == fieldInfos.end()) continue;
      const std::int32_t type = found->second->ControlType();
      std::string value;
      // Exactly 1 counts as checked, matching the "1" or "0" that FillFieldShapes writes. The
      // stored words "True" and "False" are ones Checked reads back.
      if (type == ledgery::dsCheckWU || type == ledgery::dsCheck)
        value = shape->CellByName("User._CheckBox")->ValueInFlagged(ole::Variant(kUnitWholeNumber), -1) == 1
                    ? "True"
                    : "False";
      else
        value = FieldPart(*shape, "Fsv1").Text();
      bool replaced = false;
      // Compared without regard to letter case, so one field cannot take up two rows. The pair
      // keeps its place and takes the later value.
      for (auto& [field, earlier] : pairs)
        if (ole::EqualsNoCase(field, found->first)) {
          earlier = value;
          replaced = true;
        }
      if (!replaced) pairs.emplace_back(found->first, value);
    }
    if (pairs.empty()) return true;
    // One row for each field and three columns, GUID, field name and value, with both dimensions
    // counting from 1. Two fields make rows 1 and 2, each repeating the same GUID.
    ole::SafeArray batch =
        ole::SafeArray::Matrix(1, static_cast<std::int32_t>(pairs.size()), 1, 3);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      batch.Set(row, 1, ole::Variant(guid));
      batch.Set(row, 2, ole::Variant(pairs[i].first));
      batch.Set(row, 3, ole::Variant(pairs[i].second));
    }
    Database().SetFieldValues(datasheet, batch);
    return true;
  } catch (const std::exception& e) {
    (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
    return false;
  }
}

// Printing: one print copy of a datasheet's form, filled and printed on the
// default printer for every component in tag order, with a progress display
// that can be cancelled; and every datasheet of a category printed in turn.

namespace {

constexpr const char* kProgressCaption = "Print Datasheets";
constexpr const char* kRecordIdColumn = "_RecordID";

// Whether the system has a default printer, shown as 8945 when it has none.
bool DefaultPrinterFound(const DialogsPart& part) {
  try {
    (void)forms::Desktop::Instance().GetPrinter().DeviceName();
    return true;
  } catch (const std::exception&) {
    (void)part.ShowMessage(part.LoadResString(str::kNoDefaultPrinter), corva::kMbCritical);
    return false;
  }
}

// Runs one step of the cleanup after printing; its failure is logged and
// the next step runs.
template <class Step>
void Cleanup(const DialogsPart& part, const char* what, Step step) {
  part.RunLogged(std::string("cDatasheet::PrintDatasheets: ") + what, step);
}

}  // namespace

// Opens one copy of the form and refills it for each component. The variables declared ahead of
// the try block record how far the work got, and the cleanup after it undoes just the steps that
// were reached.
void cDatasheet::PrintDatasheets(const std::string& datasheet) {
  if (!DefaultPrinterFound(*this)) return;
  bool explorerHidden = false;
  bool failureShown = false;
  std::shared_ptr<tavlo::TavloDocument> copy;
  std::string registeredName;
  std::string tempPath;
  corva::CProgressBar* progress = Context().ProgressBar.get();
  try {
    std::vector<std::string> names = Project().GetFieldList(0, datasheet);
    // Each row's component is read with the fields, for its display values.
    std::vector<std::string> columns = names;
    // Appended last, so the ID is found in the final column: with two fields it is the third. The
    // name list itself stays without it, as it is used again for reading values.
    columns.push_back(kRecordIdColumn);
    ole::SafeArray rows;
    if (!Database().GetDBValuesList(datasheet, "*", "*", columns, rows)) return;
    const std::int32_t count = rows.Count(1);
    // No rows means a return before anything has been hidden or opened, so there is nothing to
    // undo.
    if (count == 0) return;
    const FieldInfos infos = ReadFieldInfos(datasheet, names);

    CommandHandler().DoCommand(corva::KSCmd_HideProjectExplorer, nullptr, corva::KS_DoNow);
    // Set once the command has gone through. The cleanup depends on this flag, so steps that need
    // undoing belong after it.
    explorerHidden = true;
    if (progress) {
      progress->SetFormCaption(kProgressCaption);
      progress->SetMessage(datasheet);
      progress->SetMaxValue(count);
      progress->SetShowCancelButton(true);
      progress->Show();
    }
    std::string formPath;
    OpenRunModeDocument(datasheet, formPath, copy);
    if (!copy) {
      // Keeps the handler below from adding a second message for the same failure.
      failureShown = true;  // by the opening itself
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::PrintDatasheets");
    }
    // Must be read before SaveAs gives the copy another name, because the project registered it
    // under this one and has to remove it by the same.
    registeredName = copy->Name();
    // One tile each way together with the fit flag puts the form on a single sheet.
    copy->PrintTilesAcross = 1;
    copy->PrintTilesDown = 1;
    copy->PrintFitFlag = true;
    copy->SaveAs(FileSystem().GetTempName());
    // Read after SaveAs, when the copy has a file; an empty path tells the cleanup that there is
    // no file to delete.
    tempPath = copy->FilePath();
    const std::int32_t idColumn = rows.UBound(2);
    for (std::int32_t j = rows.LBound(1); j <= rows.UBound(1); ++j) {
      // The row supplies the component's ID alone; the values shown are read again, the same way
      // as for an opened datasheet.
      FillFieldShapes(*copy, infos, ReadValues(datasheet, rows.At(j, idColumn).ToString(), names));
      copy->Save();
      copy->Print();
      // Tested after printing, so a cancel lets the current component finish and stops before the
      // next.
      if (progress && progress->CancelClicked()) break;
      if (progress) progress->Increment();
    }
  } catch (const std::exception& e) {
    if (!failureShown) (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
  }
  if (!explorerHidden) return;
  // Whatever failed above, the display, the copy, its registration, the
  // Explorer, the windows and the temporary file are put right.
  if (progress) Cleanup(*this, "Hide", [&] { progress->Hide(); });
  if (copy) Cleanup(*this, "Close", [&] { copy->Close(); });
  // Host events are off while printing: the project does not see the copy
  // close and would keep its registration.
  if (!registeredName.empty())
    Cleanup(*this, "RemoveDocument", [&] { (void)Project().RemoveDocument(registeredName); });
  Cleanup(*this, "ShowProjectExplorer", [this] {
    CommandHandler().DoCommand(corva::KSCmd_ShowProjectExplorer, nullptr, corva::KS_DoNow);
  });
  Cleanup(*this, "Arrange", [this] { AppTavlo().Windows()->Arrange(0); });
  // Follows the closing of the copy above, which until then holds the file open.
  if (!tempPath.empty()) Cleanup(*this, "DeleteFile", [&] { FileSystem().DeleteFile(tempPath); });
  // Comes last because arranging the windows can change which one is active. The Explorer is found
  // by its caption, in any letter case.
  Cleanup(*this, "Activate", [this] {
    const auto windows = AppTavlo().Windows();
    const std::string explorer = Globals().LocNames()->ProjectExplorerWindowName();
    for (std::int32_t i = 1; i <= windows->Count(); ++i) {
      const auto window = windows->Item(i);
      if (ole::EqualsNoCase(window->Caption(), explorer)) window->Activate();
    }
  });
}

void cDatasheet::PrintCategoryDatasheets(const std::string& category) {
  // Tested ahead of the loop so that a missing printer gives one message instead of one for each
  // datasheet in the category.
  if (!DefaultPrinterFound(*this)) return;
  for (const std::string& datasheet : Project().GetDSByCat(category)) PrintDatasheets(datasheet);
}

}  // namespace formbay
