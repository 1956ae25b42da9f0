/*
 * Parses the text form once, in the constructor, into a map from row number to unescaped text;
 * look-ups then read only that map. A line that does not parse is skipped without an error.
 * RaiseObjectError turns a row into a raised error, and FormatMessage fills the placeholders of a
 * text.
 */
#include "StringTable.h"

#include <cctype>
#include <charconv>

#include "AutomationError.h"

namespace ole {
namespace {

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before another character, or at the very end, is kept as it stands.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 'r') { out += '\r'; ++i; continue; }
      if (next == 't') { out += '\t'; ++i; continue; }
      if (next == '\\') { out += '\\'; ++i; continue; }
    }
    out += text[i];
  }
  return out;
}

// " <Name>" between a row's number and its tab: the name the build gives the
// row's constant, which the table itself does not keep.
bool IsRowName(std::string_view blankAndName) {
  if (blankAndName.size() < 2 || blankAndName[0] != ' ') return false;
  for (const char c : blankAndName.substr(1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsMarkerText(std::string_view text) { return text.substr(0, 6) == "REM - "; }

}  // namespace

StringTable::StringTable(std::string_view source) {
  while (!source.empty()) {
    const std::size_t eol = source.find('\n');
    std::string_view line = source.substr(0, eol);
    source = eol == std::string_view::npos ? std::string_view() : source.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string_view::npos) continue;
    std::int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
    const auto end = static_cast<std::size_t>(ptr - line.data());
    // The number must reach the tab or be followed by a row name: "12<TAB>x" and "12 Abc<TAB>x"
    // pass, "12 A_b<TAB>x" is skipped.
    if (ec != std::errc() || (end != tab && !IsRowName(line.substr(end, tab - end)))) continue;
    // A later row with the same number replaces the earlier one.
    rows_[id] = Unescape(line.substr(tab + 1));
  }
}

std::string StringTable::Load(std::int32_t id) const {
  const auto it = rows_.find(id);
  if (it == rows_.end() || IsMarkerText(it->second)) return {};
  return it->second;
}

// True for a marker row too, although Load gives empty text for it.
bool StringTable::Has(std::int32_t id) const { return rows_.count(id) != 0; }

bool StringTable::IsMarker(std::int32_t id) const {
  const auto it = rows_.find(id);
  return it != rows_.end() && IsMarkerText(it->second);
}

void RaiseObjectError(const StringTable& table, std::int32_t row, std::string_view source) {
  Raise(ObjectError(row), source, table.Load(row));
}

std::string FormatMessage(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      // A placeholder has one digit: "%12" is "%1" followed by "2". One without an argument stays
      // in the text, and inserted text is not scanned again.
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += *(args.begin() + n);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace ole
