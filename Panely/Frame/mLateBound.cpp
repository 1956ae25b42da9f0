/*
 * Calls project, database and command objects through their dispatch interfaces, in two styles.
 * The functions that go through CallByName, and the two that fill arguments by reference, look the
 * member up by name and answer false or nullopt when it is missing or fails. Those that go through
 * CallById use fixed ids and let the failure out as a DispatchException, so their callers need a
 * handler. ReadCommandStrings builds on GetDataVariant to unpack an array carried by command data.
 */
#include "Panely/Frame/mLateBound.h"

#include "Automation/SafeArray.h"
#include "Panely/Frame/oleexception.h"

namespace panely {
namespace {

constexpr std::int32_t kAnyDocumentType = -1;

// A call by member name: false when the object lacks the member or the call fails.
bool CallByName(const ole::DispatchPtr& object, std::string_view name, std::uint16_t kind,
                std::vector<ole::Variant> args, ole::Variant* result = nullptr) {
  if (!object) return false;
  try {
    const ole::DispId id = object->GetIDsOfNames(name);
    if (id == ole::kDispIdUnknown) return false;
    // args is this function's own copy, so anything the callee writes into an argument is lost.
    // Members that answer through an argument are therefore invoked directly, as in
    // CallKXLGetComponentList and CallGetFieldValue.
    ole::Variant answer = object->Invoke(id, kind, args);
    // Written on success alone; after a failure the caller's value is as it was.
    if (result) *result = std::move(answer);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A call by dispatch id; the callee's error becomes a dispatch exception.
ole::Variant CallById(const ole::DispatchPtr& object, ole::DispId id, std::uint16_t kind,
                      std::vector<ole::Variant> args = {}) {
  // A missing object is raised as the same type as a failing callee, so callers handle both in one
  // place.
  if (!object)
    throw DispatchException(ole::rt::kObjectNotSet, "mLateBound::CallById",
                            "The object is not set.");
  try {
    return object->Invoke(id, kind, args);
  } catch (const ole::AutomationError& e) {
    throw DispatchException(e);
  }
}

// The element types ReadCommandStrings copies.
bool Copyable(ole::VarType type) {
  switch (type) {
    case ole::vtInteger:
    case ole::vtLong:
    case ole::vtDouble:
    case ole::vtString:
    case ole::vtObject:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CallAddNotificationClient(const ole::DispatchPtr& commandHandler,
                               const ole::DispatchPtr& notify, std::int32_t group) {
  return CallByName(commandHandler, "AddNotificationClient", ole::kMethod,
                    {ole::Variant(notify), ole::Variant(group)});
}

bool CallDoCommand(const ole::DispatchPtr& commandHandler, std::int32_t cmdNum,
                   const ole::DispatchPtr& data, std::int32_t priority) {
  return CallByName(commandHandler, "DoCommand", ole::kMethod,
                    {ole::Variant(cmdNum), ole::Variant(data), ole::Variant(priority)});
}

bool CallGetDrawingList(const ole::DispatchPtr& project, ole::Variant& answer) {
  return CallByName(project, "GetDrawingList", ole::kMethod, {}, &answer);
}

bool CallGetCategoryList(const ole::DispatchPtr& project, ole::Variant& answer) {
  return CallByName(project, "GetCategoryList", ole::kMethod, {}, &answer);
}

bool CallGetDSByCat(const ole::DispatchPtr& project, const std::string& category,
                    ole::Variant& answer) {
  return CallByName(project, "GetDSByCat", ole::kMethod, {ole::Variant(category)}, &answer);
}

bool CallKXLGetComponentList(const ole::DispatchPtr& database, const std::string& datasheet,
                             ole::Variant& list) {
  if (!database) return false;
  try {
    const ole::DispId id = database->GetIDsOfNames("KXLGetComponentList");
    if (id == ole::kDispIdUnknown) return false;
    // The array goes by reference: the callee fills the argument itself.
    std::vector<ole::Variant> args{ole::Variant(datasheet), std::move(list)};
    database->Invoke(id, ole::kMethod, args);
    // The array was moved into the arguments, so it comes back only after a call that did not
    // throw. After a throw the caller cannot rely on what list holds.
    list = std::move(args[1]);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> CallGetFieldValue(const ole::DispatchPtr& database,
                                             const std::string& datasheet,
                                             const std::string& guid, const std::string& field) {
  if (!database) return std::nullopt;
  try {
    const ole::DispId id = database->GetIDsOfNames("GetFieldValue");
    if (id == ole::kDispIdUnknown) return std::nullopt;
    // The value comes back in the fourth argument, by reference.
    std::vector<ole::Variant> args{ole::Variant(datasheet), ole::Variant(guid),
                                   ole::Variant(field), ole::Variant(std::string())};
    // The member answers twice: a truth value, and the text in args[3]. A false value gives
    // nullopt, so an empty text still counts as an answer.
    if (!database->Invoke(id, ole::kMethod, args).ToBool()) return std::nullopt;
    return args[3].ToText();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ole::Variant> GetDataVariant(const ole::DispatchPtr& data) {
  ole::Variant value;
  if (!CallByName(data, "DataVariant", ole::kPropertyGet, {}, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> CallProjectPath(const ole::DispatchPtr& project) {
  ole::Variant value;
  if (!CallByName(project, "ProjectPath", ole::kPropertyGet, {}, &value)) return std::nullopt;
  // The property may answer something that is no string; CallByName's own catch is over by now, so
  // the conversion needs another.
  try {
    return value.ToString();
  } catch (const ole::AutomationError&) {
    return std::nullopt;
  }
}

bool ReadCommandStrings(const ole::DispatchPtr& data, std::int32_t count,
                        std::vector<ole::Variant>& values) {
  const std::optional<ole::Variant> value = GetDataVariant(data);
  if (!value || !value->IsArray()) return false;
  const ole::SafeArray& array = value->Array();
  // The array must be one-dimensional, and its length, count and the size of values must agree, or
  // no slot is touched.
  if (array.Dimensions() != 1 || array.Count() != count ||
      static_cast<std::int32_t>(values.size()) != count)
    return false;
  bool all = true;
  for (std::int32_t k = 0; k < count; ++k) {
    // Indexes start at the array's own lower bound: with a bound of 1 and a count of 3, elements 1
    // to 3 fill slots 0 to 2.
    const ole::Variant& element = array.At(array.LBound() + k);
    ole::Variant& slot = values[static_cast<std::size_t>(k)];
    // The caller presets each slot with a value of the type it expects. An element of another type
    // leaves its slot as preset and makes the answer false, but the matching elements are still
    // copied.
    if (element.Type() == slot.Type() && Copyable(element.Type()))
      slot = element;  // a copy: the text is the slot's own
    else
      all = false;
  }
  return all;
}

ole::DispatchPtr CallProject(const ole::DispatchPtr& database) {
  const ole::Variant project = CallById(database, kDispIdProject, ole::kMethod);
  try {
    return project.ToObject();
  } catch (const ole::AutomationError& e) {
    // Keeps the number and source of the conversion error, so a wrong answer looks to handlers
    // like a failed late-bound call.
    throw DispatchException(e, "The database answered no project.");
  }
}

std::string CallProjectName(const ole::DispatchPtr& project) {
  return CallById(project, kDispIdProjectName, ole::kPropertyGet).ToText();
}

bool CallChangeDisplayUnits(const ole::DispatchPtr& project) {
  return CallById(project, kDispIdChangeDisplayUnits, ole::kPropertyGet).ToBool();
}

std::string CallGetFullName(const ole::DispatchPtr& project, const std::string& bareName) {
  return CallById(project, kDispIdGetFullName, ole::kMethod,
                  {ole::Variant(bareName), ole::Variant(kAnyDocumentType)})
      .ToText();
}

}  // namespace panely
