/*
 * Keeps track of which host windows show solution documents and hands out one CDocWindow for each.
 * An activation ends in SetActiveWindow, which looks the window's handle up in handles_, creates
 * and registers an object on first sight, and moves activeId_. Selection and close calls find
 * their object by the same handle and pass the new selection or state on. The two maps differ in
 * lifetime: handles_ drops its entry when the window closes, while windows_ keeps the object, so
 * an ID still resolves afterwards.
 */
#include "CAppContext.h"

#include "CCommandHandler.h"
#include "CLocNames.h"
#include "CProcessGlobals.h"
#include "CorvaDLL/CorvaStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloWindow.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr std::int32_t kDrawingWindow = 128;

}  // namespace

std::int32_t CAppContext::DocTypeOf(const tavlo::TavloWindow& window) const {
  return Require(ContextOf(context_).Project)->GetDocType(Require(window.Document())->FilePath());
}

// An unknown ID gives a null pointer, so this path neither raises nor logs, unlike Item. The
// static cast relies on windows_ holding CDocWindow objects only, which SetActiveWindow sees to.
CDocWindowPtr CAppContext::ByID(const std::string& id) const {
  const ole::Variant* found = windows_.Find(id);
  return found ? std::static_pointer_cast<CDocWindow>(found->ToObject()) : nullptr;
}

CDocWindowPtr CAppContext::Item(const ole::Variant& id) const {
  try {
    return std::static_pointer_cast<CDocWindow>(windows_.Item(id).ToObject());
  } catch (const ole::AutomationError&) {
    LogItem(KSLogTypeError, "Invalid ID for CDocWindow passed in CAppContext.", "ID = " + id.ToText());
    return nullptr;
  }
}

CDocWindowPtr CAppContext::ActiveDocWindow() const { return activeId_.empty() ? nullptr : ByID(activeId_); }

CDocWindowPtr CAppContext::LastActiveDocWindow() const {
  return lastActiveId_.empty() ? nullptr : ByID(lastActiveId_);
}

// lastActiveId_ is left alone here. The broadcast goes out even when SetActiveWindow finds no
// solution window and leaves activeId_ empty.
void CAppContext::CreateDocWindowForActiveWindow() {
  if (!activeId_.empty()) return;
  const CorvaContext& context = ContextOf(context_);
  SetActiveWindow(context.Host().CurrentWindow());
  Require(context.CommandHandler)->ContextChanged(KSContextWindowChanged);
}

ole::SafeArray CAppContext::KSGUIDsFromSelection(const std::shared_ptr<tavlo::TavloSelection>& selection,
                                                 std::int32_t& ksSelectionCount,
                                                 const std::shared_ptr<tavlo::TavloShape>& supplementalShape) const {
  // A temporary CDocWindow does the analysis and is never added to windows_, so the registry stays
  // as it is.
  CDocWindow analysis(context_);
  analysis.zf_SetSelection(selection);  // the selection analysed
  // A supplemental shape joins a second analysis; without one the first stands.
  if (supplementalShape) analysis.AnalyzeSelection(supplementalShape);
  analysis.SetListUnselectedMembers(true);
  ksSelectionCount = analysis.KSSelectionCount();
  // Bounds 0 to -1 make a string vector without elements, so the caller gets an array even when
  // nothing was found.
  return ksSelectionCount != 0 ? analysis.KSGUIDList() : ole::SafeArray::Vector(0, -1, ole::vtString);
}

void CAppContext::zf_WindowActivated(const std::shared_ptr<tavlo::TavloWindow>& window) {
  // Must come before SetActiveWindow, which overwrites activeId_. With DocWin1 active and DocWin2
  // activated, DocWin1 becomes the last one and turns Inactive, then DocWin2 becomes active. The
  // state test leaves a closed window Closed.
  lastActiveId_ = activeId_;
  if (const CDocWindowPtr last = LastActiveDocWindow(); last && last->WindowState() == KSDocWinStateActive) {
    last->zf_SetWindowState(KSDocWinStateInactive);
  }
  SetActiveWindow(window);
}

void CAppContext::SetActiveWindow(const std::shared_ptr<tavlo::TavloWindow>& window) {
  Require(window);
  const std::int32_t handle = window->Handle();
  if (const auto known = handles_.find(handle); known != handles_.end()) {
    activeId_ = known->second;
    ByID(activeId_)->zf_SetWindowState(KSDocWinStateActive);  // not analysed again
    return;
  }
  if (window->SubType() == kDrawingWindow) {
    const std::int32_t type = DocTypeOf(*window);
    if (type == pidDocTypeDrawing || type == pidDocTypeDatasheetRunMode || type == pidDocTypeNotInProject) {
      auto docWindow = std::make_shared<CDocWindow>(context_);
      docWindow->zf_SetID(NewDocWindowID());
      // Registration waits until zf_Initialize has returned: if it raises, neither map holds a
      // half-made object and activeId_ keeps its old value; only the number taken for the ID is
      // spent.
      docWindow->zf_Initialize(window, type);
      activeId_ = docWindow->ID();
      handles_[handle] = activeId_;
      windows_.Add(ole::Variant(docWindow), activeId_);
      return;
    }
  }
  activeId_.clear();  // no solution window is active
}

std::string CAppContext::NewDocWindowID() {
  // Tested before the increment, because the counter is 16 bits wide: DocWin1 is the first ID and
  // DocWin32767 the last. Numbers are not used again, since closed windows keep their IDs in
  // windows_.
  if (windowCounter_ == INT16_MAX) ole::Raise(ole::rt::kOverflow, "CAppContext::NewDocWindowID");
  return "DocWin" + std::to_string(++windowCounter_);
}

void CAppContext::zf_SelectionChanged(const std::shared_ptr<tavlo::TavloWindow>& window) {
  const auto known = handles_.find(Require(window)->Handle());
  if (known != handles_.end()) ByID(known->second)->zf_SetSelection(window->Selection());
}

void CAppContext::zf_WindowClosed(const std::shared_ptr<tavlo::TavloWindow>& window,
                                  bool sinkInCommandScope) {
  Require(window);
  const CorvaContext& context = ContextOf(context_);
  const std::int32_t handle = window->Handle();
  if (const auto known = handles_.find(handle); known != handles_.end()) {
    // The object stays in the collection: Item and ActiveDocWindow still reach it.
    ByID(known->second)->zf_SetWindowState(KSDocWinStateClosed);
    // The host may give this handle to a later window; with the entry gone, that window gets a new
    // object instead of the closed one.
    handles_.erase(known);
  } else if (window->Caption() == Require(context.Globals)->LocNames()->DatasheetWindowName() &&
             !sinkInCommandScope) {
    Require(context.CommandHandler)->DoCommand(KSCmd_HideDatasheetWindow, nullptr, KS_DoNow);
  }
  if (window->SubType() == kDrawingWindow && DocTypeOf(*window) == pidDocTypeDatasheetRunMode) {
    auto data = std::make_shared<ICommandData>();
    data->SetDataVariant(ole::Variant("NAVCLOS" + std::to_string(handle)));
    Require(context.CommandHandler)->DoCommand(KSCmd_NavRespond, data, KS_DoNow);
  }
}

// Names follow the order of the flags table. Bits without a row are ignored, and 0 gives an empty
// text.
std::string CAppContext::zf_AreasText(std::int32_t areas) {
  std::string text;
  const std::pair<std::int32_t, std::int32_t> flags[] = {
      {KSContextSelectionChanged, str::kAreaSelectionChanged},
      {KSContextWindowChanged, str::kAreaWindowChanged},
      {KSContextOptionsSettingsChanged, str::kAreaOptionsSettingsChanged}};
  for (const auto& [flag, row] : flags) {
    if ((areas & flag) == 0) continue;
    if (!text.empty()) text += ", ";
    text += LoadResString(row);
  }
  return text;
}

void CAppContext::BuildDispatchTable(ole::DispatchTable<CAppContext>& t) {
  using ole::Variant;
  t.Property(
       "ExplorerWinVisible", [](CAppContext& self, auto) { return Variant(self.ExplorerWinVisible()); },
       [](CAppContext& self, auto, const Variant& v) { self.SetExplorerWinVisible(v.ToBool()); })
      .Property("WindowCount", [](CAppContext& self, auto) { return Variant(self.WindowCount()); })
      .Method("CreateDocWindowForActiveWindow",
              [](CAppContext& self, auto) {
                self.CreateDocWindowForActiveWindow();
                return Variant();
              })
      .Method("Item",
              [](CAppContext& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                return Variant(self.Item(a[0]));
              },
              ole::kDispIdValue)
      .Property("ActiveDocWindow", [](CAppContext& self, auto) { return Variant(self.ActiveDocWindow()); })
      .Property("LastActiveDocWindow", [](CAppContext& self, auto) { return Variant(self.LastActiveDocWindow()); });
}

}  // namespace corva
