// Variant: the one value type of the automation world. It holds every kind
// of automation value (empty, null, 16-bit Boolean, 16-bit and 32-bit
// integers, single and double, currency, date, text, an object reference, an
// error value, an array) and converts between them by the automation
// coercion rules: conversions that cannot succeed raise type mismatch (13),
// narrowing past a type's range raises overflow (6), an absent value used as
// a number raises invalid use of Null (94).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "AutomationError.h"

namespace ole {

class IDispatch;
class SafeArray;
using DispatchPtr = std::shared_ptr<IDispatch>;

// Automation Booleans are 16-bit: True is -1, False is 0.
using Bool16 = std::int16_t;
constexpr Bool16 kTrue = -1;
constexpr Bool16 kFalse = 0;
constexpr Bool16 ToBool16(bool b) { return b ? kTrue : kFalse; }

// The kinds of value; the numbers are the automation type codes, so they can
// cross the automation boundary as numbers (VarType).
enum VarType : std::int16_t {
  vtEmpty = 0,
  vtNull = 1,
  vtInteger = 2,
  vtLong = 3,
  vtSingle = 4,
  vtDouble = 5,
  vtCurrency = 6,
  vtDate = 7,
  vtString = 8,
  vtObject = 9,
  vtError = 10,
  vtBoolean = 11,
  vtVariant = 12,  // element type of a variant array
  vtArray = 0x2000,
};

// Currency: a fixed-point number scaled by 10,000.
struct Currency {
  std::int64_t scaled = 0;
  static Currency FromDouble(double value);
  double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }
  bool operator==(const Currency&) const = default;
};

// Date: days since 30 December 1899, the fraction the time of day.
struct Date {
  double serial = 0;
  bool operator==(const Date&) const = default;
};

// An error value (a missing optional argument is the error value
// DISP_E_PARAMNOTFOUND).
struct ErrorValue {
  ErrorNumber code = 0;
  bool operator==(const ErrorValue&) const = default;
};

struct NullValue {
  bool operator==(const NullValue&) const = default;
};

class Variant {
 public:
  Variant() = default;
  Variant(NullValue) : value_(NullValue{}) {}
  Variant(bool b) : value_(Boolean{ole::ToBool16(b)}) {}
  Variant(std::int16_t n) : value_(n) {}
  Variant(std::int32_t n) : value_(n) {}
  Variant(float d) : value_(d) {}
  Variant(double d) : value_(d) {}
  Variant(Currency c) : value_(c) {}
  Variant(Date d) : value_(d) {}
  Variant(ErrorValue e) : value_(e) {}
  Variant(std::string s) : value_(std::move(s)) {}
  Variant(std::string_view s) : value_(std::string(s)) {}
  Variant(const char* s) : value_(std::string(s)) {}
  Variant(DispatchPtr object) : value_(std::move(object)) {}
  template <class T>
    requires std::is_base_of_v<IDispatch, T>
  Variant(std::shared_ptr<T> object) : value_(DispatchPtr(std::move(object))) {}
  Variant(SafeArray array);
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  static Variant Null() { return Variant(NullValue{}); }
  static Variant Nothing() { return Variant(DispatchPtr()); }
  // The value a caller passes for an optional argument it leaves out.
  static Variant Missing();

  VarType Type() const;  // vtArray | element type for arrays
  bool IsEmpty() const { return value_.index() == 0; }
  bool IsNull() const { return std::holds_alternative<NullValue>(value_); }
  bool IsArray() const { return std::holds_alternative<ArrayBox>(value_); }
  bool IsObject() const { return std::holds_alternative<DispatchPtr>(value_); }
  bool IsNothing() const;  // an object reference to no object
  bool IsString() const { return std::holds_alternative<std::string>(value_); }
  bool IsBoolean() const { return std::holds_alternative<Boolean>(value_); }
  bool IsNumeric() const;  // holds a number (or a Boolean, or text that reads as one)
  bool IsMissing() const;
  bool IsError() const { return std::holds_alternative<ErrorValue>(value_); }

  // Coercions. Text reads in the current locale.
  bool ToBool() const;
  Bool16 ToBool16() const { return ole::ToBool16(ToBool()); }
  std::int16_t ToInt16() const;  // rounds half to even; overflow past 16 bits
  std::int32_t ToInt32() const;  // rounds half to even; overflow past 32 bits
  float ToSingle() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  Date ToDate() const;
  std::string ToString() const;  // numbers in the current locale, Null raises 94
  DispatchPtr ToObject() const;  // an object or Nothing; other kinds raise 424

  // Text of the value, "" for Empty and Null: the form for reading a field
  // that may be null as text.
  std::string ToText() const;

  const SafeArray& Array() const;  // raises 13 when the value is not an array
  SafeArray& Array();

  // The value converted to another kind (CVar, CStr, CInt...).
  Variant ConvertTo(VarType type) const;

  // Identity for objects; value equality for the rest (texts exactly).
  bool operator==(const Variant& other) const;

  const std::string* StringIf() const { return std::get_if<std::string>(&value_); }
  // Makes the value this text. A Variant that holds text already keeps its
  // storage, so one Variant given value after value (a row read after row)
  // allocates only for a text longer than any before.
  void AssignText(std::string_view text) {
    if (auto* held = std::get_if<std::string>(&value_)) {
      held->assign(text);
    } else {
      value_.emplace<std::string>(text);
    }
  }

 private:
  struct Boolean {
    Bool16 value;
    bool operator==(const Boolean&) const = default;
  };
  // Arrays are held by pointer so a Variant stays small and SafeArray may
  // itself hold Variants.
  struct ArrayBox {
    std::shared_ptr<SafeArray> array;  // never shared: copies are deep
    bool operator==(const ArrayBox& other) const;
  };
  using Storage = std::variant<std::monostate, NullValue, Boolean, std::int16_t, std::int32_t,
                               float, double, Currency, Date, std::string, DispatchPtr, ErrorValue,
                               ArrayBox>;
  static Storage CopyOf(const Storage& value);
  static Storage TakeFrom(Storage& value) noexcept;
  Storage value_;
};

// Rounds to the nearest whole number, halves to even (banker's rounding, as every
// automation conversion to an integer rounds).
double RoundHalfEven(double value);

}  // namespace ole
