#include "LedgeryDLL/Database/mDBGlobals.h"

#include <string>
#include <vector>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {
namespace {

// Posts one notice: the texts as a 0-based array, to run last. The category
// look-up and, outside a transaction, the post raise to the caller; nothing
// is queued then. A notice of a change whose transaction is still open waits
// for its commit, and goes with its rollback.
void Post(corva::KSCmdNum command, std::string comparisonId, const std::vector<std::string>& texts) {
  if (!gCmdHandler) ole::Raise(ole::rt::kObjectNotSet, "mDBGlobals");
  ole::SafeArray data = ole::SafeArray::Vector(0, static_cast<std::int32_t>(texts.size()) - 1);
  for (std::size_t i = 0; i < texts.size(); ++i) data.Set(static_cast<std::int32_t>(i), texts[i]);
  auto commandData = std::make_shared<corva::ICommandData>();
  commandData->SetComparisonID(std::move(comparisonId));
  commandData->SetDataVariant(ole::Variant(std::move(data)));
  const auto post = [handler = gCmdHandler, command, commandData] {
    handler->DoCommand(command, commandData, corva::KS_DoLast);
  };
  if (gLedgery == nullptr) {
    post();
    return;
  }
  gLedgery->Connection().AfterCommit(post);
}

std::string Category(std::string_view datasheet) { return ProjectModel().GetCategory(datasheet); }

// "1" exactly when the datasheet has a tag format and the tag is not typed in.
std::string TagLock(bool tagFormatSet, bool tagOverride) {
  return tagFormatSet && !tagOverride ? "1" : "0";
}

}  // namespace

void NotifyComponentAdded(std::string_view datasheet, std::string_view guid, std::string_view tag,
                          std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                          std::int32_t status) {
  Post(corva::KSCmd_KSComponentAdded, std::string(guid),
       {Category(datasheet), std::string(datasheet), std::string(guid), std::string(tag),
        std::string(multiLineTag), TagLock(tagFormatSet, tagOverride), std::to_string(status)});
}

void NotifyComponentDataChanged(std::string_view datasheet, std::string_view guid) {
  Post(corva::KSCmd_KSComponentDataChanged, std::string(guid),
       {std::string(datasheet), std::string(guid)});
}

void NotifyComponentDeleted(std::string_view datasheet, std::string_view guid, std::string_view tag,
                            std::int32_t status) {
  Post(corva::KSCmd_KSComponentDeleted, std::string(guid),
       {Category(datasheet), std::string(datasheet), std::string(guid), std::string(tag),
        std::to_string(status)});
}

void NotifyComponentStatus(std::string_view datasheet, std::string_view guid, std::string_view tag,
                           std::int32_t status) {
  Post(corva::KSCmd_KSComponentTagChanged, std::string(guid) + "Status",
       {Category(datasheet), std::string(datasheet), std::string(guid), std::string(tag), "-1", "-1",
        std::to_string(status)});
}

void NotifyComponentTagChanged(std::string_view datasheet, std::string_view guid,
                               std::string_view tag, std::string_view multiLineTag,
                               bool tagFormatSet, bool tagOverride, std::int32_t status) {
  Post(corva::KSCmd_KSComponentTagChanged, std::string(guid),
       {Category(datasheet), std::string(datasheet), std::string(guid), std::string(tag),
        std::string(multiLineTag), TagLock(tagFormatSet, tagOverride), std::to_string(status)});
}

}  // namespace ledgery
