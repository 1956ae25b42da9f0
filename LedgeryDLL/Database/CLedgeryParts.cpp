#include "LedgeryDLL/Database/CLedgeryParts.h"

#include "LedgeryDLL/Database/mDBGlobals.h"

namespace ledgery {

CLedgery::Parts::Parts(CLedgery& owner)
    : owner_(owner),
      context(*owner.context_),
      connection(context),
      units(connection),
      rowSnapshot(connection),
      documentSnapshots(connection),
      tags(connection, units, *this, context),
      writer(*this, connection, rowSnapshot, tags, units, context),
      definitions(*this),
      fieldValues(*this),
      tagFormats(*this),
      completeness(*this),
      records(*this),
      moves(*this),
      lists(*this),
      inheritance(*this),
      substitutions(*this),
      tabOrder(*this),
      unitCatalog(*this),
      files(*this),
      session(*this) {}

std::int32_t CLedgery::Parts::CompletenessStatus(std::string_view datasheet,
                                                 std::string_view guid) {
  return completeness.CompletenessStatus(datasheet, guid);
}

void CLedgery::Parts::WriteStatus(std::string_view datasheet, std::string_view guid,
                                  std::int32_t status) {
  // The status of a component being written goes into its one statement.
  if (writer.DeferStatus(datasheet, guid, status)) return;
  if (records.DeferNewRowStatus(datasheet, guid, status)) return;
  tagFormats.SetComponentStatus(datasheet, guid, status);
  rowSnapshot.OtherRowWritten(datasheet, guid);
}

void CLedgery::Parts::AnnounceStatus(std::string_view datasheet, std::string_view guid,
                                     std::string_view tag, std::int32_t status) {
  NotifyComponentStatus(context, datasheet, guid, tag, status);
}

cDatasheetInfoPtr CLedgery::Parts::DatasheetInfo(std::string_view datasheet) const {
  return definitions.DatasheetInfo(datasheet);
}

bool CLedgery::Parts::TagOverride(std::string_view datasheet, std::string_view guid) {
  return tagFormats.TagOverride(datasheet, guid);
}

bool CLedgery::Parts::ReadTagInputs(std::string_view datasheet, std::string_view guid,
                                    CTagExpressionPtr& tag) {
  return tagFormats.ReadTagInputs(datasheet, guid, tag);
}

bool CLedgery::Parts::TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                            CTagExpressionPtr& tag, const std::int32_t* counter) {
  return tagFormats.TagInputsFromSnapshot(datasheet, guid, tag, counter);
}

void CLedgery::Parts::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                                     std::string_view guid) {
  tagFormats.StoreTagNumber(tag, datasheet, guid);
}

void CLedgery::Parts::WriteNested(std::string_view datasheet, GroupedValues& components) {
  fieldValues.WriteBatch(datasheet, components);
}

bool CLedgery::Parts::CascadeMode() const { return owner_.CascadeMode(); }

}  // namespace ledgery
