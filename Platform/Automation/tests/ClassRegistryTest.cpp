/*
 * Tests the creation of objects by ProgID or class id, the table of running objects, and the
 * loading of a library when one of its classes is asked for. The fixture works on the one registry
 * of the process: SetUp registers a probe class with a counting factory, and TearDown removes it
 * and clears the resolver. What a test adds under other names it has to remove itself, or the next
 * test would find it.
 */
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::ClassRegistry;
using ole::Variant;

// The dispatch table can stay empty, because the tests use only a probe's type name and identity.
class Probe : public ole::Dispatchable<Probe> {
 public:
  std::string TypeName() const override { return "Probe"; }
  static void BuildDispatchTable(ole::DispatchTable<Probe>&) {}
};

constexpr const char* kProgId = "AutomationTest.Probe";
constexpr const char* kClassId = "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}";

// Registers the probe class for one test and removes it afterwards, so the
// process-wide registry is left as it was found.
class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory captures the fixture, so this entry must not outlive it.
    registry_.Register({kProgId, kClassId, "Probe", [this] {
                          ++made_;
                          return std::make_shared<Probe>();
                        }});
  }
  void TearDown() override {
    // This also runs after a test that has removed the class already, so unregistering an unknown
    // name has to be accepted.
    registry_.Unregister(kProgId);
    // A resolver set by a test may refer to locals of the test body, which are gone by now.
    registry_.SetResolver({});
  }
  ClassRegistry& registry_ = ClassRegistry::Instance();
  // GoogleTest builds a new fixture for each test, so the count starts at 0 every time.
  int made_ = 0;
};

TEST_F(ClassRegistryTest, CreatesByProgIdOrClassIdIgnoringCase) {
  for (const char* name :
       {kProgId, "automationtest.PROBE", kClassId, "{aaa447b1-0dc3-11d3-b2dc-00c04f621fa9}"}) {
    const ole::DispatchPtr object = ole::CreateObject(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->TypeName(), "Probe");
  }
  // Read before the next line, which creates two more.
  EXPECT_EQ(made_, 4) << "each creation makes a new instance";
  EXPECT_NE(ole::CreateObject(kProgId), ole::CreateObject(kProgId));
  EXPECT_EQ(registry_.ClassIdOf("AUTOMATIONTEST.probe"), kClassId);
  EXPECT_TRUE(registry_.IsRegistered(kClassId));
}

TEST_F(ClassRegistryTest, UnknownOrUnregisteredClassesCannotBeCreated) {
  EXPECT_EQ(ErrorOf([] { ole::CreateObject("AutomationTest.Nobody"); }),
            ole::rt::kCantCreateObject);
  EXPECT_FALSE(registry_.IsRegistered("AutomationTest.Nobody"));
  EXPECT_EQ(registry_.ClassIdOf("AutomationTest.Nobody"), std::nullopt);
  registry_.Unregister(kClassId);
  EXPECT_EQ(ErrorOf([] { ole::CreateObject(kProgId); }), ole::rt::kCantCreateObject)
      << "unregistering by class id removes the ProgID too";
  // A factory that returns no object must give the same error as an unknown class.
  registry_.Register({"AutomationTest.Broken", "", "", [] { return ole::DispatchPtr(); }});
  EXPECT_EQ(ErrorOf([] { ole::CreateObject("AutomationTest.Broken"); }),
            ole::rt::kCantCreateObject);
  registry_.Unregister("AutomationTest.Broken");
}

TEST_F(ClassRegistryTest, VersionedAndVersionIndependentProgIdsBothCreate) {
  // Both ProgIDs share this class id. Which of the two entries answers for the id is left open;
  // only that an object is made is checked.
  const char* classId = "{FFAEC08A-0902-11D3-AEA0-00C04F8A0CD5}";
  for (const char* progId : {"AutomationTest.Progress", "AutomationTest.Progress.1"})
    registry_.Register({progId, classId, "Progress", [] { return std::make_shared<Probe>(); }});
  for (const char* name : {"AutomationTest.Progress", "AutomationTest.Progress.1", classId})
    EXPECT_NE(ole::CreateObject(name), nullptr) << name;
  registry_.Unregister("AutomationTest.Progress");
  registry_.Unregister("AutomationTest.Progress.1");
}

TEST_F(ClassRegistryTest, RunningObjectsAreFoundByEitherName) {
  const auto host = std::make_shared<Probe>();
  // The class is registered but no object is running: the look-up gives null and does not create
  // one.
  EXPECT_EQ(registry_.GetActiveObject(kProgId), nullptr);
  registry_.RegisterActiveObject(kProgId, host);
  EXPECT_EQ(registry_.GetActiveObject("automationtest.probe"), host);
  EXPECT_EQ(registry_.GetActiveObject(kClassId), host);
  // Registered by ProgID and revoked by class id: both names must lead to the same entry.
  registry_.RevokeActiveObject(kClassId);
  EXPECT_EQ(registry_.GetActiveObject(kProgId), nullptr);

  registry_.RegisterActiveObject("tavlo.application", host);  // a name with no class behind it
  EXPECT_EQ(registry_.GetActiveObject("Tavlo.Application"), host);
  registry_.RevokeActiveObject("tavlo.application");
  EXPECT_EQ(registry_.GetActiveObject("tavlo.application"), nullptr);
}

TEST_F(ClassRegistryTest, AWeakRunningObjectIsFoundOnlyWhileItsOwnersKeepIt) {
  auto owned = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watch = owned;
  registry_.RegisterActiveObject(kProgId, owned, ole::ClassRegistry::Hold::kWeak);
  // The pointer returned here is a temporary that ends with the statement, so it does not keep the
  // object alive past the reset below.
  EXPECT_EQ(registry_.GetActiveObject(kClassId), owned);
  owned.reset();
  EXPECT_TRUE(watch.expired());  // the table did not keep it
  EXPECT_EQ(registry_.GetActiveObject(kProgId), nullptr);
  registry_.RevokeActiveObject(kProgId);
}

TEST_F(ClassRegistryTest, AClassOfALibraryNotLoadedYetIsLoadedThroughItsEntry) {
  // Counts the calls of the resolver, to show that a class already loaded does not reach it again.
  int asked = 0;
  registry_.SetResolver([&](std::string_view name) -> std::optional<ole::LibraryEntry> {
    ++asked;
    if (!ole::EqualsNoCase(name, "AutomationTest.Gadget")) return std::nullopt;
    return ole::LibraryEntry{AUTOMATION_TEST_MODULE, "RegisterLoadableModule"};
  });
  // A class that the resolver knows counts as registered before the first object is created.
  EXPECT_TRUE(registry_.IsRegistered("AutomationTest.Gadget"));
  const ole::DispatchPtr gadget = ole::CreateObject("AutomationTest.Gadget");
  ASSERT_NE(gadget, nullptr);
  EXPECT_EQ(ole::GetProperty(gadget, "Origin").ToString(), "loaded module");
  const int afterLoad = asked;
  EXPECT_NE(ole::CreateObject("{5b0e2c6a-1d2f-4a8b-9c3d-7e6f5a4b3c2d}"), nullptr)
      << "the library registered its class id as well";
  EXPECT_EQ(asked, afterLoad) << "a loaded class is not looked up again";
  // The resolver has no entry for this name, so the error is that of an unknown class.
  EXPECT_EQ(ErrorOf([] { ole::CreateObject("AutomationTest.Elsewhere"); }),
            ole::rt::kCantCreateObject);
  registry_.Unregister("AutomationTest.Gadget");
}

TEST_F(ClassRegistryTest, ALibraryThatCannotBeLoadedSaysWhy) {
  // The first library file does not exist; the second loads but lacks the function. Both must
  // raise the usual creation error, with the reason in its description.
  const std::pair<ole::LibraryEntry, const char*> cases[] = {
      {{"/nonexistent/libnothing.so", "Register"}, "Cannot load /nonexistent/libnothing.so"},
      {{AUTOMATION_TEST_MODULE, "NoSuchSymbol"}, "has no registration function NoSuchSymbol"},
  };
  for (const auto& [entry, words] : cases) {
    // The lambda keeps its own copy of the entry, so the resolver stays valid after the loop,
    // until TearDown clears it.
    registry_.SetResolver(
        [e = entry](std::string_view) { return std::optional<ole::LibraryEntry>(e); });
    try {
      ole::CreateObject("AutomationTest.Missing");
      ADD_FAILURE() << "no error for " << entry.libraryPath;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kCantCreateObject);
      EXPECT_NE(e.Description().find(words), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
