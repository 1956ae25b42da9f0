#include "Sql.h"

namespace dao {
namespace {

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

}  // namespace

Sql& Sql::Name(std::string_view name) {
  AppendQuoted(text_, name, '"');
  return *this;
}

Sql& Sql::Names(std::span<const std::string> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text_ += ", ";
    Name(names[i]);
  }
  return *this;
}

Sql& Sql::Values(std::span<const ole::Variant> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text_ += ", ";
    Value(values[i]);
  }
  return *this;
}

Sql& Sql::Append(const Sql& other) {
  text_ += other.text_;
  parameters_.insert(parameters_.end(), other.parameters_.begin(), other.parameters_.end());
  return *this;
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
