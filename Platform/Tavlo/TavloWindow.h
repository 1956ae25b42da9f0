// TavloWindow: a window of the host: a drawing window onto a page of a
// document (type 1, sub-type 128), a stencil window (type 2), a window onto a
// master's drawing (type 1, sub-type 64), or a window anchored in the
// application or in another window. Each has a selection and a native window
// of the forms layer inside a frame of its own (TavloNativeWindows.h): Handle
// is the native window, ParentHandle its frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "Tavlo/TavloNativeWindows.h"

namespace tavlo {

class TavloApplication;
class TavloDocument;
class TavloPage;
class TavloSelection;
class TavloShape;
class TavloWindows;

class TavloWindow : public ole::Dispatchable<TavloWindow> {
 public:
  enum WindowType : std::int32_t { kTypeDrawing = 1, kTypeStencil = 2, kTypeAnchored = 4 };
  enum SubType : std::int32_t { kSubTypeDrawing = 128, kSubTypeMaster = 64, kSubTypeNone = 0 };
  enum SelectFlag : std::int32_t { kSelectAdd = 2, kSelectOnly = 256 };

  TavloWindow(WindowType type, std::int32_t subType);
  ~TavloWindow() override;  // a window never closed takes its native window with it
  // A document window, its frame under the host's MDI client.
  static std::shared_ptr<TavloWindow> Create(const std::shared_ptr<TavloApplication>& app, WindowType type,
                                             std::int32_t subType, const std::shared_ptr<TavloDocument>& doc,
                                             const std::shared_ptr<TavloPage>& page);
  // A window anchored in the application (owner null) or in another window,
  // its frame at a place given in pixels.
  static std::shared_ptr<TavloWindow> CreateAnchored(const std::shared_ptr<TavloApplication>& app,
                                                     const std::shared_ptr<TavloWindow>& owner,
                                                     const std::string& caption, std::int32_t flags,
                                                     std::int32_t subType, std::int32_t left, std::int32_t top,
                                                     std::int32_t width, std::int32_t height);
  std::shared_ptr<TavloWindow> Self() { return std::static_pointer_cast<TavloWindow>(shared_from_this()); }

  WindowType Type() const { return type_; }
  std::int32_t SubType() const { return subType_; }
  std::shared_ptr<TavloDocument> Document() const { return doc_.lock(); }
  std::shared_ptr<TavloPage> Page() const { return page_.lock(); }
  void ShowPage(std::string_view name);
  void ShowPage(const std::shared_ptr<TavloPage>& page);
  std::int32_t Handle() const { return native_.view; }
  std::int32_t ParentHandle() const { return native_.frame; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool IsClosed() const { return closed_; }
  void Check(std::string_view member) const;

  void Activate();
  // Closes by code: asks nothing, fires BeforeWindowClosed.
  void Close();
  // The user closes it: QueryCancelWindowClose first; false when a sink kept it open.
  bool UserClose();

  std::shared_ptr<TavloSelection> Selection();
  void SelectAll();
  void ClearSelection();
  void SelectShape(const std::shared_ptr<TavloShape>& shape, std::int32_t flags);
  std::shared_ptr<TavloShape> GroupSelection();
  double ViewScale = 1.0;  // -1 = fit
  std::int32_t WindowState = 0;
  std::vector<std::string>& DockedStencils() { return docked_; }
  ole::SafeArray DockedStencilNames() const;
  std::shared_ptr<TavloWindows> SubWindows();
  std::vector<std::shared_ptr<TavloWindow>>& SubWindowList() { return subWindows_; }
  void GetWindowRect(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) const;
  void SetWindowRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  std::int32_t Flags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  std::shared_ptr<TavloWindow> Owner() const { return owner_.lock(); }
  std::shared_ptr<TavloApplication> Application() const { return app_.lock(); }

  std::string TypeName() const override { return "TavloWindow"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloWindow>& t);

 private:
  WindowType type_;
  std::int32_t subType_;
  TavloNativeWindows::Frame native_;  // the frame and the native window inside it
  std::int32_t flags_ = 0;
  std::string caption_;
  bool visible_ = true;
  bool closed_ = false;
  std::int32_t left_ = 0, top_ = 0, width_ = 800, height_ = 600;
  std::weak_ptr<TavloApplication> app_;
  std::weak_ptr<TavloDocument> doc_;
  std::weak_ptr<TavloPage> page_;
  std::weak_ptr<TavloWindow> owner_;  // the window an anchored window sits in
  std::shared_ptr<TavloSelection> selection_;
  std::vector<std::string> docked_;
  std::vector<std::shared_ptr<TavloWindow>> subWindows_;
};

using TavloWindowPtr = std::shared_ptr<TavloWindow>;

}  // namespace tavlo
