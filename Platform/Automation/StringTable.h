// A library's numbered string table. The table is kept as a text file in the
// library's folder, one row per line "<id><TAB><text>" or, with the name the
// build gives the row's constant, "<id> <Name><TAB><text>" (a "\n" or "\t" in the
// text stands for a line break or a tab, "\\" for a backslash), and compiled
// in. Rows whose text begins "REM - " are markers that are never shown: they
// load as empty text, like a missing row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ole {

class StringTable {
 public:
  StringTable() = default;
  explicit StringTable(std::string_view source);  // parses the text form above

  // The text of a row; "" for a marker row or a missing row.
  std::string Load(std::int32_t id) const;
  bool Has(std::int32_t id) const;
  bool IsMarker(std::int32_t id) const;
  std::size_t Size() const { return rows_.size(); }

 private:
  std::unordered_map<std::int32_t, std::string> rows_;
};

// Raises the library's object error for a row: number 0x80040000 + row, the
// row's text as description ("base + string row").
[[noreturn]] void RaiseObjectError(const StringTable& table, std::int32_t row,
                                   std::string_view source);

// Substitutes "%1", "%2"... in a message with the given texts.
std::string FormatMessage(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace ole
