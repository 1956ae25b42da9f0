/*
 * Keeps an array's elements in one flat vector, data_, beside a list of bounds, bounds_, that says
 * how to read it. Requested bounds go through MakeBound, which checks them and turns them into a
 * lower bound and a count; ReDim and ReDimPreserve then size the vector to match. Reads and writes
 * by index go through Offset, which checks the index and gives the place in the vector, and Set
 * passes the value on to Put for conversion to the element type. The vector's size must equal the
 * product of the counts, since Offset checks against the bounds alone.
 */
#include "SafeArray.h"

#include <limits>
#include <memory>

namespace ole {
namespace {

[[noreturn]] void OutOfRange() { Raise(rt::kSubscript); }

// Bounds 1 to 5 give a count of 5, and 0 to -1 a count of 0. The arithmetic is done in 64 bits
// because lower - 1 and upper - lower can both leave the 32-bit range.
SafeArray::Bound MakeBound(std::int32_t lower, std::int32_t upper) {
  // upper = lower - 1 is an array without elements; anything lower is an error.
  if (static_cast<std::int64_t>(upper) < static_cast<std::int64_t>(lower) - 1) OutOfRange();
  const std::int64_t count = static_cast<std::int64_t>(upper) - lower + 1;
  // The limit, 1073741823 elements, also keeps the cast below from losing bits.
  if (count > std::numeric_limits<std::int32_t>::max() / 2) Raise(rt::kOutOfMemory);
  return SafeArray::Bound{lower, static_cast<std::int32_t>(count)};
}

}  // namespace

SafeArray SafeArray::Vector(std::int32_t lower, std::int32_t upper, VarType elementType) {
  SafeArray a(elementType);
  a.ReDim(lower, upper);
  return a;
}

SafeArray SafeArray::Matrix(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2,
                            std::int32_t upper2, VarType elementType) {
  SafeArray a(elementType);
  a.ReDim(lower1, upper1, lower2, upper2);
  return a;
}

// An empty list asks for bounds 0 to -1 and gives an allocated array without elements. Each value
// goes in through Set, so one that does not convert to the element type raises here.
SafeArray SafeArray::Of(std::initializer_list<Variant> values, VarType elementType) {
  SafeArray a = Vector(0, static_cast<std::int32_t>(values.size()) - 1, elementType);
  std::int32_t i = 0;
  for (const Variant& v : values) a.Set(i++, v);
  return a;
}

SafeArray SafeArray::OfStrings(const std::vector<std::string>& values, std::int32_t lower) {
  SafeArray a = Vector(lower, lower + static_cast<std::int32_t>(values.size()) - 1, vtString);
  // Here i is a position in storage, not an index of the array: position 0 is the element at
  // lower. The elements are text already, so Set's index check and conversion are not needed.
  for (std::size_t i = 0; i < values.size(); ++i) a.data_[i] = Variant(values[i]);
  return a;
}

SafeArray SafeArray::OfStrings(std::vector<std::string>&& values, std::int32_t lower) {
  SafeArray a = Vector(lower, lower + static_cast<std::int32_t>(values.size()) - 1, vtString);
  for (std::size_t i = 0; i < values.size(); ++i) a.data_[i] = Variant(std::move(values[i]));
  return a;
}

std::int32_t SafeArray::LBound(int dimension) const {
  if (dimension < 1 || dimension > Dimensions()) OutOfRange();
  return bounds_[static_cast<std::size_t>(dimension - 1)].lower;
}

std::int32_t SafeArray::UBound(int dimension) const {
  if (dimension < 1 || dimension > Dimensions()) OutOfRange();
  return bounds_[static_cast<std::size_t>(dimension - 1)].Upper();
}

std::int32_t SafeArray::Count(int dimension) const {
  if (dimension < 1 || dimension > Dimensions()) return 0;
  return bounds_[static_cast<std::size_t>(dimension - 1)].count;
}

// Types not listed, vtVariant among them, start as a default-constructed Variant.
Variant SafeArray::DefaultElement() const {
  switch (elementType_) {
    case vtString: return Variant(std::string());
    case vtInteger: return Variant(std::int16_t{0});
    case vtLong: return Variant(std::int32_t{0});
    case vtDouble: return Variant(0.0);
    case vtSingle: return Variant(0.0f);
    case vtBoolean: return Variant(false);
    case vtCurrency: return Variant(Currency{});
    case vtDate: return Variant(Date{});
    case vtObject: return Variant::Nothing();
    default: return Variant();
  }
}

Variant SafeArray::Coerce(Variant value) const {
  if (elementType_ == vtVariant) return value;
  return value.ConvertTo(elementType_);
}

void SafeArray::ReDim(std::int32_t lower, std::int32_t upper) {
  // Checked before a member changes, so bounds that raise leave the array as it was.
  const Bound b = MakeBound(lower, upper);
  bounds_ = {b};
  // Made anew: copying the default into each new element is cheaper than
  // assigning it over each old one.
  std::vector<Variant>(static_cast<std::size_t>(b.count), DefaultElement()).swap(data_);
}

void SafeArray::ReDim(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2,
                      std::int32_t upper2) {
  const Bound b1 = MakeBound(lower1, upper1), b2 = MakeBound(lower2, upper2);
  // Two counts that pass alone can be too many together: 50000 by 50000 is 2500000000, which would
  // overflow 32 bits before the test.
  const std::int64_t total = static_cast<std::int64_t>(b1.count) * b2.count;
  if (total > std::numeric_limits<std::int32_t>::max() / 2) Raise(rt::kOutOfMemory);
  bounds_ = {b1, b2};
  std::vector<Variant>(static_cast<std::size_t>(total), DefaultElement()).swap(data_);
}

void SafeArray::ReDimPreserve(std::int32_t lower, std::int32_t upper) {
  if (!IsAllocated()) return ReDim(lower, upper);
  if (Dimensions() != 1) OutOfRange();
  const Bound b = MakeBound(lower, upper);
  // Elements keep their positions relative to the lower bound.
  std::vector<Variant> data(static_cast<std::size_t>(b.count), DefaultElement());
  // Going from 1 to 3 to 0 to 4, the value at index 1 moves to index 0, and indexes 3 and 4 hold
  // the default.
  for (std::int32_t k = 0; k < b.count && k < bounds_[0].count; ++k)
    data[static_cast<std::size_t>(k)] = std::move(data_[static_cast<std::size_t>(k)]);
  bounds_ = {b};
  data_ = std::move(data);
}

void SafeArray::ReDimPreserve(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2,
                              std::int32_t upper2) {
  if (!IsAllocated()) return ReDim(lower1, upper1, lower2, upper2);
  // Only the last dimension may change: the elements keep their places.
  if (Dimensions() != 2 || bounds_[0] != MakeBound(lower1, upper1)) OutOfRange();
  const Bound b2 = MakeBound(lower2, upper2);
  const std::int32_t rows = bounds_[0].count;
  std::vector<Variant> data(static_cast<std::size_t>(rows) * static_cast<std::size_t>(b2.count),
                            DefaultElement());
  // A column's elements lie together, so adding or dropping columns changes no offset: with 2
  // rows, the first element of the second column is at 2 before and after.
  for (std::int32_t col = 0; col < b2.count && col < bounds_[1].count; ++col)
    for (std::int32_t row = 0; row < rows; ++row)
      data[static_cast<std::size_t>(col) * rows + row] =
          std::move(data_[static_cast<std::size_t>(col) * rows + row]);
  bounds_[1] = b2;
  data_ = std::move(data);
}

// The element type stays, so a later ReDim fills with the same default.
void SafeArray::Erase() {
  bounds_.clear();
  data_.clear();
}

std::size_t SafeArray::Offset(std::int32_t i) const {
  if (Dimensions() != 1) OutOfRange();
  // Taken in 64 bits, as an index far from the lower bound can differ by more than 32 bits hold.
  const std::int64_t k = static_cast<std::int64_t>(i) - bounds_[0].lower;
  if (k < 0 || k >= bounds_[0].count) OutOfRange();
  return static_cast<std::size_t>(k);
}

std::size_t SafeArray::Offset(std::int32_t i, std::int32_t j) const {
  if (Dimensions() != 2) OutOfRange();
  const std::int64_t r = static_cast<std::int64_t>(i) - bounds_[0].lower;
  const std::int64_t c = static_cast<std::int64_t>(j) - bounds_[1].lower;
  if (r < 0 || r >= bounds_[0].count || c < 0 || c >= bounds_[1].count) OutOfRange();
  // In an array of 1 to 2 by 1 to 3, index (2, 3) gives r = 1 and c = 2, so 2 * 2 + 1 = 5, the
  // last of six places.
  return static_cast<std::size_t>(c * bounds_[0].count + r);
}

// The reference points into data_, so it must not be kept across a ReDim or Erase.
const Variant& SafeArray::At(std::int32_t i) const { return data_[Offset(i)]; }
const Variant& SafeArray::At(std::int32_t i, std::int32_t j) const { return data_[Offset(i, j)]; }
// A value of the element type is put as it is: converting it would give the
// same value (an error value, which no array of errors takes, excepted).
bool SafeArray::KeptAsIs(const Variant& value) const {
  return elementType_ == vtVariant || (value.Type() == elementType_ && elementType_ != vtError);
}

void SafeArray::Set(std::int32_t i, Variant value) { Put(data_[Offset(i)], std::move(value)); }
void SafeArray::Set(std::int32_t i, std::int32_t j, Variant value) {
  Put(data_[Offset(i, j)], std::move(value));
}

void SafeArray::Put(Variant& element, Variant value) const {
  // Conversion comes before the old element is destroyed: if it raises, the element keeps its
  // value.
  if (!KeptAsIs(value)) value = Coerce(std::move(value));
  // The value is a copy of its own, so the element can be made anew from it
  // in place (a move that cannot fail), cheaper than an assignment.
  std::destroy_at(&element);
  std::construct_at(&element, std::move(value));
}

// Follows storage order, so a 2-D array comes out column by column.
std::vector<std::string> SafeArray::ToStrings() const {
  std::vector<std::string> out;
  out.reserve(data_.size());
  for (const Variant& v : data_) out.push_back(v.ToText());
  return out;
}

std::int32_t ArrayCount(const Variant& value, int dimension) {
  if (!value.IsArray()) return 0;
  return value.Array().Count(dimension);
}

}  // namespace ole
