/*
 * Turns a key code and its modifier state into a command code by searching one of two short
 * tables, the choice resting on whether Ctrl is held without Shift and Alt.
 */
#include "FormbayDLL/Grid/AcceleratorCommand.h"

#include <array>

namespace formbay {
namespace {

struct Accelerator {
  std::int32_t key;  // virtual key code
  AcceleratorCommand command;
};

// With Ctrl alone held.
constexpr std::array<Accelerator, 5> kCtrlKeys{{
    {'X', kAccelCut},
    {'C', kAccelCopy},
    {'V', kAccelPaste},
    {'R', kAccelFillRight},
    {'D', kAccelFillDown},
}};
// In every other modifier state.
constexpr std::array<Accelerator, 2> kPlainKeys{{
    {46, kAccelDelete},  // Delete
    {13, kAccelEnter},   // Enter
}};

}  // namespace

AcceleratorCommand GetAcceleratorCommand(std::int32_t key, bool shift, bool ctrl, bool alt) {
  if (ctrl && !shift && !alt) {
    for (const Accelerator& accelerator : kCtrlKeys)
      if (accelerator.key == key) return accelerator.command;
    return kAccelSwallow;
  }
  // Ctrl+Shift+C also lands here: it matches neither plain key, so the result is kAccelNone and
  // the host gets it.
  for (const Accelerator& accelerator : kPlainKeys)
    if (accelerator.key == key) return accelerator.command;
  return kAccelNone;
}

}  // namespace formbay
