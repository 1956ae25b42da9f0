// mDBGlobals: the component notices. Every part of the database library
// that adds, deletes, rewrites or retags a component row announces it
// through one of these procedures, which post the Public group's commands
// 48 to 51 to run last. Receivers in other libraries read the data arrays by
// position: every element is a text, numbers in decimal, flags "1" or "0",
// "-1" for a value not reported.
#pragma once

#include <cstdint>
#include <string_view>

namespace ledgery {

// 48: category, datasheet, GUID, tag, multi-line tag, tag-lock flag, status.
void NotifyComponentAdded(std::string_view datasheet, std::string_view guid, std::string_view tag,
                          std::string_view multiLineTag, bool tagFormatSet, bool tagOverride,
                          std::int32_t status);
// 49: datasheet, GUID.
void NotifyComponentDataChanged(std::string_view datasheet, std::string_view guid);
// 50: category, datasheet, GUID, tag, status.
void NotifyComponentDeleted(std::string_view datasheet, std::string_view guid, std::string_view tag,
                            std::int32_t status);
// 51, status form (comparison id GUID + "Status"): category, datasheet,
// GUID, tag, "-1", "-1", status.
void NotifyComponentStatus(std::string_view datasheet, std::string_view guid, std::string_view tag,
                           std::int32_t status);
// 51, tag form: category, datasheet, GUID, tag, multi-line tag, tag-lock flag, status.
void NotifyComponentTagChanged(std::string_view datasheet, std::string_view guid,
                               std::string_view tag, std::string_view multiLineTag,
                               bool tagFormatSet, bool tagOverride, std::int32_t status);

}  // namespace ledgery
