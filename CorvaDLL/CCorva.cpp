/*
 * Builds, starts and tears down the system around one shared context that its parts fill and read.
 * The constructor fills it in order of dependency: host connection, command handler, shared
 * services, then the database, drawings and dialogs libraries. StartSolution runs the project
 * command and, on a "True" answer, adds the user-interface components, the event sink and the
 * window tracking. The destructor drops the references one by one. A failure in these phases is
 * shown here instead of reaching the caller, who learns of a failed start from the returned flag.
 */
#include "CCorva.h"

#include <functional>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CAppContext.h"
#include "CEventSink.h"
#include "CProcessGlobals.h"
#include "CUserOptions.h"
#include "CorvaDLL/CorvaStrings.h"
#include "ICoreDatabase.h"
#include "ICoreLibrary.h"
#include "TAVREG.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"
#include "mCorva.h"
#include "mDialogGlobals.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::int32_t kDrawingWindow = 128;

// Reaches the C++ interface behind a dispatch reference by dynamic_cast; an object without it
// raises a type mismatch that names `what`. The result does not keep the object alive, so callers
// pass references the context holds.
template <class Interface>
Interface& InterfaceOf(const ole::DispatchPtr& object, const char* what) {
  auto* found = dynamic_cast<Interface*>(Require(object).get());
  if (!found) ole::Raise(ole::rt::kTypeMismatch, "CCorva", std::string(what) + " does not offer what the core needs.");
  return *found;
}

// The user-interface library's components are called late bound, by dispatch id.
ole::DispatchPtr CreatePanelyComponent(const CorvaContext& context, const char* classId) {
  // The three arguments go by position, so handler, services and database must already stand in
  // the context. If a step raises, the caller's field is not assigned.
  ole::DispatchPtr component = ole::CreateObject(classId);
  std::vector<ole::Variant> args{ole::Variant(context.CommandHandler), ole::Variant(context.Globals),
                                 ole::Variant(context.Database)};
  (void)component->Invoke(kPanelyInitializeDispId, ole::kMethod, args);
  return component;
}

void ShowUnhandled(const CorvaContext& context, std::int32_t row, const std::exception& e) {
  (void)ShowMessage(context.Globals.get(), LoadResString(row) + kCrLf + ole::DescriptionOf(e), kMbCritical);
}

}  // namespace

CCorva::CCorva() : context_(std::make_shared<CorvaContext>()) {
  CorvaContext& context = *context_;
  try {
    (void)TAVREG::ConnectHost(context);
    context.CommandHandler = std::make_shared<CCommandHandler>(context_);
    context.Globals = std::make_shared<CProcessGlobals>(context_);
    LogItem(KSLogTypeWaypoint, "CCorva.Initialize", "");
    context.Database = ole::CreateObject(kDatabaseProgId);
    auto& database = InterfaceOf<ICoreDatabase>(context.Database, "The database library");
    // The project is taken from the database only after this call, and the two libraries below are
    // given the database, so it has to come first.
    database.Initialize(context.CommandHandler, context.Globals);
    context.Project = database.CoreProject();
    context.Drawings = ole::CreateObject(kDrawingsProgId);
    InterfaceOf<ICoreLibrary>(context.Drawings, "The drawings library")
        .Initialize(context.CommandHandler, context.Globals, context.Database);
    context.Dialogs = ole::CreateObject(kDialogsProgId);
    InterfaceOf<ICoreLibrary>(context.Dialogs, "The dialogs library")
        .Initialize(context.CommandHandler, context.Globals, context.Database);
  } catch (const std::exception& e) {
    // Parts assigned before the failing step stay in the context and the later ones stay unset,
    // which is why the destructor tests the handler before using it.
    ShowUnhandled(context, str::kInitializeFailed, e);
  }
}

bool CCorva::StartSolution(const std::string& startupMethod, const std::string& startupFile) {
  CorvaContext& context = *context_;
  bool started = false;
  try {
    LogItem(KSLogTypeWaypoint, "CCorva.StartSolution",
            "StartupMethod = " + startupMethod + kCrLf + "StartupFile = " + startupFile);
    auto project = std::make_shared<ICommandData>();
    // The same array carries the answer back: element 2 goes in as "True" and is read again after
    // the command, so a project command that leaves it untouched counts as success.
    project->SetDataVariant(ole::Variant(ole::SafeArray::Of(
        {ole::Variant(startupMethod), ole::Variant(startupFile), ole::Variant("True")})));
    CCommandHandler& handler = *Require(context.CommandHandler);
    handler.DoCommand(KSCmd_NewOrExistingProject, project, KS_DoNow);
    const std::string answer = project->DataVariant().Array().At(2).ToString();
    // Case does not matter, but other text does: "true" passes, while "1" or an empty text raises,
    // is shown by the catch below and returns false without the terminate command.
    if (!ole::EqualsNoCase(answer, "True") && !ole::EqualsNoCase(answer, "False")) {
      ole::Raise(ole::rt::kTypeMismatch, "CCorva::StartSolution",
                 "The project answered \"" + answer + "\" instead of True or False.");
    }
    if (!ole::EqualsNoCase(answer, "True")) {
      LogItem(KSLogTypeWaypoint, "Returning flag for shutdown.", "CCorva::StartSolution");
      handler.DoCommand(KSCmd_SolutionTerminate, nullptr, KS_DoNow);
      return false;
    }
    context.Menu = CreatePanelyComponent(context, kProcessMenuClassId);
    context.Explorer = CreatePanelyComponent(context, kProcessExplorerClassId);
    context.DSNav = CreatePanelyComponent(context, kProcessDSNavClassId);
    // From here on the solution counts as started: a failure in a later step is shown, yet the
    // result stays true.
    started = true;
    handler.DoCommand(KSCmd_ShowPanely, nullptr, KS_DoNow);
    auto method = std::make_shared<ICommandData>();
    method->SetDataVariant(ole::Variant(startupMethod));
    handler.DoCommand(KSCmd_RecognizeOpenDocs, method, KS_DoNow);
    // Subscribed only after the command for the open documents, so host events raised while that
    // runs do not reach this sink.
    context.EventSink = CEventSink::Create(context_);
    const auto windows = context.Host().Windows();
    const std::int32_t count = windows->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
      const auto window = windows->Item(i);
      if (window->SubType() != kDrawingWindow) continue;
      // These windows were open before the sink subscribed, so their activation is passed on by
      // hand, and only for project drawings.
      if (context.Project->GetDocType(window->Document()->FilePath()) == pidDocTypeDrawing) {
        context.Globals->AppContext()->zf_WindowActivated(window);
      }
    }
    handler.ContextChanged(KSContextWindowChanged);
    handler.zf_RunPendingCommands();  // the drawings open at start-up are modelled now
    if (context.OpenScopes) context.OpenScopes->RemoveAll();
  } catch (const std::exception& e) {
    ShowUnhandled(*context_, str::kStartSolutionFailed, e);
  }
  return started;
}

CCommandHandlerPtr CCorva::GetCommandHandler() const {
  LogItem(KSLogTypeWaypoint, "CCorva.GetCommandHandler", "");
  return context_->CommandHandler;
}

CCorva::~CCorva() {
  // Every step runs even after a failure; the shared services may be gone,
  // so a failure is shown in a plain message box.
  const auto attempt = [](const std::function<void()>& step) {
    // An exception leaving a destructor would end the program, so the step has a catch and the
    // message box has one of its own.
    try {
      step();
    } catch (const std::exception& e) {
      try {
        (void)SystemMessageBox(LoadResString(str::kTerminateFailed) + kCrLf + ole::DescriptionOf(e), kMbCritical,
                               "Kesmar");
      } catch (const std::exception&) {
        // A box that cannot be shown leaves nothing more to tell; the next step runs.
      }
    }
  };
  const auto release = [&](const char* next, auto& reference) {
    attempt([&] {
      LogItem(KSLogTypeWaypoint, "CCorva::Class_Terminate", std::string("Next: ") + next);
      reference.reset();
    });
  };
  CorvaContext& context = *context_;
  attempt([] { LogItem(KSLogTypeWaypoint, "CCorva::Class_Terminate", ""); });
  // The sink goes before the parts its handlers call; its destructor ends the subscription to the
  // host.
  attempt([&] { context.EventSink.reset(); });
  attempt([&] {
    if (context.CommandHandler) context.CommandHandler->zf_ReleaseClients();
  });
  release("gDrawings", context.Drawings);
  release("gDialogs", context.Dialogs);
  release("gExplorer", context.Explorer);
  release("gMenu", context.Menu);
  release("gDSNav", context.DSNav);
  release("gProject", context.Project);
  release("gDatabase", context.Database);
  // Handler and shared services go last, because the libraries and components released above were
  // given both.
  attempt([&] { context.CommandHandler.reset(); });
  attempt([&] { context.Globals.reset(); });
}

void CCorva::BuildDispatchTable(ole::DispatchTable<CCorva>& t) {
  t.Method("StartSolution",
           [](CCorva& self, std::span<ole::Variant> a) {
             ole::RequireArgs(a, 2);
             return ole::Variant(self.StartSolution(a[0].ToString(), a[1].ToString()));
           },
           0x60030001)
      .Method("GetCommandHandler",
              [](CCorva& self, auto) { return ole::Variant(self.GetCommandHandler()); }, 0x60030002);
}

void RegisterCorvaClasses() { CorvaRegisterClasses(ole::ClassRegistry::Instance()); }

}  // namespace corva

// The library's registration function, by which the class registry loads the
// core when a ProgID of it is first asked for.
extern "C" void CorvaRegisterClasses(ole::ClassRegistry& registry) {
  using namespace corva;
  // The factory yields an object even when a building step failed, since the constructor reports
  // such a failure and does not throw it.
  registry.Register({kCorvaProgId, kCorvaClassId, "Kesmar system object", [] { return std::make_shared<CCorva>(); }});
  registry.Register({"TavloKS6System.ICommandData", "{BF9D39D1-3FA8-11D3-A288-0060089651A8}", "Command data",
                     [] { return std::make_shared<ICommandData>(); }});
}
