// The class registry: ProgID <-> class id <-> factory, one per process.
// Libraries register their public classes when they are loaded. A ProgID or
// class id whose library is not loaded yet is resolved through a lookup that
// the system layer installs (it reads the registration entries that
// self-registration wrote: library file and registration symbol); the
// library is then loaded with dlopen and its registration function called.
//
// The registry also keeps the running-object table, where the host puts its
// application object.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch.h"
#include "Text.h"

namespace ole {

using Factory = std::function<DispatchPtr()>;

// The type library that describes a class, as its library's registration
// function gives it; self-registration writes its entries with the class's.
struct TypeLibraryRef {
  std::string libId;  // braced library id; empty: the class has no type library
  std::string name;   // "TavloKS6UI"
  int major = 1;
  int minor = 0;
  int lcid = 0;  // 0: language neutral
  bool operator==(const TypeLibraryRef&) const = default;
};

struct ClassInfo {
  std::string progId;       // "TavloKS6System.CCorva"; may be empty
  std::string classId;      // braced GUID text; may be empty
  std::string description;  // shown in registration entries
  Factory factory;
  TypeLibraryRef typeLibrary{};  // none unless given
};

// Where a library that is not loaded yet can be found.
struct LibraryEntry {
  std::string libraryPath;     // file to dlopen
  std::string registerSymbol;  // extern "C" void symbol(ole::ClassRegistry&)
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // Registers a class; a second registration of the same ProgID or class id replaces it.
  void Register(ClassInfo info);
  void Unregister(std::string_view progIdOrClassId);

  // Installs the lookup used for classes that are not registered in-process.
  using Resolver = std::function<std::optional<LibraryEntry>(std::string_view progIdOrClassId)>;
  void SetResolver(Resolver resolver);

  // Creates an instance by ProgID (case ignored) or by braced class id.
  // Raises 429 "ActiveX component can't create object" when unknown.
  DispatchPtr CreateObject(std::string_view progIdOrClassId);
  bool IsRegistered(std::string_view progIdOrClassId);
  std::optional<std::string> ClassIdOf(std::string_view progId) const;

  // Loads a library and calls its registration function; raises 429 on failure.
  void LoadLibrary(const LibraryEntry& entry);
  // The classes a library's registration function registered, in its order
  // (loading it first when it is not loaded): what self-registration writes
  // entries for.
  std::vector<ClassInfo> LibraryClasses(const LibraryEntry& entry);

  // Running objects, by ProgID or class id (case ignored); an object put
  // there under one name of a registered class is found by the other too.
  // The table keeps an object alive (strong) or only finds it while its
  // owners keep it alive (weak): a weak entry answers Nothing once it is gone.
  enum class Hold { kStrong, kWeak };
  void RegisterActiveObject(std::string_view name, DispatchPtr object, Hold hold = Hold::kStrong);
  void RevokeActiveObject(std::string_view name);
  DispatchPtr GetActiveObject(std::string_view name) const;  // Nothing when absent

 private:
  ClassRegistry() = default;
  const ClassInfo* Lookup(std::string_view name) const;
  // The name, then the other names of its class.
  std::vector<std::string> Aliases(std::string_view name) const;

  std::map<std::string, ClassInfo, NoCaseLess> classes_;  // by ProgID and by class id
  struct Running {
    DispatchPtr strong;               // none for a weak entry
    std::weak_ptr<IDispatch> object;  // the object, strong or weak
  };
  std::map<std::string, Running, NoCaseLess> running_;
  std::map<std::string, void*> loaded_;  // library path and symbol -> handle, kept until exit
  std::map<std::string, std::vector<ClassInfo>> served_;  // library path and symbol -> its classes
  std::vector<ClassInfo>* registering_ = nullptr;  // the classes of the library being loaded
  Resolver resolver_;
};

// CreateObject(progid): the creation call every library uses.
DispatchPtr CreateObject(std::string_view progIdOrClassId);

}  // namespace ole
