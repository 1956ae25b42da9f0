// The calls the library makes late bound into the core, the project and the
// database. The helpers by member name look the member up on the object's
// dispatch interface and answer whether the call succeeded; the helpers by
// fixed dispatch id raise DispatchException when the callee reports an
// error, and hold nothing after the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

namespace panely {

// By member name.
[[nodiscard]] bool CallAddNotificationClient(const ole::DispatchPtr& commandHandler,
                                             const ole::DispatchPtr& notify, std::int32_t group);
[[nodiscard]] bool CallDoCommand(const ole::DispatchPtr& commandHandler, std::int32_t cmdNum,
                                 const ole::DispatchPtr& data, std::int32_t priority);
// The command data's DataVariant; nothing when it cannot be read.
std::optional<ole::Variant> GetDataVariant(const ole::DispatchPtr& data);
// The project's folder; nothing when it cannot be read.
std::optional<std::string> CallProjectPath(const ole::DispatchPtr& project);

// The explorer's lists, by member name: the answer as the callee gives it
// (an array of texts; the component list a two-dimensional one, filled by
// reference). False when the call failed, also when the callee raised.
[[nodiscard]] bool CallGetDrawingList(const ole::DispatchPtr& project, ole::Variant& answer);
[[nodiscard]] bool CallGetCategoryList(const ole::DispatchPtr& project, ole::Variant& answer);
[[nodiscard]] bool CallGetDSByCat(const ole::DispatchPtr& project, const std::string& category,
                                  ole::Variant& answer);
[[nodiscard]] bool CallKXLGetComponentList(const ole::DispatchPtr& database,
                                           const std::string& datasheet, ole::Variant& list);

// A field's value of one component, read by member name; nothing when the
// call fails or finds no record.
std::optional<std::string> CallGetFieldValue(const ole::DispatchPtr& database,
                                             const std::string& datasheet,
                                             const std::string& guid, const std::string& field);

// Reads the command data's DataVariant as a one-dimensional array of exactly
// `count` elements into the slots the caller prepared, each holding a value
// of the type it expects. An element of that type (16- or 32-bit integer,
// double, text, object) is copied into its slot; an element of another type
// makes the answer false while the others are still read. A value that
// cannot be read, is no such array or has another number of elements
// answers false at once, copying nothing.
[[nodiscard]] bool ReadCommandStrings(const ole::DispatchPtr& data, std::int32_t count,
                                      std::vector<ole::Variant>& values);

// By fixed dispatch id.
inline constexpr ole::DispId kDispIdProject = 0x60030002;      // CLedgery.Project, method
inline constexpr ole::DispId kDispIdProjectName = 0x68030005;  // cProject.ProjectName, get
inline constexpr ole::DispId kDispIdChangeDisplayUnits =
    0x68030000;                                                // cProject.ChangeDisplayUnits, get
inline constexpr ole::DispId kDispIdGetFullName = 0x6003000F;  // cProject.GetFullName, method

ole::DispatchPtr CallProject(const ole::DispatchPtr& database);
std::string CallProjectName(const ole::DispatchPtr& project);
bool CallChangeDisplayUnits(const ole::DispatchPtr& project);
// The full name of a document by its bare name, of any document type.
std::string CallGetFullName(const ole::DispatchPtr& project, const std::string& bareName);

}  // namespace panely
