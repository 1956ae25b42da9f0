// Self-registration of an in-process server library: the library is loaded,
// its registration function is called, and the classes it made known to the
// class registry get the registration entries (ServerRegistration.h) that
// let any later process find the library by ProgID or class id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "ServerRegistration.h"

namespace winsys {

// The classes a library serves, as its registration function registers
// them: one entry per class, its version taken from a versioned ProgID
// ("X.Y.1" beside "X.Y"). A class registered without a class id gets the
// one DerivedClassId gives its ProgID. Raises 429 when the library cannot be
// loaded or has no such function.
std::vector<ServerClass> ServedClasses(const ole::LibraryEntry& library);

// The type libraries the library's classes name, each once, in the order
// the classes name them.
std::vector<TypeLibraryInfo> ServedTypeLibraries(const ole::LibraryEntry& library);

// Writes (or removes) the entries of every class the library serves and the
// registration of the type libraries they name.
[[nodiscard]] bool RegisterLibrary(const ole::LibraryEntry& library);
bool UnregisterLibrary(const ole::LibraryEntry& library);

// A braced class id made from a ProgID alone: the same on every machine and
// in every build, so entries written once stay valid.
std::string DerivedClassId(std::string_view progId);

}  // namespace winsys
