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
// - Text given as a string the caller holds (a std::string lvalue, a
//   std::string_view) is borrowed: it is bound where it lies, without a copy,
//   so it must stay alive and unchanged until the statement has run. Every
//   other value (a temporary string, a number, a Variant) is copied in. A
//   recordset keeps copies of its query's values (HoldValues), as it may run
//   the query again later.
// - SetValue() gives a '?' a new value, so a caller can keep a statement and
//   run it again and again with new values; the connection then finds its
//   compiled form through the object itself, without hashing its text.
//
// QuoteName() and QuoteText() give the same quoting as plain text, for the
// rare statement kept as text (text literals double each single quote).
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Automation/Variant.h"

namespace dao {

class Connection;

// A value bound to one '?': a value the statement holds, or text it borrows
// from a string the caller holds.
struct SqlParameter {
  struct Borrow {};
  SqlParameter(Borrow, std::string_view text) : borrowed(text), borrows(true) {}
  template <class T>
  SqlParameter(std::in_place_t, T&& value) : held(std::forward<T>(value)) {}

  ole::Variant held;          // the value, unless `borrows`
  std::string_view borrowed;  // the caller's text, when `borrows`
  bool borrows = false;
};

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
  Sql& Add(const char (&fixedText)[N]) & {
    text_.append(fixedText, N - 1);
    Unlink();
    return *this;
  }
  Sql& Name(std::string_view name) &;
  Sql& Names(std::span<const std::string> names) &;
  template <class T>
  requires std::constructible_from<ole::Variant, T> Sql& Value(T&& value) & {
    text_ += '?';
    if constexpr (kBorrowed<T>) {
      parameters_.emplace_back(SqlParameter::Borrow{}, std::string_view(value));
    } else {
      parameters_.emplace_back(std::in_place, std::forward<T>(value));
    }
    Unlink();
    return *this;
  }
  Sql& Values(std::span<const ole::Variant> values) &;
  // Values() of values the caller keeps alive and unchanged until the
  // statement has run: their texts are borrowed where they lie, as a held
  // string's are, and the others copied in.
  Sql& BorrowedValues(std::span<const ole::Variant> values) &;
  // Another statement's text and values, appended (a shared WHERE clause).
  Sql& Append(const Sql& other) &;
  // A new value for the '?' at `index` (from 0), borrowed or copied as by
  // Value(); the text stays as it is. Raises kTooFewParameters (3061) for an
  // index the statement has no '?' for.
  template <class T>
  requires std::constructible_from<ole::Variant, T> Sql& SetValue(std::size_t index, T&& value) & {
    if (index >= parameters_.size()) NoSuchValue(index);
    parameters_[index] = MakeParameter(std::forward<T>(value));
    return *this;
  }

  // The same on a statement being built in one expression: it stays a
  // temporary, so what it is given to (OpenRecordset) takes it over rather
  // than copying it.
  template <std::size_t N>
  Sql&& Add(const char (&fixedText)[N]) && {
    return std::move(Add(fixedText));
  }
  Sql&& Name(std::string_view name) && { return std::move(Name(name)); }
  Sql&& Names(std::span<const std::string> names) && { return std::move(Names(names)); }
  template <class T>
  requires std::constructible_from<ole::Variant, T> Sql&& Value(T&& value) && {
    return std::move(Value(std::forward<T>(value)));
  }
  Sql&& Values(std::span<const ole::Variant> values) && { return std::move(Values(values)); }
  Sql&& BorrowedValues(std::span<const ole::Variant> values) && {
    return std::move(BorrowedValues(values));
  }
  Sql&& Append(const Sql& other) && { return std::move(Append(other)); }
  template <class T>
  requires std::constructible_from<ole::Variant, T> Sql&& SetValue(std::size_t index, T&& value) && {
    return std::move(SetValue(index, std::forward<T>(value)));
  }
  // Copies every borrowed text in, so the statement no longer needs the
  // caller's strings.
  void HoldValues();

  // The statement text, with '?' where the values go.
  const std::string& Text() const { return text_; }
  // The values in the order of their '?', as Variants (borrowed texts copied).
  std::vector<ole::Variant> Parameters() const;
  // The values as the statement binds them.
  std::span<const SqlParameter> Bound() const { return parameters_; }

  // "a""b" for a"b.
  static std::string QuoteName(std::string_view name);
  // 'it''s' for it's.
  static std::string QuoteText(std::string_view text);

  // Plain text taken as a statement with no values (the text form of Execute
  // and OpenRecordset).
  static Sql FromText(std::string_view text);

 private:
  friend class Connection;

  // Text the caller holds is borrowed; anything else is copied in.
  template <class T>
  static constexpr bool kBorrowed = std::is_same_v<std::remove_cvref_t<T>, std::string_view> ||
                                    (std::is_lvalue_reference_v<T> &&
                                     std::is_same_v<std::remove_cvref_t<T>, std::string>);
  template <class T>
  static SqlParameter MakeParameter(T&& value) {
    if constexpr (kBorrowed<T>) {
      return SqlParameter(SqlParameter::Borrow{}, std::string_view(value));
    } else {
      return SqlParameter(std::in_place, std::forward<T>(value));
    }
  }
  [[noreturn]] void NoSuchValue(std::size_t index) const;

  // Room for a typical statement, so building one row's statement does not
  // grow its buffers step by step.
  void Reserve() {
    text_.reserve(256);
    parameters_.reserve(16);
  }
  // The text changed: a compiled form found before is no longer this one's.
  void Unlink() { compiledAt_.entry = nullptr; }

  // Where a connection keeps this statement compiled, noted by the
  // connection when the statement runs; good while `cache` is the
  // connection's current mark of its kept statements.
  struct CompiledAt {
    std::weak_ptr<const void> cache;  // the connection's mark when noted
    void* entry = nullptr;            // the kept statement; null when unknown
  };

  std::string text_;                      // statement text with '?' placeholders
  std::vector<SqlParameter> parameters_;  // one value per '?', in order
  mutable CompiledAt compiledAt_;         // see CompiledAt
};

}  // namespace dao
