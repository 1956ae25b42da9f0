// INavigatorInput: what the field controls' event sinks and the keyboard
// hook hand to the navigator: a changed field and a key. The navigator
// implements it, so the sinks and the hook need not know it. Both forms
// catch every failure, log it and leave the navigator working.
#pragma once

#include <cstdint>

namespace panely {

class INavigatorInput {
 public:
  // The keys the hook hands on.
  enum NavKey { kKeyTab = 0, kKeyEnter = 1, kKeyEscape = 2 };

  virtual void GuardedOnKey(std::int32_t key) = 0;
  virtual void GuardedFieldChanged(std::int16_t kind) = 0;

 protected:
  ~INavigatorInput() = default;
};

}  // namespace panely
