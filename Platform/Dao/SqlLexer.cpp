/*
 * Cuts statement text into consecutive tokens in one pass from left to right. Tokens() picks the
 * kind from the current character and the one after it, then QuoteEnd, NumberEnd or a short scan
 * finds where the token stops, and the next one starts right there, so no byte is skipped. The
 * tokens are views into the caller's text, which must outlive them; Unquote() returns a string of
 * its own.
 */
#include "SqlLexer.h"

#include <string>

#include "Automation/Text.h"

namespace dao {
namespace {

using Kind = SqlToken::Kind;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// SQLite's identifier characters: letters, digits, '_', '$' and every byte of
// a multi-byte UTF-8 character.
bool IsNameChar(char c) {
  // char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and fail the test
  // against 0x80.
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || IsDigit(c) || c == '_' || c == '$' || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}
bool IsNameStart(char c) { return IsNameChar(c) && !IsDigit(c) && c != '$'; }

// End of a quoted run that starts at `at` with `open` and closes with
// `close`; a doubled closing character stands for itself unless the quote has
// no escape (brackets).
std::size_t QuoteEnd(std::string_view sql, std::size_t at, char close, bool doubledEscapes) {
  std::size_t i = at + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      // In 'it''s' the quotes at 3 and 4 are passed over as a pair and the one at 6 closes, so the
      // end is 7.
      if (doubledEscapes && i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

std::size_t NumberEnd(std::string_view sql, std::size_t i) {
  if (sql[i] == '0' && i + 1 < sql.size() && (sql[i + 1] == 'x' || sql[i + 1] == 'X')) {
    i += 2;
    while (i < sql.size() && IsNameChar(sql[i])) ++i;
    return i;
  }
  while (i < sql.size() && (IsDigit(sql[i]) || sql[i] == '.')) ++i;
  if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
    // The exponent counts only when a digit follows: 1e-3 is read whole here, while in 1e+x the
    // index stays on the e, which the last loop takes, and the + becomes a symbol.
    std::size_t j = i + 1;
    if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
    if (j < sql.size() && IsDigit(sql[j])) {
      i = j;
      while (i < sql.size() && IsDigit(sql[i])) ++i;
    }
  }
  // SQLite reads "12abc" as one bad token; keep it together so it is refused whole.
  while (i < sql.size() && IsNameChar(sql[i])) ++i;
  return i;
}

}  // namespace

bool SqlToken::IsWord(std::string_view keyword) const {
  return kind == Kind::Word && ole::EqualsNoCase(text, keyword);
}

std::vector<SqlToken> SqlLexer::Tokens(std::string_view sql) {
  std::vector<SqlToken> tokens;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    Kind kind = Kind::Symbol;
    // Each branch below ends past i, so the loop moves on whatever the character is.
    std::size_t end = i + 1;
    if (IsSpace(c)) {
      kind = Kind::Space;
      while (end < sql.size() && IsSpace(sql[end])) ++end;
    } else if (c == '-' && next == '-') {
      kind = Kind::Comment;
      end = sql.find('\n', i);
      end = end == std::string_view::npos ? sql.size() : end;
    } else if (c == '/' && next == '*') {
      kind = Kind::Comment;
      end = sql.find("*/", i + 2);
      end = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == '\'') {
      kind = Kind::Text;
      end = QuoteEnd(sql, i, '\'', true);
    } else if (c == '"' || c == '`') {
      kind = Kind::QuotedName;
      end = QuoteEnd(sql, i, c, true);
    } else if (c == '[') {
      kind = Kind::QuotedName;
      end = QuoteEnd(sql, i, ']', false);
    } else if (IsDigit(c) || (c == '.' && IsDigit(next))) {
      kind = Kind::Number;
      end = NumberEnd(sql, i);
    } else if (c == '?' || c == ':' || c == '@' || c == '$') {
      kind = Kind::Parameter;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
    } else if (IsNameStart(c)) {
      kind = Kind::Word;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
    }
    tokens.push_back({kind, sql.substr(i, end - i)});
    i = end;
  }
  return tokens;
}

std::string SqlLexer::Unquote(const SqlToken& token) {
  const std::string_view t = token.text;
  if (token.kind != Kind::QuotedName || t.size() < 2) return std::string(t);
  const char close = t.front() == '[' ? ']' : t.front();
  std::string name;
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    name += t[i];
    // For "a""b" the quote at 2 is kept and the one at 3 skipped, giving a"b; brackets have no
    // such pair.
    if (t[i] == close && close != ']') ++i;  // a doubled quote stands for one
  }
  return name;
}

}  // namespace dao
