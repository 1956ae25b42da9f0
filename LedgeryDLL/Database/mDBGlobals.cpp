/*
 * Each component change becomes one corva::ComponentNotice, filled in by the Notify procedure for
 * that kind of change and handed to Post, which wraps it in an ICommandData and submits it to the
 * command handler. With a database in the context the submission goes through the connection's
 * AfterCommit; without one it is made on the spot. The procedures keep no state of their own: the
 * handler, the project model and the connection all come from the context passed in. The text
 * parameters are views and are copied into the notice, because it can outlive the call.
 */
#include "LedgeryDLL/Database/mDBGlobals.h"

#include <string>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ComponentNotice.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {
namespace {

// Posts one notice as the command's data, to run last. The category
// look-up and, outside a transaction, the post raise to the caller; nothing
// is queued then. A notice of a change whose transaction is still open waits
// for its commit, and goes with its rollback.
void Post(const LedgeryContext& context, corva::KSCmdNum command, std::string comparisonId,
          corva::ComponentNotice notice) {
  // The arguments are evaluated before this test, so when the category look-up fails as well, its
  // error is the one the caller sees.
  if (!context.HasCommandHandler()) ole::Raise(ole::rt::kObjectNotSet, "mDBGlobals");
  auto commandData = std::make_shared<corva::ICommandData>();
  commandData->SetComparisonID(std::move(comparisonId));
  commandData->SetDataVariant(std::move(notice).ToArray());
  // Holds the handler and the data by value and leaves the context out: the lambda may run at a
  // later commit, when this call has returned and the reference to the context need no longer be
  // valid.
  const auto post = [handler = context.SharedCommandHandler(), command, commandData] {
    handler->DoCommand(command, commandData, corva::KS_DoLast);
  };
  // With no database there is no commit to wait for, so the command is submitted here and an error
  // from DoCommand reaches the caller directly.
  if (!context.HasDatabase()) {
    post();
    return;
  }
  context.Connection().AfterCommit(post);
}

// Runs while the notice is being built, not at the commit, so the notice carries the category as
// it stood when the change was announced.
std::string Category(const LedgeryContext& context, std::string_view datasheet) {
  return context.Project().GetCategory(datasheet);
}

// 1 exactly when the datasheet has a tag format and the tag is not typed in.
std::int16_t TagLock(bool tagFormatSet, bool tagOverride) { return tagFormatSet && !tagOverride ? 1 : 0; }

// The full notice of a component added or retagged.
corva::ComponentNotice FullNotice(const LedgeryContext& context, std::string_view datasheet,
                                  std::string_view guid, std::string_view tag,
                                  std::string_view multiLineTag, bool tagFormatSet,
                                  bool tagOverride, std::int32_t status) {
  // Form is left unset, so the notice keeps the default layout of ComponentNotice. For the lock, a
  // set format with an override of false gives 1; a set format with an override of true, or no
  // format at all, gives 0.
  return {.Category = Category(context, datasheet),
          .Datasheet = std::string(datasheet),
          .Guid = std::string(guid),
          .Tag = std::string(tag),
          .MultiLineTag = std::string(multiLineTag),
          .TagLock = TagLock(tagFormatSet, tagOverride),
          .Status = status};
}

}  // namespace

void NotifyComponentAdded(const LedgeryContext& context, std::string_view datasheet,
                          std::string_view guid, std::string_view tag,
                          std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                          std::int32_t status) {
  Post(context, corva::KSCmd_KSComponentAdded, std::string(guid),
       FullNotice(context, datasheet, guid, tag, multiLineTag, tagFormatSet, tagOverride, status));
}

void NotifyComponentDataChanged(const LedgeryContext& context, std::string_view datasheet,
                                std::string_view guid) {
  // Needs no category, so unlike the other notices it does not consult the project model and
  // cannot fail there.
  Post(context, corva::KSCmd_KSComponentDataChanged, std::string(guid),
       {.Form = corva::ComponentNotice::Layout::Changed,
        .Datasheet = std::string(datasheet),
        .Guid = std::string(guid)});
}

void NotifyComponentDeleted(const LedgeryContext& context, std::string_view datasheet,
                            std::string_view guid, std::string_view tag, std::int32_t status) {
  // The brief layout goes without the multi-line tag and the lock, so the caller is not asked for
  // them and both fields keep their defaults.
  Post(context, corva::KSCmd_KSComponentDeleted, std::string(guid),
       {.Form = corva::ComponentNotice::Layout::Brief,
        .Category = Category(context, datasheet),
        .Datasheet = std::string(datasheet),
        .Guid = std::string(guid),
        .Tag = std::string(tag),
        .Status = status});
}

void NotifyComponentStatus(const LedgeryContext& context, std::string_view datasheet,
                           std::string_view guid, std::string_view tag, std::int32_t status) {
  // Shares its command with NotifyComponentTagChanged. The suffix keeps the comparison ids of the
  // two forms apart: for the GUID "G1" this one posts "G1Status" and the tag form posts "G1". The
  // two markers fill the fields for which this procedure receives no values.
  Post(context, corva::KSCmd_KSComponentTagChanged, std::string(guid) + "Status",
       {.Category = Category(context, datasheet),
        .Datasheet = std::string(datasheet),
        .Guid = std::string(guid),
        .Tag = std::string(tag),
        .MultiLineTag = corva::ComponentNotice::kNotReported,
        .TagLock = corva::ComponentNotice::kLockNotReported,
        .Status = status});
}

void NotifyComponentTagChanged(const LedgeryContext& context, std::string_view datasheet,
                               std::string_view guid, std::string_view tag,
                               std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                               std::int32_t status) {
  // Builds the same notice as NotifyComponentAdded from the same arguments; only the command
  // number tells a receiver which of the two happened.
  Post(context, corva::KSCmd_KSComponentTagChanged, std::string(guid),
       FullNotice(context, datasheet, guid, tag, multiLineTag, tagFormatSet, tagOverride, status));
}

}  // namespace ledgery
