// NativeWindows: the host's windows in the forms layer's window tree, laid
// out as the host's frame holds them: the application's frame, its MDI
// client, and for each drawing window a frame (a child of the MDI client)
// holding the view. The view is the handle the host reports for a drawing
// window (TavloWindow.Handle) and its frame the parent handle, so a caller
// walking the tree with GetParent finds the frame and then the MDI client.
// The MDI client keeps every message it is sent, for the tests that look at
// what the system asked of the host's frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// One message the MDI client was sent.
struct NativeMessage {
  std::uint32_t message = 0;  // WM_MDIRESTORE and the like
  std::uintptr_t wParam = 0;  // the frame window it is about
  std::intptr_t lParam = 0;
};

class NativeWindows {
 public:
  // Makes the application's frame and its MDI client.
  NativeWindows();
  // Stops keeping messages; the windows go with the desktop.
  ~NativeWindows();
  NativeWindows(const NativeWindows&) = delete;
  NativeWindows& operator=(const NativeWindows&) = delete;

  struct DrawingWindow {
    std::int32_t frame = 0;  // a child of the MDI client
    std::int32_t view = 0;   // a child of the frame
  };
  // A frame and its view for a drawing window with this caption.
  DrawingWindow CreateDrawingWindow(const std::string& caption);
  // The view the next drawing window gets (its frame is made first).
  std::int32_t NextViewHandle();
  // Destroys a drawing window's frame with its view.
  void DestroyDrawingWindow(std::int32_t frame);

  std::int32_t Frame() const { return frame_; }
  std::int32_t MdiClient() const { return client_; }
  const std::vector<NativeMessage>& MdiClientMessages() const { return messages_; }

 private:
  // Makes the frame and the MDI client when there are none (a fresh desktop has none).
  void EnsureFrame();

  std::int32_t frame_ = 0;
  std::int32_t client_ = 0;
  std::vector<NativeMessage> messages_;
};

}  // namespace tavlo
