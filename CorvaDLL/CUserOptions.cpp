/*
 * Keeps the options in memory between one load at construction and the saves that follow. The
 * constructor fetches the registry names, makes sure the keys exist and then loads, in that order,
 * since the paths and value names are built from the fetched texts. Reads go through
 * ReadRegistryValue, which turns a failed query into the caller's default, and writes go through
 * WriteRegistryValue, which drops failures silently. Workspace settings use the same two helpers
 * but are not cached. WriteUserOptions also notifies the command handler, while the destructor
 * only saves.
 */
#include "CUserOptions.h"

#include <optional>

#include "Automation/Locale.h"
#include "CCommandHandler.h"
#include "CorvaDLL/CorvaStrings.h"
#include "KSEnums.h"
#include "System/RegistryApi.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr std::int32_t kUsEnglish = 1033;
constexpr std::int32_t kInches = 65;
constexpr std::int32_t kMillimetres = 70;

// The status is dropped: if the key could not be made, later writes to this path find nothing to
// open and do nothing.
void CreateRegistryKey(std::string_view subKey) {
  winsys::HKey key = 0;
  (void)winsys::RegCreateKey(winsys::kHKeyCurrentUser, subKey, winsys::kKeyAccess, &key);
  winsys::RegCloseKey(key);
}

// Stores a text value whole, with its terminating NUL (counted in its size).
winsys::RegStatus SetRegistryValue(winsys::HKey key, std::string_view name, std::string_view value) {
  std::string data(value);
  data.push_back('\0');
  return winsys::RegSetValue(key, name, winsys::kRegSz, data);
}

// Kind and size first, then the data. A text value loses its terminating
// NUL; a number value is given back as its decimal digits; another kind fails.
winsys::RegStatus QueryRegistryValue(winsys::HKey key, std::string_view name, std::string& value) {
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // The empty buffer asks for the kind and size alone; the size then sets the length of the text
  // buffer below.
  winsys::RegStatus status = winsys::RegQueryValue(key, name, &type, {}, &size);
  if (status != winsys::regerr::kSuccess) return status;
  if (type == winsys::kRegSz) {
    std::string buffer(size, '\0');
    status = winsys::RegQueryValue(key, name, &type, buffer, &size);
    if (status != winsys::regerr::kSuccess) return status;
    // Counts on the stored text ending in a NUL, as SetRegistryValue writes it: "abc" is stored as
    // 4 bytes and comes back as 3. A value of size 0 gives an empty text.
    value = buffer.substr(0, buffer.empty() ? 0 : buffer.size() - 1);
    return status;
  }
  if (type == winsys::kRegDWord) {
    char bytes[4] = {};
    size = sizeof bytes;
    status = winsys::RegQueryValue(key, name, &type, bytes, &size);
    if (status != winsys::regerr::kSuccess) return status;
    // The bytes are put together lowest first, so 01 02 00 00 gives 1 + 2 * 256 = 513. The step
    // through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher ones.
    const std::uint32_t number = static_cast<std::uint8_t>(bytes[0]) |
                                 static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[1])) << 8 |
                                 static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[3])) << 24;
    // Read as signed, so FF FF FF FF becomes "-1", the same text FlagText writes for a true flag.
    value = std::to_string(static_cast<std::int32_t>(number));
    return status;
  }
  return -1;
}

// The result of opening is not looked at, because the status of the query decides. The default
// stands in for a failed query only: a value stored as empty text is returned empty.
std::string ReadRegistryValue(std::string_view path, std::string_view name, std::string_view defaultValue) {
  winsys::HKey key = 0;
  (void)winsys::RegOpenKey(winsys::kHKeyCurrentUser, path, winsys::kKeyAccess, &key);
  std::string value;
  const winsys::RegStatus status = QueryRegistryValue(key, name, value);
  winsys::RegCloseKey(key);
  return status == winsys::regerr::kSuccess ? value : std::string(defaultValue);
}

// Writes into an existing key; a key that cannot be opened takes nothing, without notice.
void WriteRegistryValue(std::string_view path, std::string_view name, std::string_view value) {
  winsys::HKey key = 0;
  if (winsys::RegOpenKey(winsys::kHKeyCurrentUser, path, winsys::kKeyAccess, &key) !=
      winsys::regerr::kSuccess) {
    return;
  }
  (void)SetRegistryValue(key, name, value);
  winsys::RegCloseKey(key);
}

// A number as the invariant conversion writes it for the store: "." as the
// point, a blank for the sign of a value that is not negative, no zero in
// front of the point ("0.125" is stored as " .125").
std::string InvariantNumberText(double value) {
  // The sign is taken off first so that the test for a leading zero sees the digits. "-0.5"
  // becomes "0.5", then ".5", and ends as "-.5". A plain "0" has no point after it and is kept,
  // giving " 0".
  std::string text = ole::FormatNumber(value, ole::Locale::Invariant());
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return (negative ? "-" : " ") + text;
}

// -1 is the number Automation uses for True; ReadFlag turns both texts back into a flag through
// ole::Variant.
std::string FlagText(bool flag) { return flag ? "-1" : "0"; }

// Only logs. The caller picks the replacement itself, so the text in used must match what it
// returns.
void LogInvalidValue(const std::string& name, const std::string& text, std::string_view used) {
  LogItem(KSLogTypeError, "CUserOptions::LoadUserOptions",
          "The stored value \"" + text + "\" of \"" + name + "\" is not valid; " + std::string(used) +
              " is used instead.");
}

}  // namespace

CUserOptions::CUserOptions(CorvaContextRef context, std::int32_t hostLanguage)
    : context_(std::move(context)), hostLanguage_(hostLanguage) {
  // The order matters: both later calls build their paths from the names fetched here, and loading
  // also needs hostLanguage_ for its defaults.
  LoadRegistryNames();
  EnsureRegistryKeys();
  LoadUserOptions();
}

// Writes what is in memory, so an edit made to these registry values while the object lived is
// overwritten, and a value that was read as its default is stored as that default.
CUserOptions::~CUserOptions() { SaveUserOptions(); }

// The solution key is joined to the other two without a separator, so its text must bring its own
// trailing backslash.
void CUserOptions::LoadRegistryNames() {
  solutionKey_ = LoadResString(str::kSolutionKey);
  optionsKey_ = LoadResString(str::kOptionsKey);
  workspaceKey_ = LoadResString(str::kWorkspaceKey);
  compCompName_ = LoadResString(str::kCompToCompSpacing);
  compCornerName_ = LoadResString(str::kCompToCornerSpacing);
  compEndName_ = LoadResString(str::kCompToEndSpacing);
  dblClickName_ = LoadResString(str::kDoubleClickAction);
  tabKeyName_ = LoadResString(str::kTabKey);
  enterKeyName_ = LoadResString(str::kEnterKey);
  glueName_ = LoadResString(str::kCorrectGlue);
  crName_ = LoadResString(str::kCorrectCR);
}

void CUserOptions::EnsureRegistryKeys() const {
  for (const std::string& path : {OptionsPath(), WorkspacePath()}) {
    winsys::HKey key = 0;
    // Opening serves as the test for existence, and the handle is closed at once. Any failure to
    // open leads to an attempt to create the key.
    if (winsys::RegOpenKey(winsys::kHKeyCurrentUser, path, winsys::kKeyAccess, &key) ==
        winsys::regerr::kSuccess) {
      winsys::RegCloseKey(key);
    } else {
      CreateRegistryKey(path);
    }
  }
}

std::int32_t CUserOptions::DefaultUnitSystem() const {
  return hostLanguage_ == kUsEnglish ? kInches : kMillimetres;
}

bool CUserOptions::ReadFlag(const std::string& valueName) const {
  // The default takes the same conversion as a stored text, so a flag that was never saved reads
  // as true without a log entry.
  const std::string text = ReadRegistryValue(OptionsPath(), valueName, "True");
  try {
    return ole::Variant(text).ToBool();
  } catch (const ole::AutomationError&) {
    LogInvalidValue(valueName, text, "True");
    return true;
  }
}

std::int32_t CUserOptions::ReadAction(const std::string& valueName) const {
  const std::string text = ReadRegistryValue(OptionsPath(), valueName, "0");
  try {
    const std::int32_t action = ole::Variant(text).ToInt16();
    // Both ends are included. A number outside them leaves the try block normally and reaches the
    // same log entry and default as a text that is no number.
    if (action >= pidDblClickTag && action <= pidDblClickDatasheet) return action;
  } catch (const ole::AutomationError&) {
    // A value that is no number is logged below and read as the default.
  }
  LogInvalidValue(valueName, text, "0");
  return pidDblClickTag;
}

void CUserOptions::LoadUserOptions() {
  // Spacings are held in inches whatever the unit system: 0.125 is an eighth of an inch, and
  // 0.11811 is 3 mm (3 / 25.4).
  const std::string spacing = DefaultUnitSystem() == kInches ? "0.125" : "0.11811";
  const std::string path = OptionsPath();
  // The parser has to accept what InvariantNumberText stores, including the blank in front, as in
  // " .125".
  compCompSpacing_ = ole::ParseLeadingNumber(ReadRegistryValue(path, compCompName_, spacing));
  compCornerSpacing_ = ole::ParseLeadingNumber(ReadRegistryValue(path, compCornerName_, spacing));
  compEndSpacing_ = ole::ParseLeadingNumber(ReadRegistryValue(path, compEndName_, "0"));
  usUnits_ = DefaultUnitSystem() == kInches;
  // The last statement of this method may still replace this value; the next save then stores the
  // replacement.
  dblClickAction_ = ReadAction(dblClickName_);
  tabKey_ = ReadFlag(tabKeyName_);
  enterKey_ = ReadFlag(enterKeyName_);
  autoCorrectGlue_ = ReadFlag(glueName_);
  autoCorrectCR_ = ReadFlag(crName_);
  // Showing the data table on a double click is not offered any more.
  if (dblClickAction_ == pidDblClickDataTable) dblClickAction_ = pidDblClickTag;
}

// Each write opens and closes the key on its own, so one that fails does not stop the rest.
// Numbers are written in the invariant form, so the stored text does not depend on the regional
// settings. The unit system is left out because it is derived from the host language at each load.
void CUserOptions::SaveUserOptions() const {
  const std::string path = OptionsPath();
  WriteRegistryValue(path, compCompName_, InvariantNumberText(compCompSpacing_));
  WriteRegistryValue(path, compCornerName_, InvariantNumberText(compCornerSpacing_));
  WriteRegistryValue(path, compEndName_, InvariantNumberText(compEndSpacing_));
  WriteRegistryValue(path, dblClickName_, std::to_string(dblClickAction_));
  WriteRegistryValue(path, tabKeyName_, FlagText(tabKey_));
  WriteRegistryValue(path, enterKeyName_, FlagText(enterKey_));
  WriteRegistryValue(path, glueName_, FlagText(autoCorrectGlue_));
  WriteRegistryValue(path, crName_, FlagText(autoCorrectCR_));
}

void CUserOptions::WriteUserOptions(double compCompSpacing, double compCornerSpacing,
                                    std::int32_t dblClickAction, bool tabKey, bool enterKey,
                                    bool autoCorrectGlue, bool autoCorrectCR) {
  compCompSpacing_ = compCompSpacing;
  compCornerSpacing_ = compCornerSpacing;
  dblClickAction_ = dblClickAction;
  tabKey_ = tabKey;
  enterKey_ = enterKey;
  autoCorrectGlue_ = autoCorrectGlue;
  autoCorrectCR_ = autoCorrectCR;
  // Saved before the handler is told, so a client that looks at the options during the
  // notification finds the new values both in memory and in the registry.
  SaveUserOptions();
  const auto& handler = ContextOf(context_).CommandHandler;
  // Raised after the save: the caller gets an error, but the new options are already in force and
  // have been written.
  if (!handler) ole::Raise(ole::rt::kObjectNotSet, "CUserOptions::WriteUserOptions");
  handler->ContextChanged(KSContextOptionsSettingsChanged);
}

// Relies on the constructor having made the key, since the write does not create one and reports
// no failure.
void CUserOptions::StoreWorkspaceSetting(const std::string& keyName, const std::string& keyValue) {
  WriteRegistryValue(WorkspacePath(), keyName, keyValue);
}

std::string CUserOptions::GetWorkspaceSetting(const std::string& keyName,
                                              const std::string& defaultValue) const {
  return ReadRegistryValue(WorkspacePath(), keyName, defaultValue);
}

// User_USUnits is the only option with a setter here, and it changes memory alone. The others are
// read-only and change together through WriteUserOptions.
void CUserOptions::BuildDispatchTable(ole::DispatchTable<CUserOptions>& t) {
  t.Property(
       "User_USUnits", [](CUserOptions& self, auto) { return ole::Variant(self.User_USUnits()); },
       [](CUserOptions& self, auto, const ole::Variant& v) { self.SetUser_USUnits(v.ToBool()); })
      .Property("User_CompCompSpacing", [](CUserOptions& self, auto) { return ole::Variant(self.User_CompCompSpacing()); })
      .Property("User_CompCornerSpacing", [](CUserOptions& self, auto) { return ole::Variant(self.User_CompCornerSpacing()); })
      .Property("User_CompEndSpacing", [](CUserOptions& self, auto) { return ole::Variant(self.User_CompEndSpacing()); })
      .Property("User_DblClickAction", [](CUserOptions& self, auto) { return ole::Variant(self.User_DblClickAction()); })
      .Property("User_TABkey", [](CUserOptions& self, auto) { return ole::Variant(self.User_TABkey()); })
      .Property("User_ENTERkey", [](CUserOptions& self, auto) { return ole::Variant(self.User_ENTERkey()); })
      .Property("User_AutoCorrectGlue", [](CUserOptions& self, auto) { return ole::Variant(self.User_AutoCorrectGlue()); })
      .Property("User_AutoCorrectCR", [](CUserOptions& self, auto) { return ole::Variant(self.User_AutoCorrectCR()); })
      .Method("WriteUserOptions",
              [](CUserOptions& self, std::span<ole::Variant> a) {
                // The count is checked before the arguments are indexed, since a span does not
                // check its bounds. The order is that of the method's parameters, which have no
                // place for the end spacing.
                ole::RequireArgs(a, 7);
                self.WriteUserOptions(a[0].ToDouble(), a[1].ToDouble(), a[2].ToInt32(), a[3].ToBool(),
                                      a[4].ToBool(), a[5].ToBool(), a[6].ToBool());
                return ole::Variant();
              })
      .Method("StoreWorkspaceSetting",
              [](CUserOptions& self, std::span<ole::Variant> a) {
                ole::RequireArgs(a, 2);
                self.StoreWorkspaceSetting(a[0].ToString(), a[1].ToString());
                return ole::Variant();
              })
      .Method("GetWorkspaceSetting",
              [](CUserOptions& self, std::span<ole::Variant> a) {
                ole::RequireArgs(a, 2);
                return ole::Variant(self.GetWorkspaceSetting(a[0].ToString(), a[1].ToString()));
              })
      .Method("DefaultUnitSystem", [](CUserOptions& self, auto) { return ole::Variant(self.DefaultUnitSystem()); });
}

}  // namespace corva
