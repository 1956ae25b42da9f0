/*
 * Writes, removes and reads the classes-root entries that tie a ProgID or class id to a server
 * library. Registration builds key paths from the class and library descriptions and puts them
 * into the shared Registry store. FindServer follows the paths the other way, from ProgID to class
 * id to library path and registration symbol. Writing carries on after a failure and folds the
 * results into one flag, so false can mean that some entries were written. Writers, removers and
 * lookup build the same paths separately and must change together.
 */
#include "ServerRegistration.h"

#include <cstdio>
#include <filesystem>

#include "Registry.h"

namespace winsys {
namespace {

constexpr Registry::Hive kRoot = Registry::Hive::ClassesRoot;

// "A.B" with version 3 gives "A.B.3"; with version 0 it stays "A.B".
std::string VersionedProgId(const ServerClass& info) {
  return info.version > 0 ? info.progId + "." + std::to_string(info.version) : info.progId;
}

// Makes a key and sets its default value; a missing `text` leaves the key empty.
bool WriteKey(Registry& registry, const std::string& path, std::optional<std::string_view> text) {
  if (!registry.CreateKey(kRoot, path)) return false;
  // A missing text and an empty one differ: the empty one still sets a default value.
  return !text || registry.SetString(kRoot, path, "", *text);
}

bool WriteProgId(Registry& registry, const std::string& progId, const ServerClass& info,
                 std::optional<std::string_view> curVer) {
  bool ok = WriteKey(registry, progId, info.description);
  // The write comes before "&& ok" so that an earlier failure does not skip it; the steps below
  // keep this order too.
  ok = WriteKey(registry, progId + "\\CLSID", info.classId) && ok;
  if (curVer) ok = WriteKey(registry, progId + "\\CurVer", *curVer) && ok;
  return ok;
}

bool WriteClass(Registry& registry, const ServerClass& info, std::string_view libraryPath,
                std::string_view registerSymbol) {
  const std::string versioned = VersionedProgId(info);
  const std::string key = "CLSID\\" + info.classId;
  bool ok = WriteKey(registry, key, info.description);
  // A class created only by its class id has no ProgID entries.
  if (!info.progId.empty()) {
    if (info.version > 0) ok = WriteProgId(registry, versioned, info, std::nullopt) && ok;
    // Only the version-independent ProgID gets a CurVer, naming the versioned one. With version 0
    // there is nothing to point to and the key is left out.
    ok = WriteProgId(registry, info.progId, info,
                     info.version > 0 ? std::optional<std::string_view>(versioned) : std::nullopt) &&
         ok;
    // With version 0 both names are the same, and this key and the next hold the plain ProgID.
    ok = WriteKey(registry, key + "\\ProgID", versioned) && ok;
    ok = WriteKey(registry, key + "\\VersionIndependentProgID", info.progId) && ok;
  }
  // The presence of this key is the whole entry; it gets no value.
  ok = WriteKey(registry, key + "\\Programmable", std::nullopt) && ok;
  const std::string server = key + "\\InprocServer32";
  // Creates the key and its default value first; the two named values after it are set on this
  // key.
  ok = WriteKey(registry, server, libraryPath) && ok;
  ok = registry.SetString(kRoot, server, "ThreadingModel", "Apartment") && ok;
  // FindServer needs this value beside the path; without it the class counts as not registered.
  ok = registry.SetString(kRoot, server, "RegisterSymbol", registerSymbol) && ok;
  if (!info.typeLibId.empty()) ok = WriteKey(registry, key + "\\TypeLib", info.typeLibId) && ok;
  return ok;
}

std::string TypeLibraryVersionKey(const TypeLibraryInfo& library) {
  return "TypeLib\\" + library.libId + "\\" + std::to_string(library.major) + "." +
         std::to_string(library.minor);
}

// Deletes a key; true when it is gone afterwards (also when it was never there).
bool RemoveKey(Registry& registry, const std::string& path) {
  registry.DeleteKey(kRoot, path);
  return !registry.KeyExists(kRoot, path);
}

std::optional<std::string> DefaultValue(Registry& registry, const std::string& path) {
  auto value = registry.QueryValue(kRoot, path, "");
  // A number or an empty text counts as missing, so callers need no check of their own before
  // using the result in a path.
  if (!value || value->type != kRegSz || value->text.empty()) return std::nullopt;
  return value->text;
}

}  // namespace

bool RegisterServer(std::span<const ServerClass> classes, std::string_view libraryPath,
                    std::string_view registerSymbol) {
  Registry& registry = Registry::Instance();
  bool ok = true;
  for (const ServerClass& info : classes)
    ok = WriteClass(registry, info, libraryPath, registerSymbol) && ok;
  return ok;
}

bool UnregisterServer(std::span<const ServerClass> classes) {
  Registry& registry = Registry::Instance();
  bool ok = true;
  for (const ServerClass& info : classes) {
    if (!info.progId.empty()) {
      // Works from the version given here; a ProgID key written under another version number is
      // not touched.
      if (info.version > 0) ok = RemoveKey(registry, VersionedProgId(info)) && ok;
      ok = RemoveKey(registry, info.progId) && ok;
    }
    ok = RemoveKey(registry, "CLSID\\" + info.classId) && ok;
  }
  return ok;
}

bool RegisterTypeLibrary(const TypeLibraryInfo& library, std::string_view libraryPath) {
  Registry& registry = Registry::Instance();
  const std::string key = TypeLibraryVersionKey(library);
  char lcid[16];
  // The language id is written in hex without leading zeros: 1033 gives "409" and 0 gives "0".
  std::snprintf(lcid, sizeof lcid, "%x", static_cast<unsigned>(library.lcid));
  // "/opt/app/libx.so" gives "/opt/app"; a bare file name gives an empty folder.
  const std::string folder = std::filesystem::path(libraryPath).parent_path().string();
  bool ok = WriteKey(registry, key, library.name);
  ok = WriteKey(registry, key + "\\" + lcid + "\\linux", libraryPath) && ok;
  ok = WriteKey(registry, key + "\\FLAGS", "0") && ok;
  ok = WriteKey(registry, key + "\\HELPDIR", folder) && ok;
  return ok;
}

bool UnregisterTypeLibrary(const TypeLibraryInfo& library) {
  Registry& registry = Registry::Instance();
  const bool ok = RemoveKey(registry, TypeLibraryVersionKey(library));
  const std::string libraryKey = "TypeLib\\" + library.libId;
  // The key above the versions goes only when it is empty: after 1.0 is removed, a remaining 1.1
  // keeps it in place. The result reports on the version key alone.
  if (registry.SubKeyNames(kRoot, libraryKey).empty() &&
      registry.ValueNames(kRoot, libraryKey).empty())
    registry.DeleteKey(kRoot, libraryKey);
  return ok;
}

std::optional<ole::LibraryEntry> FindServer(std::string_view name) {
  Registry& registry = Registry::Instance();
  std::string classId(name);
  // A leading "{" marks a class id, which is used as it stands; anything else is looked up as a
  // ProgID. The empty test comes first because front() needs a character.
  if (name.empty() || name.front() != '{') {
    auto id = DefaultValue(registry, std::string(name) + "\\CLSID");
    if (!id) {
      // Tried when the ProgID has no class id of its own: its CurVer names a versioned ProgID,
      // whose class id is used instead. Only one such step is followed.
      if (auto current = DefaultValue(registry, std::string(name) + "\\CurVer"))
        id = DefaultValue(registry, *current + "\\CLSID");
    }
    if (!id) return std::nullopt;
    classId = std::move(*id);
  }
  const std::string server = "CLSID\\" + classId + "\\InprocServer32";
  auto path = DefaultValue(registry, server);
  const auto symbol = registry.QueryValue(kRoot, server, "RegisterSymbol");
  // Both are required, since the library has to be loaded from the path and its classes registered
  // by calling the symbol.
  if (!path || !symbol || symbol->type != kRegSz || symbol->text.empty()) return std::nullopt;
  return ole::LibraryEntry{std::move(*path), symbol->text};
}

void InstallClassResolver() {
  // The store is read at each lookup and nothing is kept here, so classes registered after this
  // call are found as well.
  ole::ClassRegistry::Instance().SetResolver(
      [](std::string_view progIdOrClassId) { return FindServer(progIdOrClassId); });
}

}  // namespace winsys
