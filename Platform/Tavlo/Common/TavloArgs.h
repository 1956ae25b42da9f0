// Helpers for the dispatch tables of the host objects: objects in and out of
// Variants, and the host's conventions for optional and indexed arguments.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/Variant.h"

namespace tavlo {

// An object argument of type T; raises type mismatch (13) for anything else
// and object required (424) for Nothing.
template <class T>
std::shared_ptr<T> ObjectArg(const ole::Variant& value, std::string_view member) {
  if (!value.IsObject()) ole::Raise(ole::rt::kTypeMismatch, member);
  auto object = std::dynamic_pointer_cast<T>(value.ToObject());
  if (!object) {
    if (value.IsNothing()) ole::Raise(ole::rt::kObjectRequired, member);
    ole::Raise(ole::rt::kTypeMismatch, member);
  }
  return object;
}

// An object result; Nothing for a null pointer.
template <class T>
ole::Variant ObjectResult(const std::shared_ptr<T>& object) {
  if (!object) return ole::Variant::Nothing();
  return ole::Variant(ole::DispatchPtr(object));
}

// A number argument that may be left out.
inline double NumberArg(std::span<ole::Variant> args, std::size_t n, double fallback = 0) {
  const ole::Variant& v = ole::Arg(args, n);
  return v.IsMissing() || v.IsEmpty() ? fallback : v.ToDouble();
}
inline std::int32_t IntArg(std::span<ole::Variant> args, std::size_t n, std::int32_t fallback = 0) {
  const ole::Variant& v = ole::Arg(args, n);
  return v.IsMissing() || v.IsEmpty() ? fallback : v.ToInt32();
}
inline std::string TextArg(std::span<ole::Variant> args, std::size_t n) {
  const ole::Variant& v = ole::Arg(args, n);
  return v.IsMissing() ? std::string() : v.ToText();
}

}  // namespace tavlo
