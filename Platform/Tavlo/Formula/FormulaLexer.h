// FormulaLexer: cuts a formula text into tokens: numbers (with their unit
// word, already in internal units), quoted texts, names (with the sheet a
// "Sheet!" prefix names), operators, parentheses and argument separators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

enum class TokenKind {
  kEnd,
  kNumber,
  kText,
  kName,
  kOperator,  // + - * / & % = <> < <= > >=
  kOpen,
  kClose,
  kSeparator,  // "," or ";"
};

struct FormulaToken {
  TokenKind kind = TokenKind::kEnd;
  std::size_t position = 0;   // offset of the token's first character
  std::string_view spelling;  // operator and name text as written
  double number = 0;          // a number in internal units
  std::string text;           // a text with its quotes undone; the sheet of a name
  bool hasSheet = false;      // the name came with a "Sheet!" prefix
};

class FormulaLexer {
 public:
  explicit FormulaLexer(std::string_view text) : text_(text) {}

  // The next token; raises kErrorBadFormula at a character that starts none.
  FormulaToken Next();

 private:
  FormulaToken TokenHere(TokenKind kind) const;  // a token of that kind starting at pos_
  // Reads a run quoted with `quote` at pos_, a doubled quote standing for one,
  // and gives it without its quotes.
  std::string ReadQuoted(char quote, std::string_view unclosed);
  FormulaToken ReadText();
  FormulaToken ReadName();
  FormulaToken ReadQuotedSheet();
  // Reads the cell name after "Sheet!" into `token`.
  void ReadCellAfterSheet(FormulaToken& token);
  void SkipBlanks();

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Raises kErrorBadFormula for `text`, naming the character at `position`.
[[noreturn]] void RaiseBadFormula(std::string_view text, std::size_t position,
                                  std::string_view problem);

}  // namespace tavlo
