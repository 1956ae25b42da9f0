/*
 * Runs the record bars and the navigator core behind a set of commands and passes their requests
 * back to the command handler. Commands enter through ExecuteCommand and context changes through
 * OnContextChanged; both report exceptions instead of letting them out. A bar's request leaves
 * through SendNavRespond, and a later update command refreshes the navigator if refreshPending_ is
 * set. The bars and the core are missing before a start and after a stop, so the handlers test the
 * pointers first.
 */
#include "Panely/Frame/CProcessDSNav.h"

#include <cctype>
#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "Panely/Common/UIErrorKind.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Frame/DSNavCmdNotify.h"
#include "Panely/Navigator/CDatasheetNavigator.h"
#include "Panely/Navigator/CNavBarManager.h"
#include "Panely/Navigator/NavigatorContext.h"

namespace panely {
namespace {

// The leading decimal digits of a text (a sign allowed), as C's atol reads
// them; `empty` for a text without any.
std::int32_t LeadingNumber(const std::string& text, std::int32_t empty) {
  // White space is skipped, then one sign, then digits are read up to the first other character: "
  // -12ab" gives -12, while "ab" and "-" give `empty`.
  std::size_t k = 0;
  while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  if (k >= text.size() || !std::isdigit(static_cast<unsigned char>(text[k]))) return empty;
  // 64 bits hold the step that first passes INT32_MAX, where the loop stops, so the sum itself
  // cannot overflow.
  std::int64_t value = 0;
  for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
    value = value * 10 + (text[k] - '0');
    if (value > INT32_MAX) break;  // the first digits past 32 bits are not read
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

CProcessDSNav::CProcessDSNav() : context_(std::make_unique<NavigatorContext>()) {}

CProcessDSNav::~CProcessDSNav() {
  // The bars and the core were given this object and the shared context, so they are destroyed
  // while both are still whole.
  StopNavigator();
  ReleaseRecord();
}

void CProcessDSNav::Initialize(const ole::DispatchPtr& commandHandler,
                               const ole::DispatchPtr& globals, const ole::DispatchPtr& database) {
  // shared_from_this needs an object already held by a shared_ptr, so this cannot run from the
  // constructor.
  auto self = std::static_pointer_cast<CProcessDSNav>(shared_from_this());
  InitializeRecord(std::make_shared<DSNavCmdNotify>(self), commandHandler, globals, database,
                   Setup{{corva::KSCmdGroup_Datasheet, corva::KSCmdGroup_Global}, false, false},
                   "CProcessDSNav::Initialize");
}

void CProcessDSNav::OnContextChanged(std::int32_t areas) {
  try {
    if (!navigator_) return;
    switch (areas) {
      case corva::KSContextSelectionChanged:
        navigator_->OnSelectionChanged();
        break;
      case corva::KSContextWindowChanged:
        navigator_->OnWindowChanged();
        break;
      case corva::KSContextOptionsSettingsChanged:
        navigator_->ReadOptions();
        break;
      default:
        break;  // combinations of areas included
    }
  } catch (...) {
    ReportCurrentException(ProcessGlobals().get(), "CProcessDSNav::OnContextChanged", OwnerWindow(),
                           Module());
  }
}

bool CProcessDSNav::ExecuteCommand(std::int32_t cmdNum, const corva::ICommandDataPtr& data) {
  try {
    switch (cmdNum) {
      case corva::KSCmd_SolutionTerminate:
        StopNavigator();
        return true;
      case corva::KSCmd_UpdateNavBar: {
        std::vector<ole::Variant> texts(4, ole::Variant(std::string()));
        if (!ReadCommandStrings(data, 4, texts)) return false;
        // The four texts are the command, the state, the text and the window. Without digits the
        // command becomes 0, but the state and the window become -1, which tells an empty text
        // apart from a 0.
        return UpdateNavBar(LeadingNumber(texts[0].ToText(), 0),
                            LeadingNumber(texts[1].ToText(), -1), texts[2].ToText(),
                            LeadingNumber(texts[3].ToText(), -1));
      }
      case corva::KSCmd_ShowPanely:
        return StartNavigator();
      case corva::KSCmd_NotifyNEP:
        return NotifyNavigator(1);
      case corva::KSCmd_SetDocumentSaved:
        return NotifyNavigator(2);
      case corva::KSCmd_DeleteActiveXControl:
        return UpdateNavBar(pidNavBarStop, 0, std::string(), 0);
      // Commands not handled here return true; false is left for unreadable data, a start without
      // globals or database, and an exception.
      default:
        return true;
    }
  } catch (...) {
    ReportCurrentException(ProcessGlobals().get(), "CProcessDSNav::ExecuteCommand", OwnerWindow(),
                           Module());
    return false;
  }
}

bool CProcessDSNav::StartNavigator() {
  if (!Globals() || !Database()) return false;
  // A second start keeps the bars and the navigator's state.
  if (barManager_ && navigator_) return true;
  // Each half is made only when it is missing, so a start that finds one of them adds the other.
  // The result of Init does not decide the outcome.
  if (!barManager_) {
    barManager_ = std::make_unique<CNavBarManager>(this, *context_, Module());
    (void)barManager_->Init(Globals(), Database());
  }
  SetOwnerWindow(context_->mainWindow);
  if (!navigator_) navigator_ = std::make_unique<CDatasheetNavigator>(this, *context_, Module());
  return true;
}

void CProcessDSNav::StopNavigator() {
  barManager_.reset();  // its bars, the keyboard hook and the shared references go with it
  navigator_.reset();
}

bool CProcessDSNav::UpdateNavBar(std::int32_t command, std::int32_t state, const std::string& text,
                                 std::int32_t window) {
  switch (command) {
    case pidNavBarStart:
      // A new bar drops any refresh still owed to an earlier navigation.
      refreshPending_ = false;
      if (barManager_) (void)barManager_->AddBar(window, state, text);
      break;
    case pidNavBarStop:
      if (navigator_) (void)navigator_->MoveFocus(CDatasheetNavigator::kMoveLeave, -1);
      break;
    case pidNavBarUpdate:
      // The refresh waits for an update that the bar manager accepts; a false result leaves the
      // flag set for the next one.
      if (barManager_ && barManager_->UpdateBar(window, state, text) && refreshPending_) {
        if (navigator_) (void)navigator_->RefreshAfterNavigation();
        refreshPending_ = false;
      }
      break;
    default:
      break;
  }
  return true;
}

bool CProcessDSNav::SendNavRespond(const std::string& navigation, std::int32_t recordKey) {
  std::vector<std::int16_t> fields;
  // Leaving the field comes before Take, so that a change recorded on leaving goes out with this
  // request.
  if (navigator_) {
    try {
      (void)navigator_->MoveFocus(CDatasheetNavigator::kMoveLeave, -1);
    } catch (...) {
      // The request still goes: the typed values are in the field shapes.
      LogError("The Datasheet Navigator could not leave the current field.",
               "CProcessDSNav::SendNavRespond\r\n" + ole::CurrentCauseLines());
    }
    fields = navigator_->ChangedFields().Take(recordKey);
  }
  const std::string text = navigation + CChangedFields::Text(fields);
  const corva::ICommandDataPtr data = MakeCommandData(ole::Variant(text));
  // Without data or a handler the call is skipped and the request counts as unsent.
  const bool sent = data && CommandHandler() &&
                    CallDoCommand(CommandHandler(), corva::KSCmd_NavRespond, data, corva::KS_DoNow);
  if (!sent) {
    // The fields are saved with the window's next request instead.
    if (navigator_) navigator_->ChangedFields().PutBack(recordKey, fields);
    LogError("The navigation request could not be sent.", "CProcessDSNav::SendNavRespond\n" + text);
  }
  // A failed request shows in the log only; the caller gets true either way.
  return true;
}

corva::ICommandDataPtr CProcessDSNav::MakeCommandData(const ole::Variant& value) {
  try {
    // The class of the registered client serves here as the carrier of one value. Null tells the
    // caller that it could not be built.
    auto data = std::make_shared<DSNavCmdNotify>(
        std::static_pointer_cast<CProcessDSNav>(shared_from_this()));
    data->SetDataVariant(value);
    return data;
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool CProcessDSNav::RequestCoreCommand(std::int32_t kind) {
  if (!CommandHandler()) return true;
  // Kinds 1 and 2 are the same numbers that NotifyNavigator gets when these two commands arrive in
  // ExecuteCommand.
  if (kind == 1)
    (void)CallDoCommand(CommandHandler(), corva::KSCmd_NotifyNEP, nullptr, corva::KS_QueueIt);
  else if (kind == 2)
    (void)CallDoCommand(CommandHandler(), corva::KSCmd_SetDocumentSaved, nullptr, corva::KS_DoLast);
  return true;
}

void CProcessDSNav::LogError(const std::string& text, const std::string& details) const {
  if (const auto globals = ProcessGlobals()) globals->LogItem(corva::KSLogTypeError, text, details);
}

bool CProcessDSNav::NotifyNavigator(std::int32_t kind) {
  if (navigator_) navigator_->OnCoreNotice(kind);
  return true;
}

}  // namespace panely
