// Sql: a statement built from fixed text, quoted names and bound values, so
// that no name or value a user typed can change what the statement does.
//
//   dao::Sql q("UPDATE ");
//   q.Name(datasheet).Add(" SET ").Name(field).Add(" = ").Value(text)
//    .Add(" WHERE _RecordID = ").Value(guid);
//   db->Execute(q);
//
// - Add() takes string literals only: the fixed words of the statement.
// - Name() writes a table or column name double-quoted, each '"' doubled, so
//   every character a user can type, ']' and quotes included, stays inside
//   the name. Names() writes a comma-separated list of them.
// - Value() writes a '?' and binds the value to it; Values() writes "?, ?, ?"
//   for a list (an IN list, a VALUES list). A value reads back exactly as it
//   was given: Null as NULL, Booleans as -1 / 0, text as text.
//
// QuoteName() and QuoteText() give the same quoting as plain text, for the
// rare statement kept as text (text literals double each single quote).
#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Variant.h"

namespace dao {

class Sql {
 public:
  Sql() { Reserve(); }
  template <std::size_t N>
  explicit Sql(const char (&fixedText)[N]) {
    Reserve();
    text_.append(fixedText, N - 1);
  }

  // Fixed statement text; string literals only, by design.
  template <std::size_t N>
  Sql& Add(const char (&fixedText)[N]) {
    text_.append(fixedText, N - 1);
    return *this;
  }
  Sql& Name(std::string_view name);
  Sql& Names(std::span<const std::string> names);
  template <class T>
  requires std::constructible_from<ole::Variant, T> Sql& Value(T&& value) {
    text_ += '?';
    parameters_.emplace_back(std::forward<T>(value));  // made in place: no copy of a Variant
    return *this;
  }
  Sql& Values(std::span<const ole::Variant> values);
  // Another statement's text and values, appended (a shared WHERE clause).
  Sql& Append(const Sql& other);

  // The statement text, with '?' where the values go.
  const std::string& Text() const { return text_; }
  // The values in the order of their '?'.
  const std::vector<ole::Variant>& Parameters() const { return parameters_; }

  // "a""b" for a"b.
  static std::string QuoteName(std::string_view name);
  // 'it''s' for it's.
  static std::string QuoteText(std::string_view text);

  // Plain text taken as a statement with no values (the text form of Execute
  // and OpenRecordset).
  static Sql FromText(std::string_view text);

 private:
  // Room for a typical statement, so building one row's statement does not
  // grow its buffers step by step.
  void Reserve() {
    text_.reserve(256);
    parameters_.reserve(16);
  }

  std::string text_;                      // statement text with '?' placeholders
  std::vector<ole::Variant> parameters_;  // one value per '?', in order
};

}  // namespace dao
