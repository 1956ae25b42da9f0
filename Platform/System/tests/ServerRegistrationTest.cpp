/*
 * Covers the writing, removing and looking up of server entries from descriptions given in code,
 * and the creation of objects through them. RegisterServer writes ProgID and class keys for each
 * ServerClass, UnregisterServer removes them, and FindServer follows them back to a library path
 * and symbol. The last tests install the class resolver, which lets CreateObject use these
 * entries. Most paths name no real library, because registering and finding work on the entries
 * alone.
 */
#include <gtest/gtest.h>

#include "Automation/AutomationError.h"
#include "System/Registry.h"
#include "System/ServerRegistration.h"
#include "System/TestHome.h"

namespace {

using winsys::Registry;
constexpr auto kClasses = Registry::Hive::ClassesRoot;

// The fields are class id, ProgID without version, version, description and type library id. kMenu
// and kExplorer share a type library but have class ids of their own, so one can be removed while
// the other stays.
const winsys::ServerClass kMenu{"{0F83A3DF-F64A-11D2-AE9D-00C04F8A0CD5}", "Panely.ProcessMenu", 1,
                                "ProcessMenu Class", "{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}"};
const winsys::ServerClass kExplorer{"{3C1329D4-F64A-11D2-AE9D-00C04F8A0CD5}",
                                    "Panely.ProcessExplorer", 1, "ProcessExplorer Class",
                                    "{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}"};
// Describes a class that the test library really serves, so an object can be made from it.
const winsys::ServerClass kEcho{"{6B1F7A2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B}", "KesmarTest.Echo", 1,
                                "Echo test class", ""};

// Reads the unnamed default value of a key. "<missing>" tells a value that is absent from one that
// is there but empty.
std::string Default(std::string_view path) {
  return Registry::Instance().ReadString(kClasses, path, "", "<missing>");
}

// Each test starts from a home of its own, so entries written by one are not found by another.
class Registration : public testing::Test {
 protected:
  winsys::TestHome home;
};

TEST_F(Registration, WritesProgIdsAndClassKey) {
  const winsys::ServerClass classes[] = {kMenu};
  ASSERT_TRUE(winsys::RegisterServer(classes, "/opt/kesmar/libPanely.so", "PanelyRegister"));
  const std::string clsid = "CLSID\\" + kMenu.classId;
  // Each row is a key path, a value name and the expected text; an empty name means the default
  // value. The ProgID with the version and the one without both lead to the class id, and the
  // class key leads back to both.
  const struct {
    std::string path;
    std::string value;
    std::string expected;
  } entries[] = {
      {"Panely.ProcessMenu.1", "", "ProcessMenu Class"},
      {"Panely.ProcessMenu.1\\CLSID", "", kMenu.classId},
      {"Panely.ProcessMenu", "", "ProcessMenu Class"},
      {"Panely.ProcessMenu\\CLSID", "", kMenu.classId},
      {"Panely.ProcessMenu\\CurVer", "", "Panely.ProcessMenu.1"},
      {clsid, "", "ProcessMenu Class"},
      {clsid + "\\ProgID", "", "Panely.ProcessMenu.1"},
      {clsid + "\\VersionIndependentProgID", "", "Panely.ProcessMenu"},
      {clsid + "\\InprocServer32", "", "/opt/kesmar/libPanely.so"},
      {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {clsid + "\\InprocServer32", "RegisterSymbol", "PanelyRegister"},
      {clsid + "\\TypeLib", "", kMenu.typeLibId},
  };
  for (const auto& e : entries)
    EXPECT_EQ(Registry::Instance().ReadString(kClasses, e.path, e.value, "<missing>"), e.expected)
        << e.path << " " << e.value;
  EXPECT_TRUE(Registry::Instance().KeyExists(kClasses, clsid + "\\Programmable"));
  // This key counts by being there; it holds no values.
  EXPECT_TRUE(Registry::Instance().ValueNames(kClasses, clsid + "\\Programmable").empty());
}

TEST_F(Registration, ClassWithoutVersionHasOneProgId) {
  // Version 0 stands for a class without a version: no numbered ProgID and no CurVer are written,
  // and the class key names the plain ProgID.
  const winsys::ServerClass corva{"{11111111-2222-3333-4444-555555555555}", "TavloKS6System.CCorva",
                                  0, "CCorva", ""};
  // Pointer and count form a span over the one object, which saves building an array.
  ASSERT_TRUE(winsys::RegisterServer({&corva, 1}, "/lib/libCorva.so", "CorvaRegister"));
  EXPECT_EQ(Default("TavloKS6System.CCorva\\CLSID"), corva.classId);
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "TavloKS6System.CCorva\\CurVer"));
  EXPECT_EQ(Default("CLSID\\" + corva.classId + "\\ProgID"), "TavloKS6System.CCorva");
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "CLSID\\" + corva.classId + "\\TypeLib"));
}

TEST_F(Registration, UnregisterRemovesTheClassAndKeepsTheRest) {
  const winsys::ServerClass both[] = {kMenu, kExplorer};
  ASSERT_TRUE(winsys::RegisterServer(both, "/lib/libPanely.so", "PanelyRegister"));
  EXPECT_TRUE(winsys::UnregisterServer({&kMenu, 1}));
  Registry& registry = Registry::Instance();
  for (const std::string& path : std::vector<std::string>{
           "Panely.ProcessMenu.1", "Panely.ProcessMenu", "CLSID\\" + kMenu.classId})
    EXPECT_FALSE(registry.KeyExists(kClasses, path)) << path;
  EXPECT_EQ(Default("Panely.ProcessExplorer\\CLSID"), kExplorer.classId);
  // Removing one class leaves the shared CLSID key with the other class below it.
  EXPECT_EQ(registry.SubKeyNames(kClasses, "CLSID"), std::vector<std::string>{kExplorer.classId});
  // Unregistering twice finds nothing left to remove and says so.
  EXPECT_TRUE(winsys::UnregisterServer({&kMenu, 1}));
  EXPECT_TRUE(winsys::UnregisterServer({&kExplorer, 1}));
  // CLSID stays even when its last class is gone, as it belongs to no single server.
  EXPECT_TRUE(registry.KeyExists(kClasses, "CLSID"));
  EXPECT_TRUE(registry.SubKeyNames(kClasses, "CLSID").empty());
}

TEST_F(Registration, TypeLibraryIsRegisteredAndRemoved) {
  // Major version 1 and minor version 0 make the key "1.0". The language 1033 is written in hex, 4
  // * 256 + 9, hence the "409" below.
  const winsys::TypeLibraryInfo library{"{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}", "TavloKS6UI", 1,
                                        0, 1033};
  ASSERT_TRUE(winsys::RegisterTypeLibrary(library, "/opt/kesmar/libPanely.so"));
  const std::string key = "TypeLib\\" + library.libId + "\\1.0";
  EXPECT_EQ(Default(key), "TavloKS6UI");
  EXPECT_EQ(Default(key + "\\409\\linux"), "/opt/kesmar/libPanely.so");
  // Derived from the library path by dropping the file name.
  EXPECT_EQ(Default(key + "\\HELPDIR"), "/opt/kesmar");
  EXPECT_TRUE(winsys::UnregisterTypeLibrary(library));
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "TypeLib\\" + library.libId));
  // Just the library's own key is removed; the common key above it stays.
  EXPECT_TRUE(Registry::Instance().KeyExists(kClasses, "TypeLib"));
}

TEST_F(Registration, FindServerByEitherProgIdOrClassId) {
  const winsys::ServerClass classes[] = {kMenu};
  ASSERT_TRUE(winsys::RegisterServer(classes, "/lib/libPanely.so", "PanelyRegister"));
  // Three ways to the same entry: the plain ProgID, the versioned one in other letter case, and
  // the class id.
  for (const std::string& name :
       std::vector<std::string>{"Panely.ProcessMenu", "panely.processmenu.1", kMenu.classId}) {
    const auto entry = winsys::FindServer(name);
    ASSERT_TRUE(entry) << name;
    EXPECT_EQ(entry->libraryPath, "/lib/libPanely.so");
    EXPECT_EQ(entry->registerSymbol, "PanelyRegister");
  }
  // A name that leads nowhere gives an empty result and raises nothing.
  EXPECT_FALSE(winsys::FindServer("Panely.Nothing"));
  EXPECT_FALSE(winsys::FindServer("{00000000-0000-0000-0000-000000000000}"));
  EXPECT_FALSE(winsys::FindServer(""));
}

TEST_F(Registration, ProgIdWithOnlyCurVerIsFollowed) {
  Registry& registry = Registry::Instance();
  const winsys::ServerClass classes[] = {kMenu};
  ASSERT_TRUE(winsys::RegisterServer(classes, "/lib/libPanely.so", "PanelyRegister"));
  // Cuts the direct way from the plain ProgID to the class id. CurVer remains and names
  // "Panely.ProcessMenu.1", whose own CLSID key completes the path.
  ASSERT_TRUE(registry.DeleteKey(kClasses, "Panely.ProcessMenu\\CLSID"));
  EXPECT_TRUE(winsys::FindServer("Panely.ProcessMenu"));
}

TEST_F(Registration, EntryWithoutRegisterSymbolIsNotUsed) {
  const winsys::ServerClass classes[] = {kMenu};
  ASSERT_TRUE(winsys::RegisterServer(classes, "/lib/libPanely.so", "PanelyRegister"));
  // The library path is still there, but without the symbol there is nothing to call in the
  // library, so the entry counts as not found.
  ASSERT_TRUE(Registry::Instance().DeleteValue(
      kClasses, "CLSID\\" + kMenu.classId + "\\InprocServer32", "RegisterSymbol"));
  EXPECT_FALSE(winsys::FindServer("Panely.ProcessMenu"));
}

TEST_F(Registration, CreateObjectLoadsALibraryThroughItsEntries) {
  // Connects the class registry with the entries; it has to be in place before CreateObject is
  // asked for a class known through the store alone.
  winsys::InstallClassResolver();
  ole::ClassRegistry& classes = ole::ClassRegistry::Instance();
  // Installing the resolver makes no class known by itself; the entries do, as the same question
  // after RegisterServer shows.
  EXPECT_FALSE(classes.IsRegistered("KesmarTest.Echo"));
  ASSERT_TRUE(winsys::RegisterServer({&kEcho, 1}, KESMAR_TEST_SERVER, "KesmarTestServerRegister"));
  EXPECT_TRUE(classes.IsRegistered("KesmarTest.Echo"));

  const ole::DispatchPtr echo = ole::CreateObject("kesmartest.echo");
  ASSERT_TRUE(echo);
  // The call has to reach code in the loaded library and bring its argument back, so more than the
  // lookup is proved here.
  EXPECT_EQ(ole::CallMethod(echo, "Echo", {ole::Variant("hello")}).ToString(), "hello");
  EXPECT_TRUE(ole::CreateObject(kEcho.classId));
}

TEST_F(Registration, EntryPointingAtAMissingLibraryRaises429) {
  winsys::InstallClassResolver();
  const winsys::ServerClass ghost{"{22222222-2222-2222-2222-222222222222}", "KesmarTest.Ghost", 1,
                                  "Ghost", ""};
  // Succeeds although the path does not exist, because registering writes entries without loading
  // the library. The error comes later, on creation.
  ASSERT_TRUE(winsys::RegisterServer({&ghost, 1}, "/nonexistent/libghost.so", "Register"));
  try {
    ole::CreateObject("KesmarTest.Ghost");
    // Reached just when nothing was raised.
    FAIL() << "created an object from a library that is not there";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), ole::rt::kCantCreateObject);
  }
}

TEST_F(Registration, UnknownProgIdRaises429) {
  winsys::InstallClassResolver();
  try {
    ole::CreateObject("KesmarTest.NeverRegistered");
    FAIL();
  } catch (const ole::AutomationError& error) {
    // The same number as for a library that cannot be loaded, so a caller cannot tell the two
    // cases apart by it.
    EXPECT_EQ(error.Number(), ole::rt::kCantCreateObject);
  }
}

}  // namespace
