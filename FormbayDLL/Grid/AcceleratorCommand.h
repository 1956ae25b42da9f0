// The accelerators of the Datasheet Window: the codes the command client
// hands to the Datasheet Window that has the focus, and the table that gives
// the code of a key and the modifiers held with it.
#pragma once

#include <cstdint>

namespace formbay {

enum AcceleratorCommand : std::int32_t {
  kAccelNone = 0,     // the key goes to the host
  kAccelSwallow = 1,  // kept from the host; the window does nothing with it
  kAccelCut = 2,
  kAccelCopy = 3,
  kAccelPaste = 4,
  kAccelFillRight = 5,
  kAccelFillDown = 6,
  kAccelDelete = 15,
  kAccelEnter = 16,
};

// With Ctrl alone held: X Cut, C Copy, V Paste, R FillRight, D FillDown,
// any other key (Ctrl itself, Delete and Enter among them) swallowed. In any
// other modifier state: Delete and Enter, else none.
AcceleratorCommand GetAcceleratorCommand(std::int32_t key, bool shift, bool ctrl, bool alt);

}  // namespace formbay
