/*
 * Sorts a declared column type into the kind its values read back as, and tells which types SQLite
 * keeps as text. The lookups upper-case their input first, so case does not matter.
 * KindOfDeclaredType searches the whole declaration for SQLite's text markers before it compares
 * the first word with the tables. KeepsText uses those markers but lets INT overrule them, and
 * NeedsTextDeclaration shares the table of plain text words.
 */
#include "ColumnKind.h"

#include <array>
#include <string>

#include "Automation/Text.h"

namespace dao {
namespace {

struct KindWord {
  std::string_view word;  // first word of a declared type, upper case
  ColumnKind kind;        // what it reads back as
};

// Entries are compared as whole words, so their order does not matter and INT does not catch
// INTEGER2.
constexpr std::array<KindWord, 21> kKindWords{{
    {"BIT", ColumnKind::Boolean},      {"YESNO", ColumnKind::Boolean},
    {"LOGICAL", ColumnKind::Boolean},  {"BOOLEAN", ColumnKind::Boolean},
    {"SHORT", ColumnKind::Integer},    {"SMALLINT", ColumnKind::Integer},
    {"INTEGER2", ColumnKind::Integer}, {"BYTE", ColumnKind::Integer},
    {"TINYINT", ColumnKind::Integer},  {"LONG", ColumnKind::Long},
    {"INT", ColumnKind::Long},         {"INTEGER", ColumnKind::Long},
    {"INTEGER4", ColumnKind::Long},    {"COUNTER", ColumnKind::Long},
    {"SINGLE", ColumnKind::Single},    {"REAL", ColumnKind::Single},
    {"FLOAT4", ColumnKind::Single},    {"DOUBLE", ColumnKind::Double},
    {"FLOAT", ColumnKind::Double},     {"FLOAT8", ColumnKind::Double},
    {"NUMBER", ColumnKind::Double},
}};

constexpr std::array<std::string_view, 4> kPlainTextWords{"MEMO", "NOTE", "STRING", "ALPHANUMERIC"};

// Skips leading blanks and stops at a blank or an opening bracket: " NUMBER(10)" gives NUMBER, and
// blanks alone give an empty word. The result points into the argument, which must outlive it.
std::string_view FirstWord(std::string_view type) {
  std::size_t begin = 0;
  while (begin < type.size() && type[begin] == ' ') ++begin;
  std::size_t end = begin;
  while (end < type.size() && type[end] != ' ' && type[end] != '(') ++end;
  return type.substr(begin, end - begin);
}

}  // namespace

ColumnKind KindOfDeclaredType(std::string_view declaredType) {
  const std::string upper = ole::UpperCase(declaredType);
  // SQLite's own rule for text affinity comes first, so "LONGTEXT" and
  // "VARCHAR(20)" are text whatever their first word says.
  if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
      upper.find("TEXT") != std::string::npos) {
    return ColumnKind::Text;
  }
  const std::string_view word = FirstWord(upper);
  for (const std::string_view text : kPlainTextWords) {
    if (word == text) return ColumnKind::Text;
  }
  if (word == "NUMERIC") return ColumnKind::Double;
  for (const KindWord& entry : kKindWords) {
    if (word == entry.word) return entry.kind;
  }
  // An empty declaration ends here too, since no table holds an empty word.
  return ColumnKind::Any;
}

bool KeepsText(std::string_view declaredType) {
  const std::string upper = ole::UpperCase(declaredType);
  // INT is tested first because it outranks the text markers in SQLite: "POINTTEXT" contains both
  // and gives false.
  if (upper.find("INT") != std::string::npos) return false;
  return upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
         upper.find("TEXT") != std::string::npos;
}

// Expects the bare word. "MEMO(20)" equals no entry and gives false.
bool NeedsTextDeclaration(std::string_view typeWord) {
  const std::string upper = ole::UpperCase(typeWord);
  for (const std::string_view text : kPlainTextWords) {
    if (upper == text) return true;
  }
  return false;
}

}  // namespace dao
