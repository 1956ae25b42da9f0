/*
 * Asks the class registry which classes a library provides, folds them into one entry per class,
 * and writes or removes those entries through RegisterServer, RegisterTypeLibrary and their
 * counterparts. Registering and unregistering build their lists in the same way, so removal finds
 * the keys that were written as long as the library reports the same classes. A class without an
 * id gets one computed from its ProgID, which must therefore come out the same each time.
 */
#include "SelfRegistration.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "Automation/Text.h"

namespace winsys {
namespace {

// Identifies a registered class: its class id, else its ProgID.
std::string ClassKey(const ole::ClassInfo& info) {
  // Upper-cased so that ids differing only in letter case meet in one entry. Without a class id,
  // "X.Y" and "X.Y.1" have different keys and stay two classes.
  return ole::UpperCase(info.classId.empty() ? info.progId : info.classId);
}

// "A.B.3" -> ("A.B", 3); a ProgID without a numeric last part -> (itself, 0).
std::pair<std::string, int> SplitVersion(const std::string& progId) {
  const std::size_t dot = progId.rfind('.');
  if (dot == std::string::npos || dot + 1 == progId.size()) return {progId, 0};
  int version = 0;
  for (std::size_t i = dot + 1; i < progId.size(); ++i) {
    // The limit is tested before the next digit is added: `version` is at most 100000 when
    // multiplied, so it ends no higher than 1000009 and the int cannot overflow.
    if (progId[i] < '0' || progId[i] > '9' || version > 100000) return {progId, 0};
    version = version * 10 + (progId[i] - '0');
  }
  return {progId.substr(0, dot), version};
}

// 64-bit FNV-1a of the upper-cased text, from a given start.
std::uint64_t Fnv(std::string_view text, std::uint64_t hash) {
  // Upper-casing gives "x.y" and "X.Y" the same hash. Changing this or the constants changes each
  // derived id, and entries already written would no longer match.
  for (const char c : ole::UpperCase(text)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace

std::string DerivedClassId(std::string_view progId) {
  const std::uint64_t high = Fnv(progId, 0xCBF29CE484222325ULL);
  // The second half starts from the first one's result, so the two differ although they hash the
  // same text.
  const std::uint64_t low = Fnv(progId, high ^ 0x9E3779B97F4A7C15ULL);
  char text[40];
  // `high` fills the first three groups and `low` the last two. That makes 38 characters with
  // braces and dashes, which fits the buffer with its NUL.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

std::vector<ServerClass> ServedClasses(const ole::LibraryEntry& library) {
  // One class may be registered under a versioned and a version-independent
  // ProgID ("X.Y.1" and "X.Y"): both name the same class.
  std::map<std::string, ServerClass> served;
  for (const ole::ClassInfo& info : ole::ClassRegistry::Instance().LibraryClasses(library)) {
    const std::string key = ClassKey(info);
    auto [it, added] = served.try_emplace(key);
    ServerClass& entry = it->second;
    // The first registration seen supplies the id and description; later ones can only add a type
    // library, a shorter ProgID or a higher version.
    if (added) {
      entry.classId = info.classId.empty() ? DerivedClassId(info.progId) : info.classId;
      entry.version = 0;  // no versioned ProgID until one is seen
      entry.description = info.description;
    }
    if (entry.typeLibId.empty()) entry.typeLibId = info.typeLibrary.libId;
    if (info.progId.empty()) continue;
    const auto [base, version] = SplitVersion(info.progId);
    // "X.Y.1" gives ("X.Y", 1) and "X.Y" gives ("X.Y", 0). In either order the entry ends with
    // "X.Y" and version 1.
    if (entry.progId.empty() || base.size() < entry.progId.size()) entry.progId = base;
    entry.version = std::max(entry.version, version);
  }
  std::vector<ServerClass> classes;
  // The result is in the order of the upper-cased keys, not the order of registration.
  for (auto& [key, entry] : served) classes.push_back(std::move(entry));
  return classes;
}

std::vector<TypeLibraryInfo> ServedTypeLibraries(const ole::LibraryEntry& library) {
  std::vector<TypeLibraryInfo> libraries;
  for (const ole::ClassInfo& info : ole::ClassRegistry::Instance().LibraryClasses(library)) {
    const ole::TypeLibraryRef& ref = info.typeLibrary;
    if (ref.libId.empty()) continue;
    // The version counts as well as the id, so 1.0 and 1.1 of one library are both kept.
    const bool seen = std::any_of(libraries.begin(), libraries.end(), [&](const TypeLibraryInfo& known) {
      return ole::EqualsNoCase(known.libId, ref.libId) && known.major == ref.major && known.minor == ref.minor;
    });
    if (!seen) libraries.push_back(TypeLibraryInfo{ref.libId, ref.name, ref.major, ref.minor, ref.lcid});
  }
  return libraries;
}

bool RegisterLibrary(const ole::LibraryEntry& library) {
  const std::vector<ServerClass> classes = ServedClasses(library);
  bool ok = RegisterServer(classes, library.libraryPath, library.registerSymbol);
  // The call stands to the left of "&& ok", so each type library is tried even after an earlier
  // failure.
  for (const TypeLibraryInfo& typeLibrary : ServedTypeLibraries(library))
    ok = RegisterTypeLibrary(typeLibrary, library.libraryPath) && ok;
  return ok;
}

bool UnregisterLibrary(const ole::LibraryEntry& library) {
  // The lists are asked for afresh, so the library must still be loadable when its entries are
  // removed.
  bool ok = UnregisterServer(ServedClasses(library));
  for (const TypeLibraryInfo& typeLibrary : ServedTypeLibraries(library))
    ok = UnregisterTypeLibrary(typeLibrary) && ok;
  return ok;
}

}  // namespace winsys
