// Small builders for the dispatch tables of the database library's classes:
// a property reached late bound is a getter and a setter of the class, and
// the value crossing the boundary is coerced to the property's own type
// (a 16-bit property refuses a value past 16 bits with overflow).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"

namespace ledgery::dispatch {

template <class T, class R>
void Text(ole::DispatchTable<T>& t, std::string name, R (T::*get)() const,
          void (T::*set)(std::string_view) = nullptr, ole::DispId id = ole::kDispIdUnknown) {
  typename ole::DispatchTable<T>::Putter put;
  if (set)
    put = [set](T& self, std::span<ole::Variant>, const ole::Variant& v) { (self.*set)(v.ToString()); };
  t.Property(
      std::move(name), [get](T& self, std::span<ole::Variant>) { return ole::Variant((self.*get)()); },
      std::move(put), id);
}

template <class T, class N>
void Number(ole::DispatchTable<T>& t, std::string name, N (T::*get)() const,
            void (T::*set)(N) = nullptr, ole::DispId id = ole::kDispIdUnknown) {
  typename ole::DispatchTable<T>::Putter put;
  if (set)
    put = [set](T& self, std::span<ole::Variant>, const ole::Variant& v) {
      if constexpr (std::is_same_v<N, std::int16_t>)
        (self.*set)(v.ToInt16());
      else if constexpr (std::is_same_v<N, double>)
        (self.*set)(v.ToDouble());
      else
        (self.*set)(static_cast<N>(v.ToInt32()));
    };
  t.Property(
      std::move(name),
      [get](T& self, std::span<ole::Variant>) {
        if constexpr (std::is_same_v<N, std::int16_t> || std::is_same_v<N, double>)
          return ole::Variant((self.*get)());
        else
          return ole::Variant(static_cast<std::int32_t>((self.*get)()));
      },
      std::move(put), id);
}

template <class T>
void Flag(ole::DispatchTable<T>& t, std::string name, bool (T::*get)() const,
          void (T::*set)(bool) = nullptr) {
  typename ole::DispatchTable<T>::Putter put;
  if (set) put = [set](T& self, std::span<ole::Variant>, const ole::Variant& v) { (self.*set)(v.ToBool()); };
  t.Property(
      std::move(name), [get](T& self, std::span<ole::Variant>) { return ole::Variant((self.*get)()); },
      std::move(put));
}

// A collection passed as an argument; anything else is a type mismatch (13).
inline const ole::Collection& CollectionArg(std::span<ole::Variant> args, std::size_t n) {
  const auto collection = std::dynamic_pointer_cast<ole::Collection>(ole::Arg(args, n).ToObject());
  if (!collection) ole::Raise(ole::rt::kTypeMismatch, "cLedgery", "A collection is expected.");
  return *collection;
}

}  // namespace ledgery::dispatch
