// CChangedFields: the changed fields of each run-mode datasheet window, by
// the window's handle, each list in the order its fields were first
// changed. A window's list lives until its next navigation request takes it
// or the window closes, so deactivating a window and coming back loses
// nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Forms/Common/WindowDefs.h"

namespace panely {

class CChangedFields {
 public:
  // A field changed in a window; listed once.
  void Add(forms::Hwnd window, std::int16_t shapeId);
  // The window's list; it is empty afterwards.
  std::vector<std::int16_t> Take(forms::Hwnd window);
  // A request that could not be sent: its fields go back in front of the
  // window's list, in their order.
  void PutBack(forms::Hwnd window, const std::vector<std::int16_t>& fields);
  // The window closed: its list goes.
  void Drop(forms::Hwnd window);
  std::vector<std::int16_t> Of(forms::Hwnd window) const;
  // ":12,15:" for a list, "" for none.
  static std::string Text(const std::vector<std::int16_t>& fields);

 private:
  std::map<forms::Hwnd, std::vector<std::int16_t>> changedFields_;
};

}  // namespace panely
