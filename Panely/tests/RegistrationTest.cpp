// What self-registration writes for the library: seven classes under their
// class ids and both ProgIDs, the in-process server with its threading
// model, the type library TavloKS6UI 1.0; and what unregistration leaves.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "System/Registry.h"
#include "System/SelfRegistration.h"
#include "System/TestHome.h"

namespace panely::test {
namespace {

using winsys::Registry;
constexpr auto kClasses = Registry::Hive::ClassesRoot;
// Path and registering symbol of the library under test. FindServer must lead back to an entry
// with this same symbol after registration.
const ole::LibraryEntry kLibrary{KESMAR_PANELY_LIBRARY, "PanelyRegisterClasses"};
// Keeps its braces, because it serves both as a key name under TypeLib and as the text each class
// stores in its TypeLib key.
constexpr const char* kTypeLibrary = "{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}";

// The registry text expected for one class. progId is the name without a version; the tests append
// ".1" for the versioned one.
struct Registered {
  const char* classId;
  const char* progId;
  const char* description;
};
const Registered kRegistered[] = {
    {"{0F83A3DF-F64A-11D2-AE9D-00C04F8A0CD5}", "Panely.ProcessMenu", "ProcessMenu Class"},
    {"{0F83A3E2-F64A-11D2-AE9D-00C04F8A0CD5}", "Panely.MenuCmdNotify", "MenuCmdNotify Class"},
    {"{3C1329D4-F659-11D2-AE9D-00C04F8A0CD5}", "Panely.ProcessExplorer", "ProcessExplorer Class"},
    {"{3C1329D6-F659-11D2-AE9D-00C04F8A0CD5}", "Panely.ExplorerCmdNotify",
     "ExplorerCmdNotify Class"},
    {"{3C1329D8-F659-11D2-AE9D-00C04F8A0CD5}", "Panely.ProcessDSNav", "ProcessDSNav Class"},
    {"{ABA7ED12-F668-11D2-AE9D-00C04F8A0CD5}", "Panely.DSNavCmdNotify", "DSNavCmdNotify Class"},
    {"{FFAEC08A-0902-11D3-AEA0-00C04F8A0CD5}", "Panely.ProcessProgress", "ProcessProgress Class"},
};

class RegistrationTest : public testing::Test {
 protected:
  // Reads the unnamed value of a key. When there is none, the answer is "<missing KEY>" instead,
  // so a failed comparison names the key that was not written.
  std::string Default(const std::string& key) const {
    const auto value = Registry::Instance().QueryValue(kClasses, key, "");
    return value ? value->text : std::string("<missing " + key + ">");
  }
  winsys::TestHome home;
};

TEST_F(RegistrationTest, EveryClassIsWrittenWithBothProgIdsItsServerAndTheTypeLibrary) {
  ASSERT_TRUE(winsys::RegisterLibrary(kLibrary));
  Registry& registry = Registry::Instance();
  for (const Registered& c : kRegistered) {
    // For the first entry this gives "Panely.ProcessMenu.1", and the class key is "CLSID\"
    // followed by the class id in braces.
    const std::string versioned = std::string(c.progId) + ".1";
    const std::string clsid = std::string("CLSID\\") + c.classId;
    SCOPED_TRACE(c.progId);
    EXPECT_EQ(Default(versioned), c.description);
    EXPECT_EQ(Default(versioned + "\\CLSID"), c.classId);
    EXPECT_EQ(Default(c.progId), c.description);
    EXPECT_EQ(Default(std::string(c.progId) + "\\CLSID"), c.classId);
    // The names form a ring: the plain ProgID points to the versioned one through CurVer, and the
    // class key points back to both. A change to one link must keep the others in step.
    EXPECT_EQ(Default(std::string(c.progId) + "\\CurVer"), versioned);
    EXPECT_EQ(Default(clsid), c.description);
    EXPECT_EQ(Default(clsid + "\\ProgID"), versioned);
    EXPECT_EQ(Default(clsid + "\\VersionIndependentProgID"), c.progId);
    EXPECT_TRUE(registry.KeyExists(kClasses, clsid + "\\Programmable"));
    EXPECT_EQ(Default(clsid + "\\InprocServer32"), KESMAR_PANELY_LIBRARY);
    // ThreadingModel is a named value beside the server path, so it is queried directly; Default
    // reads unnamed values only.
    EXPECT_EQ(registry.QueryValue(kClasses, clsid + "\\InprocServer32", "ThreadingModel")->text,
              "Apartment");
    EXPECT_EQ(Default(clsid + "\\TypeLib"), kTypeLibrary);
  }
  const std::string typeLibrary = std::string("TypeLib\\") + kTypeLibrary + "\\1.0";
  EXPECT_EQ(Default(typeLibrary), "TavloKS6UI");
  EXPECT_EQ(Default(typeLibrary + "\\409\\linux"), KESMAR_PANELY_LIBRARY);
  // The entries find the library again by every name.
  for (const Registered& c : kRegistered)
    for (const std::string& name :
         {std::string(c.progId), std::string(c.progId) + ".1", std::string(c.classId)}) {
      // Looks the server up by plain ProgID, by versioned ProgID and by class id, which makes 21
      // lookups for the seven classes.
      const auto found = winsys::FindServer(name);
      ASSERT_TRUE(found) << name;
      EXPECT_EQ(found->registerSymbol, "PanelyRegisterClasses") << name;
    }
}

// Registers first, so that the absences checked below come from the removal and not from an empty
// start.
TEST_F(RegistrationTest, UnregistrationRemovesEveryEntryAndKeepsTheClassesRoot) {
  ASSERT_TRUE(winsys::RegisterLibrary(kLibrary));
  ASSERT_TRUE(winsys::UnregisterLibrary(kLibrary));
  Registry& registry = Registry::Instance();
  for (const Registered& c : kRegistered) {
    EXPECT_FALSE(registry.KeyExists(kClasses, c.progId)) << c.progId;
    EXPECT_FALSE(registry.KeyExists(kClasses, std::string(c.progId) + ".1")) << c.progId;
    EXPECT_FALSE(registry.KeyExists(kClasses, std::string("CLSID\\") + c.classId)) << c.progId;
  }
  EXPECT_FALSE(registry.KeyExists(kClasses, std::string("TypeLib\\") + kTypeLibrary));
  // Stronger than the checks above: no subkey of any name may be left, so this test must not
  // register anything else under CLSID or TypeLib.
  EXPECT_TRUE(registry.SubKeyNames(kClasses, "CLSID").empty());
  EXPECT_TRUE(registry.SubKeyNames(kClasses, "TypeLib").empty());
}

}  // namespace
}  // namespace panely::test
