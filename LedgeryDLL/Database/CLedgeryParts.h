// CLedgery::Parts: the parts the database object is the facade of, made and
// released with it, and the two views of it they are given: what the tag
// registry asks of the component rows (IComponentStatus) and what the
// field-value writer asks of the object it writes for (IFieldWriteContext).
// Each view answers through the object's own members.
#pragma once

#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/DocumentSnapshots.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "LedgeryDLL/Database/IComponentStatus.h"
#include "LedgeryDLL/Database/IFieldWriteContext.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/UnitConverter.h"

namespace ledgery {

class CLedgery::Parts final : private IComponentStatus, private IFieldWriteContext {
 public:
  explicit Parts(CLedgery& owner);
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

 private:
  // IComponentStatus
  std::int32_t CompletenessStatus(std::string_view datasheet, std::string_view guid) override;
  void WriteStatus(std::string_view datasheet, std::string_view guid, std::int32_t status) override;
  void AnnounceStatus(std::string_view datasheet, std::string_view guid, std::string_view tag,
                      std::int32_t status) override;
  // IFieldWriteContext
  cDatasheetInfoPtr DatasheetInfo(std::string_view datasheet) const override;
  bool TagOverride(std::string_view datasheet, std::string_view guid) override;
  bool ReadTagInputs(std::string_view datasheet, std::string_view guid,
                     CTagExpressionPtr& tag) override;
  bool TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag, const std::int32_t* counter) override;
  void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                      std::string_view guid) override;
  void WriteNested(std::string_view datasheet, GroupedValues& components) override;
  bool CascadeMode() const override;

  CLedgery& owner_;

 public:
  DatabaseConnection connection;
  UnitConverter units;
  RowSnapshot rowSnapshot;
  DocumentSnapshots documentSnapshots;
  TagService tags;
  FieldValueWriter writer;
};

}  // namespace ledgery
