// mGlobals: the library-wide references of the database library, set by
// CLedgery::Initialize and released when that object goes, and the routines
// every class of the library shares: its string table and the log.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/StringTable.h"
#include "CorvaDLL/KSEnums.h"

namespace tavlo {
class TavloApplication;
}

namespace corva {
class CCommandHandler;
class CProcessGlobals;
class CAppContext;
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
class IProjectModel;

using corva::KSLogTypeError;
using corva::KSLogTypeWaypoint;

// The open project (cProject), made by CLedgery::Initialize.
extern std::shared_ptr<IProjectModel> gProjectModel;
// The command handler and the shared services the system object handed over.
extern std::shared_ptr<corva::CCommandHandler> gCmdHandler;
extern std::shared_ptr<corva::CProcessGlobals> gGlobals;
// Taken from the shared services.
extern std::shared_ptr<tavlo::TavloApplication> gAppTavlo;
extern std::shared_ptr<corva::CAppContext> gAppContext;
extern std::shared_ptr<corva::CLocNames> gLocNames;
extern std::shared_ptr<corva::CProgressBar> gProgressBar;
// The file-system object (base names of paths).
extern std::shared_ptr<winsys::FileSystem> gFileSystem;
// The database object itself; not an owner.
extern CLedgery* gLedgery;
// The database engine, made on the first open and kept until the library unloads.
extern std::shared_ptr<dao::DBEngine> gDbEngine;
// True once the solution is shutting down (owned by the project manager).
extern bool gSolutionTerminating;

// The localized names; raises "object variable not set" (91) before
// Initialize has taken them from the shared services.
const corva::CLocNames& LocNames();

// The database object and the project; raise "object variable not set"
// (91) when there is none.
CLedgery& Ledgery();
IProjectModel& ProjectModel();

// The library's numbered string table (rows 2000-2627), compiled in.
const ole::StringTable& LedgeryStringTable();
// The text of a row ("" for a marker or missing row).
std::string LoadResString(std::int32_t row);

// Reports to the system's log (KSLogTypes) once the shared services are
// known; before that, and whatever happens, it does nothing visible.
void LogItem(std::int32_t logType, std::string_view text, std::string_view details);

// A member's failure with the error that caused it: logs `text` as an error
// whose details are `source` and the cause's lines (ole::CauseDetails), then
// raises the object error of `row` with that source and, as description,
// `text` followed on the next lines by the same lines of the cause
// (ole::RaiseWithCause).
[[noreturn]] void LogAndRaiseWithCause(std::int32_t row, std::string_view source,
                                       std::string_view text, const std::exception& cause);

}  // namespace ledgery
