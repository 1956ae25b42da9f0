// LedgeryContext: the library-wide state of the database library, one set
// per database object. CLedgery makes it and owns it; it hands it to the
// project it makes, and every class of the library that needs the shared
// services, the host, the project or the database object holds it weakly
// and reaches them through it. Initialize fills it, the database object's
// release empties it.
//
// A reference that is not set (before Initialize, after the release) raises
// "object variable not set" (91) when it is used, so a late call fails as
// any other failure instead of dereferencing nothing. The log and the
// message box work without it: before Initialize the log takes nothing and
// the message box is the toolkit's own.
//
// It is also where the library's parts send what the user must see and what
// goes to the log (IMessages).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "LedgeryDLL/Common/IMessages.h"

namespace tavlo {
class TavloApplication;
}
namespace corva {
class CCommandHandler;
class CProcessGlobals;
class CLocNames;
class CProgressBar;
}  // namespace corva
namespace dao {
class DBEngine;
}
namespace winsys {
class FileSystem;
}

namespace ledgery {

class CLedgery;
class DatabaseConnection;
class IProjectModel;
class ITagFormatSource;

class LedgeryContext final : public IMessages, public std::enable_shared_from_this<LedgeryContext> {
 public:
  LedgeryContext();
  ~LedgeryContext();
  LedgeryContext(const LedgeryContext&) = delete;
  LedgeryContext& operator=(const LedgeryContext&) = delete;

  // What the library's objects are made with: they hold the context weakly.
  std::weak_ptr<LedgeryContext> Ref() { return weak_from_this(); }

  // The references; each raises 91 while it is not set.
  corva::CCommandHandler& CommandHandler() const;
  // The same handler, shared, for a notice posted after a commit.
  std::shared_ptr<corva::CCommandHandler> SharedCommandHandler() const;
  corva::CProcessGlobals& Globals() const;
  tavlo::TavloApplication& Host() const;
  const corva::CLocNames& LocNames() const;
  winsys::FileSystem& FileSystem() const;
  // The database object and the same object as datasheets read their tag
  // formats from; neither is owned (the database object owns this context).
  CLedgery& Database() const;
  ITagFormatSource& TagFormatSource() const;
  // The open database of the database object, where a notice waits for the
  // commit of its change; set by the object's parts while they live.
  DatabaseConnection& Connection() const;
  void SetConnection(DatabaseConnection* connection) { connection_ = connection; }
  IProjectModel& Project() const;
  bool HasCommandHandler() const { return commandHandler_ != nullptr; }
  bool HasGlobals() const { return globals_ != nullptr; }
  bool HasHost() const { return host_ != nullptr; }
  bool HasDatabase() const { return database_ != nullptr; }
  // The project; none before Initialize and after the release.
  const std::shared_ptr<IProjectModel>& SharedProject() const { return project_; }
  // The shared progress bar; none when the shared services have none.
  const std::shared_ptr<corva::CProgressBar>& ProgressBar() const { return progressBar_; }
  // The database engine, made on the first open and kept as long as this context.
  dao::DBEngine& Engine();

  // What CLedgery.Initialize keeps: the project it made, the command
  // handler, the shared services and what they give (host, localized names,
  // progress bar), and the database object itself.
  void Attach(std::shared_ptr<IProjectModel> project,
              std::shared_ptr<corva::CCommandHandler> commandHandler,
              std::shared_ptr<corva::CProcessGlobals> globals, CLedgery& database,
              ITagFormatSource& tagFormats);
  // The localized names alone, for a part used without the database object.
  void SetLocNames(std::shared_ptr<corva::CLocNames> locNames);
  // Lets go of everything but the engine, in the order the library is taken
  // down: project, command handler, shared services, host, file system,
  // localized names, progress bar, database object.
  void Release();

  // True once the solution is shutting down (set by the project manager).
  bool SolutionTerminating() const { return solutionTerminating_; }
  void SetSolutionTerminating(bool terminating) { solutionTerminating_ = terminating; }

  // Reports to the system's log (KSLogTypes) once the shared services are
  // known; before that, and whatever happens, it does nothing visible.
  void LogItem(std::int32_t logType, std::string_view text, std::string_view details) const;
  // Shows a message box through the shared services and answers the button
  // pressed; an empty title becomes the solution name. Without the shared
  // services the system's plain box shows it (corva::ShowMessage). Answers 0
  // when no box can be shown; never raises.
  std::int32_t ShowMessage(std::string_view prompt, std::int32_t buttons,
                           std::string_view title = {}, std::string_view helpFile = {},
                           std::int32_t helpContext = 0) const;
  // A member's failure with the error that caused it: logs `text` as an
  // error whose details are `source` and the cause's lines
  // (ole::CauseDetails), then raises the object error of `row` with that
  // source and, as description, `text` followed on the next lines by the
  // same lines of the cause (ole::RaiseWithCause).
  [[noreturn]] void LogAndRaiseWithCause(std::int32_t row, std::string_view source,
                                         std::string_view text, const std::exception& cause) const;

  // IMessages: a warning with the warning icon, and the log.
  void Warn(std::string_view text) override;
  void Log(std::int32_t logType, std::string_view text, std::string_view details) override;

 private:
  std::shared_ptr<IProjectModel> project_;
  std::shared_ptr<corva::CCommandHandler> commandHandler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  std::shared_ptr<tavlo::TavloApplication> host_;     // Globals.AppTavlo
  std::shared_ptr<corva::CLocNames> locNames_;        // Globals.LocNames
  std::shared_ptr<corva::CProgressBar> progressBar_;  // Globals.ProgressBar
  std::shared_ptr<winsys::FileSystem> fileSystem_;
  CLedgery* database_ = nullptr;
  ITagFormatSource* tagFormats_ = nullptr;
  DatabaseConnection* connection_ = nullptr;
  std::shared_ptr<dao::DBEngine> engine_;
  bool solutionTerminating_ = false;
};

using LedgeryContextPtr = std::shared_ptr<LedgeryContext>;
using LedgeryContextRef = std::weak_ptr<LedgeryContext>;

// The context a part holds. Once the database object let it go, an empty
// context stands in for it: every reference of it raises 91, every check of
// one answers that it is not set, the log takes nothing and the message box
// is the toolkit's own, so a late call fails or is skipped as before the
// database object was initialized.
LedgeryContext& ContextOf(const LedgeryContextRef& context);

}  // namespace ledgery
