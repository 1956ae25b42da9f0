// SafeArray: an array of one or two dimensions whose bounds are part of the
// value. Three states are distinct, as callers rely on them:
//  - unallocated: declared but never dimensioned; reading a bound raises 9;
//  - allocated without elements: a dimension of count 0 (upper bound lower-1);
//  - normal.
// Elements are Variants; an array declared with an element type (text,
// 16-bit integer...) converts what is stored into it to that type.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Variant.h"

namespace ole {

class SafeArray {
 public:
  struct Bound {
    std::int32_t lower = 0;
    std::int32_t count = 0;
    std::int32_t Upper() const { return lower + count - 1; }
    bool operator==(const Bound&) const = default;
  };

  SafeArray() = default;  // unallocated, element type Variant
  explicit SafeArray(VarType elementType) : elementType_(elementType) {}

  // A 1-D array (lower..upper); upper = lower-1 gives an array without elements.
  static SafeArray Vector(std::int32_t lower, std::int32_t upper, VarType elementType = vtVariant);
  // A 2-D array (lower1..upper1, lower2..upper2).
  static SafeArray Matrix(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2,
                          std::int32_t upper2, VarType elementType = vtVariant);
  // A 0-based 1-D array holding the given values.
  static SafeArray Of(std::initializer_list<Variant> values, VarType elementType = vtVariant);
  static SafeArray OfStrings(const std::vector<std::string>& values, std::int32_t lower = 0);
  // The same, taking the texts over rather than copying them.
  static SafeArray OfStrings(std::vector<std::string>&& values, std::int32_t lower = 0);

  bool IsAllocated() const { return !bounds_.empty(); }
  int Dimensions() const { return static_cast<int>(bounds_.size()); }
  VarType ElementType() const { return elementType_; }

  // Bounds of dimension 1 or 2; raise 9 when unallocated or the dimension is absent.
  std::int32_t LBound(int dimension = 1) const;
  std::int32_t UBound(int dimension = 1) const;
  // Elements of dimension `dimension`; 0 when unallocated or absent (never raises).
  std::int32_t Count(int dimension = 1) const;
  std::size_t Size() const { return data_.size(); }

  // ReDim: new bounds, every element reset to the element type's default.
  void ReDim(std::int32_t lower, std::int32_t upper);
  void ReDim(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2, std::int32_t upper2);
  // ReDim Preserve: only the last dimension may change; elements that stay in
  // range keep their value. Changing another dimension raises 9.
  void ReDimPreserve(std::int32_t lower, std::int32_t upper);
  void ReDimPreserve(std::int32_t lower1, std::int32_t upper1, std::int32_t lower2,
                     std::int32_t upper2);
  // Erase: back to unallocated.
  void Erase();

  // Element access by index (bounds inclusive); out of range raises 9.
  const Variant& At(std::int32_t i) const;
  const Variant& At(std::int32_t i, std::int32_t j) const;
  void Set(std::int32_t i, Variant value);
  void Set(std::int32_t i, std::int32_t j, Variant value);

  // Elements in storage order (first index fastest), for walking a 1-D array.
  const std::vector<Variant>& Elements() const { return data_; }

  // A 1-D array's elements as texts (each through Variant::ToText).
  std::vector<std::string> ToStrings() const;

  bool operator==(const SafeArray& other) const = default;

 private:
  std::size_t Offset(std::int32_t i) const;
  std::size_t Offset(std::int32_t i, std::int32_t j) const;
  Variant Coerce(Variant value) const;
  bool KeptAsIs(const Variant& value) const;
  void Put(Variant& element, Variant value) const;
  Variant DefaultElement() const;

  VarType elementType_ = vtVariant;
  std::vector<Bound> bounds_;  // empty = unallocated
  std::vector<Variant> data_;  // column-major (first index fastest), the automation array layout
};

// Elements of a dimension of any value: 0 for unallocated, a missing
// dimension, or a value that is not an array (never raises).
std::int32_t ArrayCount(const Variant& value, int dimension = 1);

}  // namespace ole
