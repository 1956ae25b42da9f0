/*
 * Holds the references the library's classes share; the reference getters here raise an error
 * while one is missing, so callers need no null checks. Attach fills them together, taking the
 * host, the localized names and the progress bar from the shared services it is given, and after
 * Release the getters for those references raise again. Warn and Log lead into ShowMessage and
 * LogItem. Parts keep a weak reference and reach the context through ContextOf on each use.
 */
#include "LedgeryDLL/Common/LedgeryContext.h"

#include <string>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "Dao/DBEngine.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "System/FileSystem.h"

namespace ledgery {
namespace {

// Turns a null pointer into error 91 raised under the given source, so a getter can hand out a
// plain reference.
template <class T>
T& Required(T* object, std::string_view source, std::string_view description = {}) {
  if (object == nullptr) ole::Raise(ole::rt::kObjectNotSet, source, std::string(description));
  return *object;
}

}  // namespace

LedgeryContext::LedgeryContext() = default;
LedgeryContext::~LedgeryContext() = default;

corva::CCommandHandler& LedgeryContext::CommandHandler() const {
  if (!commandHandler_) ole::Raise(ole::rt::kObjectNotSet);
  return *commandHandler_;
}

std::shared_ptr<corva::CCommandHandler> LedgeryContext::SharedCommandHandler() const {
  (void)CommandHandler();
  return commandHandler_;
}

corva::CProcessGlobals& LedgeryContext::Globals() const {
  return Required(globals_.get(), "Ledgery");
}

tavlo::TavloApplication& LedgeryContext::Host() const {
  return Required(host_.get(), "cProject", "The host application is not known.");
}

const corva::CLocNames& LedgeryContext::LocNames() const {
  return Required(locNames_.get(), "Ledgery");
}

winsys::FileSystem& LedgeryContext::FileSystem() const {
  return Required(fileSystem_.get(), "cLedgery");
}

CLedgery& LedgeryContext::Database() const { return Required(database_, "Ledgery"); }

DatabaseConnection& LedgeryContext::Connection() const {
  return Required(connection_, "Ledgery");
}

ITagFormatSource& LedgeryContext::TagFormatSource() const {
  return Required(tagFormats_, "Ledgery");
}

IProjectModel& LedgeryContext::Project() const { return Required(project_.get(), "Ledgery"); }

dao::DBEngine& LedgeryContext::Engine() {
  // Made on first use. Release leaves it in place, so a later open works with the same engine.
  if (!engine_) engine_ = std::make_shared<dao::DBEngine>();
  return *engine_;
}

void LedgeryContext::Attach(std::shared_ptr<IProjectModel> project,
                            std::shared_ptr<corva::CCommandHandler> commandHandler,
                            std::shared_ptr<corva::CProcessGlobals> globals, CLedgery& database,
                            ITagFormatSource& tagFormats) {
  project_ = std::move(project);
  commandHandler_ = std::move(commandHandler);
  // Must come before the lines that read through globals_: the parameter is empty once moved from.
  // The shared services must not be null, since they are dereferenced here without a check.
  globals_ = std::move(globals);
  host_ = globals_->AppTavlo();
  locNames_ = globals_->LocNames();
  database_ = &database;
  tagFormats_ = &tagFormats;
  fileSystem_ = std::make_shared<winsys::FileSystem>();
  progressBar_ = globals_->ProgressBar();
}

void LedgeryContext::SetLocNames(std::shared_ptr<corva::CLocNames> locNames) {
  locNames_ = std::move(locNames);
}

void LedgeryContext::Release() {
  project_.reset();
  commandHandler_.reset();
  globals_.reset();
  host_.reset();
  fileSystem_.reset();
  locNames_.reset();
  progressBar_.reset();
  database_ = nullptr;
  tagFormats_ = nullptr;
}

void LedgeryContext::LogItem(std::int32_t logType, std::string_view text,
                             std::string_view details) const {
  // Without the shared services the entry is dropped, so failures can be logged before Attach and
  // after Release.
  if (globals_) globals_->LogItem(logType, text, details);
}

std::int32_t LedgeryContext::ShowMessage(std::string_view prompt, std::int32_t buttons,
                                         std::string_view title, std::string_view helpFile,
                                         std::int32_t helpContext) const {
  return corva::ShowMessage(globals_.get(), std::string(prompt), buttons, std::string(title),
                            std::string(helpFile), helpContext);
}

void LedgeryContext::LogAndRaiseWithCause(std::int32_t row, std::string_view source,
                                          std::string_view text,
                                          const std::exception& cause) const {
  // Logged first, because the raise below does not return.
  LogItem(KSLogTypeError, text, ole::CauseDetails(source, cause));
  ole::RaiseWithCause(ole::ObjectError(row), source, text, cause);
}

void LedgeryContext::Warn(std::string_view text) { ShowMessage(text, vbExclamation); }

void LedgeryContext::Log(std::int32_t logType, std::string_view text, std::string_view details) {
  LogItem(logType, text, details);
}

LedgeryContext& ContextOf(const LedgeryContextRef& context) {
  // Nothing is ever attached to the stand-in, so it stays empty.
  static LedgeryContext released;
  // The lock fails both for a reference that was never set and for one whose context is gone;
  // either way the caller gets the empty context.
  const LedgeryContextPtr held = context.lock();
  // The context lives as long as CLedgery, which outlives every call into its parts.
  return held ? *held : released;
}

}  // namespace ledgery
