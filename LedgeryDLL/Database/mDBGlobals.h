// mDBGlobals: the component notices. Every part of the database library
// that adds, deletes, rewrites or retags a component row announces it
// through one of these procedures, which post the Public group's commands
// 48 to 51 to run last, each with its corva::ComponentNotice as data,
// through the command handler of the library's context.
#pragma once

#include <cstdint>
#include <string_view>

namespace ledgery {

class LedgeryContext;

// 48, the full notice.
void NotifyComponentAdded(const LedgeryContext& context, std::string_view datasheet,
                          std::string_view guid, std::string_view tag,
                          std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                          std::int32_t status);
// 49, the data-changed notice (datasheet, GUID).
void NotifyComponentDataChanged(const LedgeryContext& context, std::string_view datasheet,
                                std::string_view guid);
// 50, the brief notice.
void NotifyComponentDeleted(const LedgeryContext& context, std::string_view datasheet,
                            std::string_view guid, std::string_view tag, std::int32_t status);
// 51, status form (comparison id GUID + "Status"): the full notice with
// neither multi-line tag nor tag-lock flag reported.
void NotifyComponentStatus(const LedgeryContext& context, std::string_view datasheet,
                           std::string_view guid, std::string_view tag, std::int32_t status);
// 51, tag form: the full notice.
void NotifyComponentTagChanged(const LedgeryContext& context, std::string_view datasheet,
                               std::string_view guid, std::string_view tag,
                               std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                               std::int32_t status);

}  // namespace ledgery
