/*
 * Exercises the handle-based registry functions: the status codes they return, the two calls a
 * read takes, and the NUL kept at the end of a stored text. QueryText and WriteText repeat the
 * call sequences of a real caller, and Create supplies the open handle most tests begin with. The
 * functions and the Registry singleton work on one store, so tests prepare or check through one
 * side what they do through the other. A handle from Create stays open until the test closes it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "System/Registry.h"
#include "System/RegistryApi.h"
#include "System/TestHome.h"

namespace {

using namespace winsys;
// Has no hive in front, because the hive is passed apart as a handle. The path is five keys deep,
// so creating it in an empty store must also make the four keys above the last.
constexpr const char* kOptions = "Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options";

// The way the system core reads a value: kind and size first, then the data;
// a text is the buffer less its terminating NUL, a number its decimal text.
std::optional<std::string> QueryText(HKey key, std::string_view name) {
  // With an empty buffer and a size of 0 the first call still succeeds; it reports the kind and
  // the number of bytes to reserve.
  std::uint32_t type = 0, size = 0;
  if (RegQueryValue(key, name, &type, {}, &size) != regerr::kSuccess) return std::nullopt;
  // Exactly the size just reported, so the second call has room for the data.
  std::vector<char> buffer(size);
  if (RegQueryValue(key, name, &type, buffer, &size) != regerr::kSuccess) return std::nullopt;
  // The size counts the NUL, so "abc" is stored as 4 bytes and 3 are returned. The subtraction
  // needs a size of at least 1, which the NUL gives even to an empty text.
  if (type == kRegSz) return std::string(buffer.data(), size - 1);
  std::uint32_t n = 0;
  // The bytes are stored lowest first, so the loop starts at the highest: 2a 00 00 00 becomes
  // 0x2a, which is 42. The cast keeps a byte of ff from being widened as a negative number.
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(buffer[i]);
  // Read as signed, so ff ff ff ff gives "-1" and not "4294967295".
  return std::to_string(static_cast<std::int32_t>(n));
}

// The core's write: open (never create), set, close; a failure is not looked at.
void WriteText(std::string_view path, std::string_view name, const std::string& text) {
  HKey key = 0;
  // A missing or unopenable key ends the write here, and the caller gets no sign of it.
  if (RegOpenKey(kHKeyCurrentUser, path, kKeyAccess, &key) != regerr::kSuccess) return;
  (void)RegSetValue(key, name, kRegSz, std::span<const char>(text.c_str(), text.size() + 1));
  RegCloseKey(key);
}

// Gives each test its own home, so keys left by one test are not met by the next.
class RegistryFunctions : public testing::Test {
 protected:
  TestHome home;
  HKey Create(std::string_view path) {
    HKey key = 0;
    // An EXPECT, since the fatal ASSERT macros return without a value and cannot stand in a
    // function that returns a handle.
    EXPECT_EQ(RegCreateKey(kHKeyCurrentUser, path, kKeyAccess, &key), regerr::kSuccess);
    return key;
  }
};

TEST_F(RegistryFunctions, OpenFailsOnAMissingKeyAndCreateMakesTheKeysAbove) {
  HKey key = 0;
  EXPECT_EQ(RegOpenKey(kHKeyCurrentUser, kOptions, kKeyAccess, &key), regerr::kFileNotFound);
  const HKey created = Create(kOptions);
  EXPECT_EQ(RegCloseKey(created), regerr::kSuccess);
  // Opening a key half way down shows that Create made the keys above, not just the last one.
  EXPECT_EQ(RegOpenKey(kHKeyCurrentUser, "Software\\Tavlo", kKeyAccess, &key), regerr::kSuccess);
  HKey below = 0;
  // The path is relative to the handle passed in, which may be a key opened earlier and not just a
  // hive.
  EXPECT_EQ(RegOpenKey(key, "Solution\\Kesmar 6.0\\User Options", kKeyAccess, &below),
            regerr::kSuccess);
  EXPECT_EQ(RegCloseKey(below), regerr::kSuccess);
  EXPECT_EQ(RegCloseKey(key), regerr::kSuccess);
  // The first close ended the handle, so its number now names nothing.
  EXPECT_EQ(RegCloseKey(key), regerr::kInvalidHandle);
}

TEST_F(RegistryFunctions, TextIsStoredWithItsNulAndReadBackWithout) {
  const HKey key = Create(kOptions);
  const std::string text = " .125";
  // The length passed is one more than the text, so that the NUL behind c_str() is stored too.
  ASSERT_EQ(RegSetValue(key, "Comp to Comp Spacing", kRegSz,
                        std::span<const char>(text.c_str(), text.size() + 1)),
            regerr::kSuccess);
  std::uint32_t type = 0, size = 0;
  ASSERT_EQ(RegQueryValue(key, "Comp to Comp Spacing", &type, {}, &size), regerr::kSuccess);
  EXPECT_EQ(type, kRegSz);
  // " .125" has 5 characters, so 6 bytes are reported.
  EXPECT_EQ(size, text.size() + 1);
  EXPECT_EQ(QueryText(key, "Comp to Comp Spacing"), text);
  EXPECT_EQ(Registry::Instance().ReadString(Registry::Hive::CurrentUser, kOptions,
                                            "Comp to Comp Spacing", "-"),
            text);
  RegCloseKey(key);
}

TEST_F(RegistryFunctions, ValueKinds) {
  const HKey key = Create("K");
  // Rows that are refused expect no value on reading back, which shows that a bad kind or length
  // stores nothing. A number must have exactly 4 bytes; a text is cut at its first NUL, so
  // "ab\0cd\0" reads back as "ab".
  const struct {
    const char* name;
    std::uint32_t type;
    std::string data;
    RegStatus status;
    std::optional<std::string> readBack;
  } cases[] = {
      {"text", kRegSz, std::string("abc\0", 4), regerr::kSuccess, "abc"},
      {"empty text", kRegSz, std::string("\0", 1), regerr::kSuccess, ""},
      {"text after a NUL is dropped", kRegSz, std::string("ab\0cd\0", 6), regerr::kSuccess, "ab"},
      {"dword", kRegDWord, std::string("\x2a\0\0\0", 4), regerr::kSuccess, "42"},
      {"dword -1", kRegDWord, std::string("\xff\xff\xff\xff", 4), regerr::kSuccess, "-1"},
      {"dword of 3 bytes", kRegDWord, std::string("\x01\0\0", 3), regerr::kInvalidParameter,
       std::nullopt},
      {"binary kind", 3, std::string("\x01", 1), regerr::kInvalidParameter, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegSetValue(key, c.name, c.type, c.data), c.status) << c.name;
    EXPECT_EQ(QueryText(key, c.name), c.readBack) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryFunctions, SmallBufferGivesMoreDataAndTheSizeNeeded) {
  const HKey key = Create("K");
  // The length of 10 is given by hand to take in the NUL after the 9 characters.
  ASSERT_EQ(RegSetValue(key, "v", kRegSz, std::string_view("long text", 10)), regerr::kSuccess);
  char buffer[4];
  // The size goes in as the room available, 4, and comes back as the room needed, 10.
  std::uint32_t type = 0, size = sizeof buffer;
  EXPECT_EQ(RegQueryValue(key, "v", &type, buffer, &size), regerr::kMoreData);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(RegQueryValue(key, "missing", &type, {}, &size), regerr::kFileNotFound);
  RegCloseKey(key);
}

TEST_F(RegistryFunctions, WriteToAKeyThatCannotBeOpenedIsLostSilently) {
  RegCloseKey(Create(kOptions));
  Registry::Instance().SetUnopenable(Registry::Hive::CurrentUser, kOptions, true);
  HKey key = 0;
  EXPECT_EQ(RegOpenKey(kHKeyCurrentUser, kOptions, kKeyAccess, &key), regerr::kAccessDenied);
  EXPECT_EQ(RegCreateKey(kHKeyCurrentUser, kOptions, kKeyAccess, &key), regerr::kAccessDenied);
  WriteText(kOptions, "TAB Key", "0");
  Registry::Instance().SetUnopenable(Registry::Hive::CurrentUser, kOptions, false);
  // Creating works again once the mark is lifted; the absent value then proves that the write was
  // dropped and not held back for later.
  key = Create(kOptions);
  EXPECT_EQ(QueryText(key, "TAB Key"), std::nullopt);
  RegCloseKey(key);
}

TEST_F(RegistryFunctions, WriteToAMissingKeyMakesNoKey) {
  WriteText(kOptions, "TAB Key", "0");
  // Looks at the topmost key of the path, as even a partly made path would have left it behind.
  EXPECT_FALSE(Registry::Instance().KeyExists(Registry::Hive::CurrentUser, "Software"));
}

TEST_F(RegistryFunctions, HandleOfADeletedKeyReportsIt) {
  const HKey key = Create("Gone\\Soon");
  // Deletes the key above while the handle to the lower one is still open.
  ASSERT_TRUE(Registry::Instance().DeleteKey(Registry::Hive::CurrentUser, "Gone"));
  std::uint32_t size = 0;
  EXPECT_EQ(RegQueryValue(key, "v", nullptr, {}, &size), regerr::kKeyDeleted);
  EXPECT_EQ(RegSetValue(key, "v", kRegSz, std::string_view("x", 2)), regerr::kKeyDeleted);
  EXPECT_FALSE(Registry::Instance().KeyExists(Registry::Hive::CurrentUser, "Gone"));
  // A handle outlives its key and still has to be closed.
  EXPECT_EQ(RegCloseKey(key), regerr::kSuccess);
}

TEST_F(RegistryFunctions, UnknownHandlesAndMissingOutputsAreRefused) {
  HKey key = 0;
  EXPECT_EQ(RegOpenKey(12345, "K", kKeyAccess, &key), regerr::kInvalidHandle);
  EXPECT_EQ(RegCreateKey(kHKeyCurrentUser, "K", kKeyAccess, nullptr), regerr::kInvalidParameter);
  // The unknown handle is what gets reported, although the outputs are null as well.
  EXPECT_EQ(RegQueryValue(12345, "v", nullptr, {}, nullptr), regerr::kInvalidHandle);
  EXPECT_EQ(RegSetValue(12345, "v", kRegSz, std::string_view("x", 2)), regerr::kInvalidHandle);
  // A hive handle can be closed without having been opened.
  EXPECT_EQ(RegCloseKey(kHKeyCurrentUser), regerr::kSuccess);
}

}  // namespace
