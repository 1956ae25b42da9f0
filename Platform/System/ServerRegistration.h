// Registration entries of in-process servers, written under the classes root
// of the registry store the way self-registration writes them, and the class
// resolver that reads them back so that ole::CreateObject finds a class whose
// library is not loaded yet.
//
// Per class:
//   <ProgID>.<version>                 @ = description, CLSID\@ = class id
//   <ProgID>                           @ = description, CLSID\@ = class id,
//                                      CurVer\@ = <ProgID>.<version>
//   CLSID\<class id>                   @ = description, ProgID\@, VersionIndependentProgID\@,
//                                      Programmable (empty), TypeLib\@ = library id,
//                                      InprocServer32\@ = library path,
//                                      InprocServer32\ThreadingModel = "Apartment",
//                                      InprocServer32\RegisterSymbol = registration function
// Per type library:
//   TypeLib\<library id>\<major>.<minor>  @ = name, <lcid hex>\linux\@ = library path,
//                                         FLAGS\@ = "0", HELPDIR\@ = library folder
//
// The registration function is `extern "C" void symbol(ole::ClassRegistry&)`;
// loading the library and calling it registers the library's classes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Automation/ClassRegistry.h"

namespace winsys {

struct ServerClass {
  std::string classId;      // braced class id
  std::string progId;       // version-independent ProgID, "Panely.ProcessMenu"; empty: by class id only
  int version = 1;          // versioned ProgID = progId + "." + version; 0: no versioned ProgID
  std::string description;  // shown in the entries
  std::string typeLibId;    // braced id of the class's type library; may be empty
};

struct TypeLibraryInfo {
  std::string libId;  // braced library id
  std::string name;   // "TavloKS6UI"
  int major = 1;
  int minor = 0;
  int lcid = 0;  // 0: language neutral
};

// Writes the entries of every class; false when the classes root cannot take them.
[[nodiscard]] bool RegisterServer(std::span<const ServerClass> classes,
                                  std::string_view libraryPath, std::string_view registerSymbol);
// Removes the ProgID and class keys of every class (true when none is left);
// the classes root and the "CLSID" key holding other classes stay.
bool UnregisterServer(std::span<const ServerClass> classes);

[[nodiscard]] bool RegisterTypeLibrary(const TypeLibraryInfo& library,
                                       std::string_view libraryPath);
bool UnregisterTypeLibrary(const TypeLibraryInfo& library);

// The library entry registered for a ProgID (versioned or not, letter case
// ignored) or a braced class id; nothing when the entries are missing.
std::optional<ole::LibraryEntry> FindServer(std::string_view progIdOrClassId);

// Makes the process's class registry resolve unknown classes through FindServer.
void InstallClassResolver();

}  // namespace winsys
