// DialogsContext: the dialogs library's context, one per library instance:
// the references and values CFormbay fills when it is made and initialized,
// which every part of the library reads instead of passing them around, and
// lets go when it ends. Private to the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogFactory.h"

namespace ole {
class StringTable;
}
namespace tavlo {
class TavloApplication;
}
namespace corva {
class CCommandHandler;
class CProcessGlobals;
class CAppContext;
class CProgressBar;
}  // namespace corva
namespace ledgery {
class CLedgery;
class cProject;
}  // namespace ledgery
namespace winsys {
class FileSystem;
}

namespace formbay {

class CTab;
class dlgUserOptions;
class WizardCloseList;
struct GenerateListChoices;
struct MigrationNotices;

struct DialogsContext {
  // Set by CFormbay::Initialize.
  std::shared_ptr<corva::CCommandHandler> CommandHandler;  // where every command and notice goes
  std::shared_ptr<corva::CProcessGlobals> Globals;         // the shared services
  std::shared_ptr<tavlo::TavloApplication> AppTavlo;       // the host
  std::shared_ptr<corva::CAppContext> AppContext;          // the known host windows
  std::shared_ptr<corva::CProgressBar> ProgressBar;        // the shared progress display
  std::shared_ptr<ledgery::CLedgery> Database;             // the project database object
  std::shared_ptr<ledgery::cProject> Project;              // the open project
  std::string ListSeparator;  // the user locale's list separator, between formula arguments

  // Set when CFormbay is made.
  std::string ListDelimiter;                       // character 3: list items of a shape data string
  std::shared_ptr<winsys::FileSystem> FileSystem;  // base names, parent folders, file existence
  std::string NewDrawingTemplate;                  // "New Drawing.kxt" (8525)
  std::string NewDatasheetTemplate;                // "New Datasheet.kxt" (8526)
  std::string NewListTemplate;                     // "New List.kxt" (8527)
  std::string NewSheetFormatTemplate;              // "New Sheet Format.kxt" (8528)
  std::string EditTagCaption;                      // "Edit Tag Number" (8701)

  std::shared_ptr<CTab> TabOrder;  // the running Set Tab Order command, called back by its dialog
  // The User Options dialog: made and loaded at its first opening, hidden
  // afterwards, so it opens again on the tab it was left on.
  std::shared_ptr<dlgUserOptions> UserOptions;
  // The state of the features that outlives one command, each the feature's
  // own object, made by CFormbay when it is made and let go at its end.
  std::shared_ptr<GenerateListChoices> GenerateList;  // the lists
  std::shared_ptr<MigrationNotices> Migration;        // the migration of a shape
  std::shared_ptr<WizardCloseList> WizardClose;       // the conversion wizard

  // A string table read in place of the library's own (a translation), or null.
  std::shared_ptr<const ole::StringTable> ReplacedStrings;

  // What the commands create their objects with.
  DialogFactory Factory;  // the library's own classes, given by CFormbay
};

// The library's context.
DialogsContext& Context();

// The references of the context, raising "object variable not set" (91)
// while there is none (before Initialize, after the end).
corva::CCommandHandler& CommandHandler();
corva::CProcessGlobals& Globals();
tavlo::TavloApplication& AppTavlo();
corva::CAppContext& AppContext();
ledgery::CLedgery& Database();
ledgery::cProject& Project();
winsys::FileSystem& FileSystem();

}  // namespace formbay
