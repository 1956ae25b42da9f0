// cDatasheet: datasheet documents. It opens a datasheet document for a
// component, moves it between the components of its navigation record,
// saves and prints it. cDatasheetBuilder defines the fields of a datasheet
// form and places their field shapes.
//
// Nothing of an open datasheet document is kept in the object: it lives in
// the host document and in its navigation record, which the project keeps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Text.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace ledgery {
class cFieldInfo;
class cNavBar;
}  // namespace ledgery
namespace tavlo {
class TavloDocument;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class cDatasheet : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~cDatasheet();

  // Opens the datasheet document in run mode for a component; ("0", "0")
  // takes the primary selected component, a full path with GUID "0" the
  // project-information record.
  virtual void OpenDatasheet(const std::string& datasheet, const std::string& guid);
  // Saves the listed field shapes and moves to the component the navigation
  // text names (or to the given GUID).
  virtual void NextDatasheet(const std::string& navigation, const std::string& nextGuid);
  // Saves the changed fields and drops the navigation record.
  virtual void CloseDatasheet(const std::string& navigation);
  // Prints the datasheet document once per component.
  virtual void PrintDatasheets(const std::string& datasheet);
  // PrintDatasheets for every datasheet of the category.
  virtual void PrintCategoryDatasheets(const std::string& category);

  // Datasheet documents: the definitions and values of one component, each
  // under its field name (compared without regard to case).
  using FieldInfos = std::map<std::string, std::shared_ptr<ledgery::cFieldInfo>, ole::NoCaseLess>;
  using FieldValues = std::map<std::string, std::string, ole::NoCaseLess>;
  // What OpenDatasheet is to open: false when nothing (a shape outside the
  // project's drawings, a proxy without parent, a datasheet not in the
  // project, shown as 8787). A selection that is no component raises 8920.
  bool zp_GetDS_GUID(std::string& datasheet, std::string& formPath, std::string& guid, bool& projInfo);
  // Opens the datasheet's form in run mode, registered as a kind-5
  // document under its name; an empty form path becomes the datasheet's
  // form. A failure to open is shown and leaves the document null.
  void OpenRunModeDocument(const std::string& datasheet, std::string& formPath,
                           std::shared_ptr<tavlo::TavloDocument>& document);
  // The field definitions and display values of a component; the tag is
  // empty for the project information. Raises what the project raises.
  void ReadComponentValues(const std::string& datasheet, const std::string& guid, bool projInfo,
                           FieldInfos& fieldInfos, FieldValues& values, std::string& tagValue);
  // Writes the values into the field shapes of page 1; a shape whose field
  // has no definition is skipped.
  void FillFieldShapes(tavlo::TavloDocument& document, const FieldInfos& fieldInfos,
                       const FieldValues& values);
  // Registers the window's navigation record (the datasheet's components
  // in tag order, or "0" alone for the project information) and tells the
  // navigator of a component's window. Raises when the record is refused.
  void AddNavigationRecord(const std::string& datasheet, const std::string& tagValue,
                           const std::string& guid, std::int32_t windowHandle,
                           const std::shared_ptr<tavlo::TavloDocument>& document, bool projInfo);
  // The record state (pidNavBarRecordStates) of a GUID in the order.
  static std::int32_t GetRecordState(std::string_view guid, const std::vector<std::string>& guids);
  // Splits a navigation text: the window key, the changed field shapes
  // listed between ":" and ":", or all of them ("::"). A list without its
  // closing ":" raises.
  static void ParseNavCommand(std::string_view command, std::string& key,
                              std::vector<std::string>& changedIds, bool& saveAll);
  // Steps to the next or previous component of the order: the GUID becomes
  // it, the state is its record state, the answer its tag. Past either end raises.
  std::string NextComponent(const std::string& datasheet, std::string& guid,
                            const std::vector<std::string>& guids, std::int32_t& state);
  std::string PreviousComponent(const std::string& datasheet, std::string& guid,
                                const std::vector<std::string>& guids, std::int32_t& state);
  // Reads the listed field shapes (or all) back and writes them as one
  // batch, each field once; a failure is shown, nothing is written and the
  // answer is false.
  [[nodiscard]] bool zp_UpdateDBfromDS(bool saveAll, const std::vector<std::string>& changedIds,
                                       tavlo::TavloDocument& document, const std::string& datasheet,
                                       const FieldInfos& fieldInfos, const std::string& guid);
  // The position (from 0) of the first entry of a value list equal to the
  // item (compared exactly); the list is split at the delimiter, or at ";"
  // (its older form) when the delimiter does not occur; -1 when absent.
  static std::int16_t GetIndex(std::string_view list, std::string_view item, std::string_view delimiter);

  // The list delimiter of value and unit lists (character 3).
  static char Delimiter(const DialogsPart& part);
  // The named part of a field shape ("Fsl1" label,
  // "Fsv1" value, "Fsu1" unit); raises when the shape has none.
  static tavlo::TavloShape& FieldPart(tavlo::TavloShape& shape, const char* name);

 private:
  // The definitions of every field of the datasheet, under their names.
  FieldInfos ReadFieldInfos(const std::string& datasheet, std::vector<std::string>& fieldNames);
  // The display values of one component (empty for one without a record).
  FieldValues ReadValues(const std::string& datasheet, const std::string& guid,
                                const std::vector<std::string>& fieldNames);
  // The record kept under a navigation key, or null.
  std::shared_ptr<ledgery::cNavBar> NavRecord(const std::string& key);
};

}  // namespace formbay
