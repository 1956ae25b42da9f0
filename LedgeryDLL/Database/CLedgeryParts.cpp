#include "LedgeryDLL/Database/CLedgeryParts.h"

#include "LedgeryDLL/Common/LibraryMessages.h"
#include "LedgeryDLL/Database/mDBGlobals.h"

namespace ledgery {

CLedgery::Parts::Parts(CLedgery& owner)
    : owner_(owner),
      connection(LibraryMessages::Instance()),
      units(connection),
      rowSnapshot(connection),
      documentSnapshots(connection),
      tags(connection, units, *this, LibraryMessages::Instance()),
      writer(*this, connection, rowSnapshot, tags, units, LibraryMessages::Instance()) {}

std::int32_t CLedgery::Parts::CompletenessStatus(std::string_view datasheet,
                                                 std::string_view guid) {
  return owner_.CompletenessStatus(datasheet, guid);
}

void CLedgery::Parts::WriteStatus(std::string_view datasheet, std::string_view guid,
                                  std::int32_t status) {
  // The status of a component being written goes into its one statement.
  if (writer.DeferStatus(datasheet, guid, status)) return;
  if (owner_.DeferNewRowStatus(datasheet, guid, status)) return;
  owner_.SetComponentStatus(datasheet, guid, status);
  rowSnapshot.OtherRowWritten(datasheet, guid);
}

void CLedgery::Parts::AnnounceStatus(std::string_view datasheet, std::string_view guid,
                                     std::string_view tag, std::int32_t status) {
  NotifyComponentStatus(datasheet, guid, tag, status);
}

cDatasheetInfoPtr CLedgery::Parts::DatasheetInfo(std::string_view datasheet) const {
  return owner_.DatasheetInfo(datasheet);
}

bool CLedgery::Parts::TagOverride(std::string_view datasheet, std::string_view guid) {
  return owner_.TagOverride(datasheet, guid);
}

bool CLedgery::Parts::ReadTagInputs(std::string_view datasheet, std::string_view guid,
                                    CTagExpressionPtr& tag) {
  return owner_.ReadTagInputs(datasheet, guid, tag);
}

bool CLedgery::Parts::TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                            CTagExpressionPtr& tag, const std::int32_t* counter) {
  return owner_.TagInputsFromSnapshot(datasheet, guid, tag, counter);
}

void CLedgery::Parts::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                                     std::string_view guid) {
  owner_.StoreTagNumber(tag, datasheet, guid);
}

void CLedgery::Parts::WriteNested(std::string_view datasheet, GroupedValues& components) {
  owner_.WriteBatch(datasheet, components);
}

bool CLedgery::Parts::CascadeMode() const { return owner_.CascadeMode(); }

}  // namespace ledgery
