// A project with component rows to read, write and tag: the datasheet Pump
// with the fields Service (its tag's counter field), Area (a tag member
// that is no counter field), Size (a length kept in m, shown in mm, one
// decimal), Temp (kept in C, shown in F, one decimal) and Note, tagged
// "[Area]/[Service]-[Counter]" when the tag format is on; the datasheet
// Valve whose PipeSize (kept and shown in mm) inherits Pump's Size and whose
// Duty inherits Service. The drawings library is not here: a client of the
// Drawings group answers KSCmd_GetAssociatedShapes from the associations a
// test gives it and keeps the sheet-format synchronizations it is sent.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LedgeryFixture.h"

namespace ledgery::test {

class DrawingsStandIn : public corva::ICommandNotify {
 public:
  // The associated components of a component, as (GUID, datasheet).
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> children;
  std::map<std::string, std::string> datasheetOf;
  std::vector<std::string> asked;  // the GUIDs asked about, with their filter ("{G}/2")
  std::vector<ole::DispatchPtr> synchronized;  // the data objects of command 78

  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override;
  std::string ClassName() const override { return "DrawingsStandIn"; }
};

class ComponentsFixture : public DatabaseFixture {
 protected:
  void SetUp() override;

  // The tag format of Pump: "[Area]/[Service]-[Counter]" counting from 1
  // per Service, or no format.
  void UseTagFormat(bool on, const std::string& counterFields = "Service");
  // Stores the two tag settings in the project and its database.
  void Settings(bool tagsOn, bool reuseTags);
  // A component row written from outside, with the tag its counter gives.
  void Component(const std::string& guid, const std::string& service, int counter,
                 const std::string& size = "", bool tagOverride = false);
  // The next counter of a combination, stored in KSCombinations at the
  // next Reopen (the close before it writes the registry's counters).
  void StoreNextCounter(const std::string& service, int next);
  // Closes and opens the project again: the registry is made from the rows
  // and the counters are read from KSCombinations.
  void Reopen();
  // Closes the project and empties Pump and KSCombinations, for the next case.
  void Clear();

  // A field value batch, rows from 1, columns 1 to 3.
  static ole::SafeArray Batch(const std::vector<std::vector<std::string>>& entries);
  std::string Stored(const std::string& guid, const std::string& column, const std::string& table = "Pump");
  // Tag and counter of each Pump row, by GUID: "{P1} A1/P-1 1".
  std::vector<std::string> Tags();
  // The KSCombinations rows: "Pump \tP\t 4".
  std::vector<std::string> Combinations();
  // The counter the registry gives a component of a Service now.
  std::int32_t NextCounter(const std::string& service);

  std::shared_ptr<DrawingsStandIn> drawings;
  std::vector<std::pair<std::string, int>> nextCounters_;
};

}  // namespace ledgery::test
