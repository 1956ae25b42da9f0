/*
 * Opens a record bar inside a datasheet window and later finds it again to update it. Init has to
 * succeed first: it puts the application and its module handle into the shared context, and AddBar
 * gives up without an application. AddBar then opens an anchored sub-window in the host's current
 * drawing window and fills it with a bar. The handle of the datasheet window doubles as the bar's
 * key, which is how UpdateBar reaches the right bar.
 */
#include "Panely/Navigator/CNavBarManager.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Core/Desktop.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Navigator/CNavBarWindow.h"
#include "Panely/Navigator/NavigatorContext.h"
#include "Panely/PanelyStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace panely {
namespace {

constexpr std::int32_t kAnchoredFlags = 0x8000040;
constexpr std::int32_t kAnchoredType = 10;

}  // namespace

CNavBarManager::CNavBarManager(INavigatorOwner* owner, NavigatorContext& context,
                               forms::Instance resource)
    : owner_(owner), context_(context), resource_(resource) {
  NavigatorContext& g = context_;
  g.hook.ResetOptions();
  g.mainWindow = 0;
  g.globals.reset();
  g.database.reset();
}

CNavBarManager::~CNavBarManager() {
  bars_.clear();
  context_.Release();
}

bool CNavBarManager::Init(const ole::DispatchPtr& globals, const ole::DispatchPtr& database) {
  NavigatorContext& g = context_;
  // Both references are stored before the checks, so they stay in the context even when Init
  // returns false.
  g.globals = globals;
  g.database = database;
  // The globals arrive as a plain dispatch pointer; an object of another class, or null, ends Init
  // here.
  const auto processGlobals = std::dynamic_pointer_cast<corva::CProcessGlobals>(globals);
  if (!processGlobals) return false;
  g.application = processGlobals->AppTavlo();
  if (!g.application) return false;
  CheckedHostCall("TavloApplication.MainWindowHandle", [&] {
    g.mainWindow = g.application->MainWindowHandle();
    g.hostModule = g.application->ModuleHandle();
  });
  return true;
}

bool CNavBarManager::AddBar(std::int32_t window, std::int32_t state, const std::string& text) {
  const auto app = context_.application;
  if (!app) return false;
  const auto current =
      CheckedHostCall("TavloApplication.CurrentWindow", [&] { return app->CurrentWindow(); });
  // The request names its window by handle, so a drawing window that is current but has another
  // handle is refused as well.
  if (!current || current->Type() != tavlo::TavloWindow::kTypeDrawing ||
      current->SubType() != tavlo::TavloWindow::kSubTypeDrawing || current->Handle() != window)
    return false;
  const std::string caption = LoadString(resource_, str::kNavigatorCaption).value_or(std::string());
  const forms::Hwnd anchored = CheckedHostCall("TavloWindows.Add", [&] {
    const auto subWindows = Required("TavloWindow.SubWindows", current->SubWindows());
    return Required("TavloWindows.Add",
                    subWindows->Add(caption, kAnchoredFlags, ole::Variant(kAnchoredType), 100, 0,
                                    300, 50))
        ->Handle();
  });
  bars_.push_back(std::make_unique<CNavBarWindow>(owner_, window, 20, 5));
  CNavBarWindow& bar = *bars_.back();
  const std::string face = LoadString(resource_, str::kFontFace).value_or("Arial");
  // The order matters: CreateControls needs the window made by Create, and SetRecordState needs
  // the text field made by CreateControls. The first failure skips the rest.
  return bar.Create(anchored, context_.hostModule, caption, face, 10) &&
         bar.CreateControls(resource_) && bar.SetRecordState(state, text);
}

bool CNavBarManager::UpdateBar(std::int32_t window, std::int32_t state, const std::string& text) {
  CNavBarWindow* bar = FindBar(window);
  return bar && bar->SetRecordState(state, text);
}

// AddBar does not look for an earlier bar on the same window, so with two bars on one window the
// older one is found. The IsWindow test keeps the bar of a closed window from matching.
CNavBarWindow* CNavBarManager::FindBar(std::int32_t window) const {
  const forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  for (const auto& bar : bars_)
    if (wm.IsWindow(bar->RecordKey()) && bar->RecordKey() == window) return bar.get();
  return nullptr;
}

}  // namespace panely
