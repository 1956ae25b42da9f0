/*
 * Covers registration that starts from a library itself: it is loaded, the named symbol tells
 * which classes and type libraries it serves, and the matching registry entries are written or
 * removed. The tests use one test library through three different symbols, each serving a
 * different set. They check first what is served, then the entries made from it, and last that
 * FindServer leads from a name back to the library and symbol.
 */
#include <gtest/gtest.h>

#include "Automation/AutomationError.h"
#include "Automation/ClassRegistry.h"
#include "Automation/Guid.h"
#include "System/Registry.h"
#include "System/SelfRegistration.h"
#include "System/TestHome.h"

namespace {

using winsys::Registry;
constexpr auto kClasses = Registry::Hive::ClassesRoot;
// KESMAR_TEST_SERVER is the library's path, set from outside this code. The three entries differ
// in the symbol, which decides what is served.
const ole::LibraryEntry kEchoLibrary{KESMAR_TEST_SERVER, "KesmarTestServerRegister"};
const ole::LibraryEntry kPlainLibrary{KESMAR_TEST_SERVER, "KesmarTestServerRegisterPlain"};
const ole::LibraryEntry kTypedLibrary{KESMAR_TEST_SERVER, "KesmarTestServerRegisterTyped"};

// Keeps the entries written by each test in a store of its own.
class SelfRegistration : public testing::Test {
 protected:
  winsys::TestHome home;
};

TEST_F(SelfRegistration, VersionedAndPlainProgIdsAreOneClass) {
  const auto classes = winsys::ServedClasses(kEchoLibrary);
  // Checked before the first element is used. Two ProgIDs for one class must give one entry, with
  // the name without its number in progId and the number in version.
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].progId, "KesmarTest.Echo");
  EXPECT_EQ(classes[0].version, 1);
  EXPECT_EQ(classes[0].classId, "{6B1F7A2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B}");
  EXPECT_EQ(classes[0].description, "Echo test class");
}

TEST_F(SelfRegistration, EntriesFindTheLibraryByEveryName) {
  ASSERT_TRUE(winsys::RegisterLibrary(kPlainLibrary));
  // The class id worked out from a ProgID. It is looked up below like any other id, so registering
  // must have used the same derivation.
  const std::string derived = winsys::DerivedClassId("KesmarTest.Plain");
  for (const std::string& name : {std::string("KesmarTest.Plain"), std::string("kesmartest.plain"), derived,
                                 std::string("{0D6A29C4-5B1E-4F7A-9C3D-2E8B7A6F5D41}")}) {
    // The answers come from the registry entries, and both library path and symbol must match what
    // was registered.
    const auto found = winsys::FindServer(name);
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(found->libraryPath, KESMAR_TEST_SERVER);
    EXPECT_EQ(found->registerSymbol, "KesmarTestServerRegisterPlain");
  }
  // A class without a version has no versioned ProgID; one without a ProgID has no ProgID keys.
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "KesmarTest.Plain.1"));
  EXPECT_FALSE(Registry::Instance().KeyExists(
      kClasses, "CLSID\\{0D6A29C4-5B1E-4F7A-9C3D-2E8B7A6F5D41}\\ProgID"));

  ASSERT_TRUE(winsys::UnregisterLibrary(kPlainLibrary));
  EXPECT_FALSE(winsys::FindServer("KesmarTest.Plain"));
  // The class key has to go along with the ProgID, or the id would still lead to the library.
  EXPECT_FALSE(winsys::FindServer(derived));
}

TEST_F(SelfRegistration, DerivedClassIdIsStableAndIgnoresCase) {
  const std::string id = winsys::DerivedClassId("TavloKS6Database.CLedgery");
  EXPECT_EQ(id, winsys::DerivedClassId("tavloks6database.cledgery"));
  // Names that differ in their last letter must give different ids.
  EXPECT_NE(id, winsys::DerivedClassId("TavloKS6Database.CLedgerz"));
  EXPECT_TRUE(ole::Guid::Parse(id));
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(id.size(), 38u);
}

TEST_F(SelfRegistration, MissingLibraryOrSymbolRaisesAndWritesNothing) {
  // Two ways to fail: the library is not there, or it loads but lacks the symbol. Both raise the
  // same error.
  for (const ole::LibraryEntry& bad : {ole::LibraryEntry{"/no/such/library.so", "X"},
                                       ole::LibraryEntry{KESMAR_TEST_SERVER, "NoSuchSymbol"}}) {
    try {
      (void)winsys::RegisterLibrary(bad);
      // Notes the failure without leaving the test, so the second case still runs; FAIL would
      // return here.
      ADD_FAILURE() << bad.registerSymbol;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kCantCreateObject);
    }
  }
  // The empty path lists the top of the hive. Nothing there means the error came before the first
  // entry was written.
  EXPECT_TRUE(Registry::Instance().SubKeyNames(kClasses, "").empty());
}

TEST_F(SelfRegistration, ClassesNameTheirTypeLibraryWhichIsRegisteredOnceAndRemoved) {
  const std::string libId = "{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D6E}";
  const auto libraries = winsys::ServedTypeLibraries(kTypedLibrary);
  // Two classes name this type library, yet it is listed once.
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].name, "KesmarTestLib");
  EXPECT_EQ(libraries[0].lcid, 0x409);

  ASSERT_TRUE(winsys::RegisterLibrary(kTypedLibrary));
  Registry& registry = Registry::Instance();
  for (const char* clsid : {"{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D70}", "{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D71}"}) {
    const auto typeLib = registry.QueryValue(kClasses, std::string("CLSID\\") + clsid + "\\TypeLib", "");
    // Stops the test before an empty result is dereferenced on the next line.
    ASSERT_TRUE(typeLib) << clsid;
    EXPECT_EQ(typeLib->text, libId);
  }
  const std::string version = "TypeLib\\" + libId + "\\1.0";
  ASSERT_TRUE(registry.KeyExists(kClasses, version));
  EXPECT_EQ(registry.QueryValue(kClasses, version, "")->text, "KesmarTestLib");
  // The language 0x409 appears as hex digits without the prefix in the key name.
  EXPECT_EQ(registry.QueryValue(kClasses, version + "\\409\\linux", "")->text, KESMAR_TEST_SERVER);

  ASSERT_TRUE(winsys::UnregisterLibrary(kTypedLibrary));
  // The whole key of the library goes, not just its version 1.0.
  EXPECT_FALSE(registry.KeyExists(kClasses, "TypeLib\\" + libId));
  EXPECT_FALSE(registry.KeyExists(kClasses, "CLSID\\{5E0C1D2B-7A3F-4B6E-9D8C-1F2A3B4C5D70}"));
  EXPECT_FALSE(registry.KeyExists(kClasses, "KesmarTest.Typed"));
}

TEST_F(SelfRegistration, AClassWithoutATypeLibraryGetsNoTypeLibEntry) {
  ASSERT_TRUE(winsys::RegisterLibrary(kEchoLibrary));
  EXPECT_TRUE(winsys::ServedTypeLibraries(kEchoLibrary).empty());
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "CLSID\\{6B1F7A2E-3C4D-4E5F-8A9B-0C1D2E3F4A5B}\\TypeLib"));
  // Not even an empty top key is made when there is no type library to write.
  EXPECT_FALSE(Registry::Instance().KeyExists(kClasses, "TypeLib"));
}

}  // namespace
