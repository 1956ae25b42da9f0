/*
 * Tests the Registry singleton together with the file it keeps its keys in. Calls on the singleton
 * change the tree and the file under the current home; the tests compare what the calls answer
 * with what is in the file, and also replace or damage the file themselves. Reads fall back to a
 * caller's default, while writes report refusal by returning false. Since the singleton lives
 * through all tests, it is the change of home that gives each test a store of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "System/Registry.h"
#include "System/TestHome.h"

namespace {

namespace fs = std::filesystem;
using winsys::Registry;
using winsys::RegistryValue;
constexpr auto kUser = Registry::Hive::CurrentUser;
constexpr auto kClasses = Registry::Hive::ClassesRoot;
constexpr const char* kOptions = "Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options";

// Binary mode keeps the bytes as they are, so that copies can be compared exactly. A file that
// cannot be opened gives an empty text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file behind the registry's back, as another program would.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sorted, because a directory is listed in no set order.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The home is set up before a test body makes its first registry call, so that call already finds
// the test's own store.
class RegistryStore : public testing::Test {
 protected:
  winsys::TestHome home;
  Registry& registry = Registry::Instance();
  fs::path StoreFile() const { return home.Path() / "registry.txt"; }
};

// One situation in which a value is looked up. The fields before the last describe what to put
// into the store; the lookup itself is the same for each case.
struct DefaultCase {
  const char* name;
  Registry::Hive hive;                 // where the value is put
  const char* keyPath;                 // key made first; null: no key at all
  const char* valueName;               // name the value is put under
  std::optional<RegistryValue> value;  // nothing: the key stays empty
  bool unopenable;                     // the key cannot be opened afterwards
  const char* expected;                // ReadString of "TAB Key" under the options key
};

// Names the case in test listings.
void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

// Takes the parameter interface alone, because RegistryStore already derives from testing::Test
// and TestWithParam would bring that base in a second time.
class RegistryDefaults : public RegistryStore, public testing::WithParamInterface<DefaultCase> {};

TEST_P(RegistryDefaults, ReadStringAnswersTheStoredTextOrTheDefault) {
  const DefaultCase& c = GetParam();
  // A null path leaves the store empty, so the lookup meets no key at all.
  if (c.keyPath != nullptr) {
    ASSERT_TRUE(registry.CreateKey(c.hive, c.keyPath));
    if (c.value) {
      ASSERT_TRUE(registry.SetValue(c.hive, c.keyPath, c.valueName, *c.value));
    }
    // Comes after the value is set, since an unopenable key would refuse it.
    registry.SetUnopenable(c.hive, c.keyPath, c.unopenable);
  }
  // Reads from the user hive whatever hive the case wrote to; this is how OtherHiveIsSeparate ends
  // with the default.
  EXPECT_EQ(registry.ReadString(kUser, kOptions, "TAB Key", "True"), c.expected);
}

// The default is "True", so that answer means nothing usable was found. An empty text counts as
// found and is returned as it is, and the number 0xFFFFFFFF is read as signed, giving "-1".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryDefaults,
    testing::Values(DefaultCase{"MissingKey", kUser, nullptr, "", std::nullopt, false, "True"},
                    DefaultCase{"MissingValue", kUser, kOptions, "", std::nullopt, false, "True"},
                    DefaultCase{"TextValue", kUser, kOptions, "TAB Key", RegistryValue::String("0"),
                                false, "0"},
                    DefaultCase{"EmptyTextIsAValue", kUser, kOptions, "TAB Key",
                                RegistryValue::String(""), false, ""},
                    DefaultCase{"NumberReadsAsDecimalText", kUser, kOptions, "TAB Key",
                                RegistryValue::DWord(0xFFFFFFFFu), false, "-1"},
                    DefaultCase{"NamesIgnoreLetterCase", kUser,
                                "SOFTWARE\\tavlo\\Solution\\KESMAR 6.0\\user options", "tab key",
                                RegistryValue::String("-1"), false, "-1"},
                    DefaultCase{"OtherHiveIsSeparate", kClasses, kOptions, "TAB Key",
                                RegistryValue::String("0"), false, "True"},
                    DefaultCase{"UnopenableKey", kUser, kOptions, "TAB Key",
                                RegistryValue::String("0"), true, "True"}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryStore, ReadDWordTakesNumbersAndWholeDecimalTexts) {
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  // 99 is the default passed to ReadDWord, so it marks the texts that are not taken as numbers.
  // Blanks around the digits are passed over, but "12x" is refused whole and not read as 12. "-1"
  // wraps to 0xFFFFFFFF, while 4294967296, one more than 32 bits can hold, gives the default and
  // not 0.
  const struct {
    RegistryValue value;
    std::uint32_t expected;
  } cases[] = {{RegistryValue::DWord(7), 7},
               {RegistryValue::String("1033"), 1033},
               {RegistryValue::String(" 12 "), 12},
               {RegistryValue::String("12x"), 99},
               {RegistryValue::String(""), 99},
               {RegistryValue::String("-1"), 0xFFFFFFFFu},
               {RegistryValue::String("4294967296"), 99}};
  for (const auto& c : cases) {
    ASSERT_TRUE(registry.SetValue(kUser, "K", "v", c.value));
    EXPECT_EQ(registry.ReadDWord(kUser, "K", "v", 99), c.expected) << c.value.ToText();
  }
  EXPECT_EQ(registry.ReadDWord(kUser, "K", "missing", 99), 99u);
}

TEST_F(RegistryStore, CreateKeyMakesEveryKeyAboveAndKeepsTheirCase) {
  // The backslash at the end adds no nameless key below Workspace.
  ASSERT_TRUE(registry.CreateKey(kUser, "Software\\Tavlo\\Solution\\Kesmar 6.0\\Workspace\\"));
  EXPECT_TRUE(registry.KeyExists(kUser, "software\\tavlo"));
  EXPECT_EQ(registry.SubKeyNames(kUser, "Software"), std::vector<std::string>{"Tavlo"});
  // Spelled in capitals, the path still leads to the existing keys, so just "Other" is added
  // beside "Solution".
  ASSERT_TRUE(registry.CreateKey(kUser, "SOFTWARE\\TAVLO\\Other"));
  // Names come back in sorted order, not in the order of creation.
  EXPECT_EQ(registry.SubKeyNames(kUser, "Software\\Tavlo"),
            (std::vector<std::string>{"Other", "Solution"}));
}

TEST_F(RegistryStore, WriteToAMissingKeyIsRefusedAndMakesNoKey) {
  EXPECT_FALSE(registry.SetString(kUser, kOptions, "TAB Key", "0"));
  EXPECT_FALSE(registry.KeyExists(kUser, kOptions));
  // The top of the path is checked too, since a refused write must not leave part of the path
  // behind.
  EXPECT_FALSE(registry.KeyExists(kUser, "Software"));
}

TEST_F(RegistryStore, UnopenableKeyTakesNoWriteAndCannotBeCreatedOrDeleted) {
  ASSERT_TRUE(registry.CreateKey(kUser, kOptions));
  registry.SetUnopenable(kUser, kOptions, true);
  // Existing and being openable are separate answers: the key is still there, but opening it
  // fails.
  EXPECT_TRUE(registry.KeyExists(kUser, kOptions));
  EXPECT_FALSE(registry.CanOpen(kUser, kOptions));
  EXPECT_FALSE(registry.SetString(kUser, kOptions, "TAB Key", "0"));
  EXPECT_FALSE(registry.CreateKey(kUser, kOptions));
  EXPECT_FALSE(registry.DeleteKey(kUser, kOptions));
  registry.SetUnopenable(kUser, kOptions, false);
  EXPECT_TRUE(registry.CanOpen(kUser, kOptions));
  // The key survived the refused delete, and the refused write left no value in it.
  EXPECT_TRUE(registry.ValueNames(kUser, kOptions).empty());
}

TEST_F(RegistryStore, DeleteKeyTakesItsSubKeysAndNeverTheHive) {
  // Made three levels deep, so that deleting the middle key has something below it to take along.
  ASSERT_TRUE(registry.CreateKey(kClasses, "CLSID\\{1}\\InprocServer32"));
  ASSERT_TRUE(registry.CreateKey(kClasses, "CLSID\\{2}"));
  EXPECT_TRUE(registry.DeleteKey(kClasses, "clsid\\{1}"));
  EXPECT_FALSE(registry.KeyExists(kClasses, "CLSID\\{1}\\InprocServer32"));
  EXPECT_TRUE(registry.KeyExists(kClasses, "CLSID\\{2}"));
  // Deleting what is already gone answers false.
  EXPECT_FALSE(registry.DeleteKey(kClasses, "CLSID\\{1}"));
  // An empty path and a lone backslash both mean the hive itself, which must not be deleted.
  EXPECT_FALSE(registry.DeleteKey(kClasses, ""));
  EXPECT_FALSE(registry.DeleteKey(kClasses, "\\"));
}

TEST_F(RegistryStore, DeleteValueRemovesOnlyThatValue) {
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  ASSERT_TRUE(registry.SetString(kUser, "K", "a", "1"));
  ASSERT_TRUE(registry.SetDWord(kUser, "K", "b", 2));
  // Stored as "a" and deleted as "A": value names ignore letter case here too.
  EXPECT_TRUE(registry.DeleteValue(kUser, "K", "A"));
  EXPECT_FALSE(registry.DeleteValue(kUser, "K", "a"));
  EXPECT_EQ(registry.ValueNames(kUser, "K"), std::vector<std::string>{"b"});
}

TEST_F(RegistryStore, EveryChangeIsInTheFileAndNoTemporaryFileStays) {
  ASSERT_TRUE(registry.CreateKey(kUser, kOptions));
  ASSERT_TRUE(registry.SetString(kUser, kOptions, "Comp to Comp Spacing", " .125"));
  // Read straight after the call, with no save step between: a change is in the file by the time
  // the call returns.
  const std::string text = ReadFile(StoreFile());
  EXPECT_NE(text.find("\"Comp to Comp Spacing\"=\" .125\""), std::string::npos) << text;
  // The store is the one file left in the home, so nothing used while writing remains.
  EXPECT_EQ(FilesIn(home.Path()), std::vector<std::string>{"registry.txt"});
  ASSERT_TRUE(registry.DeleteValue(kUser, kOptions, "Comp to Comp Spacing"));
  EXPECT_EQ(ReadFile(StoreFile()).find("Comp to Comp Spacing"), std::string::npos);
}

TEST_F(RegistryStore, FileWrittenOutsideIsReadAgain) {
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  WriteFile(StoreFile(), "[HKEY_CURRENT_USER\\K]\n\"v\"=\"from outside, a longer text\"\n");
  // Nothing tells the registry to reload; the read itself has to notice that the file differs from
  // what it holds in memory.
  EXPECT_EQ(registry.ReadString(kUser, "K", "v", "-"), "from outside, a longer text");
}

TEST_F(RegistryStore, LeftoverTemporaryFileOfACrashedWriteNeverReplacesTheStore) {
  ASSERT_TRUE(registry.CreateKey(kUser, kOptions));
  ASSERT_TRUE(registry.SetString(kUser, kOptions, "TAB Key", "0"));
  const std::string before = ReadFile(StoreFile());
  // A write that stopped half way: the temporary file holds part of a store.
  const fs::path leftover = home.Path() / "registry.txt.tmp-999999";
  WriteFile(leftover, "[HKEY_CURRENT_USER\\Software\\Tav");
  WriteFile(home.Path() / "registry.txt.tmp-1", "garbage");
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(registry.ReadString(kUser, kOptions, "TAB Key", "True"), "0");
  // A further write with the leftovers still in the folder must neither fail on them nor take
  // anything from them.
  ASSERT_TRUE(registry.SetString(kUser, kOptions, "ENTER Key", "-1"));
  EXPECT_EQ(registry.ReadString(kUser, kOptions, "TAB Key", "True"), "0");
  // A problem would be noted here if a leftover had been read as the store, as both hold
  // unreadable text.
  EXPECT_TRUE(registry.Problem().empty()) << registry.Problem();
}

TEST_F(RegistryStore, DamagedFileIsKeptAsideAndWhatCanBeReadIsUsed) {
  // The third line lacks its closing quote. The value before it and the one after it are still
  // expected to be read.
  const std::string damaged =
      "[HKEY_CURRENT_USER\\K]\n\"good\"=\"1\"\n\"bad\"=\"unclosed\n\"later\"=dword:00000003\n";
  WriteFile(StoreFile(), damaged);
  EXPECT_EQ(registry.ReadString(kUser, "K", "good", "-"), "1");
  EXPECT_EQ(registry.ReadDWord(kUser, "K", "later", 0), 3u);
  EXPECT_NE(registry.Problem().find("line 3"), std::string::npos) << registry.Problem();
  // The copy holds the file byte for byte, including the line that could not be read.
  EXPECT_EQ(ReadFile(home.Path() / "registry.txt.damaged"), damaged);

  // Writes the store anew from what was understood, so from here on the bad line exists in the
  // copy alone.
  ASSERT_TRUE(registry.SetString(kUser, "K", "new", "2"));
  EXPECT_EQ(ReadFile(home.Path() / "registry.txt.damaged"), damaged);
  EXPECT_NE(ReadFile(StoreFile()).find("\"good\"=\"1\""), std::string::npos);

  // A second damaged file never replaces the first copy.
  WriteFile(StoreFile(), "nonsense\n");
  // The new file holds no key, so "good" is gone and the default is answered; the old tree in
  // memory is not used in its place.
  EXPECT_EQ(registry.ReadString(kUser, "K", "good", "-"), "-");
  EXPECT_EQ(ReadFile(home.Path() / "registry.txt.damaged"), damaged);
  // As the first name is taken, the second copy gets a number at its end.
  EXPECT_EQ(ReadFile(home.Path() / "registry.txt.damaged.1"), "nonsense\n");
}

TEST_F(RegistryStore, StoreThatCannotBeReadIsNeverWrittenOver) {
  // A folder exists under the store's name but cannot be read as a file, which differs from having
  // no store yet.
  fs::create_directory(StoreFile());  // a folder in the store file's place
  EXPECT_EQ(registry.ReadString(kUser, "K", "v", "default"), "default");
  EXPECT_FALSE(registry.Problem().empty());
  // Creating and setting still report success, though the changes are held in memory and do not
  // reach the disk.
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  ASSERT_TRUE(registry.SetString(kUser, "K", "v", "kept in memory"));
  EXPECT_EQ(registry.ReadString(kUser, "K", "v", "default"), "kept in memory");
  EXPECT_TRUE(fs::is_directory(StoreFile()));
}

TEST_F(RegistryStore, FolderOfTheStoreIsMadeOnTheFirstWrite) {
  const fs::path nested = home.Path() / "deeper" / "home";
  ::setenv("KESMAR_HOME", nested.c_str(), 1);
  // The home was changed after the fixture was set up, so the store's place is worked out again on
  // use, and the two missing folders are made on the way.
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  EXPECT_TRUE(fs::exists(nested / "registry.txt"));
}

// Uses a plain TEST because it needs two homes whose lifetimes it controls itself.
TEST(RegistryHome, EachHomeHasItsOwnStore) {
  winsys::TestHome first;
  Registry& registry = Registry::Instance();
  ASSERT_TRUE(registry.CreateKey(kUser, "K"));
  ASSERT_TRUE(registry.SetString(kUser, "K", "v", "first"));
  registry.SetUnopenable(kUser, "K", true);
  {
    winsys::TestHome second;
    EXPECT_FALSE(registry.KeyExists(kUser, "K"));
    ASSERT_TRUE(registry.CreateKey(kUser, "K"));
    // The mark set on "K" in the first home does not apply to the key of the same name in the
    // second.
    EXPECT_TRUE(registry.CanOpen(kUser, "K"));
  }
  // The end of the block brought the first home back. Its value is read although "K" had been made
  // unopenable there: the value is in the file, while the mark did not outlast the change of
  // homes.
  EXPECT_EQ(registry.ReadString(kUser, "K", "v", "-"), "first");
}

}  // namespace
