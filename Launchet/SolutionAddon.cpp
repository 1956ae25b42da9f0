/*
 * Turns the host's requests into the life of one solution: the first accepted run creates the
 * system core and asks it to start, later runs forward menu numbers to its command handler, and
 * 4023 ends it. Run is the centre: it checks the host, lets StartFromArgs pick the action, and
 * turns the outcome or a thrown error into a reply code and, for some, a message box. started_ and
 * link_ are separate states, because Kill can drop the link while the solution still counts as
 * started.
 */
#include "SolutionAddon.h"

#include "Automation/ClassRegistry.h"
#include "Forms/MessageBox.h"
#include "LaunchCmdTable.h"
#include "LaunchetStrings.h"
#include "System/LogFile.h"

namespace launchet {
namespace {

constexpr const char* kSystemProgId = "TavloKS6System.CCorva";
constexpr const char* kHostProgId = "tavlo.application";
// Both ids are invoked by number without a name lookup, so they must match the core's own
// numbering; the test fakes register the same values.
constexpr ole::DispId kGetCommandHandler = 0x60030002;
constexpr ole::DispId kDoCommand = 0x60030003;

// A failure that names the launcher message to show, and what went wrong.
struct LaunchFailure {
  std::int32_t row;
  std::string detail;
};

// The system log's type of an error entry.
constexpr std::int32_t kLogError = 4;

// Message box styles of the launcher's boxes.
constexpr std::uint32_t kOkOnly = 0x0;
constexpr std::uint32_t kIconError = 0x10;
constexpr std::uint32_t kIconExclamation = 0x30;

// A plain message box of the launcher, owned by the host's main window.
void ShowMessage(const std::string& text, std::uint32_t style, const std::string& caption, std::int32_t owner) {
  forms::MessageBoxOwned(static_cast<forms::Hwnd>(owner), text, caption, style);
}

const addon::RequestRecord* Request(void* data) { return static_cast<const addon::RequestRecord*>(data); }

ole::Variant Invoke(const ole::DispatchPtr& object, ole::DispId id, std::vector<ole::Variant> args = {}) {
  return ole::RequireObject(object)->Invoke(id, ole::kMethod, args);
}

}  // namespace

SolutionAddon& TheSolutionAddon() {
  static SolutionAddon addon;
  return addon;
}

SolutionAddon::SolutionAddon() : AddonBase(str::kSolutionName) {}

SolutionAddon::~SolutionAddon() {
  // The library is going away: the system link is dropped without further
  // calls (the libraries the class registry loaded stay until the process ends).
  link_.reset();
  host_.reset();
  started_ = false;
}

// Kinds outside the switch fall back to the kException row. The log entry carries the detail for
// every kind, reading "SolutionAddon.Run: detail", or just "SolutionAddon.Run" when there is none.
void SolutionAddon::ShowLaunchError(std::int32_t kind, std::string_view detail) {
  std::int32_t row = str::kException;
  std::uint32_t icon = kIconExclamation;
  switch (kind) {
    case str::kEmbedded:
    case str::kStartError:
    case str::kAlreadyRunning: row = kind; icon = kIconError; break;
    case str::kArgsUnrecognised:
    case str::kAutomation: row = kind; break;
    default: break;
  }
  // Logged first: no core may be there to log for the launcher, and a
  // session that has no answer for the box ends at it.
  winsys::AppendLogEntry(
      kLogError, LauncherText(row),
      "SolutionAddon.Run" + std::string(detail.empty() ? "" : ": ") + std::string(detail));
  // A system that cannot be made is shown with the cause, and how to mend
  // it: the libraries are most often not registered.
  std::string prompt = LauncherText(row);
  // Only the kAutomation box shows the cause; for other kinds the detail goes to the log alone.
  if (row == str::kAutomation && !detail.empty())
    prompt += "\r\n\r\n" + std::string(detail) + "\r\n\r\n" + LauncherText(str::kRegister);
  ShowMessage(prompt, kOkOnly | icon, LauncherText(str::kSolutionName), hostWindow_);
}

// Prefers a host that is already running and creates one only if none is found. host_ is kept
// between calls, while the window handle is read afresh each time.
bool SolutionAddon::AttachToHost() {
  if (!host_) {
    try {
      host_ = ole::ClassRegistry::Instance().GetActiveObject(kHostProgId);
      if (!host_) host_ = ole::CreateObject(kHostProgId);
    } catch (const ole::AutomationError&) {
      return false;
    }
  }
  if (!host_) return false;
  try {
    hostWindow_ = ole::GetProperty(host_, "MainWindowHandle").ToInt32();
  } catch (const ole::AutomationError&) {
    return false;
  }
  return true;
}

// No current document, an embedded one and a failing property read all give false, so Run shows
// the same kEmbedded message for each.
bool SolutionAddon::HostDocumentAllowsStart() {
  try {
    const ole::Variant current = ole::GetProperty(host_, "CurrentDocument");
    if (!current.IsObject() || current.IsNothing()) return false;
    return !ole::GetProperty(current.ToObject(), "IsEmbedded").ToBool();
  } catch (const ole::AutomationError&) {
    return false;
  }
}

std::uint16_t SolutionAddon::Run(void* data) {
  const addon::RequestRecord* request = Request(data);
  if (request == nullptr || request->arguments == nullptr) {
    // Without arguments a run is silent until a solution is started.
    if (started_) ShowLaunchError(str::kArgsUnrecognised);
    return 0;
  }
  try {
    if (!started_) {
      // Remembered for the whole solution: Kill compares against it and the termination callback
      // reports it. If run 5 starts the solution and run 6 sends 4023, the host is told 5.
      firstRunId_ = request->runId;
      if (!AttachToHost()) {
        ShowLaunchError(str::kStartError);
        return addon::kReplyFailure;
      }
      if (!HostDocumentAllowsStart()) {
        ShowLaunchError(str::kEmbedded);
        return addon::kReplyFailure;
      }
    }
    switch (StartFromArgs(request->arguments)) {
      case kLaunchDone: return addon::kReplyRunning;
      case kLaunchTerminated:
        // State is reset before the host is called back, so a run made from inside the callback
        // would already take the start path.
        started_ = false;
        ReleaseSystem();
        if (addon::HostCallback callback = HostCallback())
          callback(addon::kSolutionTerminated, firstRunId_, nullptr);
        return 0;
      case kLaunchStartFailed: ShowLaunchError(str::kStartError); return addon::kReplyFailure;
      case kLaunchAlreadyRunning: ShowLaunchError(str::kAlreadyRunning); return 0;
      // Unrecognised arguments end here: reply 0 and no box.
      default: return 0;
    }
  } catch (const LaunchFailure& failure) {
    // A start that fails says so as well as a later run does: without a
    // word the solution would just not be there.
    ShowLaunchError(failure.row, failure.detail);
  } catch (const ole::AutomationError& e) {
    ShowLaunchError(str::kException, e.Description());
  }
  return 0;
}

// Chooses by state and number. While started, "/CMD=4009" is forwarded, but "/LOAD=OPEN,/PATH=x"
// has command 0, so document x is closed and kLaunchAlreadyRunning returned. A first start needs
// started_ false and command 0.
LaunchResult SolutionAddon::StartFromArgs(const std::string& text) {
  const RunArgs args = ParseRunArgs(text);
  if (!args.Any()) return kLaunchArgsUnrecognised;
  if (started_ || args.command != 0) {
    if (args.command <= 0) {
      CloseOpenedDocument(args.path);
      return kLaunchAlreadyRunning;
    }
    // link_ is empty after a Kill of the first run, or when a number arrives before a start. The
    // number is then dropped, yet the result stays the same. 4023 reaches the handler before Run
    // releases the system.
    if (link_) SendMenuCommand(args.command);
    return args.command == kMenuSolutionTerminate ? kLaunchTerminated : kLaunchDone;
  }
  return FirstStart(args);
}

LaunchResult SolutionAddon::FirstStart(const RunArgs& args) {
  link_ = std::make_unique<SystemLink>();
  try {
    link_->system = ole::CreateObject(kSystemProgId);
  } catch (const ole::AutomationError& e) {
    link_.reset();
    throw LaunchFailure{str::kAutomation, e.Description()};
  }
  if (!link_->system) {
    link_.reset();
    return kLaunchStartFailed;
  }
  bool started = false;
  try {
    const ole::DispId id = link_->system->GetIDsOfNames("StartSolution");
    // An unknown method name, an automation error and a false answer all count as a start that did
    // not happen.
    started = id != ole::kDispIdUnknown && Invoke(link_->system, id, {args.load, args.path}).ToBool();
  } catch (const ole::AutomationError&) {
    started = false;
  }
  if (!started) {
    // The core has ended the solution itself; a later run may start again.
    ReleaseSystem();
    // Run answers this with kReplyRunning and no box, though started_ stays false.
    return kLaunchDone;
  }
  const ole::Variant handler = Invoke(link_->system, kGetCommandHandler);
  if (!handler.IsObject() || handler.IsNothing()) {
    ReleaseSystem();
    return kLaunchStartFailed;
  }
  link_->commandHandler = handler.ToObject();
  // Set last, once the system and its handler are both held.
  started_ = true;
  return kLaunchDone;
}

// Needs a non-null link_. 4009 is sent as command 75 with priority 0; a number with no row, such
// as 9999, is still sent, as -1.
void SolutionAddon::SendMenuCommand(std::int32_t menuNumber) {
  const LaunchCmd row = LookUpMenuCommand(menuNumber);
  Invoke(link_->commandHandler, kDoCommand, {row.command, ole::Variant::Nothing(), row.priority});
}

void SolutionAddon::CloseOpenedDocument(const std::string& path) {
  if (path.empty()) return;
  const ole::DispatchPtr documents = ole::GetProperty(host_, "Documents").ToObject();
  ole::DispatchPtr document;
  try {
    document = ole::CallMethod(documents, "Item", {path}).ToObject();
  } catch (const ole::AutomationError&) {
    // The lookup by name failed, so the one-based collection is walked and PathName compared
    // exactly, letter case included.
    const std::int32_t count = ole::GetProperty(documents, "Count").ToInt32();
    for (std::int32_t i = 1; i <= count && !document; ++i) {
      ole::DispatchPtr candidate = ole::CallMethod(documents, "Item", {i}).ToObject();
      if (ole::GetProperty(candidate, "PathName").ToString() == path) document = candidate;
    }
  }
  if (!document) return;
  // The user's mode is kept aside while Close runs under mode 1: a host at 4 goes to 1, then back
  // to 4.
  const ole::Variant saved = ole::GetProperty(host_, "PromptMode");
  ole::PutProperty(host_, "PromptMode", std::int32_t{1});
  ole::CallMethod(document, "Close");
  ole::PutProperty(host_, "PromptMode", saved);
}

// Does nothing without a link, and leaves started_ to the caller.
void SolutionAddon::ReleaseSystem() {
  if (!link_) return;
  link_->commandHandler.reset();
  link_->system.reset();
  link_.reset();
}

std::uint16_t SolutionAddon::About(void*) {
  ShowMessage(
      "Kesmar 6.0 turns the host into a process-engineering tool: engineering shapes, a project "
      "database, intelligent tags, datasheets and lists for piping and instrumentation diagrams.",
      kOkOnly, "About " + Name(), hostWindow_);
  return 0;
}

std::uint16_t SolutionAddon::Help(void*) {
  ShowMessage("Code to jump to Launchet's help file is missing.", kOkOnly, Name() + " Help", hostWindow_);
  return 0;
}

std::uint16_t SolutionAddon::Kill(void* data) {
  const addon::RequestRecord* request = Request(data);
  // Only the run that started the solution releases the core. No command is sent and started_
  // stays true, so a later 4023 still calls the host back.
  if (request != nullptr && request->runId == firstRunId_ && link_) ReleaseSystem();
  return AddonBase::Kill(data);
}

// Dispatch stops its unload loop at the first nonzero reply, so 0 lets the remaining add-ons have
// their turn.
std::uint16_t SolutionAddon::Unload(std::int16_t, void*) { return 0; }

}  // namespace launchet
