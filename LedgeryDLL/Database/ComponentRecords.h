// ComponentRecords: the component rows of the datasheet tables: adding,
// deleting, copying and moving them, and the store of deleted rows that lets
// a deleted component come back with all its data when its deletion is
// undone while the project stays open. The members are CLedgery's
// (CLedgery.h tells what each answers and raises).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class ComponentRecords : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void AddRecord(std::string_view datasheet, std::string_view guid, std::string_view docName,
                 std::string_view pageName, bool copiedRecord, const FieldEntries& values);
  void DeleteRecord(std::string_view datasheet, std::string_view guid);
  void MoveRecord(std::string_view datasheet, std::string_view guid, std::string_view newDocName,
                  std::string_view newPageName);
  [[nodiscard]] bool CopyRecords(const ole::Variant& shapeInfo);
  void CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                       std::string_view targetField);
  // While an add's tag work runs: the component's status goes into its new
  // row. False for any other component, whose status the caller writes.
  [[nodiscard]] bool DeferNewRowStatus(std::string_view datasheet, std::string_view guid,
                                       std::int32_t status);

 private:
  // The row an add inserts, put together before its INSERT runs: the tag
  // work of the add writes into it (its status too, DeferNewRowStatus), so
  // the row goes in with one statement.
  struct NewRow {
    std::string datasheet;
    std::string guid;
    std::vector<std::string> columns;
    std::vector<ole::Variant> values;
    // The datasheet's tag expression with this row's tag inputs, loaded
    // when the row was staged; none when they were not.
    CTagExpressionPtr tagInputs;
    void Set(std::string_view column, ole::Variant value);
  };
  // The row of a new component: every field at its default, then `values`.
  NewRow NewRecord(cDatasheetInfo& info, std::string_view guid, std::string_view docName,
                   std::string_view pageName, bool copiedRecord, const FieldEntries& values);
  void InsertRecord(const NewRow& row);
  // Whether the tag work of an add can run on the new row before it is
  // inserted: the row snapshot takes it on and answers its tag inputs, which
  // the row keeps (NewRow::tagInputs) for its tag work.
  [[nodiscard]] bool StageNewRow(cDatasheetInfo& info, NewRow& row);
  // The tag work of an add: the tag worked out when the datasheet's format
  // calls for it, then the component registered; answers its status. With
  // `row`, the row not yet inserted takes what it works out; else the row is
  // read and updated.
  std::int32_t AddTagWork(cDatasheetInfo& info, std::string_view datasheet, std::string_view guid,
                          bool tagOverride, std::string& tag, std::string& multiLineTag,
                          bool& tagFormatSet, NewRow* row);
  void RestoreRecord(std::string_view datasheet, const ole::Collection& kept);
  // Every column of a component's row by name; raises when it has no row.
  ole::CollectionPtr ReadRecord(std::string_view datasheet, std::string_view guid);
  void KeepDeletedRecord(std::string_view guid, ole::CollectionPtr row);

  NewRow* newRow_ = nullptr;  // the row of the add whose tag work runs
};

}  // namespace ledgery
