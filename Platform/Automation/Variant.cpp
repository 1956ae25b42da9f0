#include "Variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "DateText.h"
#include "Dispatch.h"
#include "Locale.h"
#include "SafeArray.h"
#include "Text.h"

namespace ole {
namespace {

constexpr ErrorNumber kParamNotFound = ToErrorNumber(0x80020004u);

[[noreturn]] void Mismatch() { Raise(rt::kTypeMismatch); }
[[noreturn]] void NullUse() { Raise(rt::kInvalidUseOfNull); }

std::string FormatDate(Date date) {
  const double serial = date.serial;
  long days = static_cast<long>(std::floor(serial));
  double frac = serial - static_cast<double>(days);
  long seconds = std::lround(frac * 86400.0);
  // A fraction that rounds up to a full day moves to the next one: 1.999999 has 86399.91 seconds,
  // which round to 86400 and become day 2 with 0 seconds.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  long y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  char buffer[64];
  std::string out;
  // Day 0 carries no date: it is a time of day alone, midnight included.
  if (days != 0) {
    std::snprintf(buffer, sizeof buffer, "%u/%u/%ld", m, d, y);
    out = buffer;
  }
  // A whole day shows its date alone, so midnight is written only for day 0: 2.5 shows a date and
  // "12:00:00 PM", 0 shows just "12:00:00 AM".
  if (seconds != 0 || days == 0) {
    const long h = seconds / 3600, mi = (seconds / 60) % 60, s = seconds % 60;
    const long h12 = h % 12 == 0 ? 12 : h % 12;
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld %s", h12, mi, s, h < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

// The range is checked after rounding, so 32767.4 fits 16 bits while 32767.5 becomes 32768 and
// overflows. NaN needs its own test because it compares false with both bounds and would reach the
// cast.
template <class Int>
Int NarrowRounded(double d) {
  if (std::isnan(d)) Raise(rt::kOverflow);
  const double r = RoundHalfEven(d);
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    Raise(rt::kOverflow);
  return static_cast<Int>(r);
}

}  // namespace

double RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  return r;
}

Currency Currency::FromDouble(double value) {
  const double scaled = RoundHalfEven(value * 10000.0);
  // The test is made on the scaled value, so the limit for the amount itself is about 922
  // trillion; 1.5 is stored as 15000.
  if (std::fabs(scaled) > 9.2233720368547e18) Raise(rt::kOverflow);
  return Currency{static_cast<std::int64_t>(scaled)};
}

// Arrays are compared by content, as each Variant has its own. A box without an array, as a move
// leaves behind, equals only another such box.
bool Variant::ArrayBox::operator==(const ArrayBox& other) const {
  if (!array || !other.array) return array == other.array;
  return *array == *other.array;
}

Variant::Variant(SafeArray array) : value_(ArrayBox{std::make_shared<SafeArray>(std::move(array))}) {}

// Text, the usual value, is copied and moved straight into place; the rest
// go through the variant's own dispatch.
Variant::Storage Variant::CopyOf(const Storage& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    return Storage(std::in_place_type<std::string>, *text);
  return value;
}

// The source keeps its kind and loses its content. A moved-from array Variant holds a null
// pointer, so it must get a new value before it is copied, asked for its Type or read as an array.
Variant::Storage Variant::TakeFrom(Storage& value) noexcept {
  if (auto* text = std::get_if<std::string>(&value))
    return Storage(std::in_place_type<std::string>, std::move(*text));
  return std::move(value);
}

Variant::Variant(const Variant& other) : value_(CopyOf(other.value_)) {
  // Copies of arrays are deep: two Variants never share one array.
  if (auto* box = std::get_if<ArrayBox>(&value_))
    box->array = std::make_shared<SafeArray>(*box->array);
}

Variant::Variant(Variant&& other) noexcept : value_(TakeFrom(other.value_)) {}

// Both assignments build the new value before the old one is dropped: the
// source may live inside this Variant's own array (v = v(0)).
Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  // If the copy throws, this Variant still has its old value.
  Variant copy(other);
  value_ = std::move(copy.value_);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  // Text over text: a string holds no Variant, so the source cannot live
  // inside this one.
  if (auto* text = std::get_if<std::string>(&value_)) {
    if (auto* source = std::get_if<std::string>(&other.value_)) {
      *text = std::move(*source);
      return *this;
    }
  }
  auto taken = std::move(other.value_);
  value_ = std::move(taken);
  return *this;
}

Variant::~Variant() = default;

Variant Variant::Missing() { return Variant(ErrorValue{kParamNotFound}); }

bool Variant::IsMissing() const {
  const auto* e = std::get_if<ErrorValue>(&value_);
  return e != nullptr && e->code == kParamNotFound;
}

bool Variant::IsNothing() const {
  const auto* o = std::get_if<DispatchPtr>(&value_);
  return o != nullptr && !*o;
}

VarType Variant::Type() const {
  // The case numbers are positions in Storage, not type codes: a Boolean sits at 2 but reports
  // vtBoolean, 11.
  switch (value_.index()) {
    case 0: return vtEmpty;
    case 1: return vtNull;
    case 2: return vtBoolean;
    case 3: return vtInteger;
    case 4: return vtLong;
    case 5: return vtSingle;
    case 6: return vtDouble;
    case 7: return vtCurrency;
    case 8: return vtDate;
    case 9: return vtString;
    case 10: return vtObject;
    case 11: return vtError;
    // An array of 32-bit integers reports 0x2000 | 3 = 0x2003.
    default: return static_cast<VarType>(vtArray | std::get<ArrayBox>(value_).array->ElementType());
  }
}

bool Variant::IsNumeric() const {
  switch (value_.index()) {
    case 0: case 2: case 3: case 4: case 5: case 6: case 7: return true;
    case 9: return ParseNumber(std::get<std::string>(value_)).has_value();
    default: return false;
  }
}

double Variant::ToDouble() const {
  switch (value_.index()) {
    case 0: return 0;
    // NullUse does not return, so Null cannot fall through into the Boolean case.
    case 1: NullUse();
    // True gives -1, not 1.
    case 2: return std::get<Boolean>(value_).value;
    case 3: return std::get<std::int16_t>(value_);
    case 4: return std::get<std::int32_t>(value_);
    case 5: return std::get<float>(value_);
    case 6: return std::get<double>(value_);
    case 7: return std::get<Currency>(value_).ToDouble();
    case 8: return std::get<Date>(value_).serial;
    case 9: {
      const std::string& s = std::get<std::string>(value_);
      if (auto v = ParseNumber(s)) return *v;
      if (EqualsNoCase(Trim(s), "True")) return -1;
      if (EqualsNoCase(Trim(s), "False")) return 0;
      Mismatch();
    }
    default: Mismatch();
  }
}

bool Variant::ToBool() const {
  if (const auto* s = std::get_if<std::string>(&value_)) {
    const std::string_view t = Trim(*s);
    if (EqualsNoCase(t, "True")) return true;
    if (EqualsNoCase(t, "False")) return false;
    if (auto v = ParseNumber(t)) return *v != 0;
    Mismatch();
  }
  if (value_.index() == 8) Mismatch();
  return ToDouble() != 0;
}

std::int16_t Variant::ToInt16() const {
  if (const auto* n = std::get_if<std::int16_t>(&value_)) return *n;
  return NarrowRounded<std::int16_t>(ToDouble());
}

std::int32_t Variant::ToInt32() const {
  if (const auto* n = std::get_if<std::int32_t>(&value_)) return *n;
  if (const auto* n = std::get_if<std::int16_t>(&value_)) return *n;
  return NarrowRounded<std::int32_t>(ToDouble());
}

float Variant::ToSingle() const {
  const double d = ToDouble();
  // The check has to precede the cast: converting a double beyond the range of float is undefined.
  // Lost precision raises nothing.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Raise(rt::kOverflow);
  return static_cast<float>(d);
}

Currency Variant::ToCurrency() const {
  if (const auto* c = std::get_if<Currency>(&value_)) return *c;
  return Currency::FromDouble(ToDouble());
}

Date Variant::ToDate() const {
  if (const auto* d = std::get_if<Date>(&value_)) return *d;
  if (const auto* s = std::get_if<std::string>(&value_)) {
    // The date reading wins; only text that ParseDate refuses is tried as a serial number.
    if (auto d = ParseDate(*s)) return *d;
    if (auto v = ParseNumber(*s)) return Date{*v};
    Mismatch();
  }
  // A number becomes the serial as it is: 1.5 is noon of day 1, and Empty is day 0, midnight.
  return Date{ToDouble()};
}

std::string Variant::ToString() const {
  switch (value_.index()) {
    case 0: return {};
    case 1: NullUse();
    case 2: return std::get<Boolean>(value_).value ? "True" : "False";
    case 3: return std::to_string(std::get<std::int16_t>(value_));
    case 4: return std::to_string(std::get<std::int32_t>(value_));
    case 5: {
      // Singles show 7 significant digits, all that a single holds.
      char buffer[32];
      // Reading the seven digits back as a double removes the noise of widening: the single 0.1
      // widens to 0.100000001..., prints as "0.1" and is formatted from that.
      std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(std::get<float>(value_)));
      return FormatNumber(std::strtod(buffer, nullptr));
    }
    case 6: return FormatNumber(std::get<double>(value_));
    case 7: return FormatTrimmed(std::get<Currency>(value_).ToDouble(), 4);
    case 8: return FormatDate(std::get<Date>(value_));
    case 9: return std::get<std::string>(value_);
    case 11: return "Error " + std::to_string(std::get<ErrorValue>(value_).code);
    default: Mismatch();
  }
}

std::string Variant::ToText() const {
  // Only Empty and Null are softened; an object or an array still raises type mismatch in
  // ToString.
  if (IsEmpty() || IsNull()) return {};
  return ToString();
}

DispatchPtr Variant::ToObject() const {
  if (const auto* o = std::get_if<DispatchPtr>(&value_)) return *o;
  Raise(rt::kObjectRequired);
}

const SafeArray& Variant::Array() const {
  if (const auto* box = std::get_if<ArrayBox>(&value_)) return *box->array;
  Mismatch();
}

SafeArray& Variant::Array() {
  if (auto* box = std::get_if<ArrayBox>(&value_)) return *box->array;
  Mismatch();
}

// The targets Empty and Null discard the value; the others run the matching conversion and raise
// its errors. vtError and the array codes are no targets, so they raise type mismatch even for a
// value already of that kind.
Variant Variant::ConvertTo(VarType type) const {
  switch (type) {
    case vtEmpty: return Variant();
    case vtNull: return Null();
    case vtBoolean: return Variant(ToBool());
    case vtInteger: return Variant(ToInt16());
    case vtLong: return Variant(ToInt32());
    case vtSingle: return Variant(ToSingle());
    case vtDouble: return Variant(ToDouble());
    case vtCurrency: return Variant(ToCurrency());
    case vtDate: return Variant(ToDate());
    case vtString: return Variant(ToString());
    case vtObject: return Variant(ToObject());
    case vtVariant: return *this;
    default: Mismatch();
  }
}

// The kinds must match too: a 16-bit 1 and a 32-bit 1 are unequal.
bool Variant::operator==(const Variant& other) const { return value_ == other.value_; }

}  // namespace ole
