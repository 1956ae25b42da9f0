/*
 * Builds the solution menu through a CMenuBuilder and keeps its item states in step with the
 * active window and its selection. ShowMenus has to come first: it creates the builder, and until
 * then the other handlers return at once. WindowChanged and SelectionChanged read the active
 * window afresh from the shared services, record state codes and then apply them together. A
 * window context that cannot be read leaves the menu unchanged.
 */
#include "Panely/Frame/CProcessMenu.h"

#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/KSEnums.h"
#include "Panely/Frame/MenuCmdNotify.h"
#include "Panely/Frame/UIErrorKind.h"
#include "Panely/Menu/CMenuBuilder.h"

namespace panely {
namespace {

// The active window the core knows, and whether its document is a drawing;
// nothing when the window context cannot be read.
struct ActiveWindow {
  corva::CDocWindowPtr window;
  bool drawing = false;
};

// An empty result means the context is unreadable and callers leave the menu alone; a result with
// a null window counts as no drawing.
std::optional<ActiveWindow> ActiveOf(const std::shared_ptr<corva::CProcessGlobals>& globals) {
  if (!globals) return std::nullopt;
  try {
    auto context = globals->AppContext();
    if (!context) return std::nullopt;
    ActiveWindow active;
    active.window = context->ActiveDocWindow();
    active.drawing = active.window && active.window->KSDocType() == corva::pidDocTypeDrawing;
    return active;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

CProcessMenu::CProcessMenu() = default;

CProcessMenu::~CProcessMenu() {
  // Reset here because members outlive the destructor's body: this way the menu goes while the
  // record still holds the shared services.
  builder_.reset();  // takes the menu out of the host's menus
  ReleaseRecord();
}

void CProcessMenu::Initialize(const ole::DispatchPtr& commandHandler,
                              const ole::DispatchPtr& globals, const ole::DispatchPtr& database) {
  auto self = std::static_pointer_cast<CProcessMenu>(shared_from_this());
  // Both flags are false, so missing services or a failed registration do not make Initialize
  // fail; without globals, ShowMenus later returns false.
  InitializeRecord(std::make_shared<MenuCmdNotify>(self), commandHandler, globals, database,
                   Setup{{corva::KSCmdGroup_Window, corva::KSCmdGroup_Global}, false, false},
                   "CProcessMenu::Initialize");
}

bool CProcessMenu::ShowMenus() {
  const auto globals = ProcessGlobals();
  if (!globals) return false;
  builder_ = std::make_unique<CMenuBuilder>(Module());
  (void)builder_->AttachHostApplication(globals);
  SetOwnerWindow(builder_->MainWindow());
  // A build that returns false leaves the states alone, yet ShowMenus still answers true.
  if (builder_->BuildSolutionMenu()) {
    builder_->ResetMenuStates();
    (void)builder_->ApplyMenuStates();
  }
  return true;
}

void CProcessMenu::WindowChanged() {
  if (!builder_) return;
  const std::optional<ActiveWindow> active = ActiveOf(ProcessGlobals());
  if (!active) return;
  if (!active->drawing) {
    for (const std::int32_t code : {6, 10, 8}) (void)builder_->RecordMenuState(code);
    (void)builder_->ApplyMenuStates();
    return;
  }
  (void)builder_->RecordMenuState(5);
  std::optional<std::int32_t> count;
  try {
    count = active->window->KSSelectionCount();
  } catch (const std::exception&) {
    // A window that cannot count its selection leaves those items as they are.
  }
  // With two items selected this records 7 and 9, with none 8 and 10.
  if (count) {
    (void)builder_->RecordMenuState(*count >= 1 ? 7 : 8);
    (void)builder_->RecordMenuState(*count >= 1 ? 9 : 10);
  }
  (void)builder_->ApplyMenuStates();
  if (!builder_->ChangeMenuState(active->window->DSWinVisible() ? 3 : 4, true, nullptr, true))
    throw UIError(kUIErrorMenuUpdate);
}

void CProcessMenu::SelectionChanged() {
  if (!builder_) return;
  const std::optional<ActiveWindow> active = ActiveOf(ProcessGlobals());
  // Without a drawing the states stay as WindowChanged left them.
  if (!active || !active->drawing) return;
  std::string primary;
  try {
    primary = active->window->KSPrimaryGUID();
  } catch (const std::exception&) {
    return;
  }
  const bool selected = !primary.empty();
  (void)builder_->RecordMenuState(selected ? 7 : 8);
  (void)builder_->RecordMenuState(selected ? 9 : 10);
  (void)builder_->ApplyMenuStates();
}

void CProcessMenu::ToggleMenuState(std::int32_t code) {
  if (!builder_) return;
  if (!builder_->ChangeMenuState(code, true, nullptr, true)) throw UIError(kUIErrorMenuUpdate);
}

void CProcessMenu::BuildDispatchTable(ole::DispatchTable<CProcessMenu>& t) {
  AddInitializeMember(t);
}

}  // namespace panely
