// cDatasheet's navigation of datasheet documents: the navigator's text
// parsed, the changed field shapes of the component shown saved as one
// batch, the document moved to another component of its navigation record
// and refilled, the navigator told; and on close every field saved and the
// record dropped.
#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "Automation/SafeArray.h"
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
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowClosingFailed = 8665;
constexpr std::int32_t kRowComponentRemoved = 8666;
constexpr std::int32_t kRowMovingFailed = 8667;
// Every command is cut to seven letters, hence "NAVFIRS", so that the key starts at the same place
// in all of them.
constexpr std::size_t kCommandLength = 7;  // "NAVNEXT" and the others
constexpr std::int32_t kUnitWholeNumber = 32;  // TavloCell.ValueInFlagged: the value as a whole number

// Changes the letters a to z only, whatever the locale; other bytes pass through as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A decimal 32-bit number, the whole text; raises type mismatch naming what it is.
std::int32_t Number(std::string_view text, std::string_view what) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must reach the end of the text, so "12a" and " 12" raise just as an empty text or a
  // number beyond 32 bits does.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    ole::Raise(ole::rt::kTypeMismatch, "cDatasheet::Navigation",
               std::string(what) + " \"" + std::string(text) + "\" is not a number.");
  return value;
}

// Copies the record's collection, counted from 1, into a vector counted from 0. A record without a
// collection gives an empty order.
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

// The lookup's own result is dropped: when it writes nothing, the tag stays empty and the move
// goes on.
std::string TagOf(const std::string& datasheet, const std::string& guid) {
  std::string tag;
  (void)Database().GetFieldValue(datasheet, guid, Globals().LocNames()->TagFieldName(), tag);
  return tag;
}

// NextDatasheet catches this and shows that the move failed. The fields of the component shown
// have already been saved by then, and its record still names that component.
[[noreturn]] void RaisePastTheEnd() {
  ole::Raise(ole::rt::kSubscript, "cDatasheet::NextDatasheet",
             "There is no component there in the datasheet's order.");
}

}  // namespace

// Gives null as well when the object held under the key is not a cNavBar, so callers test the
// result before using it.
std::shared_ptr<ledgery::cNavBar> cDatasheet::NavRecord(const std::string& key) {
  return std::dynamic_pointer_cast<ledgery::cNavBar>(Project().GetNavBarData(key));
}

// After the command come the key and then, optionally, what to save. "NAVNEXT12" gives key "12"
// and nothing to save, "NAVNEXT12:5,7:" adds the shape IDs 5 and 7, and "NAVNEXT12::" sets
// saveAll. The IDs are appended to changedIds, so the caller passes an empty list.
void cDatasheet::ParseNavCommand(std::string_view command, std::string& key,
                                 std::vector<std::string>& changedIds, bool& saveAll) {
  const std::string_view rest = command.size() > kCommandLength ? command.substr(kCommandLength) : "";
  saveAll = false;
  const std::size_t colon = rest.find(':');
  // Without a colon the count is npos, and substr then takes the whole rest as the key.
  key = std::string(rest.substr(0, colon));
  if (colon == std::string_view::npos) return;
  const std::string_view tail = rest.substr(colon + 1);
  if (!tail.empty() && tail.front() == ':') {
    saveAll = true;
    return;
  }
  // The closing colon is required, so a list that was cut short raises instead of saving only some
  // of the changed fields.
  const std::size_t end = tail.find(':');
  if (end == std::string_view::npos)
    ole::Raise(ole::rt::kInvalidCall, "cDatasheet::ParseNavCommand",
               "The list of changed fields in \"" + std::string(command) + "\" has no closing \":\".");
  const std::string_view list = tail.substr(0, end);
  for (std::size_t at = 0;;) {
    const std::size_t comma = list.find(',', at);
    // For the last entry comma is npos, and the oversized length is clipped to the end of the
    // list. An empty entry, as in "5,,7", is kept here and raises in Number when the save reads
    // it.
    changedIds.emplace_back(list.substr(at, comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
}

// guid goes in as the component shown and comes out as the one after it. In the order A, B, C,
// moving from B gives position 2 and target 3, which is the size, so C is returned with the state
// for the last record. A GUID not in the order has position 0, so the move leads to the first
// component.
std::string cDatasheet::NextComponent(const std::string& datasheet, std::string& guid,
                                      const std::vector<std::string>& guids, std::int32_t& state) {
  const std::size_t target = PositionOf(guids, guid) + 1;
  if (target > guids.size()) RaisePastTheEnd();
  guid = guids[target - 1];
  state = target == guids.size() ? corva::pidNavRecordLast : corva::pidNavRecordMid;
  return TagOf(datasheet, guid);
}

std::string cDatasheet::PreviousComponent(const std::string& datasheet, std::string& guid,
                                          const std::vector<std::string>& guids, std::int32_t& state) {
  const std::size_t position = PositionOf(guids, guid);
  // Covers two cases at once: position 1, which has nothing before it, and position 0, a GUID that
  // is not in the order.
  if (position < 2) RaisePastTheEnd();
  // Positions count from 1 and the vector from 0, hence the 2. From C in A, B, C the position is 3
  // and guids[1] is B, in the middle; from B it is 2 and guids[0] is A, the first.
  guid = guids[position - 2];
  state = position - 1 == 1 ? corva::pidNavRecordFirst : corva::pidNavRecordMid;
  return TagOf(datasheet, guid);
}

// Runs in a fixed order: save the component shown, find the target, refill the shapes, then change
// the record and tell the navigator. Whatever raises on the way is logged and shown here, and
// nothing is passed on to the caller.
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
    // names is filled here along with the infos and used again below to read the target's values.
    const FieldInfos infos = ReadFieldInfos(datasheet, names);
    // A save that fails keeps the component and the typed values: the move
    // would refill the shapes over them.
    if (!zp_UpdateDBfromDS(saveAll, changedIds, *document, datasheet, infos, record->CurrentGUID())) return;

    const std::string command = Upper(navigation.substr(0, kCommandLength));
    // Works on a copy, because the move functions overwrite their guid argument while the record
    // must keep its component until the shapes are refilled.
    std::string target = record->CurrentGUID();
    std::int32_t state = 0;
    std::string tag;
    if (command == "NAVPREV") {
      tag = PreviousComponent(datasheet, target, order, state);
    } else if (command == "NAVNEXT") {
      tag = NextComponent(datasheet, target, order, state);
    } else if (command == "NAVFIRS" || command == "NAVLAST") {
      // Needed before front() and back(), which are undefined on an empty vector.
      if (order.empty()) RaisePastTheEnd();
      const bool first = command == "NAVFIRS";
      target = first ? order.front() : order.back();
      // A single component is both first and last and has a state of its own, whichever of the two
      // commands was given.
      state = order.size() == 1 ? corva::pidNavRecordOnly
                                : (first ? corva::pidNavRecordFirst : corva::pidNavRecordLast);
      tag = TagOf(datasheet, target);
    } else if (command == "NAVGOTO") {
      target = nextGuid;
      if (!target.empty()) {
        // Only a component of the order: any other is a move past its end.
        if (PositionOf(order, target) == 0) RaisePastTheEnd();
        state = GetRecordState(target, order);
        tag = TagOf(datasheet, target);
      }
    } else {
      ole::Raise(ole::rt::kInvalidCall, "cDatasheet::NextDatasheet",
                 "\"" + navigation + "\" is no navigation command.");
    }
    // Reached by NAVGOTO without a GUID: the user is told, and both document and record stay as
    // they are.
    if (target.empty()) {
      (void)formbay::ShowMessage(LoadResString(kRowComponentRemoved), corva::kMbExclamation);
      return;
    }
    FillFieldShapes(*document, infos, ReadValues(datasheet, target, names));
    // Set only after the refill, so if reading or filling the values raises, the record keeps the
    // component it had.
    record->SetCurrentGUID(target);
    Project().UpdateNavBarData(record);
    NotifyNavBar(corva::pidNavBarUpdate, state, tag, Number(key, "The navigation key"));
    // The refill has changed the document; marking it saved keeps that from counting as an unsaved
    // edit.
    document->SetIsSaved(true);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, "cDatasheet::NextDatasheet", DescriptionOf(e));
    (void)formbay::ShowMessage(LoadResString(kRowMovingFailed), corva::kMbCritical);
  }
}

void cDatasheet::CloseDatasheet(const std::string& navigation) {
  // Everything after the command is the key here; no list of changed fields is parsed, because
  // closing saves all fields.
  const std::string key = navigation.size() > kCommandLength ? navigation.substr(kCommandLength) : "";
  const auto record = NavRecord(key);
  // A key without a record ends quietly: there is nothing to save or drop.
  if (!record) return;
  try {
    // Dropped before the save, so the record is gone from the project even when saving fails. The
    // shared pointer keeps it usable for the rest of this method.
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
    (void)formbay::ShowMessage(LoadResString(kRowClosingFailed), corva::kMbCritical);
  }
}

// Reads all values first and writes them in a single call, so a shape that cannot be read stops
// the save before anything is written. Returns true when there was nothing to save, and false
// after showing the failure; NextDatasheet stays on the component then, while CloseDatasheet goes
// on.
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
      // Shapes that are not datasheet fields, and below those whose field has no definition in
      // fieldInfos, are passed over without a failure.
      if (parser.ShapeType() != ledgery::pidTypeDatasheetField) continue;
      const auto found = fieldInfos.find(parser.FieldName());
      if (found == fieldInfos.end()) continue;
      const std::int32_t type = found->second->ControlType();
      std::string value;
      // A check box keeps its state in a cell, not in text. Only 1 is stored as "True"; any other
      // number, such as 0, is stored as "False".
      if (type == ledgery::dsCheckWU || type == ledgery::dsCheck)
        value = shape->CellByName("User._CheckBox")->ValueInFlagged(ole::Variant(kUnitWholeNumber), -1) == 1
                    ? "True"
                    : "False";
      else
        value = FieldPart(*shape, "Fsv1").Text();
      bool replaced = false;
      for (auto& [field, earlier] : pairs)
        if (ole::EqualsNoCase(field, found->first)) {
          earlier = value;
          replaced = true;
        }
      // Stored under the name as spelled in the definitions, not as the shape spells it.
      if (!replaced) pairs.emplace_back(found->first, value);
    }
    // Without this the matrix below would be asked for rows 1 to 0.
    if (pairs.empty()) return true;
    // One row per field and three columns, all counted from 1: component GUID, field name, value.
    // Two changed fields of one component give two rows with the same GUID.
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
    (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation);
    return false;
  }
}

}  // namespace formbay
