/*
 * Builds the database's parts in dependency order and lends its connection to the shared context
 * until destruction begins. The tag service and the field-value writer are given this object
 * during construction, and their questions are passed on to the groups. Nearly all answers are
 * plain forwards. A status write is the exception: it is offered to the component write in
 * progress, then to a new row, before it is stored by itself.
 */
#include "LedgeryDLL/Database/CLedgeryParts.h"

#include "LedgeryDLL/Database/mDBGlobals.h"

namespace ledgery {

// Members are built in the order the class declares them, not in the order of this list. The tag
// service and the writer receive *this before the groups behind its answers exist, so neither may
// call back until construction is over.
CLedgeryParts::CLedgeryParts(LedgeryContext& context, const bool& cascadeMode)
    : cascadeMode_(cascadeMode),
      context(context),
      connection(context),
      units(connection),
      rowSnapshot(connection),
      documentSnapshots(connection),
      tags(connection, units, *this, context),
      writer(*this, connection, rowSnapshot, tags, units, context),
      definitions(Members()),
      fieldValues(Members()),
      tagFormats(Members()),
      completeness(Members()),
      records(Members()),
      moves(Members()),
      lists(Members()),
      inheritance(Members()),
      substitutions(Members()),
      tabOrder(Members()),
      unitCatalog(Members()),
      session(Members()),
      files(Members()) {
  // Set only once every part exists, so a constructor that throws earlier publishes no connection.
  context.SetConnection(&connection);
}

// The body runs before any member is destroyed, so the context lets go of the connection while it
// is still alive.
CLedgeryParts::~CLedgeryParts() { context.SetConnection(nullptr); }

// The groups made after the one that takes these are referred to, not used,
// while it is made.
MemberParts CLedgeryParts::Members() {
  return {context,     connection, units,          rowSnapshot,    documentSnapshots,
          tags,        writer,     datasheetInfos, deletedRecords, definitions,
          fieldValues, tagFormats, records,        session};
}

std::int32_t CLedgeryParts::CompletenessStatus(std::string_view datasheet, std::string_view guid) {
  return completeness.CompletenessStatus(datasheet, guid);
}

void CLedgeryParts::WriteStatus(std::string_view datasheet, std::string_view guid,
                                std::int32_t status) {
  // The status of a component being written goes into its one statement.
  if (writer.DeferStatus(datasheet, guid, status)) return;
  if (records.DeferNewRowStatus(datasheet, guid, status)) return;
  // Reached only when neither deferral took the status. The snapshot is told after the write, not
  // before it.
  tagFormats.SetComponentStatus(datasheet, guid, status);
  rowSnapshot.OtherRowWritten(datasheet, guid);
}

void CLedgeryParts::AnnounceStatus(std::string_view datasheet, std::string_view guid,
                                   std::string_view tag, std::int32_t status) {
  NotifyComponentStatus(context, datasheet, guid, tag, status);
}

cDatasheetInfoPtr CLedgeryParts::DatasheetInfo(std::string_view datasheet) const {
  return definitions.DatasheetInfo(datasheet);
}

bool CLedgeryParts::TagOverride(std::string_view datasheet, std::string_view guid) {
  return tagFormats.TagOverride(datasheet, guid);
}

bool CLedgeryParts::ReadTagInputs(std::string_view datasheet, std::string_view guid,
                                  CTagExpressionPtr& tag) {
  return tagFormats.ReadTagInputs(datasheet, guid, tag);
}

bool CLedgeryParts::TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                          CTagExpressionPtr& tag, const std::int32_t* counter) {
  return tagFormats.TagInputsFromSnapshot(datasheet, guid, tag, counter);
}

void CLedgeryParts::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                                   std::string_view guid) {
  tagFormats.StoreTagNumber(tag, datasheet, guid);
}

void CLedgeryParts::WriteNested(std::string_view datasheet, GroupedValues& components) {
  fieldValues.WriteBatch(datasheet, components);
}

bool CLedgeryParts::CascadeMode() const { return cascadeMode_; }

}  // namespace ledgery
