// TavloNativeWindows: the host's windows as windows of the forms layer's
// window manager, so that libraries can make windows inside them, parent
// dialogs to them and send them messages.
//
//   main window (top level, the size of the screen)
//     MDI client                      keeps every message sent to it
//       frame of a document window    caption = the window's caption
//         view                        TavloWindow.Handle
//     frame of an anchored window     TavloWindow.ParentHandle
//       view                          TavloWindow.Handle
//
// A window anchored in another window has its frame inside that window's
// view. A frame's WM_CLOSE closes its TavloWindow; closing a TavloWindow
// destroys its frame with whatever a library made inside it. The main window
// is the host window of the desktop: the owner a dialog made without a
// parent finds while the host has the keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Forms/Common/WindowDefs.h"

namespace forms {
class WindowManager;
}

namespace tavlo {

class TavloWindow;

class TavloNativeWindows {
 public:
  // The frame and the view of one host window.
  struct Frame {
    forms::Hwnd frame = 0;
    forms::Hwnd view = 0;
  };

  // Makes the main window and the MDI client under the host's module instance.
  explicit TavloNativeWindows(forms::Instance module);
  // Destroys the main window and everything in it (while the desktop lives).
  ~TavloNativeWindows();
  TavloNativeWindows(const TavloNativeWindows&) = delete;
  TavloNativeWindows& operator=(const TavloNativeWindows&) = delete;

  forms::Hwnd MainWindow() const { return main_; }
  forms::Hwnd MdiClient() const { return mdiClient_; }

  // A document window's frame under the MDI client, filling it, with its view.
  Frame CreateDocumentWindow(const std::shared_ptr<TavloWindow>& window,
                             const std::string& caption);
  // An anchored window's frame at a place (pixels) in the main window, or in
  // the view of the window it is anchored in (container), with its view.
  Frame CreateAnchoredWindow(const std::shared_ptr<TavloWindow>& window, forms::Hwnd container,
                             const std::string& caption, forms::Rect place);

  // The messages sent to the MDI client, in order, since the host began.
  const std::vector<forms::Msg>& MdiClientMessages() const { return mdiMessages_; }

  // Destroys a frame with its view and all inside (nothing when it is gone).
  static void Destroy(const Frame& frame);
  // The window manager of the desktop while it lives; nullptr at process exit.
  static forms::WindowManager* Manager();

 private:
  Frame CreateFrame(const std::shared_ptr<TavloWindow>& window, forms::Hwnd container,
                    std::uint32_t style, const std::string& caption, forms::Rect place);

  forms::Instance module_;
  forms::WindowManager* manager_ = nullptr;  // where the windows were made
  forms::Hwnd main_ = 0;
  forms::Hwnd mdiClient_ = 0;
  std::vector<forms::Msg> mdiMessages_;
};

}  // namespace tavlo
