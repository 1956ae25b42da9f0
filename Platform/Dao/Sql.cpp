/*
 * Builds statement text and its value list side by side, so placeholders and entries of
 * parameters_ keep the same order. Names pass through AppendQuoted into the text, while the list
 * writers hand each value to Value(), which adds both halves. Steps that change the text of a
 * statement end in Unlink(), as a compiled form noted for the old text would no longer match;
 * HoldValues() leaves the text alone and keeps it.
 */
#include "Sql.h"

#include <cstring>

#include "EngineError.h"

namespace dao {
namespace {

// Copies the text in runs, each ending with the quote it met, then adds the second quote. For a"b
// the first run is a", a quote follows, and the tail b comes last, giving "a""b".
void AppendQuoted(std::string& out, std::string_view text, char quote) {
  out.push_back(quote);
  std::size_t start = 0;
  for (std::size_t at = text.find(quote); at != std::string_view::npos;
       at = text.find(quote, start)) {
    out.append(text.data() + start, at + 1 - start);
    out.push_back(quote);  // the quote, doubled
    start = at + 1;
  }
  out.append(text.data() + start, text.size() - start);
  out.push_back(quote);
}

bool HasQuote(std::string_view text) {
  for (const char c : text)
    if (c == '"') return true;
  return false;
}

}  // namespace

Sql& Sql::Name(std::string_view name) & {
  AppendQuoted(text_, name, '"');
  Unlink();
  return *this;
}

Sql& Sql::Names(std::span<const std::string> names) & {
  // The usual list, of names without quotes, is written in one piece: the
  // text grows once and each name is copied into place.
  std::size_t length = 0;
  bool plain = true;
  for (const std::string& name : names) {
    length += name.size() + 4;  // its quotes and the ", " before the next
    plain = plain && !HasQuote(name);
  }
  // An empty list must take this branch, where it writes nothing: the other would ask for a size
  // of start + 0 - 2.
  if (!plain || names.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i != 0) text_ += ", ";
      AppendQuoted(text_, names[i], '"');
    }
  } else {
    const std::size_t start = text_.size();
    // The last name has no ", " after it, hence the 2 taken off: ab and c count 6 + 5 = 11, and
    // "ab", "c" fills 9 characters.
    text_.resize(start + length - 2);
    char* at = text_.data() + start;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i != 0) {
        *at++ = ',';
        *at++ = ' ';
      }
      *at++ = '"';
      if (!names[i].empty()) std::memcpy(at, names[i].data(), names[i].size());
      at += names[i].size();
      *at++ = '"';
    }
  }
  Unlink();
  return *this;
}

Sql& Sql::Values(std::span<const ole::Variant> values) & {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text_ += ", ";
    Value(values[i]);
  }
  return *this;
}

Sql& Sql::BorrowedValues(std::span<const ole::Variant> values) & {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text_ += ", ";
    // The view points into the caller's Variant, and Value() borrows a string_view; the other
    // branch copies the Variant in.
    if (const std::string* text = values[i].StringIf())
      Value(std::string_view(*text));
    else
      Value(values[i]);
  }
  return *this;
}

Sql& Sql::Append(const Sql& other) & {
  text_ += other.text_;
  // Borrowed texts are still borrowed here, so the strings behind the other statement must also
  // stay alive for this one.
  parameters_.insert(parameters_.end(), other.parameters_.begin(), other.parameters_.end());
  Unlink();
  return *this;
}

void Sql::HoldValues() {
  for (SqlParameter& parameter : parameters_) {
    if (!parameter.borrows) continue;
    parameter.held = ole::Variant(parameter.borrowed);
    parameter.borrowed = {};
    parameter.borrows = false;
  }
}

std::vector<ole::Variant> Sql::Parameters() const {
  std::vector<ole::Variant> values;
  values.reserve(parameters_.size());
  for (const SqlParameter& parameter : parameters_)
    values.push_back(parameter.borrows ? ole::Variant(parameter.borrowed) : parameter.held);
  return values;
}

// The index counts from 0 and the message from 1: index 2 in a statement of two values reports
// that there is no value 3.
void Sql::NoSuchValue(std::size_t index) const {
  ole::Raise(err::kTooFewParameters, "Dao.Sql",
             "The statement has " + std::to_string(parameters_.size()) +
                 " values to bind; there is no value " + std::to_string(index + 1) + ".");
}

std::string Sql::QuoteName(std::string_view name) {
  std::string out;
  AppendQuoted(out, name, '"');
  return out;
}

std::string Sql::QuoteText(std::string_view text) {
  std::string out;
  AppendQuoted(out, text, '\'');
  return out;
}

Sql Sql::FromText(std::string_view text) {
  Sql sql;
  sql.text_ = text;
  return sql;
}

}  // namespace dao
