// SqlLexer: splits statement text into tokens the way SQLite reads it, so the
// statement rewrite can tell names, literals and comments from keywords and
// never touches a byte inside a quoted name or a text literal.
#pragma once

#include <string_view>
#include <vector>

namespace dao {

struct SqlToken {
  enum class Kind {
    Space,       // blanks and line breaks
    Comment,     // "-- ..." to the end of the line, or "/* ... */"
    Word,        // a keyword or a bare name
    QuotedName,  // "name", [name] or `name`
    Text,        // 'text' with '' for a quote
    Number,      // 12, 1.5, 1e3, 0x1F
    Parameter,   // ?, ?1, :name, @name, $name
    Symbol,      // any other character
  };
  Kind kind;              // what the token is
  std::string_view text;  // the token's bytes in the statement, quotes included

  bool IsSignificant() const { return kind != Kind::Space && kind != Kind::Comment; }
  // A bare word equal to `keyword`, ignoring ASCII case.
  bool IsWord(std::string_view keyword) const;
  bool IsSymbol(char c) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
};

class SqlLexer {
 public:
  // Every token of `sql` in order; concatenating their texts gives `sql` back.
  // An unterminated quote or comment runs to the end of the text (SQLite then
  // refuses the statement).
  static std::vector<SqlToken> Tokens(std::string_view sql);
  // The name a word or quoted-name token stands for, quotes removed.
  static std::string Unquote(const SqlToken& token);
};

}  // namespace dao
