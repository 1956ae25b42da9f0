/*
 * Builds one shared context in two stages, from its own objects in the constructor and from the
 * system core's objects in Initialize, and runs commands against it. A command number is looked up
 * in the command table, and the row found decides which parts of the data are read, what work runs
 * and whether an answer is written back. Initialize has to come before the commands, as it
 * supplies the host, database and project. Key messages arrive by name through the dispatch table,
 * and context changes by a direct call; both go on to the command object. The destructor closes
 * what still uses the context before emptying it.
 */
#include "FormbayDLL/CFormbay.h"

#include <array>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CLocNames.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Commands/dlgUserOptions.h"
#include "FormbayDLL/Conversion/MigrationNotices.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "FormbayDLL/Lists/GenerateListChoices.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Forms/Core/Form.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "FormbayDLL/Customization/CTabOrder.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace formbay {
namespace {

// The client the keyboard hook component calls back: CFormbay's own members,
// reached through a weak reference, so that the component, which CFormbay
// holds, does not keep CFormbay alive in turn. Once CFormbay is gone the
// calls do nothing and every key goes to the host.
class WeakDispatch : public ole::IDispatch {
 public:
  explicit WeakDispatch(std::weak_ptr<ole::IDispatch> target) : target_(std::move(target)) {}
  ole::DispId GetIDsOfNames(std::string_view name) const override {
    // The locked pointer holds the target until the forwarded call returns, so it cannot be
    // destroyed halfway through.
    const auto target = target_.lock();
    return target ? target->GetIDsOfNames(name) : ole::kDispIdUnknown;
  }
  ole::Variant Invoke(ole::DispId id, std::uint16_t kind, std::span<ole::Variant> args) override {
    const auto target = target_.lock();
    return target ? target->Invoke(id, kind, args) : ole::Variant();
  }
  std::string TypeName() const override {
    const auto target = target_.lock();
    return target ? target->TypeName() : "Nothing";
  }

 private:
  std::weak_ptr<ole::IDispatch> target_;
};

}  // namespace

// The initializers run before the body, so commands_ receives a context whose fields are not
// filled yet: it may keep the context, but must not rely on those fields while it is being built.
CFormbay::CFormbay()
    : context_(std::make_shared<DialogsContext>()), commands_(context_) {
  DialogsContext& context = *context_;
  LoadTemplateNames(context);
  context.FileSystem = std::make_shared<winsys::FileSystem>();
  context.ListDelimiter = ledgery::CShapeParser().PID6DelimiterList();
  context.GenerateList = std::make_shared<GenerateListChoices>();
  context.Migration = std::make_shared<MigrationNotices>();
  context.WizardClose = std::make_shared<WizardCloseList>();
  context.Factory = LibraryDialogFactory(context_);
}

CFormbay::~CFormbay() {
  DialogsContext& context = *context_;
  // Runs one clean-up step on its own: a standard exception is logged and the next step still
  // runs. Without this, the first failure would skip the remaining steps and, by leaving a
  // destructor, end the process.
  const auto attempt = [this](const auto& step) {
    try {
      step();
    } catch (const std::exception& e) {
      commands_.LogItem(KSLogTypeError, DescriptionOf(e), "cFormbay::Class_Terminate");
    }
  };
  attempt([&] { commands_.DatasheetWindows().Clear(); });
  // Uses AppTavlo, so it has to run before the resets further down.
  attempt([&] {
    if (context.WizardClose) context.WizardClose->CloseAll(context.AppTavlo.get());
  });
  attempt([&] { commands_.Keyboard().Stop(); });
  attempt([&] {
    // The context's pointer is emptied before the first notice unloads, so code that runs during
    // an unload no longer finds the list there.
    const auto migration = std::move(context.Migration);
    context.Migration.reset();
    if (migration)
      for (const auto& notice : migration->Shown) notice->Unload();
  });
  attempt([&] {
    if (const auto options = std::move(context.UserOptions)) options->Unload();
  });
  context.AppTavlo.reset();
  context.CommandHandler.reset();
  context.Globals.reset();
  context.AppContext.reset();
  context.ProgressBar.reset();
  context.Database.reset();
  context.Project.reset();
  context.FileSystem.reset();
  context.TabOrder.reset();
  context.GenerateList.reset();
  context.WizardClose.reset();
  context.Factory = DialogFactory();
}

void CFormbay::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals,
                          const ole::DispatchPtr& database) {
  DialogsContext& context = *context_;
  // Stored first because the registrations below fetch the handler from the context. In the same
  // way Globals is stored before the host, application context and progress bar are read through
  // it.
  context.CommandHandler = commandHandler;
  // This needs an owning shared_ptr, which the factory registered at the end provides. On an
  // object without one it throws, so Initialize cannot be called from the constructor.
  const auto self = std::dynamic_pointer_cast<CFormbay>(shared_from_this());
  for (const std::int32_t group :
       {corva::KSCmdGroup_Dialogs, corva::KSCmdGroup_Datasheet, corva::KSCmdGroup_System,
        corva::KSCmdGroup_Window, corva::KSCmdGroup_Public}) {
    formbay::CommandHandler(context).AddNotificationClient(self, group);
  }
  context.Globals = globals;
  context.AppTavlo = formbay::Globals(context).AppTavlo();
  context.AppContext = formbay::Globals(context).AppContext();
  context.ProgressBar = formbay::Globals(context).ProgressBar();
  // The cast gives null both for a null argument and for an object of another class, so either one
  // raises the type mismatch. The registrations and the services taken from Globals are in place
  // by then, and the raise does not take them back.
  context.Database = std::dynamic_pointer_cast<ledgery::CLedgery>(database);
  if (!context.Database)
    ole::Raise(ole::rt::kTypeMismatch, "CFormbay::Initialize",
               "The database object is not the project database.");
  // The project is reached through the database, so this has to follow the check above; a project
  // object of another class counts as no project.
  context.Project = std::dynamic_pointer_cast<ledgery::cProject>(formbay::Database(context).Project());
  if (!context.Project)
    ole::Raise(ole::rt::kObjectNotSet, "CFormbay::Initialize", "The database has no project.");
  context.ListSeparator = formbay::Globals(context).LocNames()->ListSeparator();
  // Started last, so the hook reports no key while the context is half filled, and a raise above
  // leaves it unstarted.
  commands_.Keyboard().Start(ole::DispatchPtr(context.AppTavlo),
                             std::make_shared<WeakDispatch>(weak_from_this()));
}

bool CFormbay::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                       corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  // A number without a row answers True with nothing run and the data not looked at, so False
  // tells the caller that a command failed, not that it was unknown.
  const CommandRow* row = FormbayCommands::FindCommand(cmdNum);
  return row ? RunCommand(*row, data)
             : true;  // the commands of its groups it has nothing to do for
}

bool CFormbay::RunCommand(const CommandRow& row, const corva::ICommandDataPtr& data) {
  // Called only inside the try below, so missing data is logged and answered False just like a
  // failure of the work itself.
  const auto required = [&]() -> corva::ICommandData& {
    if (!data) ole::Raise(ole::rt::kObjectNotSet, "CFormbay::Execute", "The command has no data.");
    return *data;
  };
  try {
    CommandInput input;
    input.present = data != nullptr;
    // Missing data is an error only for rows that must have it. With null data an Optional row
    // reads nothing and its work runs with input.present false, while an Object row calls
    // required() and ends in False. With data, Optional reads both the object and the variant,
    // OptionalVariant the variant alone.
    const bool optional = row.reads == DataRead::Optional && data;
    const bool optionalVariant = row.reads == DataRead::OptionalVariant && data;
    if (row.reads == DataRead::Object || row.reads == DataRead::Both || optional)
      input.object = required().DataObject();
    if (row.reads == DataRead::Variant || row.reads == DataRead::Both || optional || optionalVariant)
      input.variant = required().DataVariant();
    row.work(commands_, input);
    // Reached only when the work returned without throwing, so a failed command gets no answer
    // written.
    if (row.writes != Answer::None) required().SetDataVariant(std::move(input.answer));
    return true;
  } catch (const std::exception& e) {
    commands_.LogItem(KSLogTypeError, "Error executing command in " + ClassName(),
                      DescriptionOf(e));
    return false;
  }
}

void CFormbay::KeyboardHookProc(std::int32_t, std::int32_t wParam, std::int32_t lParam,
                                ole::Bool16& fGiveToTavlo) {
  // The hook's first argument is not used. The registered windows are passed along with each key,
  // so the key is judged against the windows open at that moment.
  commands_.Keyboard().KeyboardHookProc(wParam, lParam, commands_.DatasheetWindows().Windows(),
                                        fGiveToTavlo);
}

void CFormbay::ContextChanged(std::int32_t areasChanged) {
  commands_.DatasheetWindows().ContextChanged(areasChanged);
}

void CFormbay::BuildDispatchTable(ole::DispatchTable<CFormbay>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Method("Initialize", [](CFormbay& self, Args a) {
    ole::RequireArgs(a, 3);
    // A null or foreign object casts to null. The handler and globals are checked here because
    // Initialize uses them unchecked; the database is passed on as it is, since Initialize tests
    // it itself.
    auto handler = std::dynamic_pointer_cast<corva::CCommandHandler>(a[0].ToObject());
    auto globals = std::dynamic_pointer_cast<corva::CProcessGlobals>(a[1].ToObject());
    if (!handler || !globals) ole::Raise(ole::rt::kTypeMismatch, "CFormbay::Initialize");
    self.Initialize(handler, globals, a[2].ToObject());
    return Variant();
  });
  t.Method("KeyboardHookProc", [](CFormbay& self, Args a) {
    ole::RequireArgs(a, 4);
    // The flag is copied to a local, changed there and written back to the same slot. If True
    // comes in and the handler sets kFalse, a[3] becomes False; without the write-back the caller
    // would still see True and the host would get the key.
    ole::Bool16 give = a[3].ToBool16();
    self.KeyboardHookProc(a[0].ToInt32(), a[1].ToInt32(), a[2].ToInt32(), give);
    a[3] = Variant(give != ole::kFalse);  // by reference
    return Variant();
  });
}

}  // namespace formbay

// The library's registration function: makes its classes known to the
// process, with the type library that describes them.
extern "C" void FormbayRegisterClasses(ole::ClassRegistry& registry) {
  const ole::TypeLibraryRef typeLibrary{formbay::kFormbayTypeLibraryId, "TavloKS6Dialogs", 1, 0, 0};
  registry.Register({corva::kDialogsProgId, formbay::kFormbayClassId, "CFormbay",
                     [] { return std::make_shared<formbay::CFormbay>(); }, typeLibrary});
  // This class can be created on its own, without a CFormbay, and its constructor is then handed
  // no library context.
  registry.Register({std::string(formbay::CTabOrder::kProgId),
                     std::string(formbay::CTabOrder::kClassId), "CTabOrder",
                     [] { return std::make_shared<formbay::CTabOrder>(); }, typeLibrary});
}
