/*
 * Turns trees of registry keys into line-based text and reads such text back into keys. Writing
 * walks each hive depth first and escapes characters that would break a line or a quoted text.
 * Reading takes one line at a time and remembers the key chosen by the last key line, so the order
 * of lines matters. A line that cannot be read is recorded with its number and reading goes on, so
 * one damaged entry does not cost the rest. The escaping and unescaping helpers form pairs and
 * must change together.
 */
#include "RegistryFile.h"

#include <cstdio>
#include <optional>

namespace winsys {
namespace {

constexpr std::string_view kHeader =
    "; Kesmar registry store. Rewritten whole on every change; \"[key]\" lines,\n"
    "; then the key's values: \"name\"=\"text\" or \"name\"=dword:hhhhhhhh, @ the default value.\n";

// Takes an unsigned char so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and
// count as control characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendHex(std::string& out, unsigned char c) {
  // Room for two digits and the terminating NUL.
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", c);
  out += digits;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<unsigned char> ReadHexByte(std::string_view text, std::size_t at) {
  // Written as a sum, so a position at or just past the end of the text fails instead of wrapping
  // round.
  if (at + 2 > text.size()) return std::nullopt;
  const int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

// "100%" becomes "100%25" and a tab becomes "%09". The percent sign itself must be escaped, or
// UnescapeKeyName would take it for the start of a code. A backslash passes through unchanged.
std::string EscapeKeyName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '%' || IsControl(c)) {
      out += '%';
      AppendHex(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::string> UnescapeKeyName(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const auto byte = ReadHexByte(text, i + 1);
    // A "%" without two hex digits after it makes the whole name unreadable.
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    // Moves to the last digit; the loop's own step then goes past it.
    i += 2;
  }
  return out;
}

// A line feed is written as \x0A, which keeps each value on one line, as Parse cuts the text at
// line feeds before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '"') {
      out += '\\';
      out += ch;
    } else if (IsControl(c)) {
      out += "\\x";
      AppendHex(out, c);
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Reads a quoted text at the start of `line`, moving `line` past it.
std::optional<std::string> ReadQuoted(std::string_view& line) {
  // On this and every other failure `line` is left where it was; it moves only when the closing
  // quote has been found.
  if (line.empty() || line.front() != '"') return std::nullopt;
  std::string out;
  std::size_t i = 1;
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (i + 1 >= line.size()) return std::nullopt;
    const char next = line[i + 1];
    if (next == '\\' || next == '"') {
      out += next;
      ++i;
    } else if (next == 'x') {
      const auto byte = ReadHexByte(line, i + 2);
      if (!byte) return std::nullopt;
      out += static_cast<char>(*byte);
      // From the backslash of \xHH to its last digit; the loop's step does the rest.
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  if (i >= line.size()) return std::nullopt;  // no closing quote
  // Drops the closing quote too, so the caller sees what follows it, such as the "=" after a value
  // name.
  line.remove_prefix(i + 1);
  return out;
}

// Writes a key, its values and then its sub-keys, so a parent comes before its children. `path`
// arrives already escaped; each sub-key's name is escaped as it is added, so nothing is escaped
// twice.
void FormatKey(std::string& out, const RegistryKey& key, const std::string& path, bool isHive) {
  // A hive without values of its own gets no line, because its name already starts the path of
  // each key below it.
  if (!isHive || !key.Values().empty()) {
    out += '\n';
    out += '[' + path + "]\n";
    for (const auto& [name, value] : key.Values()) {
      if (name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, name);
      }
      out += '=';
      if (value.type == kRegDWord) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(value.number));
        out += digits;
      } else {
        AppendQuoted(out, value.text);
      }
      out += '\n';
    }
  }
  for (const auto& [name, sub] : key.SubKeys())
    FormatKey(out, *sub, path + '\\' + EscapeKeyName(sub->Name()), false);
}

// Reads the value part of a value line: a quoted text or dword:hhhhhhhh.
std::optional<RegistryValue> ReadValue(std::string_view text) {
  if (!text.empty() && text.front() == '"') {
    auto quoted = ReadQuoted(text);
    // ReadQuoted has moved `text` past the closing quote, so anything left over is trailing text
    // and spoils the value.
    if (!quoted || !text.empty()) return std::nullopt;
    return RegistryValue::String(*quoted);
  }
  constexpr std::string_view kDWord = "dword:";
  if (text.substr(0, kDWord.size()) != kDWord) return std::nullopt;
  text.remove_prefix(kDWord.size());
  // Exactly eight digits fill 32 bits, so the sum below cannot overflow: "0000002a" gives 42.
  if (text.size() != 8) return std::nullopt;
  std::uint32_t number = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return RegistryValue::DWord(number);
}

}  // namespace

std::string RegistryFile::Format(std::span<const RegistryKey* const> hives) {
  std::string out(kHeader);
  for (const RegistryKey* hive : hives) FormatKey(out, *hive, EscapeKeyName(hive->Name()), true);
  return out;
}

std::vector<RegistryFile::Problem> RegistryFile::Parse(std::string_view text,
                                                       std::span<RegistryKey* const> hives) {
  std::vector<Problem> problems;
  RegistryKey* current = nullptr;
  bool skipping = false;  // under a key line that could not be read
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line feed; then the rest of the text is taken and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are passed over, so the reported numbers match the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      // Reset before the line is checked. Whichever check fails below, the values that follow are
      // then skipped and do not land in the previous key.
      current = nullptr;
      skipping = true;
      if (line.back() != ']' || line.size() < 3) {
        problems.push_back({number, "a key line must end with \"]\""});
        continue;
      }
      // Split before unescaping, so that an escaped character cannot act as a separator here.
      const auto parts = RegistryKey::SplitPath(line.substr(1, line.size() - 2));
      RegistryKey* hive = nullptr;
      for (RegistryKey* candidate : hives) {
        if (!parts.empty() && ole::EqualsNoCase(candidate->Name(), parts.front())) hive = candidate;
      }
      if (hive == nullptr) {
        problems.push_back({number, "unknown hive in key line"});
        continue;
      }
      RegistryKey* key = hive;
      bool readable = true;
      for (std::size_t i = 1; i < parts.size() && readable; ++i) {
        const auto name = UnescapeKeyName(parts[i]);
        // A name such as "A%5CB" unescapes to one with a backslash, which Ensure would split into
        // two keys, so it is refused.
        if (!name || name->empty() || name->find('\\') != std::string::npos) {
          readable = false;
        } else {
          // Makes the key when it is missing, so a key line need not come after its parent's line.
          key = &key->Ensure(*name);
        }
      }
      if (!readable) {
        problems.push_back({number, "bad escape in key name"});
        continue;
      }
      current = key;
      skipping = false;
      continue;
    }

    // The key line has been reported already; its values add no problems of their own.
    if (skipping) continue;
    if (current == nullptr) {
      problems.push_back({number, "value line before any key line"});
      continue;
    }
    std::string name;
    // The name stays empty for "@", which is how the default value is stored.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (auto quoted = ReadQuoted(line)) {
      name = std::move(*quoted);
    } else {
      problems.push_back({number, "a value name must be quoted or @"});
      continue;
    }
    if (line.empty() || line.front() != '=') {
      problems.push_back({number, "\"=\" expected after the value name"});
      continue;
    }
    line.remove_prefix(1);
    auto value = ReadValue(line);
    if (!value) {
      problems.push_back({number, "a value must be a quoted text or dword:hhhhhhhh"});
      continue;
    }
    // When a name occurs twice under a key, in any letter case, the later value replaces the
    // earlier one.
    current->Values()[name] = std::move(*value);
  }
  return problems;
}

}  // namespace winsys
