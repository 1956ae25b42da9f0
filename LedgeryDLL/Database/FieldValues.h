// FieldValues: the field values of the project database's components: reads
// in display or raw form, and SetFieldValues, one change of component data
// that the write engine (FieldValueWriter) carries out. The members are
// CLedgery's (CLedgery.h tells what each answers and raises).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Database/ComponentValues.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class FieldValues : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool GetFieldValue(std::string_view datasheet, std::string_view guid,
                                   std::string_view fieldName, std::string& value);
  [[nodiscard]] bool GetFieldValues(std::string_view datasheet,
                                    const std::vector<std::string>& guids,
                                    const std::vector<std::string>& fieldNames,
                                    ole::SafeArray& values);
  std::vector<std::int32_t> ReadFieldTexts(std::string_view datasheet,
                                           std::span<const std::string> guids,
                                           const std::vector<std::string>& fieldNames,
                                           const FieldTexts& take);
  [[nodiscard]] bool GetDBValuesList(std::string_view datasheet, std::string_view docName,
                                     std::string_view pageName,
                                     const std::vector<std::string>& fieldNames,
                                     ole::SafeArray& values);
  void ShowInDisplayUnits(std::string_view datasheet, const std::vector<std::string>& fieldNames,
                          ole::SafeArray& values);
  void SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch);
  // SetFieldValues for a grouped batch: one change, reported as the member's
  // failure (2537) for the datasheet.
  void WriteBatch(std::string_view datasheet, std::vector<ComponentValues>& components);

 private:
  // The rows of some components, read by one statement and handed on one by
  // one as row(k, rows): k the component's position, the named columns from
  // column 1 on. False, with nothing read, when that statement cannot be run.
  using StoredRow = std::function<void(std::size_t, dao::Recordset&)>;
  [[nodiscard]] bool ReadStoredRows(std::string_view datasheet, std::span<const std::string> guids,
                                    const std::vector<std::string>& fieldNames,
                                    const StoredRow& row);
  // The same for components that are a good part of the datasheet's rows,
  // by one walk over its rows. False, with nothing read, when the datasheet
  // is too large for that or the walk cannot be run.
  [[nodiscard]] bool ScanStoredRows(std::string_view datasheet, std::span<const std::string> guids,
                                    const std::vector<std::string>& fieldNames,
                                    const StoredRow& row);
  // ReadFieldTexts without its error frame, the body GetFieldValues shares.
  std::vector<std::int32_t> ReadDisplayTexts(std::string_view datasheet,
                                             std::span<const std::string> guids,
                                             const std::vector<std::string>& fieldNames,
                                             const FieldTexts& take);
};

}  // namespace ledgery
