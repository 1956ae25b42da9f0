/*
 * Finds classes by name, loads the libraries that provide them and makes their objects.
 * CreateObject looks in classes_ first; on a miss it asks the resolver for a library, has
 * LoadLibrary run that library's registration function, which calls back into Register, and then
 * looks again. While that function runs, registering_ points at the list that LibraryClasses later
 * returns. Running objects are kept in a separate table that shares only the alias lookup with the
 * classes.
 */
#include "ClassRegistry.h"

#include <dlfcn.h>

namespace ole {

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::Register(ClassInfo info) {
  // Set only while LoadLibrary runs a registration function; classes registered at other times
  // belong to no library's list.
  if (registering_ != nullptr) registering_->push_back(info);
  if (!info.progId.empty()) classes_[info.progId] = info;
  if (!info.classId.empty()) classes_[info.classId] = info;
}

void ClassRegistry::Unregister(std::string_view name) {
  const auto it = classes_.find(name);
  if (it == classes_.end()) return;
  // A copy is needed: the first erase may destroy the entry that the iterator refers to, and the
  // second name is still to be read.
  const ClassInfo info = it->second;
  if (!info.progId.empty()) classes_.erase(info.progId);
  if (!info.classId.empty()) classes_.erase(info.classId);
}

void ClassRegistry::SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }

// The pointer leads into the map. It survives other insertions but not the removal of its entry.
const ClassInfo* ClassRegistry::Lookup(std::string_view name) const {
  const auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

void ClassRegistry::LoadLibrary(const LibraryEntry& entry) {
  const std::string source = "ClassRegistry::LoadLibrary";
  // Each registration function runs once; a library may carry several.
  const std::string loadedKey = entry.libraryPath + '\n' + entry.registerSymbol;
  if (loaded_.count(loadedKey)) return;
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_GLOBAL
  // offers the library's symbols to libraries loaded after it.
  void* handle = dlopen(entry.libraryPath.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    Raise(rt::kCantCreateObject, source,
          "Cannot load " + entry.libraryPath + ": " + (why != nullptr ? why : "unknown error"));
  }
  using RegisterFn = void (*)(ClassRegistry&);
  auto fn = reinterpret_cast<RegisterFn>(dlsym(handle, entry.registerSymbol.c_str()));
  if (fn == nullptr) {
    dlclose(handle);
    Raise(rt::kCantCreateObject, source,
          entry.libraryPath + " has no registration function " + entry.registerSymbol);
  }
  // Libraries stay loaded until the process ends: objects they made may live anywhere.
  loaded_.emplace(loadedKey, handle);
  std::vector<ClassInfo>& served = served_[loadedKey];
  registering_ = &served;
  try {
    fn(*this);
  } catch (...) {
    // Cleared on failure as well, or later registrations would be added to this library's list.
    registering_ = nullptr;
    throw;
  }
  registering_ = nullptr;
}

std::vector<ClassInfo> ClassRegistry::LibraryClasses(const LibraryEntry& entry) {
  LoadLibrary(entry);
  return served_[entry.libraryPath + '\n' + entry.registerSymbol];
}

// May answer true without loading anything: an entry from the resolver is enough, so creation can
// still fail afterwards.
bool ClassRegistry::IsRegistered(std::string_view name) {
  if (Lookup(name) != nullptr) return true;
  return resolver_ && resolver_(name).has_value();
}

std::optional<std::string> ClassRegistry::ClassIdOf(std::string_view progId) const {
  const ClassInfo* info = Lookup(progId);
  if (info == nullptr || info->classId.empty()) return std::nullopt;
  return info->classId;
}

DispatchPtr ClassRegistry::CreateObject(std::string_view name) {
  const ClassInfo* info = Lookup(name);
  if (info == nullptr && resolver_) {
    if (auto entry = resolver_(name)) {
      LoadLibrary(*entry);
      // The library may not have registered this very name; info then stays null and the error
      // below is raised.
      info = Lookup(name);
    }
  }
  if (info == nullptr || !info->factory)
    Raise(rt::kCantCreateObject, "CreateObject",
          std::string(StandardDescription(rt::kCantCreateObject)) + ": " + std::string(name));
  DispatchPtr object = info->factory();
  if (!object) Raise(rt::kCantCreateObject, "CreateObject", std::string(name));
  return object;
}

void ClassRegistry::RegisterActiveObject(std::string_view name, DispatchPtr object, Hold hold) {
  Running& entry = running_[std::string(name)];
  entry.object = object;
  // The weak reference was set above, before the pointer is moved from here. A weak entry stores
  // null, which also releases an object held strongly under this name before.
  entry.strong = hold == Hold::kStrong ? std::move(object) : nullptr;
}

void ClassRegistry::RevokeActiveObject(std::string_view name) {
  // The object may have been entered under either name of its class, so the entries of both are
  // removed.
  for (const std::string& alias : Aliases(name)) {
    const auto it = running_.find(alias);
    if (it != running_.end()) running_.erase(it);
  }
}

DispatchPtr ClassRegistry::GetActiveObject(std::string_view name) const {
  for (const std::string& alias : Aliases(name)) {
    const auto it = running_.find(alias);
    // The first name with an entry decides: if its object is gone, the answer is null and the
    // remaining names are not tried.
    if (it != running_.end()) return it->second.object.lock();
  }
  return {};
}

std::vector<std::string> ClassRegistry::Aliases(std::string_view name) const {
  // A registered class is known by its ProgID and by its class id alike.
  std::vector<std::string> names{std::string(name)};
  if (const ClassInfo* info = Lookup(name)) {
    for (const std::string* other : {&info->progId, &info->classId})
      if (!other->empty() && !EqualsNoCase(*other, name)) names.push_back(*other);
  }
  return names;
}

DispatchPtr CreateObject(std::string_view progIdOrClassId) {
  return ClassRegistry::Instance().CreateObject(progIdOrClassId);
}

}  // namespace ole
