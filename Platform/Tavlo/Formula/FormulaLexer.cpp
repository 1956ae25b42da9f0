/*
 * Cuts a formula text into tokens on demand. Next skips blanks, looks at the character there and
 * hands numbers to ReadQuantity, quoted runs to ReadText or ReadQuotedSheet, and names to
 * ReadName. They all share pos_, which is left just past the characters taken, so a token is read
 * once, going forwards. A sheet prefix and its cell come out as one name token. The spelling of a
 * token is a view into the formula text, so that text must outlive the tokens.
 */
#include "Tavlo/Formula/FormulaLexer.h"

#include <optional>

#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Formula/Units.h"

namespace tavlo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A name starts with a letter, "_" or a multi-byte character, never a digit or ".".
bool IsNameStart(char c) { return IsNameChar(c) && !IsDigit(c) && c != '.'; }

std::size_t SkipNameChars(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsNameChar(text[pos])) ++pos;
  return pos;
}

std::size_t SkipBlankChars(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

// Positions are byte offsets from 0 but the message counts from 1: for "1+", position 0 reads "at
// character 1" and position 2, the size, reads "at its end".
void RaiseBadFormula(std::string_view text, std::size_t position, std::string_view problem) {
  std::string where = position < text.size() ? "at character " + std::to_string(position + 1)
                                             : std::string("at its end");
  ole::Raise(kErrorBadFormula, "Formula::Parse",
             "The formula \"" + std::string(text) + "\" is not valid " + where + ": " +
                 std::string(problem) + ".");
}

void FormulaLexer::SkipBlanks() { pos_ = SkipBlankChars(text_, pos_); }

// Call this before pos_ moves, so that errors raised later still point at the token's first
// character.
FormulaToken FormulaLexer::TokenHere(TokenKind kind) const {
  FormulaToken token;
  token.kind = kind;
  token.position = pos_;
  return token;
}

FormulaToken FormulaLexer::Next() {
  SkipBlanks();
  FormulaToken token = TokenHere(TokenKind::kEnd);
  // pos_ stays at the end, so further calls keep giving kEnd.
  if (pos_ >= text_.size()) return token;
  const char c = text_[pos_];
  // A point starts a number only before a digit: ".5" is a number, a lone "." is refused below.
  const bool startsNumber =
      IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]));
  if (startsNumber) {
    // Takes the unit word too, so "25.4 mm" is one token worth about 1 inch. A digit is certain
    // here, so no value can only mean out of range.
    const std::optional<double> number = ReadQuantity(text_, pos_);
    if (!number) RaiseBadFormula(text_, token.position, "the number is out of range");
    token.kind = TokenKind::kNumber;
    token.number = *number;
    return token;
  }
  if (c == '"') return ReadText();
  if (c == '\'') return ReadQuotedSheet();
  if (IsNameStart(c)) return ReadName();

  std::size_t length = 1;
  switch (c) {
    case '(':
      token.kind = TokenKind::kOpen;
      break;
    case ')':
      token.kind = TokenKind::kClose;
      break;
    case ',':
    case ';':
      token.kind = TokenKind::kSeparator;
      break;
    case '<':
      if (pos_ + 1 < text_.size() && (text_[pos_ + 1] == '=' || text_[pos_ + 1] == '>')) length = 2;
      token.kind = TokenKind::kOperator;
      break;
    case '>':
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '=') length = 2;
      token.kind = TokenKind::kOperator;
      break;
    case '+':
    case '-':
    case '*':
    case '/':
    case '&':
    case '%':
    case '=':
      token.kind = TokenKind::kOperator;
      break;
    default:
      RaiseBadFormula(text_, pos_, "this character has no meaning in a formula");
  }
  token.spelling = text_.substr(pos_, length);
  pos_ += length;
  return token;
}

// For "a""b" with its quotes, the first pass takes a, sees quotes at offsets 2 and 3, adds one and
// goes on at 4; the second takes b and leaves pos_ at 6. An unclosed run is reported at its
// opening quote.
std::string FormulaLexer::ReadQuoted(char quote, std::string_view unclosed) {
  const std::size_t start = pos_;
  std::string unquoted;
  std::size_t pos = pos_ + 1;
  for (;;) {
    const std::size_t close = text_.find(quote, pos);
    if (close == std::string_view::npos) RaiseBadFormula(text_, start, unclosed);
    unquoted.append(text_.substr(pos, close - pos));
    if (close + 1 < text_.size() && text_[close + 1] == quote) {
      unquoted += quote;  // a doubled quote stands for one
      pos = close + 2;
      continue;
    }
    pos_ = close + 1;
    return unquoted;
  }
}

FormulaToken FormulaLexer::ReadText() {
  FormulaToken token = TokenHere(TokenKind::kText);
  token.text = ReadQuoted('"', "the text is not closed");
  return token;
}

FormulaToken FormulaLexer::ReadName() {
  FormulaToken token = TokenHere(TokenKind::kName);
  const std::size_t firstEnd = SkipNameChars(text_, pos_);
  // A sheet name before "!" may hold blanks ("Field shape.12!Width"); a name
  // followed by another name is otherwise never a formula, so this reads
  // nothing else differently.
  std::size_t end = firstEnd;
  // In "Field shape.12!Width" the run grows from offset 5 to 14, where "!" makes all of it the
  // sheet. In "Width + 2" it stops at "+" and only "Width" is taken.
  std::size_t next = SkipBlankChars(text_, end);
  while (next > end && next < text_.size() && IsNameChar(text_[next])) {
    end = SkipNameChars(text_, next);
    next = SkipBlankChars(text_, end);
  }
  if (next < text_.size() && text_[next] == '!') {
    token.text = std::string(text_.substr(pos_, end - pos_));
    pos_ = next + 1;
    ReadCellAfterSheet(token);
    return token;
  }
  token.spelling = text_.substr(pos_, firstEnd - pos_);
  // Words looked over in the search for "!" are not used up; the next call reads them again.
  pos_ = firstEnd;
  return token;
}

FormulaToken FormulaLexer::ReadQuotedSheet() {
  FormulaToken token = TokenHere(TokenKind::kName);
  token.text = ReadQuoted('\'', "the quoted sheet name is not closed");
  SkipBlanks();
  if (pos_ >= text_.size() || text_[pos_] != '!') {
    RaiseBadFormula(text_, pos_, "a quoted sheet name must be followed by \"!\"");
  }
  ++pos_;
  ReadCellAfterSheet(token);
  return token;
}

// Expects pos_ just past "!" and the sheet already in token.text, which can be empty only when it
// was quoted.
void FormulaLexer::ReadCellAfterSheet(FormulaToken& token) {
  token.hasSheet = true;
  if (token.text.empty()) RaiseBadFormula(text_, token.position, "the sheet name is empty");
  SkipBlanks();
  if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) {
    RaiseBadFormula(text_, pos_, "a cell name must follow \"!\"");
  }
  const std::size_t end = SkipNameChars(text_, pos_);
  token.spelling = text_.substr(pos_, end - pos_);
  pos_ = end;
}

}  // namespace tavlo
